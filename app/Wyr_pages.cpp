// The main window's pages and bottom bar: their controls, laid out in code, and the handlers
// wired to them.
#include "Wyr_main.h"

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

namespace {
// The window's size at 96 dots per inch, as it first opens; it grows with the font's resolution.
constexpr int ClientWidth = 499;
constexpr int ClientHeight = 451;
// The message line below the buttons: two lines of its font.
constexpr int MessageLineHeight = 38;
constexpr int WindowHeight = ClientHeight + MessageLineHeight;
// What a frame and a title bar may take around the window on a small screen.
const QSize FrameAllowance(16, 48);

// A height given in pixels at 96 dots per inch, as a point size: so the text grows with the
// font's resolution.
qreal points(int pixels)
{
    return pixels * 72.0 / 96.0;
}

QFont windowFont()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(points(15));
    f.setBold(true);
    return f;
}

QLabel* label(QWidget* parent, const QString& text,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

// The heading of a page, centred across its top.
QLabel* heading(QWidget* page, const QString& text)
{
    auto* l = label(page, text, Qt::AlignHCenter | Qt::AlignTop);
    QFont f = l->font();
    f.setPointSizeF(points(18));
    l->setFont(f);
    return l;
}

template <class W> W* named(W* w, const char* name, const QString& accessible)
{
    w->setObjectName(QLatin1String(name));
    w->setAccessibleName(accessible);
    return w;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& accessible, int maxLength)
{
    auto* e = named(new QLineEdit(parent), name, accessible);
    e->setMaxLength(maxLength);
    GuardField(e);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name, QString(caption).remove(QLatin1Char('&')));
}

// A column of buttons of one width, centred across the page: at least the width they had at
// 96 dots per inch, more when a caption needs it.
void centredButtons(QVBoxLayout* into, std::initializer_list<QPushButton*> buttons, int width,
                    int height, int gap)
{
    for (QPushButton* b : buttons) {
        b->setMinimumSize(width, height);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        into->addWidget(b, 0, Qt::AlignHCenter);
        into->addSpacing(gap);
    }
}

// A control that keeps its place in the layout while hidden, so that the others do not move
// when it comes and goes.
void keepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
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
    setWindowTitle(QStringLiteral("VTN *.wyr builder"));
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
    MessageLine->setMinimumHeight(
        std::max(MessageLineHeight - 2, 2 * MessageLine->fontMetrics().lineSpacing() + 4));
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
    qApp->installEventFilter(this);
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

void TFormVTNMain::buildWelcomePage(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    AboutBtn = button(page, "AboutBtn", QStringLiteral("&About"));
    AboutBtn->setMinimumSize(80, 26);
    column->addWidget(AboutBtn, 0, Qt::AlignLeft);
    auto* h = label(page, QStringLiteral("Welcome\nto\nThe Vantorin\nupload information builder !"),
                    Qt::AlignHCenter | Qt::AlignVCenter);
    QFont f = h->font();
    f.setPointSizeF(points(24));
    h->setFont(f);
    h->setObjectName(QStringLiteral("WelcomeHeading"));
    column->addWidget(h, 3);
    column->addWidget(label(page,
                            QStringLiteral("This program creates *.wyr file with VTN uploading\n"
                                           "information which is demanded for every \nVTN upload."),
                            Qt::AlignHCenter | Qt::AlignVCenter),
                      2);
    column->addSpacing(12);
    BtnReadWyrFile =
        button(page, "BtnReadWyrFile", QStringLiteral("&Read stored *.wyr file from disk"));
    BtnReadWyrFile->setToolTip(QStringLiteral("Open a description (Ctrl+O, from any page)"));
    BtnReadInfFile =
        button(page, "BtnReadInfFile", QStringLiteral("Read stored *.&inf file from disk"));
    BtnReadVTN = button(page, "BtnReadVTN", QStringLiteral("I&mport from VTN database"));
    centredButtons(column, {BtnReadWyrFile, BtnReadInfFile, BtnReadVTN}, 300, 32, 10);
    BtnReadVTN->setVisible(m_databaseMode);

    connect(AboutBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::AboutBtnClick));
    connect(BtnReadWyrFile, &QPushButton::clicked, this,
            guarded(this, &TFormVTNMain::BtnReadWyrFileClick));
    connect(BtnReadInfFile, &QPushButton::clicked, this,
            guarded(this, &TFormVTNMain::BtnReadInfFileClick));
    connect(BtnReadVTN, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::BtnReadVTNClick));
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
    BtnUseCoAuthor->installEventFilter(this);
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

    // FNameExit runs from the event filter, on the focus leaving FName (not on Return).
    connect(GroupCB, &TWyrComboBox::Picked, this, guarded(this, &TFormVTNMain::GroupCBChange));
    connect(ReplaceFileBtn, &QToolButton::clicked, this,
            [this]() { Guarded(this, [this]() { ReplaceFileBtnClick(ReplaceFileBtn); }); });
    if (m_groupNames)
        GroupCB->SetEntries(*m_groupNames);
}

