#pragma once
// The main window of the wizard: seven pages walked with Back and Next.
#include "Authors.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TListNavigator;
class TVTNInfoClassEx;
class TWyrComboBox;
class TWyrMemo;
enum class TListNavigateBtn;

class TFormVTNMain : public QWidget
{
    Q_OBJECT
public:
    explicit TFormVTNMain(QWidget* parent = nullptr);
    ~TFormVTNMain() override;

    // Fields the window holds for the whole run.
    std::unique_ptr<TVTNInfoClassEx> Info;
    std::unique_ptr<TVTNAuthor> Uploader;
    std::unique_ptr<TVTNAuthorList> CoAuthors;
    bool UploaderUnsaved = false;
    bool AuthorPageLoading = false;

    // Controls named as the system names them.
    QStackedWidget* Notebook = nullptr;
    QPushButton* BackBtn = nullptr;
    QPushButton* NextBtn = nullptr;
    // Page 0
    QPushButton* AboutBtn = nullptr;
    QPushButton* BtnReadWyrFile = nullptr;
    QPushButton* BtnReadInfFile = nullptr;
    QPushButton* BtnReadVTN = nullptr;
    // Page 1
    QStackedWidget* NotebookAuthor = nullptr;
    QTabBar* TabSet1 = nullptr;
    QLineEdit* AuthorName = nullptr;
    QLineEdit* AuthorContact = nullptr;
    QLineEdit* AuthorEMail = nullptr;
    QLineEdit* AuthorURL = nullptr;
    QCheckBox* AuthorUpdateVTN = nullptr;
    TWyrComboBox* AuthorGroupCB = nullptr;
    QToolButton* AuthorGroupBtn = nullptr;
    TWyrMemo* AuthorInfo = nullptr;
    TListNavigator* ListNavigator1 = nullptr;
    QToolButton* BtnUseCoAuthor = nullptr;
    QToolButton* BtnUseVTNAuthors = nullptr;
    // Page 2
    QLineEdit* FName = nullptr;
    QLineEdit* ReplaceFile = nullptr;
    QToolButton* ReplaceFileBtn = nullptr;
    TWyrMemo* Description = nullptr;
    TWyrComboBox* GroupCB = nullptr;
    TWyrComboBox* FileStatusCB = nullptr;
    // Page 3
    QWidget* Panel4 = nullptr;
    QWidget* PanelC = nullptr;
    // Page 4
    TWyrComboBox* CategoryCB = nullptr;
    QLabel* CategoryL = nullptr;
    QToolButton* CategoryBtn = nullptr;
    TWyrComboBox* PlatformCB = nullptr;
    QLabel* PlatformL = nullptr;
    QLineEdit* FileVersion = nullptr;
    QCheckBox* FullSource = nullptr;
    TWyrMemo* AdditionalNote = nullptr;
    TWyrComboBox* DescrFile = nullptr;
    // Page 5
    QCheckBox* Support = nullptr;
    QLabel* SupportImage = nullptr;
    // Page 6
    QPushButton* CreateHTML = nullptr;
    QPushButton* LaunchBrowser = nullptr;
    QPushButton* IniSaveBtn = nullptr;
    QPushButton* ClearBtn = nullptr;

    // Navigation
    void NextBtnClick();
    void BackBtnClick();
    void NotebookPageChanged();
    void FormKeyDown(int key);
    void TabSet1Click();
    void CheckFilled(QWidget* control);
    void CheckCompilerChosen();
    void ShowPage(int index);
    int PageIndex() const;

    // Start-up steps
    void CreateCompilerControls();
    void LoadGroupCombo();
    void LoadAuthorCategoryCombo();
    void LoadPlatformCombo();
    void LoadComboFromIniFile(TWyrComboBox* combo, const std::string& section);
    void LoadCompilerCategoryCombo();

    // Field rules and window commands
    void MemoChange();
    void FNameExit();
    void GroupCBChange();
    void AuthorInfoChanged();
    void SupportClick();
    void ClearBtnClick();
    void AboutBtnClick();

    // Transfer between the pages and the record; open, save, import, preview
    void FormToInfo();
    void InfoToForm();
    void SyncAfterLoad();
    void BtnReadWyrFileClick();
    void BtnReadInfFileClick();
    void IniSaveBtnClick();
    void CreateHTMLClick();
    QString ProposedSaveName() const;
    void LaunchBrowserClick();

    // Authors page
    void ShowCurrentAuthor();
    void StoreCurrentAuthor();
    void ListNavigator1CurrentChanged(int current);
    void ListNavigator1Clicking(TListNavigateBtn button);
    void ListNavigator1Clicked(TListNavigateBtn button);
    void BtnUseCoAuthorClick();
    void BtnUseCoAuthorMouseDown(Qt::MouseButton button);

    // Database mode
    void BtnReadVTNClick();
    void AuthorGroupBtnClick();
    void BtnUseVTNAuthorsClick();
    void ReplaceFileBtnClick(QWidget* button);
    void CategoryBtnClick();

    // Whether the run uses the site database (decided once by the data module).
    bool DatabaseMode() const { return m_databaseMode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QWidget* buildWelcomePage();
    QWidget* buildUploaderPage();
    QWidget* buildFileInfo1Page();
    QWidget* buildCompatibilityPage();
    QWidget* buildFileInfo3Page();
    QWidget* buildSupportPage();
    QWidget* buildCreatePage();
    void connectHandlers();
    void formCreate();
    void writeCoAuthorsFile();
    void setPlatformRowVisible(bool visible);
    bool navigatorBrowsing() const;
    void updatePickButtons();
    void appendAuthorCopy(const TVTNAuthor& source);
    // Shows the author that a pick has just appended at the end of the list.
    void showAddedAuthor();
    // Clears the record, reads into it, and brings the pages up to date; after a failed read the
    // pages keep the previous description but the navigator stands on a real author.
    void readDescription(const std::function<void()>& read);
    void keepNavigatorOnAuthors();

    bool m_databaseMode = false;
    bool m_closed = false;
    bool m_coAuthorsAvailable = false; // the co-author pick may be offered
    std::string m_shownSection;        // the category of the author shown, as stored
};
