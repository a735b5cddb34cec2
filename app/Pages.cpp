/*
 * Builds the welcome, compatibility, support and create pages of the main window. Each constructor
 * makes its controls, names them and lays them out, then passes button clicks or edits on as the
 * page's own signals and leaves the work to whoever connects them. The compatibility page starts
 * empty and gets its rows only when MakeRows is given the compiler list. From then on each row and
 * its list entry point at each other, and Refusals reads the ticks back through that list. The
 * support page moves one flag between the record and its check box through Load and Store.
 */
#include "Pages.h"

#include "Codec.h"
#include "DescriptionRules.h"
#include "InfoClass.h"
#include "PageParts.h"
#include "Pictures.h"
#include "WyrClassExt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

using namespace PageParts;

TWelcomePage::TWelcomePage(bool databaseMode, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    m_about = button(this, "AboutBtn", QStringLiteral("&About"));
    m_about->setMinimumSize(80, 26);
    column->addWidget(m_about, 0, Qt::AlignLeft);
    // The heading gets three parts of the spare height and the description below it two, through
    // the stretch factors passed to addWidget.
    auto* h = label(this, QStringLiteral("Welcome\nto\nThe Vantorin\nupload information builder !"),
                    Qt::AlignHCenter | Qt::AlignVCenter);
    QFont f = h->font();
    f.setPointSizeF(points(24));
    h->setFont(f);
    h->setObjectName(QStringLiteral("WelcomeHeading"));
    column->addWidget(h, 3);
    column->addWidget(label(this,
                            QStringLiteral("This program creates *.wyr file with VTN uploading\n"
                                           "information which is demanded for every \nVTN upload."),
                            Qt::AlignHCenter | Qt::AlignVCenter),
                      2);
    column->addSpacing(12);
    m_readWyrFile =
        button(this, "BtnReadWyrFile", QStringLiteral("&Read stored *.wyr file from disk"));
    m_readWyrFile->setToolTip(QStringLiteral("Open a description (Ctrl+O, from any page)"));
    m_readInfFile =
        button(this, "BtnReadInfFile", QStringLiteral("Read stored *.&inf file from disk"));
    m_readSite = button(this, "BtnReadVTN", QStringLiteral("I&mport from VTN database"));
    centredButtons(column, {m_readWyrFile, m_readInfFile, m_readSite}, 300, 32, 10);
    // The import button is placed with the other buttons first and then hidden, so it exists in
    // both modes but shows only in database mode.
    m_readSite->setVisible(databaseMode);

    // Each button only forwards its click as a signal; what the command does is up to the
    // receiver.
    connect(m_about, &QPushButton::clicked, this, &TWelcomePage::AboutAsked);
    connect(m_readWyrFile, &QPushButton::clicked, this, &TWelcomePage::ReadWyrFileAsked);
    connect(m_readInfFile, &QPushButton::clicked, this, &TWelcomePage::ReadInfFileAsked);
    connect(m_readSite, &QPushButton::clicked, this, &TWelcomePage::ReadSiteAsked);
}

TCompatibilityPage::TCompatibilityPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompatibilityPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The captions sit in a panel of their own above the rows panel. The rows panel takes all the
    // remaining height (stretch 1) and gets its rows later from MakeRows.
    m_captions = new QWidget(this);
    m_captions->setObjectName(QStringLiteral("Panel4"));
    auto* captions = new QHBoxLayout(m_captions);
    captions->setContentsMargins(4, 4, 4, 4);
    captions->addWidget(
        label(m_captions,
              QStringLiteral("Compatibility\r\nWhat is included in the archive\r\n( this file )"),
              Qt::AlignCenter),
        1);
    captions->addWidget(
        label(m_captions, QStringLiteral("Same component\r\ndifferent compiler\r\n( other file )"),
              Qt::AlignCenter),
        1);
    column->addWidget(m_captions);
    m_rows = new QWidget(this);
    m_rows->setObjectName(QStringLiteral("PanelC"));
    column->addWidget(m_rows, 1);
}

