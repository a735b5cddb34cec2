// The main window's life (creation in its fixed order, closing) and the moves between its pages.
#include "Wyr_main.h"

#include "Accessibility.h"
#include "AppFiles.h"
#include "Codec.h"
#include "DescriptionRules.h"
#include "FileLocations.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "InputGuard.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "PageFileInfo.h"
#include "PageUploader.h"
#include "Pages.h"
#include "Paths.h"
#include "Pictures.h"
#include "Prompts.h"
#include "ReferenceData.h"
#include "SiteAccess.h"
#include "VTNErrors.h"
#include "Widgets.h"
#include "WindowPlaces.h"
#include "WyrClassExt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSessionManager>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <tuple>

namespace {
constexpr int LastPage = 6;
} // namespace

TFormVTNMain::TFormVTNMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFormVTNMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    InstallInputGuard();
    InstallAccessibleRoles();
    setAcceptDrops(true);
    m_databaseMode = SiteDatabaseMode();
    buildWindow();
    formCreate();
    // The desktop's logout asks as the close button does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFormVTNMain::commitData);
    m_recoveryTimer.setInterval(RecoveryIntervalMs);
    connect(&m_recoveryTimer, &QTimer::timeout, this,
            [this]() { Guarded(this, [this]() { keepRecoveryCopy(); }); });
    m_recoveryTimer.start();
    m_unsavedCheck.setSingleShot(true);
    m_unsavedCheck.setInterval(0);
    connect(&m_unsavedCheck, &QTimer::timeout, this, [this]() {
        Guarded(this, [this]() {
            if (m_remembered && !m_closed)
                showUnsaved(DescriptionChanged());
        });
    });
}

TFormVTNMain::~TFormVTNMain()
{
    if (!m_closed)
        writeCoAuthorsFile();
    m_recoveryTimer.stop();
    removeRecoveryCopy();
    removeAdoptedRecoveries();
    // The rows' entries refer to controls that die with the window: drop the record first.
    Info.reset();
}

void TFormVTNMain::formCreate()
{
    Uploader = std::make_unique<TVTNAuthor>();
    CoAuthors = std::make_unique<TVTNAuthorList>();
    Info = std::make_unique<TVTNInfoClassEx>();
    Info->Authors->Add();
    // The author page binds its navigator to Info->Authors, and gives TabSet1 its tabs, when it
    // is built; each page shows its database buttons in database mode when it is built.
    ShowPage(0);

    // Each step runs only when every step before it succeeded; the window opens either way.
    Guarded(nullptr, [this]() {
        CreateCompilerControls();
        LoadGroupCombo();
        LoadAuthorCategoryCombo();
        const std::string coAuthorsFile = UserDataFile("uploaders.dat");
        m_coAuthorFile = std::make_unique<TAuthorFile>(coAuthorsFile);
        if (QFile::exists(PathToQ(coAuthorsFile))) {
            // A file read with losses is read as far as it goes, and kept as it is on disk.
            m_coAuthorFile->LoadList(*CoAuthors);
            m_coAuthorsAvailable = true;
            updatePickButtons();
            tellAuthorFileLosses(*m_coAuthorFile);
        }
        const std::string uploaderFile = UserDataFile("uploader.dat");
        m_uploaderFile = std::make_unique<TAuthorFile>(uploaderFile);
        if (QFile::exists(PathToQ(uploaderFile))) {
            m_uploaderFile->LoadUploader(*Uploader);
            tellAuthorFileLosses(*m_uploaderFile);
        }
        if (Uploader->Name.empty()) {
            // The folder where the file will really be kept: beside a portable program, or the
            // user's own data folder for an installed one.
            const QString folder = PathToQ(FileLocations().UserDataDir);
            Prompts().ShowMessage(nullptr,
                                  QStringLiteral("Please do save uploader information first.\r"
                                                 "This data will be kept in \r") +
                                      folder + QStringLiteral("uploader.dat file."));
            ShowPage(1);
            // The page shows the empty author as the record has it (Update Author Data ticked).
            ListNavigator1CurrentChanged(0);
            NextBtn->setEnabled(false);
            BackBtn->setEnabled(false);
            // The one field the user has to fill before anything else.
            m_uploaderPage->FocusName();
            navigator().BeginEdit();
            UploaderUnsaved = true;
            updatePickButtons();
        } else {
            UploaderUnsaved = false;
            Info->Authors->Items(0).Assign(*Uploader);
            // The author page shows entry 0 when it is built.
            if (PageBuilt(1))
                ListNavigator1CurrentChanged(0);
        }
        LoadPlatformCombo();
    });
    // What earlier runs left unfinished; a description only once the uploader is known.
    Guarded(nullptr, [this]() { offerUnfinishedSaves(); });
    if (!waitingForUploader())
        Guarded(nullptr, [this]() { offerRecovery(); });
}

