#pragma once
// Pages of the main window as classes of their own. Each makes and owns its controls (private:
// tests reach them through their object names), asks for the window's commands through its
// signals, and moves its part of the description between the record and its controls.
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TVTNCompilerListEx;
class TVTNInfoClass;
struct TRefusal;

// "Welcome": the greeting, and the commands that fill the pages from a file or the site.
class TWelcomePage : public QWidget
{
    Q_OBJECT
public:
    // The site's import is offered in database mode only.
    TWelcomePage(bool databaseMode, QWidget* parent);

signals:
    void AboutAsked();
    void ReadWyrFileAsked();
    void ReadInfFileAsked();
    void ReadSiteAsked();

private:
    QPushButton* m_about;
    QPushButton* m_readWyrFile;
    QPushButton* m_readInfFile;
    QPushButton* m_readSite;
};

// "Included/Other files": under two captions, one row per compiler of the description: a check
// box, an edit box for the other version's file, and in database mode a button that picks it.
class TCompatibilityPage : public QWidget
{
    Q_OBJECT
public:
    explicit TCompatibilityPage(QWidget* parent);

    // Makes a row for each compiler of the list and binds it to its entry, which holds the
    // compiler's state in the row from then on. The rows' tags continue from firstTag.
    void MakeRows(TVTNCompilerListEx& list, bool databaseMode, int firstTag);

    // What Next refuses on this page: no compiler of the rows ticked.
    std::vector<TRefusal> Refusals() const;

signals:
    // A row's pick button was pressed.
    void PickAsked(QWidget* button);
    // A row's box was ticked or its other version changed.
    void Edited();

private:
    void layRows(TVTNCompilerListEx& list);

    // The compilers the rows were made for.
    const TVTNCompilerListEx* m_list = nullptr;
    QWidget* m_captions;
    QWidget* m_rows;
};

// "VTN support": whether the author sends his sources, thanked by a picture when he does.
class TSupportPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSupportPage(QWidget* parent);

    void Load(const TVTNInfoClass& info);
    void Store(TVTNInfoClass& info) const;

signals:
    void Edited();

private:
    void showThanks();

    QCheckBox* m_support;
    QLabel* m_thanks;
};

// "Create!": the commands that write the description and its preview, clear it, and post it to
// the site.
class TCreatePage : public QWidget
{
    Q_OBJECT
public:
    // The post is offered in database mode only.
    TCreatePage(bool databaseMode, QWidget* parent);

signals:
    void PreviewAsked();
    void BrowserAsked();
    void SaveAsked();
    void ClearAsked();
    void PostAsked();

private:
    QPushButton* m_createHtml;
    QPushButton* m_launchBrowser;
    QPushButton* m_save;
    QPushButton* m_clear;
    QPushButton* m_post;
};