void TFormVTNMain::buildCompatibilityPage(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    Panel4 = new QWidget(page);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* captions = new QHBoxLayout(Panel4);
    captions->setContentsMargins(4, 4, 4, 4);
    captions->addWidget(
        label(Panel4,
              QStringLiteral("Compatibility\r\nWhat is included in the archive\r\n( this file )"),
              Qt::AlignCenter),
        1);
    captions->addWidget(
        label(Panel4, QStringLiteral("Same component\r\ndifferent compiler\r\n( other file )"),
              Qt::AlignCenter),
        1);
    column->addWidget(Panel4);
    PanelC = new QWidget(page);
    PanelC->setObjectName(QStringLiteral("PanelC"));
    column->addWidget(PanelC, 1);
    // The compilers come in at the window's creation; a failed creation step leaves none.
    if (Info)
        createCompilerRows();
}

void TFormVTNMain::layCompilerRows()
{
    // The rows share the panel's height evenly; the other-version boxes take the width.
    // Rows made again replace the ones laid out before.
    delete PanelC->layout();
    auto* grid = new QGridLayout(PanelC);
    grid->setContentsMargins(9, 4, 9, 4);
    grid->setHorizontalSpacing(9);
    grid->setColumnStretch(1, 1);
    TVTNCompilerListEx& list = Info->CompilersEx();
    for (int i = 0; i < list.Count(); ++i) {
        const TVTNCompilerEx& c = list.ItemsEx(i);
        grid->addWidget(c.CheckBox, i, 0);
        // A hidden other-version box leaves its row as it was.
        keepPlaceWhenHidden(c.Edit);
        grid->addWidget(c.Edit, i, 1);
        if (c.Button)
            grid->addWidget(c.Button, i, 2);
        grid->setRowStretch(i, 1);
    }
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

void TFormVTNMain::buildSupportPage(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(page, QStringLiteral("VTN support")));
    Support = named(new QCheckBox(QStringLiteral("&Yes, I'll send you sources"), page), "Support",
                    QStringLiteral("Yes, I'll send you sources"));
    SupportImage = new QLabel(page);
    SupportImage->setObjectName(QStringLiteral("SupportImage"));
    SupportImage->setAccessibleName(QStringLiteral("Thank you"));
    SupportImage->setPixmap(WyrPicture(TWyrPicture::Thanks).pixmap(96, 96));
    SupportImage->setFixedSize(96, 96);
    keepPlaceWhenHidden(SupportImage);
    SupportImage->setVisible(false);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(30, 0, 20, 0);
    row->addWidget(Support);
    row->addStretch(1);
    row->addWidget(SupportImage);
    column->addLayout(row);
    auto* plea = label(page,
                       QStringLiteral("I manage VTN myself, and belive me it is\n"
                                      "time consuming task, thus I simply need \n"
                                      "some kind of motivation for running this site.\n"
                                      "\n"
                                      "Sending sources of your uploads \n"
                                      "helps keeping my interest in it. "),
                       Qt::AlignCenter);
    plea->setObjectName(QStringLiteral("SupportPlea"));
    QPalette p = plea->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    plea->setPalette(p);
    column->addWidget(plea, 1);

    connect(Support, &QCheckBox::toggled, this, guarded(this, &TFormVTNMain::SupportClick));
}

void TFormVTNMain::buildCreatePage(QWidget& onPage)
{
    QWidget* page = &onPage;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(page, QStringLiteral("Create VTN upload information file")));
    column->addSpacing(20);
    CreateHTML = button(page, "CreateHTML", QStringLiteral("Create &HTML"));
    CreateHTML->setIcon(WyrPicture(TWyrPicture::Html));
    LaunchBrowser = button(page, "LaunchBrowser", QStringLiteral("&Launch WWW browser"));
    LaunchBrowser->setIcon(WyrPicture(TWyrPicture::Browser));
    IniSaveBtn = button(page, "IniSaveBtn", QStringLiteral("&Save *.wyr file to disc"));
    IniSaveBtn->setIcon(WyrPicture(TWyrPicture::Save));
    IniSaveBtn->setToolTip(QStringLiteral("Save the description (Ctrl+S, from any page; on the "
                                          "authors page Ctrl+S first applies the author being "
                                          "edited)"));
    ClearBtn = button(page, "ClearBtn", QStringLiteral("&Clear all fields"));
    ClearBtn->setIcon(WyrPicture(TWyrPicture::Clear));
    PostToSiteBtn = button(page, "PostToSiteBtn", QStringLiteral("&Post to site database"));
    PostToSiteBtn->setIcon(WyrPicture(TWyrPicture::Database));
    PostToSiteBtn->setToolTip(QStringLiteral("Show what the site database would take of this "
                                             "description, and post it when you answer Yes"));
    centredButtons(column, {CreateHTML, LaunchBrowser, IniSaveBtn, ClearBtn, PostToSiteBtn}, 250,
                   36, 16);
    PostToSiteBtn->setVisible(m_databaseMode);
    column->addStretch(1);

    connect(CreateHTML, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::CreateHTMLClick));
    connect(LaunchBrowser, &QPushButton::clicked, this,
            guarded(this, &TFormVTNMain::LaunchBrowserClick));
    connect(IniSaveBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::IniSaveBtnClick));
    connect(ClearBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::ClearBtnClick));
    connect(PostToSiteBtn, &QPushButton::clicked, this,
            guarded(this, &TFormVTNMain::PostToSiteBtnClick));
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
