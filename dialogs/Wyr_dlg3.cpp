// The site author pick dialog TSelectVTNAuthor.
#include "Wyr_dlg3.h"

#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "FieldGuard.h"
#include "Prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a read-only author grid with a locate field under it; every change to the field's text
// moves the grid to the nearest name.
TSelectVTNAuthor::TSelectVTNAuthor(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TSelectVTNAuthor"));
    setWindowTitle(QStringLiteral("Select Author(s)"));
    SetDialogFont(this, 14);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Authors"));
    // Rows can be browsed and picked here but not edited.
    DBGrid1->SetReadOnly(true);
    LocateLabel = new QLabel(QStringLiteral("&Locate"), this);
    LocateAuthor = new QLineEdit(this);
    LocateAuthor->setObjectName(QStringLiteral("LocateAuthor"));
    LocateAuthor->setAccessibleName(QStringLiteral("Locate"));
    GuardField(LocateAuthor, TWrittenAs::Nothing);
    // The "&Locate" mnemonic, Alt+L, moves focus into the locate field.
    LocateLabel->setBuddy(LocateAuthor);
    BtnExit = new QPushButton(QStringLiteral("&OK"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAccessibleName(QStringLiteral("OK"));
    // As the default button, OK is pressed by Enter typed in the locate field, accepting the row
    // found.
    BtnExit->setDefault(true);

    auto* locate = new QHBoxLayout;
    locate->addWidget(LocateLabel);
    locate->addWidget(LocateAuthor, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(locate);
    layout->addLayout(buttons);
    SetTabChain({DBGrid1, LocateAuthor, BtnExit});
    SetStartSize(this, QSize(348, 375));
    CentreOnScreen(this);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    // Every change, clearing the field included, reruns the search through Guarded.
    connect(LocateAuthor, &QLineEdit::textChanged, this,
            [this]() { Guarded(this, [this]() { LocateAuthorChange(); }); });

    m_dm.TblAuthors.SetIndexName("ByAuthorName");
    DBGrid1->SetDataSource(&m_dm.DSAuthors);
    DBGrid1->SetColumns({QStringLiteral("AuthorName"), QStringLiteral("URL"),
                         QStringLiteral("Contact"), QStringLiteral("Email")});
    // Focus starts in the locate field, so typing searches at once.
    LocateAuthor->setFocus();
}

TSelectVTNAuthor::~TSelectVTNAuthor()
{
    RunCleanup([this]() { DBGrid1->Unbind(); });
}

// Example: with names Adams, Baker and Brown, typing "Bro" makes Brown current, and "Bz", past the
// last name, falls back to whatever FindNearest gives at the end.
void TSelectVTNAuthor::LocateAuthorChange()
{
    // The grid is drawn once, on the row found.
    struct TFrozen
    {
        // The destructor turns drawing back on however the function ends, a throw from FindNearest
        // included, so the grid is never left frozen.
        QWidget* Grid;
        ~TFrozen() { Grid->setUpdatesEnabled(true); }
    } frozen{DBGrid1};
    DBGrid1->setUpdatesEnabled(false);
    // The index is set again on each search so FindNearest always runs in name order, whatever
    // order the table was left in.
    m_dm.TblAuthors.SetIndexName("ByAuthorName");
    m_dm.TblAuthors.FindNearest(FromQ(LocateAuthor->text()));
    DBGrid1->SyncFromDataSet();
}