void TCompatibilityPage::MakeRows(TVTNCompilerListEx& list, bool databaseMode, int firstTag)
{
    // The list is kept so that Refusals can read the ticks later, so it must outlive the page's
    // use of it.
    m_list = &list;
    const int n = list.Count();
    // The pick icon is drawn once for all rows, and only when pick buttons will exist.
    const QIcon pickFile = databaseMode ? WyrPicture(TWyrPicture::PickFile) : QIcon();
    for (int i = 0; i < n; ++i) {
        TVTNCompilerEx& c = list.ItemsEx(i);
        auto* check = new TWYRCheckBox(m_rows);
        check->setObjectName(QStringLiteral("CompilerCheck_") + ToQ(c.ID));
        check->setAccessibleName(ToQ(c.Name));
        // Widget and entry point at each other. The widget's Compiler names the entry, and the
        // entry's CheckBox, Edit and Button name the widgets, so the row's state can be reached
        // from either side.
        check->Compiler = &c;
        c.CheckBox = check;
        check->setText(ToQ(c.Name));
        // Every check box carries tag 0; only the edit boxes and pick buttons get tags from the
        // row geometry below.
        check->setProperty("tag", 0);
        check->setVisible(true);
        auto* e = new TWYREdit(m_rows);
        e->setObjectName(QStringLiteral("CompilerEdit_") + ToQ(c.ID));
        e->setAccessibleName(ToQ(c.Name) + QStringLiteral(" other version"));
        e->Compiler = &c;
        c.Edit = e;
        e->clear();
        e->setVisible(true);
        connect(check, &QCheckBox::toggled, this, &TCompatibilityPage::Edited);
        connect(e, &QLineEdit::textChanged, this, &TCompatibilityPage::Edited);
        if (databaseMode) {
            auto* b = new QToolButton(m_rows);
            b->setObjectName(QStringLiteral("CompilerPick_") + ToQ(c.ID));
            b->setAccessibleName(ToQ(c.Name) + QStringLiteral(" pick other file"));
            b->setIcon(pickFile);
            b->setToolTip(QStringLiteral("Pick a file of the VTN database"));
            b->setVisible(true);
            c.Button = b;
            // The lambda captures its own button, so the receiver of PickAsked can tell which row
            // was pressed.
            connect(b, &QToolButton::clicked, this, [this, b]() { emit PickAsked(b); });
        }
    }
    // With no compilers there is nothing to lay out, and the geometry below needs the first row's
    // edit box for its height.
    if (n == 0)
        return;
    // The rows' tags continue from the replace-file button's.
    const TCompilerRowGeometry g = ComputeCompilerRowGeometry(
        m_rows->width(), m_rows->height(), n, list.ItemsEx(0).Edit->sizeHint().height(),
        databaseMode, QSize(25, 25), firstTag);
    // Only the tags are taken from the computed geometry; the grid built in layRows does the
    // placing.
    for (int i = 0; i < n; ++i) {
        TVTNCompilerEx& c = list.ItemsEx(i);
        const TCompilerRowRects& row = g.Rows[static_cast<std::size_t>(i)];
        c.Edit->setProperty("tag", row.EditTag);
        // A row without a pick button gets no button tag.
        if (c.Button)
            c.Button->setProperty("tag", row.ButtonTag);
    }
    layRows(list);
}

std::vector<TRefusal> TCompatibilityPage::Refusals() const
{
    TPageValues values;
    // The scan stops at the first compatible compiler. Before MakeRows has given a list, nothing
    // is scanned and the values go to PageRefusals as constructed.
    for (int i = 0; m_list && i < m_list->Count() && !values.AnyCompatible; ++i)
        values.AnyCompatible = m_list->Items(i).IsCompatible();
    return PageRefusals(CompatibilityPage, values);
}

void TCompatibilityPage::layRows(TVTNCompilerListEx& list)
{
    // The rows share the panel's height evenly; the other-version boxes take the width.
    // Rows made again replace the ones laid out before.
    delete m_rows->layout();
    // A widget holds one layout at a time, so the old one must go before this grid can be set on
    // the panel. Deleting it leaves the widgets as children of the panel. On the first call there
    // is no layout, and deleting null does nothing.
    auto* grid = new QGridLayout(m_rows);
    grid->setContentsMargins(9, 4, 9, 4);
    grid->setHorizontalSpacing(9);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < list.Count(); ++i) {
        const TVTNCompilerEx& c = list.ItemsEx(i);
        grid->addWidget(c.CheckBox, i, 0);
        // A hidden other-version box leaves its row as it was.
        keepPlaceWhenHidden(c.Edit);
        grid->addWidget(c.Edit, i, 1);
        if (c.Button)
            grid->addWidget(c.Button, i, 2);
        // Equal stretch on every row splits the panel's height evenly among them.
        grid->setRowStretch(i, 1);
    }
}

