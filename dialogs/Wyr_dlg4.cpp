// The file category dialog of Component/Code uploads, TCategoryAddDlg.
#include "Wyr_dlg4.h"

#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "Prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The group this dialog edits; the filter and the before-post hook both use it, so any row posted
// here is one the filter shows.
constexpr std::int64_t ComponentGroupID = 1;
}

// Lays the grid beside a panel of compiler check boxes, with two navigators and OK below, then
// filters FILESCAT to group 1 and makes one box per compiler.
TCategoryAddDlg::TCategoryAddDlg(TDM& dm, QWidget* parent) : TDBEditDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TCategoryAddDlg"));
    setWindowTitle(QStringLiteral("Add Author Category"));
    SetDialogFont(this, 14);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("File Category Name"));
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    PanelC = new QWidget(this);
    PanelC->setObjectName(QStringLiteral("PanelC"));
    PanelC->setAccessibleName(QStringLiteral("Compilers"));
    // The panel itself takes no focus; only the boxes inside it do.
    PanelC->setFocusPolicy(Qt::NoFocus);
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
    // Enter pressed while editing a category name is not turned into a click on OK.
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TCategoryAddDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addWidget(DBNavigator2);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    auto* layout = new QGridLayout(this);
    layout->addWidget(DBGrid1, 0, 0);
    layout->addWidget(PanelC, 0, 1);
    // The button row spans both columns, under the grid and the panel.
    layout->addLayout(buttons, 1, 0, 1, 2);
    // The grid as wide as the panel, as drawn; both take the room the dialog grows by.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);

    TVTNTable& cat = m_dm.TblFilesCat;
    DBGrid1->SetDataSource(&m_dm.DSFilesCat);
    DBGrid1->SetColumns({QStringLiteral("FileCatName")}, {QStringLiteral("File Category Name")});
    DBNavigator1->SetGrid(DBGrid1);
    DBNavigator2->SetGrid(DBGrid1);
    // Sets FileGrpID just before each post, so a new category lands in group 1 and stays visible
    // under the filter set next.
    cat.BeforePost = [](TVTNTable& t) { t.SetInteger("FileGrpID", ComponentGroupID); };
    cat.SetFileGroupFilter(ComponentGroupID);
    CreateCompilerCheckBoxes();
    // Tab order: grid, boxes in compiler order, the two navigators, then OK.
    QList<QWidget*> chain{DBGrid1};
    for (TDBCheckBox* box : CompilerBoxes)
        chain.append(box);
    chain << DBNavigator1 << DBNavigator2 << OKBtn;
    SetTabChain(chain);
    SetStartSize(this, QSize(495, 375));
}

TCategoryAddDlg::~TCategoryAddDlg()
{
    // Navigators are detached before the grid is unbound and the filter lifted.
    DBNavigator1->SetGrid(nullptr);
    DBNavigator2->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
    // Lifting the filter reads the table again, which fails when the site cannot be read.
    RunCleanup([this]() { m_dm.TblFilesCat.ClearFilter(); });
    // A hook left behind would put later rows into this group.
    m_dm.TblFilesCat.BeforePost = nullptr;
}

// Walks TblVTNComp in byOrder order; a compiler whose ID is not a field of FILESCAT gets no box,
// and the walk leaves that table at its end.
void TCategoryAddDlg::CreateCompilerCheckBoxes()
{
    TVTNTable& compilers = m_dm.TblVTNComp;
    compilers.SetIndexName("byOrder");
    // The boxes share the panel's height evenly, half a row free above the first and below the
    // last, however high the panel grows; never closer than each box needs.
    auto* rows = new QVBoxLayout(PanelC);
    rows->setContentsMargins(10, 0, 10, 0);
    // Stretch weights run 1, then 2 between each pair of boxes, then 1: with three boxes and 120
    // spare pixels the gaps are 20, 40, 40 and 20.
    rows->addStretch(1);
    bool first = true;
    for (compilers.First(); !compilers.Eof(); compilers.Next()) {
        // The compiler ID names both the FILESCAT field the box is tied to and the box's object
        // name, as in DBCheckBox_<id>.
        const std::string id = compilers.AsString("CompilerID");
        // FindField gives a negative index when the table has no field of that name.
        if (m_dm.TblFilesCat.FindField(id) < 0)
            continue;
        auto* box =
            new TDBCheckBox(ToQ(compilers.AsString("Compilername")), DBGrid1, ToQ(id), PanelC);
        box->setObjectName(QStringLiteral("DBCheckBox_") + ToQ(id));
        if (!first)
            rows->addStretch(2);
        first = false;
        rows->addWidget(box);
        CompilerBoxes.push_back(box);
    }
    rows->addStretch(1);
}

// Switching to ByFileCatName also reorders the grid; an empty name skips FindKey and returns
// false, yet the grid is still synced.
bool TCategoryAddDlg::Locate(const std::string& category)
{
    m_dm.TblFilesCat.SetIndexName("ByFileCatName");
    const bool found = !category.empty() && m_dm.TblFilesCat.FindKey(category);
    DBGrid1->SyncFromDataSet();
    return found;
}
