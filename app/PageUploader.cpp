/*
 * Builds the uploader page: a stack of two sub-pages, one for the author's contact fields and one
 * for the author's site category and description, switched by a tab bar beneath it, with a list
 * navigator and author-picking buttons below that. The window drives the page one author at a
 * time. ShowAuthor fills the controls from a TVTNAuthor, CopyToAuthor reads them back, and any
 * edit in between raises AuthorEdited through fieldChanged. The m_loading flag, set during
 * ShowAuthor, keeps the controls' own change signals from counting as edits, and m_shownSection
 * remembers the category shown so that CopyToAuthor can keep one the list lacks. The co-author
 * button also answers a right click and the menu keys through an event hook.
 */
#include "PageUploader.h"

#include "Authors.h"
#include "Codec.h"
#include "EventHook.h"
#include "ListNav.h"
#include "PageParts.h"
#include "Pictures.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

using namespace PageParts;

TUploaderPage::TUploaderPage(bool databaseMode, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UploaderPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    // No automatic spacing is used between rows; each gap is added by hand below.
    column->setSpacing(0);
    auto* h = heading(this, QStringLiteral("\nUploader Information\n "));
    h->setObjectName(QStringLiteral("UploaderHeading"));
    column->addWidget(h);

    // The stack has no tabs of its own: m_tabs, added below it, chooses the sub-page that is
    // shown.
    m_subPages = named(new QStackedWidget(this), "NotebookAuthor", QStringLiteral("Author"));
    m_subPages->setFrameShape(QFrame::StyledPanel);
    column->addWidget(m_subPages, 1);

    auto* info = new QWidget(m_subPages);
    info->setObjectName(QStringLiteral("  Author Info  "));
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(10, 6, 10, 6);
    infoColumn->setSpacing(2);
    auto* nameL = label(info, QStringLiteral("&Copyright Owner ( Author Name | Firm Name )"));
    m_name =
        edit(info, "AuthorName", QStringLiteral("Copyright Owner ( Author Name | Firm Name )"), 80);
    nameL->setBuddy(m_name);
    infoColumn->addWidget(nameL);
    infoColumn->addWidget(m_name);
    infoColumn->addSpacing(8);
    auto* contactL = label(info, QStringLiteral("Au&thor ( uploader ) Name"));
    auto* firm = label(info, QStringLiteral("( only if Copyright belongs to a \"firm\" )"),
                       Qt::AlignRight | Qt::AlignVCenter);
    // A smaller copy of the label's font, not bold, for the note at the right of the contact
    // label.
    QFont small = firm->font();
    small.setBold(false);
    small.setPointSizeF(points(13));
    firm->setFont(small);
    auto* contactRow = new QHBoxLayout;
    contactRow->addWidget(contactL);
    contactRow->addStretch(1);
    contactRow->addWidget(firm);
    infoColumn->addLayout(contactRow);
    m_contact = edit(info, "AuthorContact", QStringLiteral("Author ( uploader ) Name"), 80);
    contactL->setBuddy(m_contact);
    infoColumn->addWidget(m_contact);
    infoColumn->addSpacing(8);
    auto* mailL = label(info, QStringLiteral("&E-mail"));
    mailL->setBuddy(m_email = edit(info, "AuthorEMail", QStringLiteral("E-mail"), 80));
    infoColumn->addWidget(mailL);
    infoColumn->addWidget(m_email);
    infoColumn->addSpacing(8);
    auto* urlL = label(info, QStringLiteral("&URL"));
    urlL->setBuddy(m_url = edit(info, "AuthorURL", QStringLiteral("URL"), 100));
    infoColumn->addWidget(urlL);
    infoColumn->addWidget(m_url);
    infoColumn->addSpacing(12);
    m_updateSite = named(new QCheckBox(QStringLiteral("Update Author &Data in VTN"), info),
                         "AuthorUpdateVTN", QStringLiteral("Update Author Data in VTN"));
    infoColumn->addWidget(m_updateSite);
    infoColumn->addStretch(1);
    m_subPages->addWidget(info);

    auto* site = new QWidget(m_subPages);
    site->setObjectName(QStringLiteral("  Site Info  "));
    auto* siteGrid = new QGridLayout(site);
    siteGrid->setContentsMargins(10, 10, 10, 10);
    auto* sectionL = label(site, QStringLiteral("Categor&y:"));
    m_category = named(new TWyrComboBox(true, site), "AuthorGroupCB", QStringLiteral("Category:"));
    sectionL->setBuddy(m_category);
    m_category->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_categoryBtn =
        named(new QToolButton(site), "AuthorGroupBtn", QStringLiteral("Author categories"));
    m_categoryBtn->setMinimumSize(26, 26);
    m_categoryBtn->setIcon(WyrPicture(TWyrPicture::Database));
    m_categoryBtn->setToolTip(QStringLiteral("Maintain author categories"));
    m_categoryBtn->setVisible(databaseMode);
    auto* detailsL = label(site, QStringLiteral("De&scription:"));
    m_details = named(new TWyrMemo(site), "AuthorInfo", QStringLiteral("Description:"));
    detailsL->setBuddy(m_details);
    // The site description takes at most 1000 characters.
    m_details->SetMaxLength(1000);
    m_details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_details->setMinimumHeight(80);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(m_category, 1);
    categoryRow->addWidget(m_categoryBtn);
    siteGrid->addWidget(sectionL, 0, 0);
    siteGrid->addLayout(categoryRow, 0, 1);
    siteGrid->addWidget(detailsL, 1, 0, 1, 2);
    siteGrid->addWidget(m_details, 2, 0, 1, 2);
    siteGrid->setRowStretch(2, 1);
    siteGrid->setColumnStretch(1, 1);
    m_subPages->addWidget(site);

    m_tabs = named(new QTabBar(this), "TabSet1", QStringLiteral("Author sub-pages"));
    // The tabs sit on the bottom edge under the stack and are sized to their captions instead of
    // being spread across the page.
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    column->addWidget(m_tabs);
    column->addSpacing(8);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(10);
    m_navigator = named(new TListNavigator(this), "ListNavigator1", QStringLiteral("Authors"));
    m_navigator->setMinimumSize(300, 35);
    m_navigator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tools->addWidget(m_navigator);
    m_coAuthors =
        named(new QToolButton(this), "BtnUseCoAuthor", QStringLiteral("Add from co-authors list"));
    m_coAuthors->setToolTip(QStringLiteral("Add from co-authors list"));
    m_coAuthors->setIcon(WyrPicture(TWyrPicture::CoAuthors));
    m_coAuthors->setIconSize(QSize(24, 24));
    m_coAuthors->setMinimumSize(35, 35);
    // The button starts disabled; in this code only SetPicksEnabled turns it on.
    m_coAuthors->setEnabled(false);
    // No context menu is raised for the button or passed on to the page, so a right click is left
    // to hookCoAuthorManager alone.
    m_coAuthors->setContextMenuPolicy(Qt::PreventContextMenu);
    m_coAuthors->setAccessibleDescription(
        QStringLiteral("Space picks co-authors; the menu key or Shift+F10 manages the list"));
    tools->addWidget(m_coAuthors);
    m_siteAuthors =
        named(new QToolButton(this), "BtnUseVTNAuthors", QStringLiteral("Add from VTN database"));
    m_siteAuthors->setToolTip(QStringLiteral("Add from VTN database"));
    m_siteAuthors->setIcon(WyrPicture(TWyrPicture::Database));
    m_siteAuthors->setIconSize(QSize(24, 24));
    m_siteAuthors->setMinimumSize(35, 35);
    m_siteAuthors->setVisible(databaseMode);
    tools->addWidget(m_siteAuthors);
    tools->addStretch(1);
    column->addLayout(tools);

    // The text boxes report through fieldChanged, which stays quiet while ShowAuthor fills them;
    // the check box uses clicked, which setChecked does not emit, so only the user's click counts.
    for (QLineEdit* e : {m_name, m_contact, m_email, m_url})
        connect(e, &QLineEdit::textChanged, this, &TUploaderPage::fieldChanged);
    connect(m_category, &TWyrComboBox::Picked, this, &TUploaderPage::fieldChanged);
    connect(m_details, &QPlainTextEdit::textChanged, this, &TUploaderPage::fieldChanged);
    connect(m_updateSite, &QCheckBox::clicked, this, &TUploaderPage::fieldChanged);
    connect(m_categoryBtn, &QToolButton::clicked, this, &TUploaderPage::CategoriesAsked);
    connect(m_coAuthors, &QToolButton::clicked, this, &TUploaderPage::CoAuthorsAsked);
    connect(m_siteAuthors, &QToolButton::clicked, this, &TUploaderPage::SiteAuthorsAsked);
    // The hook is installed once; it reads the button's enabled state on every event, so later
    // SetPicksEnabled calls take effect.
    hookCoAuthorManager();
    connect(m_tabs, &QTabBar::currentChanged, this, &TUploaderPage::showSubPage);
    m_navigator->SetKeyTakenByOwner(TListNavigateBtn::APPLY);

    // The sub-pages' captions, with an Alt letter each; the first one shown.
    m_tabs->addTab(QStringLiteral("  Author &Info  "));
    m_tabs->addTab(QStringLiteral("  Site In&fo  "));
    m_tabs->setCurrentIndex(0);
    // Called directly, so the stack shows the first sub-page whether or not adding the tabs above
    // emitted currentChanged.
    showSubPage();
}

