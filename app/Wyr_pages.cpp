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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int ClientWidth = 499;
constexpr int ClientHeight = 451;
constexpr int NotebookHeight = 416;
// The message line below the buttons: two lines of its font.
constexpr int MessageLineHeight = 38;
constexpr int WindowHeight = ClientHeight + MessageLineHeight;

QFont windowFont()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

// How a control follows the window when it grows beyond its smallest size: its base geometry is
// the one it has in the smallest window.
enum TAnchor : int {
    Wider = 1,    // takes the width gained
    Taller = 2,   // takes the height gained
    ToRight = 4,  // moves right with the right edge
    ToBottom = 8, // moves down with the bottom edge
    Centred = 16, // stays centred across
};
const char* const AnchorProperty = "wyrAnchor";
const char* const BaseProperty = "wyrBaseGeometry";

template <class W> W* anchor(W* w, int how)
{
    w->setProperty(AnchorProperty, how);
    w->setProperty(BaseProperty, w->geometry());
    return w;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

// The heading of a page, centred across its top.
QLabel* heading(QWidget* page, const QString& text, int height = 50)
{
    auto* l = label(page, text, 0, 4, ClientWidth, height, Qt::AlignHCenter | Qt::AlignTop);
    QFont f = l->font();
    f.setPixelSize(18);
    l->setFont(f);
    return anchor(l, Wider);
}

template <class W> W* named(W* w, const char* name, const QString& accessible)
{
    w->setObjectName(QLatin1String(name));
    w->setAccessibleName(accessible);
    return w;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& accessible, int maxLength, int x,
                int y, int w)
{
    auto* e = named(new QLineEdit(parent), name, accessible);
    e->setMaxLength(maxLength);
    GuardField(e);
    e->setGeometry(x, y, w, 24);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                    int h)
{
    auto* b =
        named(new QPushButton(caption, parent), name, QString(caption).remove(QLatin1Char('&')));
    b->setGeometry(x, y, w, h);
    return b;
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
    // Today's size is the smallest: the boxes and lists take any room gained.
    setMinimumSize(ClientWidth, WindowHeight);
    QSize size(ClientWidth, WindowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        if (const std::optional<QRect> kept = ReadWindowPlace("Main"))
            size = kept->size().expandedTo(size).boundedTo(r.size());
        resize(size);
        move(r.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        resize(size);
    }

    Notebook = named(new QStackedWidget(this), "Notebook", QStringLiteral("Pages"));
    Notebook->setGeometry(0, 0, ClientWidth, NotebookHeight);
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
            QLatin1String(pages[i].Name),
            [this, build](QWidget& page) {
                (this->*build)(page);
                applyAnchors(&page);
            },
            Notebook);
        Notebook->addWidget(m_pages[i]);
    }
    // The page shown first.
    m_pages[0]->Build();

    anchor(Notebook, Wider | Taller);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("BottomBar"));
    bar->setGeometry(0, NotebookHeight, ClientWidth, 2);
    bar->setFrameShape(QFrame::HLine);
    anchor(bar, Wider | ToBottom);
    BackBtn = button(this, "BackBtn", QStringLiteral("&Back"), 290, NotebookHeight + 4, 95, 28);
    BackBtn->setIcon(WyrPicture(TWyrPicture::Back));
    BackBtn->setEnabled(false);
    anchor(BackBtn, ToRight | ToBottom);
    NextBtn = button(this, "NextBtn", QStringLiteral("&Next"), 395, NotebookHeight + 4, 95, 28);
    NextBtn->setIcon(WyrPicture(TWyrPicture::Next));
    NextBtn->setLayoutDirection(Qt::RightToLeft); // picture on the right of the caption
    anchor(NextBtn, ToRight | ToBottom);
    auto* lineRule = new QFrame(this);
    lineRule->setGeometry(0, ClientHeight, ClientWidth, 2);
    lineRule->setFrameShape(QFrame::HLine);
    anchor(lineRule, Wider | ToBottom);
    MessageLine = new TMessageLine(this);
    MessageLine->setGeometry(4, ClientHeight + 2, ClientWidth - 8, MessageLineHeight - 2);
    anchor(MessageLine, Wider | ToBottom);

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

