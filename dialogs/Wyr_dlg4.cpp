// The file category dialog of Component/Code uploads, TCategoryAddDlg.
#include "Wyr_dlg4.h"

#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "Prompts.h"

#include <QHeaderView>
#include <QPushButton>

namespace {
constexpr std::int64_t ComponentGroupID = 1;
}

TCategoryAddDlg::TCategoryAddDlg(TDM& dm, QWidget* parent) : TDBEditDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TCategoryAddDlg"));
    setWindowTitle(QStringLiteral("Add Author Category"));
    SetDialogFont(this, 14);
    setFixedSize(495, 375);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("File Category Name"));
    DBGrid1->setGeometry(8, 8, 250, 310);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    PanelC = new QWidget(this);
    PanelC->setObjectName(QStringLiteral("PanelC"));
    PanelC->setAccessibleName(QStringLiteral("Compilers"));
    PanelC->setGeometry(266, 8, 221, 310);
    DBNavigator1 = new TDBNavigator(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Categories navigator"));
    DBNavigator1->setGeometry(8, 330, 128, 32);
    DBNavigator2 = new TDBNavigator(
        {TNavigateBtn::nbInsert, TNavigateBtn::nbPost, TNavigateBtn::nbCancel}, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setAccessibleName(QStringLiteral("Categories editing"));
    DBNavigator2->setGeometry(144, 330, 96, 32);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setAutoDefault(false);
    OKBtn->setGeometry(407, 330, 80, 32);
    connect(OKBtn, &QPushButton::clicked, this, &TCategoryAddDlg::accept);

    TVTNTable& cat = m_dm.TblFilesCat;
    DBGrid1->SetDataSource(&m_dm.DSFilesCat);
    DBGrid1->SetColumns({QStringLiteral("FileCatName")}, {QStringLiteral("File Category Name")});
    DBNavigator1->SetGrid(DBGrid1);
    DBNavigator2->SetGrid(DBGrid1);
    cat.BeforePost = [](TVTNTable& t) { t.SetInteger("FileGrpID", ComponentGroupID); };
    cat.SetFileGroupFilter(ComponentGroupID);
    CreateCompilerCheckBoxes();
}

TCategoryAddDlg::~TCategoryAddDlg()
{
    DBNavigator1->SetGrid(nullptr);
    DBNavigator2->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
    // Lifting the filter reads the table again, which fails when the site cannot be read.
    RunCleanup([this]() { m_dm.TblFilesCat.ClearFilter(); });
    // A hook left behind would put later rows into this group.
    m_dm.TblFilesCat.BeforePost = nullptr;
}

void TCategoryAddDlg::CreateCompilerCheckBoxes()
{
    TVTNTable& compilers = m_dm.TblVTNComp;
    compilers.SetIndexName("byOrder");
    const std::int64_t n = compilers.RecordCount();
    const int width = PanelC->width();
    const int h = static_cast<int>(PanelC->height() / (n + 1));
    int i = 0;
    for (compilers.First(); !compilers.Eof(); compilers.Next()) {
        const std::string id = compilers.AsString("CompilerID");
        if (m_dm.TblFilesCat.FindField(id) < 0)
            continue;
        auto* box =
            new TDBCheckBox(ToQ(compilers.AsString("Compilername")), DBGrid1, ToQ(id), PanelC);
        box->setObjectName(QStringLiteral("DBCheckBox_") + ToQ(id));
        box->setGeometry(10, h * i + h / 2, width - 20, h);
        box->setVisible(true);
        CompilerBoxes.push_back(box);
        ++i;
    }
}

bool TCategoryAddDlg::Locate(const std::string& category)
{
    m_dm.TblFilesCat.SetIndexName("ByFileCatName");
    const bool found = !category.empty() && m_dm.TblFilesCat.FindKey(category);
    DBGrid1->SyncFromDataSet();
    return found;
}