void TUploaderPage::ShowAuthor(const TVTNAuthor& a)
{
    // While m_loading is set, fieldChanged emits nothing, so filling the controls is not taken as
    // an edit.
    m_loading = true;
    const auto done = [this]() { m_loading = false; };
    try {
        SetWholeText(m_name, ToQ(a.Name));
        SetWholeText(m_contact, ToQ(a.Contact));
        SetWholeText(m_email, ToQ(a.EMail));
        SetWholeText(m_url, ToQ(a.URL));
        m_category->PickText(a.Section);
        m_details->SetLines(a.Details);
        m_updateSite->setChecked(a.UpdateVTN);
    } catch (...) {
        // On any exception the flag is cleared before the rethrow, so later typing is not
        // silenced; m_shownSection then keeps the previous author's category.
        done();
        throw;
    }
    done();
    // This is stored after the fill, so CopyToAuthor can tell a category the list lacks from one
    // the user cleared.
    m_shownSection = a.Section;
}

void TUploaderPage::CopyToAuthor(TVTNAuthor& a) const
{
    a.Name = FromQ(m_name->text());
    a.Contact = FromQ(m_contact->text());
    a.EMail = FromQ(m_email->text());
    a.URL = FromQ(m_url->text());
    // A category the list does not offer (an older file's, say) is kept unless the user picked
    // another one: losing it silently would drop what the author had chosen.
    const std::string picked = m_category->Text();
    // Example: the shown category "Old" is not in the list, picked is empty, and "Old" is kept. If
    // the user picks "Tools", "Tools" is stored. If "Old" is in the list but the box is empty, an
    // empty category is stored.
    a.Section = picked.empty() && !m_category->HasEntry(m_shownSection) ? m_shownSection : picked;
    a.Details = m_details->Lines();
    a.UpdateVTN = m_updateSite->isChecked();
}

