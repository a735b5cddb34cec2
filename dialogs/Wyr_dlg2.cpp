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


