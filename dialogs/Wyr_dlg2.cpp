// The author category dialog TAuthorCategoryAdd.
#include "Wyr_dlg2.h"

#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "Prompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the grid, a ten-button navigator and OK, then binds the grid to DSSitesCat with the table
// ordered by byDescription, showing only the Description column.
TAuthorCategoryAdd::TAuthorCategoryAdd(TDM& dm, QWidget* parent) : TDBEditDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TAuthorCategoryAdd"));
    setWindowTitle(QStringLiteral("Add Author Category"));
    SetDialogFont(this, 14);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Author categories"));
    DBNavigator1 = new TDBNavigator(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
         TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
         TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Author categories navigator"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    // With no auto-default button, Enter pressed while editing in the grid is not turned into a
    // click on OK, so it cannot close the dialog by accident.
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TAuthorCategoryAdd::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetTabChain({DBGrid1, DBNavigator1, OKBtn});
    SetStartSize(this, QSize(495, 375));

    // Locate sets no index of its own, so its FindKey searches in whichever order this line leaves
    // current.
    m_dm.TblSitesCat.SetIndexName("byDescription");
    DBGrid1->SetDataSource(&m_dm.DSSitesCat);
    DBGrid1->SetColumns({QStringLiteral("Description")});
    // The navigator shares the grid, so its buttons move, insert into and delete from the row the
    // grid shows as current.
    DBNavigator1->SetGrid(DBGrid1);
    // Authors keep the key of their category: deleting one in use says how many lose it.
    DBGrid1->DeleteQuestion = [this]() {
        // A null key counts as no users, so deleting such a row brings no usage count; otherwise
        // the authors holding this key are counted.
        const QVariant id = DBGrid1->Value(QStringLiteral("SiteCatID"));
        const std::int64_t n = id.isNull() ? 0 : m_dm.TblAuthors.CountWhere("SiteCatID", id);
        if (n == 0)
            return QString();
        // For a category "Tools" held by 1 author this yields "The author category Tools is used
        // by 1 author." and then the question on a new line; for 3 it says "3 authors".
        return QStringLiteral("The author category ") +
               DBGrid1->Value(QStringLiteral("Description")).toString() +
               QStringLiteral(" is used by ") + QString::number(n) +
               (n == 1 ? QStringLiteral(" author") : QStringLiteral(" authors")) +
               QStringLiteral(".\r\nDelete record?");
    };
}

TAuthorCategoryAdd::~TAuthorCategoryAdd()
{
    // The navigator is detached first, then the grid is unbound through RunCleanup.
    DBNavigator1->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
}

// Returns FindKey's result unchanged; the grid is synced in either case, so after a miss it shows
// wherever the table's cursor stands.
bool TAuthorCategoryAdd::Locate(const std::string& description)
{
    const bool found = m_dm.TblSitesCat.FindKey(description);
    DBGrid1->SyncFromDataSet();
    return found;
}