std::string TUploaderPage::AuthorNameText() const
{
    return FromQ(m_name->text());
}

void TUploaderPage::SetCategories(const std::vector<std::string>& entries)
{
    m_category->SetEntries(entries);
}

std::string TUploaderPage::Category() const
{
    return m_category->Text();
}

void TUploaderPage::ReplaceCategories(const std::vector<std::string>& entries,
                                      const std::string& chosen)
{
    // The box is emptied first so no entry of the old list remains, then the new entries are added
    // in order before chosen is picked.
    m_category->ClearAll();
    for (const std::string& entry : entries)
        m_category->AddEntry(entry);
    m_category->PickText(chosen);
    // The change counts as an edit unless an author is being shown.
    fieldChanged();
}

void TUploaderPage::SetPicksEnabled(bool coAuthors, bool site)
{
    m_coAuthors->setEnabled(coAuthors);
    m_siteAuthors->setEnabled(site);
}

void TUploaderPage::StartNewAuthor()
{
    // The page switches to the first tab so the name box can take the focus; the shortcut focus
    // reason makes a line edit select all of its text.
    m_tabs->setCurrentIndex(0);
    m_name->setFocus(Qt::ShortcutFocusReason);
}

void TUploaderPage::FocusName()
{
    m_name->setFocus();
}

void TUploaderPage::fieldChanged()
{
    if (!m_loading)
        emit AuthorEdited();
}

void TUploaderPage::showSubPage()
{
    // currentIndex is -1 while the bar has no tabs, and the stack is then left as it is.
    if (m_tabs->currentIndex() >= 0)
        m_subPages->setCurrentIndex(m_tabs->currentIndex());
}

void TUploaderPage::hookCoAuthorManager()
{
    QToolButton* button = m_coAuthors;
    // The hook is owned by the button itself, so it goes away with the button, and it watches only
    // that button.
    TEventHook::Install(button, button, [this, button](QObject*, QEvent* event) {
        // While the button is disabled every event passes on untouched and the manager never
        // opens.
        if (!button->isEnabled())
            return false;
        bool opens = false;
        if (event->type() == QEvent::KeyPress) {
            // The keyboard's way to the manager that the right mouse button opens.
            auto* key = static_cast<QKeyEvent*>(event);
            opens = key->key() == Qt::Key_Menu ||
                    (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        } else if (event->type() == QEvent::MouseButtonPress) {
            opens = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        }
        if (opens)
            emit CoAuthorManagerAsked();
        // True swallows the opening press or key so it goes no further to the button; every other
        // event passes on.
        return opens;
    });
}
