// The site author pick dialog TSelectVTNAuthor.
#include "Wyr_dlg3.h"

#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "FieldGuard.h"
#include "Prompts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TSelectVTNAuthor::TSelectVTNAuthor(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TSelectVTNAuthor"));
    setWindowTitle(QStringLiteral("Select Author(s)"));
    SetDialogFont(this, 14);
    setFixedSize(348, 375);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(348 / 2, 375 / 2));

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Authors"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->setGeometry(8, 8, 332, 290);
    LocateLabel = new QLabel(QStringLiteral("Locate"), this);
    LocateLabel->setGeometry(8, 306, 60, 24);
    LocateAuthor = new QLineEdit(this);
    LocateAuthor->setObjectName(QStringLiteral("LocateAuthor"));
    LocateAuthor->setAccessibleName(QStringLiteral("Locate"));
    LocateAuthor->setGeometry(70, 306, 270, 24);
    GuardField(LocateAuthor, TWrittenAs::Nothing);
    LocateLabel->setBuddy(LocateAuthor);
    BtnExit = new QPushButton(QStringLiteral("OK"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAccessibleName(QStringLiteral("OK"));
    BtnExit->setDefault(true);
    BtnExit->setGeometry(260, 338, 80, 30);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(LocateAuthor, &QLineEdit::textChanged, this,
            [this]() { Guarded(this, [this]() { LocateAuthorChange(); }); });

    m_dm.TblAuthors.SetIndexName("ByAuthorName");
    DBGrid1->SetDataSource(&m_dm.DSAuthors);
    DBGrid1->SetColumns({QStringLiteral("AuthorName"), QStringLiteral("URL"),
                         QStringLiteral("Contact"), QStringLiteral("Email")});
    LocateAuthor->setFocus();
}

TSelectVTNAuthor::~TSelectVTNAuthor()
{
    RunCleanup([this]() { DBGrid1->Unbind(); });
}

void TSelectVTNAuthor::LocateAuthorChange()
{
    // The grid is drawn once, on the row found.
    struct TFrozen
    {
        QWidget* Grid;
        ~TFrozen() { Grid->setUpdatesEnabled(true); }
    } frozen{DBGrid1};
    DBGrid1->setUpdatesEnabled(false);
    m_dm.TblAuthors.SetIndexName("ByAuthorName");
    m_dm.TblAuthors.FindNearest(FromQ(LocateAuthor->text()));
    DBGrid1->SyncFromDataSet();
}