TSupportPage::TSupportPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SupportPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(this, QStringLiteral("VTN support")));
    m_support = named(new QCheckBox(QStringLiteral("&Yes, I'll send you sources"), this), "Support",
                      QStringLiteral("Yes, I'll send you sources"));
    // The picture keeps its place while hidden, so ticking the box does not shift the check box.
    m_thanks = new QLabel(this);
    m_thanks->setObjectName(QStringLiteral("SupportImage"));
    m_thanks->setAccessibleName(QStringLiteral("Thank you"));
    m_thanks->setPixmap(WyrPicture(TWyrPicture::Thanks).pixmap(96, 96));
    m_thanks->setFixedSize(96, 96);
    keepPlaceWhenHidden(m_thanks);
    m_thanks->setVisible(false);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(30, 0, 20, 0);
    row->addWidget(m_support);
    row->addStretch(1);
    row->addWidget(m_thanks);
    column->addLayout(row);
    auto* plea = label(this,
                       QStringLiteral("I manage VTN myself, and belive me it is\n"
                                      "time consuming task, thus I simply need \n"
                                      "some kind of motivation for running this site.\n"
                                      "\n"
                                      "Sending sources of your uploads \n"
                                      "helps keeping my interest in it. "),
                       Qt::AlignCenter);
    plea->setObjectName(QStringLiteral("SupportPlea"));
    // The plea is painted red through the WindowText role of its palette.
    QPalette p = plea->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    plea->setPalette(p);
    column->addWidget(plea, 1);

    // Both slots hang on toggled: the picture follows the box, and every change of the box also
    // counts as an edit.
    connect(m_support, &QCheckBox::toggled, this, &TSupportPage::showThanks);
    connect(m_support, &QCheckBox::toggled, this, &TSupportPage::Edited);
}

void TSupportPage::Load(const TVTNInfoClass& info)
{
    // setChecked emits toggled only when the state changes, so showThanks is called here to match
    // the picture to a box that stayed as it was. A Load that does change the box also emits
    // Edited.
    m_support->setChecked(info.Support);
    showThanks();
}

void TSupportPage::Store(TVTNInfoClass& info) const
{
    info.Support = m_support->isChecked();
}

void TSupportPage::showThanks()
{
    m_thanks->setVisible(m_support->isChecked());
}

TCreatePage::TCreatePage(bool databaseMode, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CreatePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(this, QStringLiteral("Create VTN upload information file")));
    column->addSpacing(20);
    m_createHtml = button(this, "CreateHTML", QStringLiteral("Create &HTML"));
    m_createHtml->setIcon(WyrPicture(TWyrPicture::Html));
    m_launchBrowser = button(this, "LaunchBrowser", QStringLiteral("&Launch WWW browser"));
    m_launchBrowser->setIcon(WyrPicture(TWyrPicture::Browser));
    m_save = button(this, "IniSaveBtn", QStringLiteral("&Save *.wyr file to disc"));
    m_save->setIcon(WyrPicture(TWyrPicture::Save));
    m_save->setToolTip(QStringLiteral("Save the description (Ctrl+S, from any page; on the "
                                      "authors page Ctrl+S first applies the author being "
                                      "edited)"));
    m_clear = button(this, "ClearBtn", QStringLiteral("&Clear all fields"));
    m_clear->setIcon(WyrPicture(TWyrPicture::Clear));
    m_post = button(this, "PostToSiteBtn", QStringLiteral("&Post to site database"));
    m_post->setIcon(WyrPicture(TWyrPicture::Database));
    m_post->setToolTip(QStringLiteral("Show what the site database would take of this "
                                      "description, and post it when you answer Yes"));
    centredButtons(column, {m_createHtml, m_launchBrowser, m_save, m_clear, m_post}, 250, 36, 16);
    // As on the welcome page, the post button is placed with the others and then hidden outside
    // database mode.
    m_post->setVisible(databaseMode);
    // The stretch below keeps the buttons at the top of the page.
    column->addStretch(1);

    connect(m_createHtml, &QPushButton::clicked, this, &TCreatePage::PreviewAsked);
    connect(m_launchBrowser, &QPushButton::clicked, this, &TCreatePage::BrowserAsked);
    connect(m_save, &QPushButton::clicked, this, &TCreatePage::SaveAsked);
    connect(m_clear, &QPushButton::clicked, this, &TCreatePage::ClearAsked);
    connect(m_post, &QPushButton::clicked, this, &TCreatePage::PostAsked);
}
