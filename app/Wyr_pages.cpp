// The main window's pages and bottom bar: their controls, laid out in code, and the handlers
// wired to them.
#include "Wyr_main.h"

#include "PageFileInfo.h"
#include "PageParts.h"
#include "PageUploader.h"
#include "Pages.h"

#include "FieldGuard.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "Pictures.h"
#include "Prompts.h"
#include "SiteUpload.h"
#include "Widgets.h"
#include "WindowPlaces.h"
#include "WyrClassExt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace PageParts;

namespace {
// The window's size at 96 dots per inch, as it first opens; it grows with the font's resolution.
constexpr int ClientWidth = 499;
constexpr int ClientHeight = 451;
// The message line below the buttons: two lines of its font.
constexpr int MessageLineHeight = 38;
constexpr int WindowHeight = ClientHeight + MessageLineHeight;
// What a frame and a title bar may take around the window on a small screen.
const QSize FrameAllowance(16, 48);

// A page of its own class fills the sheet it is made on.
template <class P> P* onSheet(QWidget& sheet, P* page)
{
    auto* fill = new QVBoxLayout(&sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    return page;
}

// A handler of the window, run under the guard that shows its error.
std::function<void()> guarded(TFormVTNMain* window, void (TFormVTNMain::*handler)())
{
    return [window, handler]() { Guarded(window, [window, handler]() { (window->*handler)(); }); };
}
} // namespace

void TFormVTNMain::buildWindow()
{
    setCurrentFile(QString());
    setWindowIcon(WyrPicture(TWyrPicture::WindowIcon));
    setFont(windowFont());

    Notebook = named(new QStackedWidget(this), "Notebook", QStringLiteral("Pages"));
    using Builder = void (TFormVTNMain::*)(QWidget&);
    static constexpr struct
    {
        const char* Name;
        Builder Build;
    } pages[PageCount] = {
        {"Welcome", &TFormVTNMain::buildWelcomePage},
        {"Uploader Info", &TFormVTNMain::buildUploaderPage},
        {"FileInfo1", &TFormVTNMain::buildFileInfo1Page},
        {"Included/Other files", &TFormVTNMain::buildCompatibilityPage},
        {"FileInfo3", &TFormVTNMain::buildFileInfo3Page},
        {"VTN support", &TFormVTNMain::buildSupportPage},
        {"Create!", &TFormVTNMain::buildCreatePage},
    };
    for (int i = 0; i < PageCount; ++i) {
        const Builder build = pages[i].Build;
        m_pages[i] = new TWizardPage(
            QLatin1String(pages[i].Name), [this, build](QWidget& page) { (this->*build)(page); },
            Notebook);
        Notebook->addWidget(m_pages[i]);
    }
    // The page shown first.
    m_pages[0]->Build();

    // The pages take the room; the buttons keep to the bottom right, the message line under them.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Notebook, 1);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("BottomBar"));
    bar->setFrameShape(QFrame::HLine);
    column->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    BackBtn = button(this, "BackBtn", QStringLiteral("&Back"));
    BackBtn->setIcon(WyrPicture(TWyrPicture::Back));
    BackBtn->setEnabled(false);
    NextBtn = button(this, "NextBtn", QStringLiteral("&Next"));
    NextBtn->setIcon(WyrPicture(TWyrPicture::Next));
    NextBtn->setLayoutDirection(Qt::RightToLeft); // picture on the right of the caption
    for (QPushButton* b : {BackBtn, NextBtn}) {
        b->setMinimumSize(95, 28);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    auto* lineRule = new QFrame(this);
    lineRule->setFrameShape(QFrame::HLine);
    column->addWidget(lineRule);
    MessageLine = new TMessageLine(this);
    // Two lines of its font, whatever the font's resolution.
    MessageLine->KeepRoomFor(2, MessageLineHeight - 2);
    auto* messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(4, 0, 4, 0);
    messageRow->addWidget(MessageLine);
    column->addLayout(messageRow);

    placeWindow();

    // From any page: open, and save what the person is editing (see SaveKey).
    auto* openKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(openKey, &QShortcut::activated, this,
            guarded(this, &TFormVTNMain::BtnReadWyrFileClick));
    auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(saveKey, &QShortcut::activated, this, guarded(this, &TFormVTNMain::SaveKey));
    connect(NextBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::NextBtnClick));
    connect(BackBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::BackBtnClick));
    connect(Notebook, &QStackedWidget::currentChanged, this,
            [this](int) { NotebookPageChanged(); });
    installWindowHooks();
    m_idleBuild.setInterval(0);
    connect(&m_idleBuild, &QTimer::timeout, this, &TFormVTNMain::buildNextPage);
}

