#pragma once
// The uploader/authors page as a class of its own: the fields of one author of the description
// at a time, the list navigator that walks the authors, and the buttons that add authors from
// the co-author list and the site. The window keeps the author list itself and what a move of
// the navigator does to it; the page shows an author and gives back what its fields hold.
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TListNavigator;
class TVTNAuthor;
class TWyrComboBox;
class TWyrMemo;

class TUploaderPage : public QWidget
{
    Q_OBJECT
public:
    // The site's buttons (author categories, authors of the site) are offered in database mode.
    TUploaderPage(bool databaseMode, QWidget* parent);

    // Fills the fields from the author; no edit begins with it.
    void ShowAuthor(const TVTNAuthor& a);
    // Copies the fields into the author: what a save or an APPLY keeps of them.
    void CopyToAuthor(TVTNAuthor& a) const;
    // The name as typed, which APPLY checks before it keeps the author.
    std::string AuthorNameText() const;
    // The author categories offered, none picked.
    void SetCategories(const std::vector<std::string>& entries);
    std::string Category() const;
    // Offers the list the site gives now, with the chosen entry picked; an edit as the user's.
    void ReplaceCategories(const std::vector<std::string>& entries, const std::string& chosen);
    void SetPicksEnabled(bool coAuthors, bool site);
    // A new author starts with his name: the first sub-page, the name's box focused.
    void StartNewAuthor();
    // The one field the first start asks for before anything else.
    void FocusName();

    // The navigator over the window's author list: the window binds it and answers its buttons.
    TListNavigator& Navigator() const { return *m_navigator; }

signals:
    // The user changed a field of the author shown; the navigator is editing from now on.
    void AuthorEdited();
    void CategoriesAsked();
    void CoAuthorsAsked();
    // The co-author list's manager: the right mouse button, the menu key or Shift+F10.
    void CoAuthorManagerAsked();
    void SiteAuthorsAsked();

private:
    void fieldChanged();
    void showSubPage();
    void hookCoAuthorManager();

    QStackedWidget* m_subPages;
    QTabBar* m_tabs;
    QLineEdit* m_name;
    QLineEdit* m_contact;
    QLineEdit* m_email;
    QLineEdit* m_url;
    QCheckBox* m_updateSite;
    TWyrComboBox* m_category;
    QToolButton* m_categoryBtn;
    TWyrMemo* m_details;
    TListNavigator* m_navigator;
    QToolButton* m_coAuthors;
    QToolButton* m_siteAuthors;
    // Set while the fields are filled from a record: that is no edit.
    bool m_loading = false;
    // The category of the author shown, as stored.
    std::string m_shownSection;
};
