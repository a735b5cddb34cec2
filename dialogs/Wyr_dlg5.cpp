// The file category dialog of the other groups, TCategoryOtherAddDlg.
#include "Wyr_dlg5.h"

#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "Prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

// groupName only shapes the caption; groupID drives both the filter and the before-post hook, as
// in the Component/Code dialog but for any group.
TCategoryOtherAddDlg::TCategoryOtherAddDlg(TDM& dm, const std::string& groupName,
                                           std::int64_t groupID, QWidget* parent)
    : TDBEditDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TCategoryOtherAddDlg"));
    // For a group named "Tools" the caption reads "Add Tools Category".
    setWindowTitle(QStringLiteral("Add ") + ToQ(groupName) + QStringLiteral(" Category"));
    SetDialogFont(this, 14);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("File Category Name"));
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBNavigator1 = new TDBNavigator(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Categories navigator"));
    DBNavigator2 = new TDBNavigator(
        {TNavigateBtn::nbInsert, TNavigateBtn::nbPost, TNavigateBtn::nbCancel}, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setAccessibleName(QStringLiteral("Categories editing"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TCategoryOtherAddDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addWidget(DBNavigator2);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    SetTabChain({DBGrid1, DBNavigator1, DBNavigator2, OKBtn});
    SetStartSize(this, QSize(308, 375));
    CentreOnScreen(this);

    TVTNTable& cat = m_dm.TblFilesCat;
    // The filter is set before the grid is bound, so the grid's first view already holds only this
    // group's categories.
    cat.SetFileGroupFilter(groupID);
    DBGrid1->SetDataSource(&m_dm.DSFilesCat);
    DBGrid1->SetColumns({QStringLiteral("FileCatName")}, {QStringLiteral("File Category Name")});
    DBNavigator1->SetGrid(DBGrid1);
    DBNavigator2->SetGrid(DBGrid1);
    // The hook copies groupID, so it keeps working after the constructor returns, until the
    // destructor clears it.
    cat.BeforePost = [groupID](TVTNTable& t) { t.SetInteger("FileGrpID", groupID); };
}

TCategoryOtherAddDlg::~TCategoryOtherAddDlg()
{
    // Navigators are detached first, then the grid is unbound and the filter lifted, each of the
    // latter two through RunCleanup.
    DBNavigator1->SetGrid(nullptr);
    DBNavigator2->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
    // Lifting the filter reads the table again, which fails when the site cannot be read.
    RunCleanup([this]() { m_dm.TblFilesCat.ClearFilter(); });
    // Without this, later posts to FILESCAT from elsewhere would still be stamped with this
    // group's ID.
    m_dm.TblFilesCat.BeforePost = nullptr;
}

// Sorts by ByFileCatName and looks the name up; an empty name returns false without a search, and
// the grid is synced either way.
bool TCategoryOtherAddDlg::Locate(const std::string& category)
{
    m_dm.TblFilesCat.SetIndexName("ByFileCatName");
    const bool found = !category.empty() && m_dm.TblFilesCat.FindKey(category);
    DBGrid1->SyncFromDataSet();
    return found;
}