void TFormVTNMain::buildWelcomePage(QWidget& onPage)
{
    QWidget* page = &onPage;
    AboutBtn = button(page, "AboutBtn", QStringLiteral("&About"), 8, 8, 80, 26);
    auto* h = label(page, QStringLiteral("Welcome\nto\nThe Vantorin\nupload information builder !"),
                    0, 30, ClientWidth, 130, Qt::AlignHCenter | Qt::AlignVCenter);
    QFont f = h->font();
    f.setPixelSize(24);
    h->setFont(f);
    h->setObjectName(QStringLiteral("WelcomeHeading"));
    anchor(h, Wider);
    anchor(label(page,
                 QStringLiteral("This program creates *.wyr file with VTN uploading\n"
                                "information which is demanded for every \nVTN upload."),
                 0, 170, ClientWidth, 70, Qt::AlignHCenter | Qt::AlignVCenter),
           Wider);
    BtnReadWyrFile =
        anchor(button(page, "BtnReadWyrFile", QStringLiteral("&Read stored *.wyr file from disk"),
                      100, 262, 300, 32),
               Centred);
    BtnReadWyrFile->setToolTip(QStringLiteral("Open a description (Ctrl+O, from any page)"));
    BtnReadInfFile =
        anchor(button(page, "BtnReadInfFile", QStringLiteral("Read stored *.&inf file from disk"),
                      100, 304, 300, 32),
               Centred);
    BtnReadVTN = anchor(
        button(page, "BtnReadVTN", QStringLiteral("I&mport from VTN database"), 100, 346, 300, 32),
        Centred);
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
    heading(page, QStringLiteral("\nUploader Information\n "), 60)
        ->setObjectName(QStringLiteral("UploaderHeading"));

    NotebookAuthor = named(new QStackedWidget(page), "NotebookAuthor", QStringLiteral("Author"));
    NotebookAuthor->setGeometry(8, 60, 483, 270);
    NotebookAuthor->setFrameShape(QFrame::StyledPanel);
    anchor(NotebookAuthor.get(), Wider | Taller);

    auto* info = new QWidget(NotebookAuthor);
    info->setObjectName(QStringLiteral("  Author Info  "));
    auto* nameL =
        label(info, QStringLiteral("&Copyright Owner ( Author Name | Firm Name )"), 10, 6, 460, 20);
    AuthorName =
        edit(info, "AuthorName", QStringLiteral("Copyright Owner ( Author Name | Firm Name )"), 80,
             10, 26, 460);
    nameL->setBuddy(AuthorName);
    anchor(AuthorName.get(), Wider);
    auto* contactL = label(info, QStringLiteral("Au&thor ( uploader ) Name"), 10, 58, 190, 20);
    auto* firm = label(info, QStringLiteral("( only if Copyright belongs to a \"firm\" )"), 200, 58,
                       270, 20, Qt::AlignRight | Qt::AlignVCenter);
    QFont small = firm->font();
    small.setBold(false);
    small.setPixelSize(13);
    firm->setFont(small);
    anchor(firm, ToRight);
    AuthorContact =
        edit(info, "AuthorContact", QStringLiteral("Author ( uploader ) Name"), 80, 10, 78, 460);
    contactL->setBuddy(AuthorContact);
    anchor(AuthorContact.get(), Wider);
    label(info, QStringLiteral("&E-mail"), 10, 110, 460, 20)
        ->setBuddy(AuthorEMail =
                       edit(info, "AuthorEMail", QStringLiteral("E-mail"), 80, 10, 130, 460));
    label(info, QStringLiteral("&URL"), 10, 162, 460, 20)
        ->setBuddy(AuthorURL = edit(info, "AuthorURL", QStringLiteral("URL"), 100, 10, 182, 460));
    anchor(AuthorEMail.get(), Wider);
    anchor(AuthorURL.get(), Wider);
    AuthorUpdateVTN = named(new QCheckBox(QStringLiteral("Update Author &Data in VTN"), info),
                            "AuthorUpdateVTN", QStringLiteral("Update Author Data in VTN"));
    AuthorUpdateVTN->setGeometry(10, 220, 460, 24);
    NotebookAuthor->addWidget(info);

    auto* site = new QWidget(NotebookAuthor);
    site->setObjectName(QStringLiteral("  Site Info  "));
    auto* sectionL = label(site, QStringLiteral("Categor&y:"), 10, 10, 80, 24);
    AuthorGroupCB =
        named(new TWyrComboBox(true, site), "AuthorGroupCB", QStringLiteral("Category:"));
    sectionL->setBuddy(AuthorGroupCB);
    AuthorGroupCB->setGeometry(90, 10, 345, 24);
    anchor(AuthorGroupCB.get(), Wider);
    AuthorGroupBtn =
        named(new QToolButton(site), "AuthorGroupBtn", QStringLiteral("Author categories"));
    AuthorGroupBtn->setGeometry(440, 9, 26, 26);
    anchor(AuthorGroupBtn.get(), ToRight);
    AuthorGroupBtn->setIcon(WyrPicture(TWyrPicture::Database));
    AuthorGroupBtn->setToolTip(QStringLiteral("Maintain author categories"));
    AuthorGroupBtn->setVisible(false);
    auto* detailsL = label(site, QStringLiteral("De&scription:"), 10, 42, 460, 20);
    AuthorInfo = named(new TWyrMemo(site), "AuthorInfo", QStringLiteral("Description:"));
    detailsL->setBuddy(AuthorInfo);
    AuthorInfo->SetMaxLength(1000);
    AuthorInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AuthorInfo->setGeometry(10, 62, 460, 196);
    anchor(AuthorInfo.get(), Wider | Taller);
    NotebookAuthor->addWidget(site);

    TabSet1 = named(new QTabBar(page), "TabSet1", QStringLiteral("Author sub-pages"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setGeometry(8, 330, 483, 28);
    TabSet1->setExpanding(false);
    anchor(TabSet1.get(), Wider | ToBottom);

    ListNavigator1 = named(new TListNavigator(page), "ListNavigator1", QStringLiteral("Authors"));
    ListNavigator1->SetBounds(8, 368, 300, 35);
    anchor(ListNavigator1.get(), ToBottom);
    BtnUseCoAuthor =
        named(new QToolButton(page), "BtnUseCoAuthor", QStringLiteral("Add from co-authors list"));
    BtnUseCoAuthor->setToolTip(QStringLiteral("Add from co-authors list"));
    BtnUseCoAuthor->setIcon(WyrPicture(TWyrPicture::CoAuthors));
    BtnUseCoAuthor->setIconSize(QSize(24, 24));
    BtnUseCoAuthor->setGeometry(318, 368, 35, 35);
    anchor(BtnUseCoAuthor.get(), ToBottom);
    BtnUseCoAuthor->setEnabled(false);
    BtnUseCoAuthor->setContextMenuPolicy(Qt::PreventContextMenu);
    BtnUseCoAuthor->setAccessibleDescription(
        QStringLiteral("Space picks co-authors; the menu key or Shift+F10 manages the list"));
    BtnUseVTNAuthors =
        named(new QToolButton(page), "BtnUseVTNAuthors", QStringLiteral("Add from VTN database"));
    BtnUseVTNAuthors->setToolTip(QStringLiteral("Add from VTN database"));
    BtnUseVTNAuthors->setIcon(WyrPicture(TWyrPicture::Database));
    BtnUseVTNAuthors->setIconSize(QSize(24, 24));
    BtnUseVTNAuthors->setGeometry(358, 368, 35, 35);
    anchor(BtnUseVTNAuthors.get(), ToBottom);
    BtnUseVTNAuthors->setVisible(m_databaseMode);
    AuthorGroupBtn->setVisible(m_databaseMode);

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
    heading(page, QStringLiteral("File information\n( 1/3 )"));
    label(page, QStringLiteral("&Upload FileName:"), 10, 60, 140, 24)
        ->setBuddy(FName =
                       edit(page, "FName", QStringLiteral("Upload FileName:"), 120, 150, 60, 330));
    label(page, QStringLiteral("&Replace FileName:"), 10, 92, 140, 24)
        ->setBuddy(ReplaceFile = edit(page, "ReplaceFile", QStringLiteral("Replace FileName:"), 40,
                                      150, 92, 296));
    ReplaceFile->setProperty("tag", ReplaceFileBtnTag - 1);
    anchor(FName.get(), Wider);
    anchor(ReplaceFile.get(), Wider);
    ReplaceFileBtn =
        named(new QToolButton(page), "ReplaceFileBtn", QStringLiteral("Pick replaced file"));
    ReplaceFileBtn->setGeometry(452, 91, 28, 26);
    ReplaceFileBtn->setIcon(WyrPicture(TWyrPicture::PickFile));
    ReplaceFileBtn->setToolTip(QStringLiteral("Pick a file of the VTN database"));
    ReplaceFileBtn->setProperty("tag", ReplaceFileBtnTag);
    ReplaceFileBtn->setVisible(m_databaseMode);
    anchor(ReplaceFileBtn.get(), ToRight);
    auto* descriptionL = label(page, QStringLiteral("File &description:"), 10, 124, 470, 22);
    Description = named(new TWyrMemo(page), "Description", QStringLiteral("File description:"));
    descriptionL->setBuddy(Description);
    Description->setGeometry(10, 146, 470, 168);
    anchor(Description.get(), Wider | Taller);
    auto* groupL = anchor(label(page, QStringLiteral("&Group:"), 10, 326, 140, 24), ToBottom);
    GroupCB = named(new TWyrComboBox(true, page), "GroupCB", QStringLiteral("Group:"));
    groupL->setBuddy(GroupCB);
    GroupCB->setGeometry(150, 326, 330, 26);
    anchor(GroupCB.get(), Wider | ToBottom);
    auto* statusL =
        anchor(label(page, QStringLiteral("File &Status:"), 10, 362, 140, 24), ToBottom);
    FileStatusCB =
        named(new TWyrComboBox(false, page), "FileStatusCB", QStringLiteral("File Status:"));
    statusL->setBuddy(FileStatusCB);
    FileStatusCB->setGeometry(150, 362, 180, 26);
    anchor(FileStatusCB.get(), ToBottom);
    FileStatusCB->AddEntry("Freeware");
    FileStatusCB->AddEntry("Shareware");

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
    Panel4 = new QWidget(page);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(0, 0, ClientWidth, 65);
    label(Panel4,
          QStringLiteral("Compatibility\r\nWhat is included in the archive\r\n( this file )"), 0, 0,
          ClientWidth / 2, 65, Qt::AlignCenter);
    label(Panel4, QStringLiteral("Same component\r\ndifferent compiler\r\n( other file )"),
          ClientWidth / 2, 0, ClientWidth - ClientWidth / 2, 65, Qt::AlignCenter);
    PanelC = new QWidget(page);
    PanelC->setObjectName(QStringLiteral("PanelC"));
    PanelC->setGeometry(0, 65, ClientWidth, NotebookHeight - 65);
    // The compilers come in at the window's creation; a failed creation step leaves none.
    if (Info)
        createCompilerRows();
}

void TFormVTNMain::buildFileInfo3Page(QWidget& onPage)
{
    QWidget* page = &onPage;
    heading(page, QStringLiteral("File information\n( 3/3 )"));
    CategoryL = label(page, QStringLiteral("&Category:"), 10, 62, 160, 24);
    CategoryL->setObjectName(QStringLiteral("CategoryL"));
    CategoryCB = named(new TWyrComboBox(true, page), "CategoryCB", QStringLiteral("Category:"));
    CategoryL->setBuddy(CategoryCB);
    CategoryCB->setGeometry(170, 62, 276, 26);
    anchor(CategoryCB.get(), Wider);
    CategoryBtn = named(new QToolButton(page), "CategoryBtn", QStringLiteral("File categories"));
    CategoryBtn->setGeometry(452, 62, 28, 26);
    anchor(CategoryBtn.get(), ToRight);
    CategoryBtn->setIcon(WyrPicture(TWyrPicture::Database));
    CategoryBtn->setToolTip(QStringLiteral("Maintain file categories"));
    CategoryBtn->setVisible(m_databaseMode);
    PlatformL = label(page, QStringLiteral("&Platform:"), 10, 96, 160, 24);
    PlatformL->setObjectName(QStringLiteral("PlatformL"));
    PlatformCB = named(new TWyrComboBox(true, page), "PlatformCB", QStringLiteral("Platform:"));
    PlatformL->setBuddy(PlatformCB);
    PlatformCB->setGeometry(170, 96, 276, 26);
    anchor(PlatformCB.get(), Wider);
    label(page, QStringLiteral("&Version:"), 10, 130, 160, 24)
        ->setBuddy(FileVersion =
                       edit(page, "FileVersion", QStringLiteral("Version:"), 20, 170, 130, 140));
    FullSource = named(new QCheckBox(QStringLiteral("&Full source included in archive"), page),
                       "FullSource", QStringLiteral("Full source included in archive"));
    FullSource->setGeometry(10, 164, 470, 24);
    auto* noteL = label(page, QStringLiteral("Additional &info:"), 10, 194, 470, 22);
    AdditionalNote =
        named(new TWyrMemo(page), "AdditionalNote", QStringLiteral("Additional info:"));
    noteL->setBuddy(AdditionalNote);
    AdditionalNote->SetWrittenAs(TWrittenAs::Note);
    AdditionalNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AdditionalNote->setGeometry(10, 216, 470, 130);
    anchor(AdditionalNote.get(), Wider | Taller);
    AdditionalNote->setToolTip(QStringLiteral("0"));
    auto* descrFileL = anchor(
        label(page, QStringLiteral("&External description file:"), 10, 362, 200, 24), ToBottom);
    DescrFile = named(new TWyrComboBox(false, page), "DescrFile",
                      QStringLiteral("External description file:"));
    descrFileL->setBuddy(DescrFile);
    DescrFile->setGeometry(210, 362, 270, 26);
    anchor(DescrFile.get(), Wider | ToBottom);
    DescrFile->AddEntry("");
    // The choices the site's ExtDescFile names by their first character.
    for (const std::string& choice : ExtDescChoices())
        DescrFile->AddEntry(choice);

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
    heading(page, QStringLiteral("VTN support"));
    Support = named(new QCheckBox(QStringLiteral("&Yes, I'll send you sources"), page), "Support",
                    QStringLiteral("Yes, I'll send you sources"));
    Support->setGeometry(40, 80, 300, 26);
    SupportImage = new QLabel(page);
    SupportImage->setObjectName(QStringLiteral("SupportImage"));
    SupportImage->setAccessibleName(QStringLiteral("Thank you"));
    SupportImage->setPixmap(WyrPicture(TWyrPicture::Thanks).pixmap(96, 96));
    SupportImage->setGeometry(360, 56, 96, 96);
    anchor(SupportImage.get(), ToRight);
    SupportImage->setVisible(false);
    auto* plea = label(page,
                       QStringLiteral("I manage VTN myself, and belive me it is\n"
                                      "time consuming task, thus I simply need \n"
                                      "some kind of motivation for running this site.\n"
                                      "\n"
                                      "Sending sources of your uploads \n"
                                      "helps keeping my interest in it. "),
                       10, 190, 479, 160, Qt::AlignCenter);
    plea->setObjectName(QStringLiteral("SupportPlea"));
    anchor(plea, Wider | Taller);
    QPalette p = plea->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    plea->setPalette(p);

    connect(Support, &QCheckBox::toggled, this, guarded(this, &TFormVTNMain::SupportClick));
}

void TFormVTNMain::buildCreatePage(QWidget& onPage)
{
    QWidget* page = &onPage;
    heading(page, QStringLiteral("Create VTN upload information file"));
    CreateHTML = anchor(
        button(page, "CreateHTML", QStringLiteral("Create &HTML"), 125, 90, 250, 36), Centred);
    CreateHTML->setIcon(WyrPicture(TWyrPicture::Html));
    LaunchBrowser = anchor(
        button(page, "LaunchBrowser", QStringLiteral("&Launch WWW browser"), 125, 142, 250, 36),
        Centred);
    LaunchBrowser->setIcon(WyrPicture(TWyrPicture::Browser));
    IniSaveBtn = anchor(
        button(page, "IniSaveBtn", QStringLiteral("&Save *.wyr file to disc"), 125, 194, 250, 36),
        Centred);
    IniSaveBtn->setIcon(WyrPicture(TWyrPicture::Save));
    IniSaveBtn->setToolTip(QStringLiteral("Save the description (Ctrl+S, from any page; on the "
                                          "authors page Ctrl+S first applies the author being "
                                          "edited)"));
    ClearBtn = anchor(
        button(page, "ClearBtn", QStringLiteral("&Clear all fields"), 125, 246, 250, 36), Centred);
    ClearBtn->setIcon(WyrPicture(TWyrPicture::Clear));
    PostToSiteBtn = anchor(
        button(page, "PostToSiteBtn", QStringLiteral("&Post to site database"), 125, 298, 250, 36),
        Centred);
    PostToSiteBtn->setIcon(WyrPicture(TWyrPicture::Database));
    PostToSiteBtn->setToolTip(QStringLiteral("Show what the site database would take of this "
                                             "description, and post it when you answer Yes"));
    PostToSiteBtn->setVisible(m_databaseMode);

    connect(CreateHTML, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::CreateHTMLClick));
    connect(LaunchBrowser, &QPushButton::clicked, this,
            guarded(this, &TFormVTNMain::LaunchBrowserClick));
    connect(IniSaveBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::IniSaveBtnClick));
    connect(ClearBtn, &QPushButton::clicked, this, guarded(this, &TFormVTNMain::ClearBtnClick));
    connect(PostToSiteBtn, &QPushButton::clicked, this,
            guarded(this, &TFormVTNMain::PostToSiteBtnClick));
}

void TFormVTNMain::applyAnchors(QWidget* root)
{
    const int dw = std::max(0, width() - ClientWidth);
    const int dh = std::max(0, height() - WindowHeight);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant how = w->property(AnchorProperty);
        if (!how.isValid())
            continue;
        const int a = how.toInt();
        QRect r = w->property(BaseProperty).toRect();
        r.translate((a & ToRight) ? dw : (a & Centred) ? dw / 2 : 0, (a & ToBottom) ? dh : 0);
        r.setSize(r.size() + QSize((a & Wider) ? dw : 0, (a & Taller) ? dh : 0));
        w->setGeometry(r);
    }
}

void TFormVTNMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyAnchors(this);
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
