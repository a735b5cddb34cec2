// The file category dialog of the other groups, TCategoryOtherAddDlg.
#include "Wyr_dlg5.h"

#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "Prompts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>

TCategoryOtherAddDlg::TCategoryOtherAddDlg(TDM& dm, const std::string& groupName,
                                           std::int64_t groupID, QWidget* parent)
    : TDBEditDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TCategoryOtherAddDlg"));
    setWindowTitle(QStringLiteral("Add ") + ToQ(groupName) + QStringLiteral(" Category"));
    SetDialogFont(this, 14);
    setFixedSize(308, 375);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(308 / 2, 375 / 2));

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("File Category Name"));
    DBGrid1->setGeometry(8, 8, 292, 310);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBNavigator1 = new TDBNavigator(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Categories navigator"));
    DBNavigator1->setGeometry(8, 330, 112, 32);
    DBNavigator2 = new TDBNavigator(
        {TNavigateBtn::nbInsert, TNavigateBtn::nbPost, TNavigateBtn::nbCancel}, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setAccessibleName(QStringLiteral("Categories editing"));
    DBNavigator2->setGeometry(126, 330, 84, 32);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setAutoDefault(false);
    OKBtn->setGeometry(228, 330, 72, 32);
    connect(OKBtn, &QPushButton::clicked, this, &TCategoryOtherAddDlg::accept);

    TVTNTable& cat = m_dm.TblFilesCat;
    cat.SetFileGroupFilter(groupID);
    DBGrid1->SetDataSource(&m_dm.DSFilesCat);
    DBGrid1->SetColumns({QStringLiteral("FileCatName")}, {QStringLiteral("File Category Name")});
    DBNavigator1->SetGrid(DBGrid1);
    DBNavigator2->SetGrid(DBGrid1);
    cat.BeforePost = [groupID](TVTNTable& t) { t.SetInteger("FileGrpID", groupID); };
}

TCategoryOtherAddDlg::~TCategoryOtherAddDlg()
{
    DBNavigator1->SetGrid(nullptr);
    DBNavigator2->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
    // Lifting the filter reads the table again, which fails when the site cannot be read.
    RunCleanup([this]() { m_dm.TblFilesCat.ClearFilter(); });
    m_dm.TblFilesCat.BeforePost = nullptr;
}

bool TCategoryOtherAddDlg::Locate(const std::string& category)
{
    m_dm.TblFilesCat.SetIndexName("ByFileCatName");
    const bool found = !category.empty() && m_dm.TblFilesCat.FindKey(category);
    DBGrid1->SyncFromDataSet();
    return found;
}