void TFormVTNMain::placeWindow()
{
    // As the window was left: its place, its size and whether it was maximised.
    if (RestoreWindowState("Main", *this))
        return;
    // Else today's size at 96 dots per inch, grown with the font's resolution; within the screen,
    // so that the buttons and the message line can be reached.
    const qreal scale = std::max(1.0, logicalDpiY() / 96.0);
    QSize size(qRound(ClientWidth * scale), qRound(WindowHeight * scale));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // The size an earlier version kept.
        if (const std::optional<QRect> kept = ReadWindowPlace("Main"))
            size = kept->size();
        size = size.boundedTo(r.size() - FrameAllowance).expandedTo(minimumSizeHint());
        resize(size);
        move(r.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        resize(size);
    }
}

void TFormVTNMain::buildWelcomePage(QWidget& sheet)
{
    auto* page = onSheet(sheet, new TWelcomePage(m_databaseMode, &sheet));
    connect(page, &TWelcomePage::AboutAsked, this, guarded(this, &TFormVTNMain::AboutBtnClick));
    connect(page, &TWelcomePage::ReadWyrFileAsked, this,
            guarded(this, &TFormVTNMain::BtnReadWyrFileClick));
    connect(page, &TWelcomePage::ReadInfFileAsked, this,
            guarded(this, &TFormVTNMain::BtnReadInfFileClick));
    connect(page, &TWelcomePage::ReadSiteAsked, this,
            guarded(this, &TFormVTNMain::BtnReadVTNClick));
}

void TFormVTNMain::buildUploaderPage(QWidget& sheet)
{
    auto* page = onSheet(sheet, new TUploaderPage(m_databaseMode, &sheet));
    m_uploaderPage = page;
    connect(page, &TUploaderPage::AuthorEdited, this,
            guarded(this, &TFormVTNMain::AuthorInfoChanged));
    connect(page, &TUploaderPage::CategoriesAsked, this,
            guarded(this, &TFormVTNMain::AuthorGroupBtnClick));
    connect(page, &TUploaderPage::CoAuthorsAsked, this,
            guarded(this, &TFormVTNMain::BtnUseCoAuthorClick));
    connect(page, &TUploaderPage::CoAuthorManagerAsked, this,
            [this]() { Guarded(this, [this]() { BtnUseCoAuthorMouseDown(Qt::RightButton); }); });
    connect(page, &TUploaderPage::SiteAuthorsAsked, this,
            guarded(this, &TFormVTNMain::BtnUseVTNAuthorsClick));
    TListNavigator& nav = page->Navigator();
    nav.OnClicking = [this](TListNavigator&, TListNavigateBtn b) { ListNavigator1Clicking(b); };
    nav.OnClicked = [this](TListNavigator&, TListNavigateBtn b) { ListNavigator1Clicked(b); };
    nav.OnCancelKey = [this]() { return cancelKeyMayCancel(); };
    nav.OnCurrentChanged = [this](TListNavigator&, int current) {
        ListNavigator1CurrentChanged(current);
    };

    // The start state: the author categories read at creation, and the current author of the
    // description.
    if (m_authorCategories)
        page->SetCategories(*m_authorCategories);
    nav.BindList(Info->Authors->ItemList);
    ListNavigator1CurrentChanged(nav.Current());
    updatePickButtons();
}

