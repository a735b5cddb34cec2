#pragma once
// The main window of the wizard: seven pages walked with Back and Next.
#include "Authors.h"
#include "WizardPage.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QSessionManager;
class TListNavigator;
class TSupportPage;
class TCompatibilityPage;
class TFileInfo1Page;
class TFileInfo3Page;
class TUploaderPage;
class TMessageLine;
class TIniFile;
class TVTNInfoClassEx;
class TWyrComboBox;
class TWyrMemo;
enum class TListNavigateBtn;
enum class TDescriptionField;
struct TPageValues;
struct TRefusal;

class TFormVTNMain : public QWidget
{
    Q_OBJECT

    // The pages of Notebook. The page shown first is built with the window; every other page
    // builds its controls on first need, or in the idle turns after the first paint.
    static constexpr int PageCount = 7;
    // ReplaceFileBtn's tag; ReplaceFile has the one before, the compiler rows those after.
    static constexpr int ReplaceFileBtnTag = 111;
    std::array<TWizardPage*, PageCount> m_pages{};
    // The pages that are classes of their own (Pages.h, PageUploader.h, PageFileInfo.h).
    TPageControl<TUploaderPage> m_uploaderPage{m_pages[1]};
    TPageControl<TFileInfo1Page> m_fileInfo1Page{m_pages[2]};
    TPageControl<TCompatibilityPage> m_compatibilityPage{m_pages[3]};
    TPageControl<TFileInfo3Page> m_fileInfo3Page{m_pages[4]};
    TPageControl<TSupportPage> m_supportPage{m_pages[5]};

public:
    explicit TFormVTNMain(QWidget* parent = nullptr);
    ~TFormVTNMain() override;

    // Fields the window holds for the whole run.
    std::unique_ptr<TVTNInfoClassEx> Info;
    std::unique_ptr<TVTNAuthor> Uploader;
    std::unique_ptr<TVTNAuthorList> CoAuthors;
    bool UploaderUnsaved = false;

    // Controls named as the system names them.
    QStackedWidget* Notebook = nullptr;
    QPushButton* BackBtn = nullptr;
    QPushButton* NextBtn = nullptr;
    // The line at the foot of the window: what was just done, why an input was not taken.
    TMessageLine* MessageLine = nullptr;

    // Navigation
    void NextBtnClick();
    void BackBtnClick();
    void NotebookPageChanged();
    void FormKeyDown(int key);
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
    void GroupCBChange();
    void AuthorInfoChanged();
    void ClearBtnClick();
    void AboutBtnClick();

    // Transfer between the pages and the record; open, save, import, preview
    void FormToInfo();
    void InfoToForm();
    void SyncAfterLoad();
    void BtnReadWyrFileClick();
    void BtnReadInfFileClick();
    // Opens the named description (".inf": imports it) as the open commands do, once the start's
    // questions are answered: while the uploader is still to be stored, after that. For a file
    // named on the command line and one dropped on the window.
    void OpenDescriptionFile(const QString& fileName);
    void IniSaveBtnClick();
    // Ctrl+S: on the authors page with an author being edited it applies that edit, as the
    // navigator's key does; everywhere else it saves the description.
    void SaveKey();
    // Saves the description as the save button does; false when the user cancelled the dialog.
    bool SaveDescription();
    // The file name the save dialog gives for the description (empty: cancelled), and the save
    // into it: the two halves of SaveDescription, for a flow that has more to do between them.
    QString ChooseSaveName();
    void SaveDescriptionTo(const QString& fileName);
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
    // Posts the description shown into the site database, after showing what the site would
    // take and asking; shows what was done.
    void PostToSiteBtnClick();

    // Whether the pages hold a description other than the one last opened, saved or cleared
    // (or started with), an author edit with typed changes included.
    bool DescriptionChanged();
    // Whether the author fields differ from the author being edited or added, as stored.
    bool AuthorEditChanged() const;

