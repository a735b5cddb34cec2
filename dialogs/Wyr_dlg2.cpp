// The author category dialog TAuthorCategoryAdd.
#include "Wyr_dlg2.h"

#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "Prompts.h"

#include <QPushButton>

TAuthorCategoryAdd::TAuthorCategoryAdd(TDM& dm, QWidget* parent) : TDBEditDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TAuthorCategoryAdd"));
    setWindowTitle(QStringLiteral("Add Author Category"));
    SetDialogFont(this, 14);
    setFixedSize(495, 375);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Author categories"));
    DBGrid1->setGeometry(8, 8, 479, 310);
    DBNavigator1 = new TDBNavigator(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
         TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
         TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Author categories navigator"));
    DBNavigator1->setGeometry(8, 330, 300, 32);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setAutoDefault(false);
    OKBtn->setGeometry(407, 330, 80, 32);
    connect(OKBtn, &QPushButton::clicked, this, &TAuthorCategoryAdd::accept);

    m_dm.TblSitesCat.SetIndexName("byDescription");
    DBGrid1->SetDataSource(&m_dm.DSSitesCat);
    DBGrid1->SetColumns({QStringLiteral("Description")});
    DBNavigator1->SetGrid(DBGrid1);
    // Authors keep the key of their category: deleting one in use says how many lose it.
    DBGrid1->DeleteQuestion = [this]() {
        const QVariant id = DBGrid1->Value(QStringLiteral("SiteCatID"));
        const std::int64_t n = id.isNull() ? 0 : m_dm.TblAuthors.CountWhere("SiteCatID", id);
        if (n == 0)
            return QString();
        return QStringLiteral("The author category ") +
               DBGrid1->Value(QStringLiteral("Description")).toString() +
               QStringLiteral(" is used by ") + QString::number(n) +
               (n == 1 ? QStringLiteral(" author") : QStringLiteral(" authors")) +
               QStringLiteral(".\r\nDelete record?");
    };
}

TAuthorCategoryAdd::~TAuthorCategoryAdd()
{
    DBNavigator1->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
}

bool TAuthorCategoryAdd::Locate(const std::string& description)
{
    const bool found = m_dm.TblSitesCat.FindKey(description);
    DBGrid1->SyncFromDataSet();
    return found;
}