void TFormVTNMain::buildFileInfo1Page(QWidget& sheet)
{
    auto* page = onSheet(sheet, new TFileInfo1Page(m_databaseMode, ReplaceFileBtnTag, &sheet));
    m_fileInfo1Page = page;
    connect(page, &TFileInfo1Page::GroupPicked, this, guarded(this, &TFormVTNMain::GroupCBChange));
    connect(page, &TFileInfo1Page::ReplacedFilePickAsked, this, [this](QWidget* button) {
        Guarded(this, [this, button]() { ReplaceFileBtnClick(button); });
    });
    connect(page, &TFileInfo1Page::Edited, this, &TFormVTNMain::markUnsavedSoon);
    if (m_groupNames)
        page->SetGroups(*m_groupNames);
}

void TFormVTNMain::buildCompatibilityPage(QWidget& sheet)
{
    m_compatibilityPage = onSheet(sheet, new TCompatibilityPage(&sheet));
    connect(m_compatibilityPage, &TCompatibilityPage::PickAsked, this, [this](QWidget* button) {
        Guarded(this, [this, button]() { ReplaceFileBtnClick(button); });
    });
    connect(m_compatibilityPage, &TCompatibilityPage::Edited, this, &TFormVTNMain::markUnsavedSoon);
    // The compilers come in at the window's creation; a failed creation step leaves none.
    if (Info)
        createCompilerRows();
}

void TFormVTNMain::buildFileInfo3Page(QWidget& sheet)
{
    auto* page = onSheet(sheet, new TFileInfo3Page(m_databaseMode, &sheet));
    m_fileInfo3Page = page;
    connect(page, &TFileInfo3Page::CategoriesAsked, this,
            guarded(this, &TFormVTNMain::CategoryBtnClick));
    connect(page, &TFileInfo3Page::Edited, this, &TFormVTNMain::markUnsavedSoon);
    if (m_platformNames) {
        page->SetPlatforms(*m_platformNames);
        // Shown again by the group rule for the group that has platforms.
        page->SetPlatformRowVisible(false);
    }
}

void TFormVTNMain::buildSupportPage(QWidget& sheet)
{
    m_supportPage = onSheet(sheet, new TSupportPage(&sheet));
    connect(m_supportPage, &TSupportPage::Edited, this, &TFormVTNMain::markUnsavedSoon);
}

void TFormVTNMain::buildCreatePage(QWidget& sheet)
{
    auto* page = onSheet(sheet, new TCreatePage(m_databaseMode, &sheet));
    connect(page, &TCreatePage::PreviewAsked, this, guarded(this, &TFormVTNMain::CreateHTMLClick));
    connect(page, &TCreatePage::BrowserAsked, this,
            guarded(this, &TFormVTNMain::LaunchBrowserClick));
    connect(page, &TCreatePage::SaveAsked, this, guarded(this, &TFormVTNMain::IniSaveBtnClick));
    connect(page, &TCreatePage::ClearAsked, this, guarded(this, &TFormVTNMain::ClearBtnClick));
    connect(page, &TCreatePage::PostAsked, this, guarded(this, &TFormVTNMain::PostToSiteBtnClick));
}

bool TFormVTNMain::PageBuilt(int index) const
{
    return m_pages.at(static_cast<std::size_t>(index))->Built();
}

void TFormVTNMain::buildNextPage()
{
    const auto built = [](const TWizardPage* page) { return page->Built(); };
    const auto next = std::find_if_not(m_pages.begin(), m_pages.end(), built);
    if (next != m_pages.end())
        (*next)->Build();
    if (std::all_of(m_pages.begin(), m_pages.end(), built)) {
        m_idleBuild.stop();
        // What the start shows is the description a close compares with, until one is opened,
        // saved or cleared.
        if (!m_remembered)
            Guarded(this, [this]() { rememberDescription(); });
    }
}
