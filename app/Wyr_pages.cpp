// The main window's pages and bottom bar: their controls, laid out in code, and the handlers
// wired to them.
#include "Wyr_main.h"

#include "PageParts.h"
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

// A field with its small button beside it; a hidden button leaves the field the whole width.
QHBoxLayout* withButton(QWidget* field, QWidget* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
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

void TFormVTNMain::buildUploaderPage(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(0);
    auto* h = heading(page, QStringLiteral("\nUploader Information\n "));
    h->setObjectName(QStringLiteral("UploaderHeading"));
    column->addWidget(h);

    NotebookAuthor = named(new QStackedWidget(page), "NotebookAuthor", QStringLiteral("Author"));
    NotebookAuthor->setFrameShape(QFrame::StyledPanel);
    column->addWidget(NotebookAuthor, 1);

    auto* info = new QWidget(NotebookAuthor);
    info->setObjectName(QStringLiteral("  Author Info  "));
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(10, 6, 10, 6);
    infoColumn->setSpacing(2);
    auto* nameL = label(info, QStringLiteral("&Copyright Owner ( Author Name | Firm Name )"));
    AuthorName =
        edit(info, "AuthorName", QStringLiteral("Copyright Owner ( Author Name | Firm Name )"), 80);
    nameL->setBuddy(AuthorName);
    infoColumn->addWidget(nameL);
    infoColumn->addWidget(AuthorName);
    infoColumn->addSpacing(8);
    auto* contactL = label(info, QStringLiteral("Au&thor ( uploader ) Name"));
    auto* firm = label(info, QStringLiteral("( only if Copyright belongs to a \"firm\" )"),
                       Qt::AlignRight | Qt::AlignVCenter);
    QFont small = firm->font();
    small.setBold(false);
    small.setPointSizeF(points(13));
    firm->setFont(small);
    auto* contactRow = new QHBoxLayout;
    contactRow->addWidget(contactL);
    contactRow->addStretch(1);
    contactRow->addWidget(firm);
    infoColumn->addLayout(contactRow);
    AuthorContact = edit(info, "AuthorContact", QStringLiteral("Author ( uploader ) Name"), 80);
    contactL->setBuddy(AuthorContact);
    infoColumn->addWidget(AuthorContact);
    infoColumn->addSpacing(8);
    auto* mailL = label(info, QStringLiteral("&E-mail"));
    mailL->setBuddy(AuthorEMail = edit(info, "AuthorEMail", QStringLiteral("E-mail"), 80));
    infoColumn->addWidget(mailL);
    infoColumn->addWidget(AuthorEMail);
    infoColumn->addSpacing(8);
    auto* urlL = label(info, QStringLiteral("&URL"));
    urlL->setBuddy(AuthorURL = edit(info, "AuthorURL", QStringLiteral("URL"), 100));
    infoColumn->addWidget(urlL);
    infoColumn->addWidget(AuthorURL);
    infoColumn->addSpacing(12);
    AuthorUpdateVTN = named(new QCheckBox(QStringLiteral("Update Author &Data in VTN"), info),
                            "AuthorUpdateVTN", QStringLiteral("Update Author Data in VTN"));
    infoColumn->addWidget(AuthorUpdateVTN);
    infoColumn->addStretch(1);
    NotebookAuthor->addWidget(info);

    auto* site = new QWidget(NotebookAuthor);
    site->setObjectName(QStringLiteral("  Site Info  "));
    auto* siteGrid = new QGridLayout(site);
    siteGrid->setContentsMargins(10, 10, 10, 10);
    auto* sectionL = label(site, QStringLiteral("Categor&y:"));
    AuthorGroupCB =
        named(new TWyrComboBox(true, site), "AuthorGroupCB", QStringLiteral("Category:"));
    sectionL->setBuddy(AuthorGroupCB);
    AuthorGroupCB->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AuthorGroupBtn =
        named(new QToolButton(site), "AuthorGroupBtn", QStringLiteral("Author categories"));
    AuthorGroupBtn->setMinimumSize(26, 26);
    AuthorGroupBtn->setIcon(WyrPicture(TWyrPicture::Database));
    AuthorGroupBtn->setToolTip(QStringLiteral("Maintain author categories"));
    AuthorGroupBtn->setVisible(false);
    auto* detailsL = label(site, QStringLiteral("De&scription:"));
    AuthorInfo = named(new TWyrMemo(site), "AuthorInfo", QStringLiteral("Description:"));
    detailsL->setBuddy(AuthorInfo);
    AuthorInfo->SetMaxLength(1000);
    AuthorInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AuthorInfo->setMinimumHeight(80);
    siteGrid->addWidget(sectionL, 0, 0);
    siteGrid->addLayout(withButton(AuthorGroupCB, AuthorGroupBtn), 0, 1);
    siteGrid->addWidget(detailsL, 1, 0, 1, 2);
    siteGrid->addWidget(AuthorInfo, 2, 0, 1, 2);
    siteGrid->setRowStretch(2, 1);
    siteGrid->setColumnStretch(1, 1);
    NotebookAuthor->addWidget(site);

    TabSet1 = named(new QTabBar(page), "TabSet1", QStringLiteral("Author sub-pages"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setExpanding(false);
    column->addWidget(TabSet1);
    column->addSpacing(8);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(10);
    ListNavigator1 = named(new TListNavigator(page), "ListNavigator1", QStringLiteral("Authors"));
    ListNavigator1->setMinimumSize(300, 35);
    ListNavigator1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tools->addWidget(ListNavigator1);
    BtnUseCoAuthor =
        named(new QToolButton(page), "BtnUseCoAuthor", QStringLiteral("Add from co-authors list"));
    BtnUseCoAuthor->setToolTip(QStringLiteral("Add from co-authors list"));
    BtnUseCoAuthor->setIcon(WyrPicture(TWyrPicture::CoAuthors));
    BtnUseCoAuthor->setIconSize(QSize(24, 24));
    BtnUseCoAuthor->setMinimumSize(35, 35);
    BtnUseCoAuthor->setEnabled(false);
    BtnUseCoAuthor->setContextMenuPolicy(Qt::PreventContextMenu);
    BtnUseCoAuthor->setAccessibleDescription(
        QStringLiteral("Space picks co-authors; the menu key or Shift+F10 manages the list"));
    tools->addWidget(BtnUseCoAuthor);
    BtnUseVTNAuthors =
        named(new QToolButton(page), "BtnUseVTNAuthors", QStringLiteral("Add from VTN database"));
    BtnUseVTNAuthors->setToolTip(QStringLiteral("Add from VTN database"));
    BtnUseVTNAuthors->setIcon(WyrPicture(TWyrPicture::Database));
    BtnUseVTNAuthors->setIconSize(QSize(24, 24));
    BtnUseVTNAuthors->setMinimumSize(35, 35);
    BtnUseVTNAuthors->setVisible(m_databaseMode);
    AuthorGroupBtn->setVisible(m_databaseMode);
    tools->addWidget(BtnUseVTNAuthors);
    tools->addStretch(1);
    column->addLayout(tools);
    const auto changed = guarded(this, &TFormVTNMain::AuthorInfoChanged);
    for (QLineEdit* e : {AuthorName.get(), AuthorContact.get(), AuthorEMail.get(), AuthorURL.get()})
        connect(e, &QLineEdit::textChanged, this, changed);
    connect(AuthorGroupCB, &TWyrComboBox::Picked, this, changed);
    connect(AuthorInfo, &QPlainTextEdit::textChanged, this, changed);
    connect(AuthorUpdateVTN, &QCheckBox::clicked, this, changed);
    connect(AuthorGroupBtn, &QToolButton::clicked, this,
            guarded(this, &TFormVTNMain::AuthorGroupBtnClick));
    connect(BtnUseCoAuthor, &QToolButton::clicked, this,
            guarded(this, &TFormVTNMain::BtnUseCoAuthorClick));
    hookCoAuthorManager(BtnUseCoAuthor);
    connect(BtnUseVTNAuthors, &QToolButton::clicked, this,
            guarded(this, &TFormVTNMain::BtnUseVTNAuthorsClick));
    ListNavigator1->OnClicking = [this](TListNavigator&, TListNavigateBtn b) {
        ListNavigator1Clicking(b);
    };
    ListNavigator1->OnClicked = [this](TListNavigator&, TListNavigateBtn b) {
        ListNavigator1Clicked(b);
    };
    ListNavigator1->OnCancelKey = [this]() { return cancelKeyMayCancel(); };
    ListNavigator1->SetKeyTakenByOwner(TListNavigateBtn::APPLY);
    ListNavigator1->OnCurrentChanged = [this](TListNavigator&, int current) {
        ListNavigator1CurrentChanged(current);
    };
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int) { TabSet1Click(); });

    // The start state: the first author sub-page, the author categories read at creation, and
    // the current author of the description.
    // The sub-pages' captions, with an Alt letter each.
    TabSet1->addTab(QStringLiteral("  Author &Info  "));
    TabSet1->addTab(QStringLiteral("  Site In&fo  "));
    TabSet1->setCurrentIndex(0);
    TabSet1Click();
    if (m_authorCategories)
        AuthorGroupCB->SetEntries(*m_authorCategories);
    ListNavigator1->BindList(Info->Authors->ItemList);
    ListNavigator1CurrentChanged(ListNavigator1->Current());
    updatePickButtons();
}

void TFormVTNMain::buildFileInfo1Page(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(page, QStringLiteral("File information\n( 1/3 )")));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    auto* nameL = label(page, QStringLiteral("&Upload FileName:"));
    nameL->setBuddy(FName = edit(page, "FName", QStringLiteral("Upload FileName:"), 120));
    auto* replaceL = label(page, QStringLiteral("&Replace FileName:"));
    replaceL->setBuddy(ReplaceFile =
                           edit(page, "ReplaceFile", QStringLiteral("Replace FileName:"), 40));
    ReplaceFile->setProperty("tag", ReplaceFileBtnTag - 1);
    ReplaceFileBtn =
        named(new QToolButton(page), "ReplaceFileBtn", QStringLiteral("Pick replaced file"));
    ReplaceFileBtn->setMinimumSize(28, 26);
    ReplaceFileBtn->setIcon(WyrPicture(TWyrPicture::PickFile));
    ReplaceFileBtn->setToolTip(QStringLiteral("Pick a file of the VTN database"));
    ReplaceFileBtn->setProperty("tag", ReplaceFileBtnTag);
    ReplaceFileBtn->setVisible(m_databaseMode);
    auto* descriptionL = label(page, QStringLiteral("File &description:"));
    Description = named(new TWyrMemo(page), "Description", QStringLiteral("File description:"));
    descriptionL->setBuddy(Description);
    Description->setMinimumHeight(60);
    auto* groupL = label(page, QStringLiteral("&Group:"));
    GroupCB = named(new TWyrComboBox(true, page), "GroupCB", QStringLiteral("Group:"));
    groupL->setBuddy(GroupCB);
    GroupCB->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* statusL = label(page, QStringLiteral("File &Status:"));
    FileStatusCB =
        named(new TWyrComboBox(false, page), "FileStatusCB", QStringLiteral("File Status:"));
    statusL->setBuddy(FileStatusCB);
    FileStatusCB->setMinimumWidth(180);
    FileStatusCB->AddEntry("Freeware");
    FileStatusCB->AddEntry("Shareware");
    grid->addWidget(nameL, 0, 0);
    grid->addWidget(FName, 0, 1);
    grid->addWidget(replaceL, 1, 0);
    grid->addLayout(withButton(ReplaceFile, ReplaceFileBtn), 1, 1);
    grid->addWidget(descriptionL, 2, 0, 1, 2);
    grid->addWidget(Description, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->addWidget(groupL, 4, 0);
    grid->addWidget(GroupCB, 4, 1);
    grid->addWidget(statusL, 5, 0);
    grid->addWidget(FileStatusCB, 5, 1, Qt::AlignLeft);
    column->addLayout(grid, 1);

    // FNameExit runs on the focus leaving FName (not on Return).
    hookFileNameExit(FName);
    connect(GroupCB, &TWyrComboBox::Picked, this, guarded(this, &TFormVTNMain::GroupCBChange));
    connect(ReplaceFileBtn, &QToolButton::clicked, this,
            [this]() { Guarded(this, [this]() { ReplaceFileBtnClick(ReplaceFileBtn); }); });
    if (m_groupNames)
        GroupCB->SetEntries(*m_groupNames);
}

void TFormVTNMain::buildCompatibilityPage(QWidget& sheet)
{
    m_compatibilityPage = onSheet(sheet, new TCompatibilityPage(&sheet));
    connect(m_compatibilityPage, &TCompatibilityPage::PickAsked, this, [this](QWidget* button) {
        Guarded(this, [this, button]() { ReplaceFileBtnClick(button); });
    });
    // The compilers come in at the window's creation; a failed creation step leaves none.
    if (Info)
        createCompilerRows();
}

void TFormVTNMain::buildFileInfo3Page(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(page, QStringLiteral("File information\n( 3/3 )")));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    CategoryL = label(page, QStringLiteral("&Category:"));
    CategoryL->setObjectName(QStringLiteral("CategoryL"));
    CategoryCB = named(new TWyrComboBox(true, page), "CategoryCB", QStringLiteral("Category:"));
    CategoryL->setBuddy(CategoryCB);
    CategoryCB->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    CategoryBtn = named(new QToolButton(page), "CategoryBtn", QStringLiteral("File categories"));
    CategoryBtn->setMinimumSize(28, 26);
    CategoryBtn->setIcon(WyrPicture(TWyrPicture::Database));
    CategoryBtn->setToolTip(QStringLiteral("Maintain file categories"));
    CategoryBtn->setVisible(m_databaseMode);
    PlatformL = label(page, QStringLiteral("&Platform:"));
    PlatformL->setObjectName(QStringLiteral("PlatformL"));
    PlatformCB = named(new TWyrComboBox(true, page), "PlatformCB", QStringLiteral("Platform:"));
    PlatformL->setBuddy(PlatformCB);
    PlatformCB->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* versionL = label(page, QStringLiteral("&Version:"));
    versionL->setBuddy(FileVersion = edit(page, "FileVersion", QStringLiteral("Version:"), 20));
    FileVersion->setMinimumWidth(140);
    FileVersion->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FullSource = named(new QCheckBox(QStringLiteral("&Full source included in archive"), page),
                       "FullSource", QStringLiteral("Full source included in archive"));
    auto* noteL = label(page, QStringLiteral("Additional &info:"));
    AdditionalNote =
        named(new TWyrMemo(page), "AdditionalNote", QStringLiteral("Additional info:"));
    noteL->setBuddy(AdditionalNote);
    AdditionalNote->SetWrittenAs(TWrittenAs::Note);
    AdditionalNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AdditionalNote->setMinimumHeight(60);
    AdditionalNote->setToolTip(QStringLiteral("0"));
    // Told by its label; the hint's character count would stand in for it otherwise.
    AdditionalNote->setAccessibleDescription(QStringLiteral("Additional info"));
    auto* descrFileL = label(page, QStringLiteral("&External description file:"));
    DescrFile = named(new TWyrComboBox(false, page), "DescrFile",
                      QStringLiteral("External description file:"));
    descrFileL->setBuddy(DescrFile);
    DescrFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DescrFile->AddEntry("");
    // The choices the site's ExtDescFile names by their first character.
    for (const std::string& choice : ExtDescChoices())
        DescrFile->AddEntry(choice);
    grid->addWidget(CategoryL, 0, 0);
    grid->addLayout(withButton(CategoryCB, CategoryBtn), 0, 1);
    grid->addWidget(PlatformL, 1, 0);
    grid->addWidget(PlatformCB, 1, 1);
    grid->addWidget(versionL, 2, 0);
    grid->addWidget(FileVersion, 2, 1, Qt::AlignLeft);
    grid->addWidget(FullSource, 3, 0, 1, 2);
    grid->addWidget(noteL, 4, 0, 1, 2);
    grid->addWidget(AdditionalNote, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->addWidget(descrFileL, 6, 0);
    grid->addWidget(DescrFile, 6, 1);
    column->addLayout(grid, 1);

    connect(CategoryBtn, &QToolButton::clicked, this,
            guarded(this, &TFormVTNMain::CategoryBtnClick));
    connect(AdditionalNote, &QPlainTextEdit::textChanged, this,
            guarded(this, &TFormVTNMain::MemoChange));
    if (m_platformNames) {
        PlatformCB->SetEntries(*m_platformNames);
        // Shown again by the group rule for the group that has platforms.
        setPlatformRowVisible(false);
    }
}

void TFormVTNMain::buildSupportPage(QWidget& sheet)
{
    m_supportPage = onSheet(sheet, new TSupportPage(&sheet));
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