    // Whether the run uses the site database (decided once by the data module).
    bool DatabaseMode() const { return m_databaseMode; }
    // Whether the page's controls exist yet (see m_pages).
    bool PageBuilt(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    // The filters of the window's jobs that look at events: the idle build after the first
    // paint, a description dropped on any control, F1; and those of one control each.
    void installWindowHooks();
    // Gives the window the state it was left in, or its first size, centred on the screen.
    void placeWindow();
    // Each makes its page's controls, wires their handlers and gives them their start state
    // from what the window holds.
    void buildWelcomePage(QWidget& page);
    void buildUploaderPage(QWidget& page);
    void buildFileInfo1Page(QWidget& page);
    void buildCompatibilityPage(QWidget& page);
    void buildFileInfo3Page(QWidget& page);
    void buildSupportPage(QWidget& page);
    void buildCreatePage(QWidget& page);
    // Builds the next page not built yet, one per turn of the event loop, so that the user's
    // input is never held up for long.
    void buildNextPage();
    // One check box and edit box per compiler of Info on the compatibility page, with a pick
    // button in database mode.
    void createCompilerRows();
    void formCreate();
    void writeCoAuthorsFile();
    // Stores the uploader's record in "uploader.dat" (asking first when that file could not be
    // read whole); false when the person chose to keep the file as it was.
    bool writeUploaderFile();
    // The question before an author file that was not read whole is written.
    bool mayWriteOverLosses(const std::string& lossesText);
    // Says what of an author file the start could not read, and that the file is kept.
    void tellAuthorFileLosses(const TAuthorFile& file);
    // The first start: the uploader is not stored yet, and every command waits for him.
    bool waitingForUploader() const;
    // Says on the message line why a command waits; true when it has to.
    bool holdForUploader(const QString& command);
    // The start's offers: in-place saves cut off, descriptions left by a copy that ended
    // without closing.
    void offerUnfinishedSaves();
    void offerRecovery();
    // Puts a description kept for a crash on the pages, with the author that was being edited.
    void restoreDescription(const std::string& file, const TIniFile& meta);
    // The description being worked on is kept in a file of this window's own a few seconds after
    // a change (RecoveryIntervalMs), and removed once nothing is unsaved, on a save, Clear, an
    // open, and a clean close.
    static constexpr int RecoveryIntervalMs = 2000;
    void keepRecoveryCopy();
    void removeRecoveryCopy();
    // The copies of earlier runs offered at the start, removed at a clean close.
    void removeAdoptedRecoveries();
    std::string recoveryText();
    QString m_currentFile; // the description's file when opened or saved; empty otherwise
    // Names the description's file in the title, before the window's caption.
    void setCurrentFile(const QString& fileName);
    // Marks the title while the pages hold changes that are not saved.
    void showUnsaved(bool unsaved);
    QTimer m_recoveryTimer;
    std::string m_recoveryFile;
    int m_recoveryLock = -1;
    std::string m_lastRecoveryText;
    std::vector<std::pair<std::string, int>> m_adoptedRecoveries;
    std::string m_restoredFrom;
    bool navigatorBrowsing() const;
    // The author list's navigator, on the authors page.
    TListNavigator& navigator() const;
    TWyrComboBox& categoryBox() const;
    // What Next refuses on the page, as the page checks it.
    std::vector<TRefusal> pageRefusals(int page) const;
    // The refusals of the pages whose fields are checked one by one, in the pages' order.
    std::vector<TRefusal> fieldRefusals() const;
    QWidget* fieldControl(TDescriptionField field) const;
    // Shows why Next does not go on, as the page's check does, and ends the command silently.
    [[noreturn]] void refuseNext(const TRefusal& refusal);
    // "Please fill in" holds until the field is filled: then the message line is cleared.
    void clearWhenFilled(QWidget* control, TDescriptionField field, const QString& shown);
    QMetaObject::Connection m_fillInWatch;
    // The author a delete takes away, named once it is done.
    std::string m_deletingAuthor;
    bool m_addingAuthor = false;
    // A category that the description gives and the list in force does not offer stays in the
    // category box, marked, for the group it was read with (see KeptCategoryText).
    void keepReadCategory(const std::string& category);
    void restoreKeptCategory();
    // Whose category list is in force: the base compiler's, or the group's.
    std::string categoryListOwner() const;
    void tellKeptCategory();
    void updatePickButtons();
    void appendAuthorCopy(const TVTNAuthor& source);
    // Shows the author that a pick has just appended at the end of the list.
    void showAddedAuthor();
    // Clears the record, reads into it, and brings the pages up to date; after a failed read the
    // pages keep the previous description but the navigator stands on a real author.
    void readDescription(const std::function<void()>& read);
    void keepNavigatorOnAuthors();
    // Tells the user of values read from the file that a save would not keep whole.
    void tellValuesOverTheBound(const QString& fileName);
    // The description as the pages hold it, in the file's form, for comparison.
    std::string descriptionText();
    // Takes the pages' description as the one last opened, saved or cleared.
    void rememberDescription();
    // Asks before unsaved work is closed; true when the window may close.
    bool mayClose();
    // Asks the question (Save, Discard, Cancel) when the pages hold unsaved changes; true when
    // the description may go: unchanged, saved, or discarded.
    bool mayLetDescriptionGo(const QString& question);
    // Asks before a description replaces the pages' unsaved one; true when it may.
    bool mayReplaceDescription();
    void openNamedFile(const QString& fileName);
    // Reads a description (an older ".inf" one: imports it) into the pages and says so.
    void readFile(const QString& fileName, bool olderInf);
    // The file named for opening before the uploader was stored.
    QString m_pendingOpen;
    void commitData(QSessionManager& manager);
    // The Esc key on the authors page: asks before typed changes are dropped.
    bool cancelKeyMayCancel();
    // The title's unsaved mark follows an edit in the next turn of the event loop.
    void markUnsavedSoon();
    QTimer m_unsavedCheck;

    bool m_databaseMode = false;
    bool m_closed = false;
    // Discard was answered at the desktop's logout; the close that follows asks no more.
    bool m_discardAnswered = false;
    // The description last opened, saved or cleared; none until the pages are all built after
    // the start.
    std::optional<std::string> m_remembered;
    bool m_painted = false;
    QTimer m_idleBuild;
    // The reference lists that creation read for the combo boxes, offered by a page when it is
    // built; none while the creation step that reads a list has not run.
    std::optional<std::vector<std::string>> m_groupNames;
    std::optional<std::vector<std::string>> m_authorCategories;
    std::optional<std::vector<std::string>> m_platformNames;
    bool m_coAuthorsAvailable = false; // the co-author pick may be offered
    // The category kept as read and the group it was read with; none when the list offered it.
    std::optional<std::pair<std::string, std::string>> m_keptCategory;
    // The author files as this run read them; their writes merge into what other copies wrote.
    std::unique_ptr<TAuthorFile> m_coAuthorFile;
    std::unique_ptr<TAuthorFile> m_uploaderFile;
    std::string m_shownSection; // the category of the author shown, as stored
};