void TFormVTNMain::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        bool close = true;
        Guarded(this, [this, &close]() { close = mayClose(); });
        if (!close) {
            event->ignore();
            return;
        }
        m_closed = true;
        m_recoveryTimer.stop();
        removeRecoveryCopy();
        removeAdoptedRecoveries();
        writeCoAuthorsFile();
        WriteWindowState("Main", *this);
    }
    QWidget::closeEvent(event);
}

void TFormVTNMain::commitData(QSessionManager& manager)
{
    if (m_closed || !manager.allowsInteraction())
        return;
    bool close = true;
    Guarded(this, [this, &close]() { close = mayClose(); });
    if (close)
        m_discardAnswered = true;
    else
        manager.cancel();
    manager.release();
}

bool TFormVTNMain::mayClose()
{
    return m_discardAnswered || mayLetDescriptionGo(QStringLiteral(
                                    "Save the changes to the description before closing?"));
}

bool TFormVTNMain::mayLetDescriptionGo(const QString& question)
{
    if (!DescriptionChanged())
        return true;
    switch (Prompts().AskSave(this, question)) {
    case TSaveAnswer::Save: {
        // A failed or cancelled save keeps the description, with its error shown.
        bool saved = false;
        Guarded(this, [this, &saved]() {
            // The file is chosen first: a cancelled dialog leaves every file, and the author
            // being edited, as they were.
            const QString fileName = ChooseSaveName();
            if (fileName.isEmpty())
                return;
            // The author being edited is part of what the person wants saved.
            if (AuthorEditChanged()) {
                navigator().ButtonClick(TListNavigateBtn::APPLY);
                if (AuthorEditChanged())
                    return; // the edit was refused, and said why: nothing is saved
            }
            SaveDescriptionTo(fileName);
            saved = true;
        });
        return saved;
    }
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

std::string TFormVTNMain::descriptionText()
{
    // The record keeps what it holds (an import's platform, say) until a save or preview takes
    // the pages into it: only the text is wanted here.
    TVTNInfoClass& r = *Info;
    const auto kept = std::make_tuple(r.FileName, r.ReplaceFile, r.Version, r.Description,
                                      r.AdditionalInfo, r.FullSource, r.Group, r.Platform,
                                      r.Freeware, r.Note, r.Category, r.Support);
    const std::string excluded = r.Authors->ExcludeName;
    const auto restore = qScopeGuard([&]() {
        std::tie(r.FileName, r.ReplaceFile, r.Version, r.Description, r.AdditionalInfo,
                 r.FullSource, r.Group, r.Platform, r.Freeware, r.Note, r.Category, r.Support) =
            kept;
        r.Authors->ExcludeName = excluded;
    });
    FormToInfo();
    // As a save writes it: with every author.
    r.Authors->ExcludeName.clear();
    return r.Text();
}

void TFormVTNMain::rememberDescription()
{
    m_remembered = descriptionText();
    showUnsaved(false);
    // Nothing is unsaved now: the crash copy has had its day.
    removeRecoveryCopy();
}

bool TFormVTNMain::DescriptionChanged()
{
    if (AuthorEditChanged())
        return true;
    // Nothing remembered yet: the window has not been idle since its start, so nothing was typed.
    return m_remembered && descriptionText() != *m_remembered;
}

void TFormVTNMain::tellAuthorFileLosses(const TAuthorFile& file)
{
    const std::string lost = file.LossesText();
    if (!lost.empty())
        Prompts().ShowMessage(
            this, MessageToQ(lost + ".\r\nThe file is kept as it is: your changes are written "
                                    "into it only when you agree."));
}

bool TFormVTNMain::mayWriteOverLosses(const std::string& lossesText)
{
    return Prompts().Confirm(
        this, MessageToQ(lossesText + ".\r\nWrite your changes into it all the same? What it "
                                      "holds now is then kept in a copy beside it."));
}

void TFormVTNMain::writeCoAuthorsFile()
{
    Guarded(this, [this]() {
        if (!CoAuthors)
            return;
        // Only this run's own additions, changes and deletions go into the file as it is now,
        // so that another copy's changes stay; an emptied list leaves no file behind.
        const std::string file = UserDataFileForWriting("uploaders.dat");
        if (!m_coAuthorFile || m_coAuthorFile->FileName() != file)
            m_coAuthorFile = std::make_unique<TAuthorFile>(file);
        const auto result = m_coAuthorFile->SaveList(
            *CoAuthors, [this](const std::string& lost) { return mayWriteOverLosses(lost); });
        if (result == TAuthorFile::TResult::Declined)
            Prompts().ShowMessage(this, PathToQ(file) +
                                            QStringLiteral(" was kept as it was: your changes "
                                                           "to the co-authors were not written."));
        else if (!m_coAuthorFile->KeptCopy().empty())
            Prompts().ShowMessage(this, QStringLiteral("What ") + PathToQ(file) +
                                            QStringLiteral(" held before is kept in ") +
                                            PathToQ(m_coAuthorFile->KeptCopy()) + QLatin1Char('.'));
    });
}

bool TFormVTNMain::writeUploaderFile()
{
    const std::string file = UserDataFileForWriting("uploader.dat");
    if (!m_uploaderFile || m_uploaderFile->FileName() != file)
        m_uploaderFile = std::make_unique<TAuthorFile>(file);
    const auto result = m_uploaderFile->SaveUploader(
        *Uploader, [this](const std::string& lost) { return mayWriteOverLosses(lost); });
    if (result == TAuthorFile::TResult::Declined) {
        MessageLine->ShowStatus(PathToQ(file) + QStringLiteral(" was kept as it was: your "
                                                               "uploader data is used for this "
                                                               "run only."));
        return false;
    }
    if (!m_uploaderFile->KeptCopy().empty())
        MessageLine->ShowStatus(QStringLiteral("Uploader data stored; what ") + PathToQ(file) +
                                QStringLiteral(" held before is kept in ") +
                                PathToQ(m_uploaderFile->KeptCopy()));
    else
        MessageLine->ShowStatus(QStringLiteral("Uploader data stored in ") + PathToQ(file));
    return true;
}

bool TFormVTNMain::waitingForUploader() const
{
    return UploaderUnsaved && Uploader && Uploader->Name.empty();
}

bool TFormVTNMain::holdForUploader(const QString& command)
{
    if (!waitingForUploader())
        return false;
    MessageLine->ShowStatus(QStringLiteral("Store your uploader data first (Apply on this page); "
                                           "then ") +
                            command + QStringLiteral(" can be used."));
    Prompts().Beep();
    return true;
}

// ---- Navigation ----

int TFormVTNMain::PageIndex() const
{
    return Notebook->currentIndex();
}

void TFormVTNMain::ShowPage(int index)
{
    if (Notebook->currentIndex() == index)
        NotebookPageChanged();
    else
        Notebook->setCurrentIndex(index);
}

void TFormVTNMain::NotebookPageChanged()
{
    BackBtn->setEnabled(PageIndex() != 0);
    NextBtn->setEnabled(PageIndex() != LastPage);
    // The page of the category box says why a kept category is not in its list.
    if (PageIndex() == FileInfo3Page && PageBuilt(FileInfo3Page) && categoryBox().KeptPicked())
        tellKeptCategory();
    else if (PageBuilt(FileInfo3Page))
        MessageLine->HideNote(&categoryBox());
}

std::vector<TRefusal> TFormVTNMain::pageRefusals(int page) const
{
    switch (page) {
    case FileInfo1Page:
        return m_fileInfo1Page->Refusals();
    case CompatibilityPage:
        return m_compatibilityPage->Refusals();
    case FileInfo3Page:
        return m_fileInfo3Page->Refusals();
    default:
        return {};
    }
}

std::vector<TRefusal> TFormVTNMain::fieldRefusals() const
{
    std::vector<TRefusal> refusals = pageRefusals(FileInfo1Page);
    for (TRefusal& r : pageRefusals(FileInfo3Page))
        refusals.push_back(std::move(r));
    return refusals;
}

QWidget* TFormVTNMain::fieldControl(TDescriptionField field) const
{
    if (QWidget* control = m_fileInfo1Page->FieldControl(field))
        return control;
    return m_fileInfo3Page->FieldControl(field);
}

void TFormVTNMain::refuseNext(const TRefusal& refusal)
{
    // An empty field takes the focus; the compilers' refusal leaves it where it is.
    if (QWidget* control =
            refusal.Code == TRefusalCode::Empty ? fieldControl(refusal.Field) : nullptr) {
        control->setFocus();
        // Which field it is, where it stays readable after the box is gone.
        QString name = control->accessibleName();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        const QString shown = QStringLiteral("Please fill in: ") + name;
        MessageLine->ShowStatus(shown);
        clearWhenFilled(control, refusal.Field, shown);
    }
    Prompts().Beep();
    Prompts().ShowMessage(this, MessageToQ(refusal.Text));
    throw EVTNAbort();
}

void TFormVTNMain::clearWhenFilled(QWidget* control, TDescriptionField field, const QString& shown)
{
    disconnect(m_fillInWatch);
    const auto check = [this, field, shown]() {
        if (MessageLine->Status() == shown) {
            // The rules say whether the field still wants filling.
            for (const TRefusal& r : fieldRefusals())
                if (r.Field == field && r.Code == TRefusalCode::Empty)
                    return;
            MessageLine->ShowStatus(QString());
        }
        disconnect(m_fillInWatch);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        m_fillInWatch = connect(edit, &QLineEdit::textChanged, this, check);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        m_fillInWatch = connect(memo, &QPlainTextEdit::textChanged, this, check);
    else if (auto* combo = qobject_cast<TWyrComboBox*>(control))
        m_fillInWatch = connect(combo, &TWyrComboBox::Picked, this, check);
}

void TFormVTNMain::NextBtnClick()
{
    const int page = PageIndex();
    // The page's checks, in its order: the first refusal stops Next.
    const std::vector<TRefusal> refusals = pageRefusals(page);
    if (!refusals.empty())
        refuseNext(refusals.front());
    bool skip = false;
    if (page == FileInfo1Page) {
        skip = !ShowsCompatibilityPage(m_fileInfo1Page->Group());
    } else if (page == CompatibilityPage) {
        const std::string remembered = categoryBox().Text();
        LoadCompilerCategoryCombo();
        categoryBox().PickText(remembered);
    }
    if (page == LastPage)
        return;
    ShowPage(page + (skip ? 2 : 1));
}

void TFormVTNMain::BackBtnClick()
{
    const int page = PageIndex();
    if (page == 0)
        return;
    if (page == FileInfo3Page && !ShowsCompatibilityPage(m_fileInfo1Page->Group()))
        ShowPage(FileInfo1Page);
    else
        ShowPage(page - 1);
}

void TFormVTNMain::FormKeyDown(int key)
{
    if (key == Qt::Key_F1)
        ShowHelp(this, 1000 + 10 * PageIndex());
}

// ---- Reference lists ----

void TFormVTNMain::CreateCompilerControls()
{
    if (m_databaseMode)
        SiteLoadCompilers(*Info->Compilers);
    else
        Info->Compilers->LoadFromReferenceFile();
    // The rows hold the compilers' state: they are made with the compatibility page, which is
    // built when it is shown or when an entry first needs its row.
    Info->CompilersEx().MakeRows = [this]() { m_pages[3]->Build(); };
    if (PageBuilt(3))
        createCompilerRows();
}

void TFormVTNMain::createCompilerRows()
{
    m_compatibilityPage->MakeRows(Info->CompilersEx(), m_databaseMode, ReplaceFileBtnTag);
}

void TFormVTNMain::LoadComboFromIniFile(TWyrComboBox* combo, const std::string& section)
{
    for (const std::string& entry : ReadReferenceList(section, TEmptyList::Aborts))
        combo->AddEntry(entry);
}

// The lists are kept for the pages that offer them, which may be built only later.
void TFormVTNMain::LoadGroupCombo()
{
    if (m_databaseMode)
        SiteLoadGroups(Info->Groups);
    else
        Info->Groups.LoadFromReferenceFile();
    std::vector<std::string> names;
    for (int i = 0; i < Info->Groups.Count(); ++i)
        names.push_back(Info->Groups.Items(i).Name);
    m_groupNames = std::move(names);
    if (PageBuilt(FileInfo1Page))
        m_fileInfo1Page->SetGroups(*m_groupNames);
}

void TFormVTNMain::LoadAuthorCategoryCombo()
{
    m_authorCategories = m_databaseMode
                             ? SiteAuthorCategories()
                             : ReadReferenceList(AuthorCategorySection, TEmptyList::Aborts);
    if (PageBuilt(1))
        m_uploaderPage->SetCategories(*m_authorCategories);
}

void TFormVTNMain::LoadPlatformCombo()
{
    if (m_databaseMode)
        SiteLoadPlatforms(Info->Platforms);
    else
        Info->Platforms.LoadFromReferenceFile();
    std::vector<std::string> names;
    for (int i = 0; i < Info->Platforms.Count(); ++i)
        names.push_back(Info->Platforms.Items(i).Name);
    m_platformNames = std::move(names);
    if (PageBuilt(FileInfo3Page)) {
        m_fileInfo3Page->SetPlatforms(*m_platformNames);
        m_fileInfo3Page->SetPlatformRowVisible(false);
    }
}

TWyrComboBox& TFormVTNMain::categoryBox() const
{
    return m_fileInfo3Page->CategoryBox();
}

void TFormVTNMain::GroupCBChange()
{
    const std::string group = m_fileInfo1Page->Group();
    if (m_databaseMode) {
        std::vector<std::string> categories;
        if (SiteGroupCategories(group, categories) == TSiteGroupKind::Component) {
            m_fileInfo3Page->SetPlatformRowVisible(false);
            return;
        }
        categoryBox().ClearAll();
        for (const std::string& c : categories)
            categoryBox().AddEntry(c);
    } else {
        if (group == ComponentGroup) {
            m_fileInfo3Page->SetPlatformRowVisible(false);
            return;
        }
        categoryBox().ClearAll();
        LoadComboFromIniFile(&categoryBox(), group);
    }
    restoreKeptCategory();
    m_fileInfo3Page->SetPlatformRowVisible(AsksPlatform(group));
}

void TFormVTNMain::LoadCompilerCategoryCombo()
{
    const int base = Info->Compilers->BaseCompilerIndex();
    const TVTNCompilerBase& compiler = Info->Compilers->Items(base);
    categoryBox().ClearAll();
    if (m_databaseMode) {
        for (const std::string& c : SiteCompilerCategories(compiler.ID))
            categoryBox().AddEntry(c);
    } else {
        LoadComboFromIniFile(&categoryBox(), compiler.Name);
    }
    restoreKeptCategory();
}

std::string TFormVTNMain::categoryListOwner() const
{
    const std::string group = m_fileInfo1Page->Group();
    if (group != ComponentGroup)
        return "the group " + group;
    for (int i = 0; i < Info->Compilers->Count(); ++i)
        if (Info->Compilers->Items(i).IsCompatible())
            return Info->Compilers->Items(i).Name;
    return group;
}

void TFormVTNMain::keepReadCategory(const std::string& category)
{
    m_keptCategory.reset();
    categoryBox().DropKeptEntry();
    categoryBox().PickText(category);
    if (category.empty() || categoryBox().HasEntry(category))
        return;
    m_keptCategory.emplace(m_fileInfo1Page->Group(), category);
    restoreKeptCategory();
    categoryBox().PickText(category);
}

void TFormVTNMain::restoreKeptCategory()
{
    // Only while the group it was read with is chosen, and only while the list does not offer
    // it: then it is an entry like the others.
    if (!m_keptCategory || m_keptCategory->first != m_fileInfo1Page->Group() ||
        categoryBox().HasEntry(m_keptCategory->second))
        return;
    categoryBox().AddKeptEntry(m_keptCategory->second, KeptCategoryMark(categoryListOwner()));
}

void TFormVTNMain::tellKeptCategory()
{
    MessageLine->ShowNote(&categoryBox(), MessageToQ(KeptCategoryText(categoryBox().KeptText(),
                                                                      categoryListOwner())));
}
