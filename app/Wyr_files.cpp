// Transfer between the pages and the record, and the commands that read, save and preview it.
#include "Wyr_main.h"

#include "AppFiles.h"
#include "Codec.h"
#include "DescriptionGuards.h"
#include "DescriptionRules.h"
#include "FileLocations.h"
#include "LastFolder.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "PageFileInfo.h"
#include "PageUploader.h"
#include "Pages.h"
#include "Paths.h"
#include "Preview.h"
#include "PreviewDate.h"
#include "Prompts.h"
#include "ReferenceData.h"
#include "Settings.h"
#include "SiteMessages.h"
#include "VTNErrors.h"
#include "Widgets.h"
#include "WyrClassExt.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTimer>

void TFormVTNMain::FormToInfo()
{
    m_fileInfo1Page->Store(*Info);
    m_fileInfo3Page->Store(*Info, m_fileInfo1Page->Group());
    m_supportPage->Store(*Info);
}

void TFormVTNMain::InfoToForm()
{
    m_fileInfo1Page->Load(*Info);
    try {
        GroupCBChange();
    } catch (const EVTNAbort&) {
        // A group whose category section is empty only leaves its list empty; the rest of the
        // description must still reach the pages.
    }
    m_fileInfo3Page->Load(*Info, m_fileInfo1Page->Group());
    // A category the list in force does not offer stays, marked (see keepReadCategory).
    keepReadCategory(Info->Category);
    m_supportPage->Load(*Info);
}

void TFormVTNMain::SyncAfterLoad()
{
    UploaderUnsaved = false;
    if (Info->Authors->IndexOf(Uploader->Name) < 0) {
        Info->Authors->Insert(0);
        Info->Authors->Items(0).Assign(*Uploader);
    }
    if (Info->Authors->Count() > 1) {
        for (int i = 0; i < Info->Authors->Count(); ++i) {
            TVTNAuthor& author = Info->Authors->Items(i);
            const int co = CoAuthors->IndexOf(author.Name);
            if (co < 0)
                CoAuthors->Items(CoAuthors->Add()).Assign(author);
            else
                author.Assign(CoAuthors->Items(co));
        }
    }
    // The list may have been emptied and refilled: stand on entry 0 before anything can fail.
    navigator().BindList(Info->Authors->ItemList);
    ShowPage(0);
    if (Info->Group == ComponentGroup)
        LoadCompilerCategoryCombo();
    InfoToForm();
    navigator().SetCurrent(0);
    updatePickButtons();
}

void TFormVTNMain::setCurrentFile(const QString& fileName)
{
    m_currentFile = fileName;
    // A new description keeps the bare caption. Qt's mark "[*]" in a file's own name is doubled
    // so that it stays text.
    QString title = QStringLiteral("VTN *.wyr builder");
    if (!fileName.isEmpty())
        title = QFileInfo(fileName).fileName().replace(QStringLiteral("[*]"),
                                                       QStringLiteral("[*][*]")) +
                QStringLiteral("[*] ") + QChar(0x2014) + QLatin1Char(' ') + title;
    setWindowFilePath(fileName);
    setWindowTitle(title);
}

void TFormVTNMain::showUnsaved(bool unsaved)
{
    // A new description's bare caption has no place for the mark: the state is kept all the
    // same (a later file name shows it), without Qt's warning for a title that cannot show it.
    if (m_currentFile.isEmpty())
        setAttribute(Qt::WA_WindowModified, unsaved);
    else
        setWindowModified(unsaved);
}

void TFormVTNMain::markUnsavedSoon()
{
    // Nothing is compared until the start has settled on the description it shows. Edits of one
    // turn of the event loop (a whole description read into the pages) are compared once.
    if (m_remembered && !m_closed)
        m_unsavedCheck.start();
}

void TFormVTNMain::readDescription(const std::function<void()>& read)
{
    navigator().Reset();
    Info->Clear();
    setCurrentFile(QString());
    try {
        read();
    } catch (...) {
        // The pages keep the previous description, but the author list was cleared and partly
        // refilled: keep the navigator on a real entry so that nothing acts on a lost one.
        keepNavigatorOnAuthors();
        throw;
    }
    try {
        SyncAfterLoad();
    } catch (...) {
        keepNavigatorOnAuthors();
        throw;
    }
    rememberDescription();
    // Said once the command has said what it read: the kept category's reason stands over that.
    if (categoryBox().KeptPicked())
        QTimer::singleShot(0, this, [this]() {
            if (categoryBox().KeptPicked())
                tellKeptCategory();
        });
}

void TFormVTNMain::keepNavigatorOnAuthors()
{
    if (Info->Authors->IndexOf(Uploader->Name) < 0) {
        Info->Authors->Insert(0);
        Info->Authors->Items(0).Assign(*Uploader);
    }
    navigator().BindList(Info->Authors->ItemList);
    navigator().SetCurrent(0);
    updatePickButtons();
}

bool TFormVTNMain::mayReplaceDescription()
{
    return mayLetDescriptionGo(
        QStringLiteral("Save the changes to the description before opening another?"));
}

void TFormVTNMain::OpenDescriptionFile(const QString& fileName)
{
    if (UploaderUnsaved && Uploader->Name.empty()) {
        m_pendingOpen = fileName;
        MessageLine->ShowStatus(QStringLiteral("Store your uploader data first; then ") + fileName +
                                QStringLiteral(" opens."));
        return;
    }
    openNamedFile(fileName);
}

void TFormVTNMain::openNamedFile(const QString& fileName)
{
    if (mayReplaceDescription())
        readFile(fileName, fileName.endsWith(QStringLiteral(".inf"), Qt::CaseInsensitive));
}

void TFormVTNMain::readFile(const QString& fileName, bool olderInf)
{
    const std::string name = PathFromQ(fileName);
    // Read as it stands, a missing file or a folder would show as a description without a group,
    // and a FIFO would keep the window waiting for ever: say what the path really is.
    if (const QString refused = FileRefusal(name); !refused.isEmpty())
        throw EVTNError(MessageFromQ(fileName + QStringLiteral(": ") + refused));
    if (olderInf)
        readDescription([&]() { Info->ImportInfFile(name); });
    else
        readDescription([&]() { Info->LoadFromFile(name); });
    if (!olderInf)
        setCurrentFile(fileName);
    MessageLine->ShowStatus((olderInf ? QStringLiteral("Imported ") : QStringLiteral("Opened ")) +
                            fileName);
    tellValuesOverTheBound(fileName);
    // Opened as Windows-1252 all the same; the site's intake would refuse it as it stands.
    const std::string unmarked = Utf8WithoutMarkProblem(name, fileName.toUtf8().toStdString());
    if (!unmarked.empty())
        MessageLine->ShowStatus(QString::fromUtf8(unmarked.c_str()));
}

void TFormVTNMain::BtnReadWyrFileClick()
{
    if (holdForUploader(QStringLiteral("a description")))
        return;
    if (!mayReplaceDescription())
        return;
    TFileDialogRequest request{QStringLiteral("*.wyr"),
                               QStringLiteral("WyrBuilder file (*.wyr)|*.wyr"),
                               QStringLiteral("wyr")};
    request.Folder = LastDescriptionFolder();
    const QString fileName = Prompts().OpenFileName(this, request);
    KeepDescriptionFolder(fileName);
    if (!fileName.isEmpty())
        readFile(fileName, false);
}

void TFormVTNMain::BtnReadInfFileClick()
{
    if (holdForUploader(QStringLiteral("an older description")))
        return;
    if (!mayReplaceDescription())
        return;
    TFileDialogRequest request{QStringLiteral("*.inf"),
                               QStringLiteral("Orrel Builder file (*.inf)|*.inf"),
                               QStringLiteral("wyr")};
    request.Folder = LastDescriptionFolder();
    const QString fileName = Prompts().OpenFileName(this, request);
    KeepDescriptionFolder(fileName);
    if (!fileName.isEmpty())
        readFile(fileName, true);
}

void TFormVTNMain::tellValuesOverTheBound(const QString& fileName)
{
    // Kept whole on the pages, but a save would refuse it: said now, while the user can still
    // decide how to shorten it, not first when saving.
    const std::string lost = ReadLossesText(*Info, PathFromQ(fileName));
    if (!lost.empty())
        Prompts().ShowMessage(this, MessageToQ(lost + ".\r\nThe pages show what was read; a save "
                                                      "writes only that."));
    const std::string over = ValuesOverTheBoundText(*Info, PathFromQ(fileName));
    if (!over.empty())
        Prompts().ShowMessage(this, MessageToQ(over + ".\r\nThe text is kept as the file holds it; "
                                                      "shorten it before saving."));
}

QString TFormVTNMain::ProposedSaveName() const
{
    const QString name = ToQ(m_fileInfo1Page->FileNameText());
    if (name.isEmpty() || name.contains(QStringLiteral("://")))
        return QStringLiteral("*.wyr");
    // A name without a dot still gets its own name proposed, not a bare "wyr".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.left(dot + 1) : name + QLatin1Char('.')) + QStringLiteral("wyr");
}

void TFormVTNMain::IniSaveBtnClick()
{
    SaveDescription();
}

void TFormVTNMain::SaveKey()
{
    if (PageIndex() == 1 && !navigatorBrowsing()) {
        TListNavButton* apply = navigator().Buttons(TListNavigateBtn::APPLY);
        if (apply->isEnabled())
            apply->click();
        return;
    }
    SaveDescription();
}

bool TFormVTNMain::SaveDescription()
{
    if (holdForUploader(QStringLiteral("the description")))
        return false;
    const QString fileName = ChooseSaveName();
    if (fileName.isEmpty())
        return false;
    SaveDescriptionTo(fileName);
    return true;
}

QString TFormVTNMain::ChooseSaveName()
{
    TFileDialogRequest request{ProposedSaveName(), QStringLiteral("Information (*.wyr)|*.wyr"),
                               QStringLiteral("wyr")};
    request.Folder = LastDescriptionFolder();
    const QString fileName = Prompts().SaveFileName(this, request);
    KeepDescriptionFolder(fileName);
    return fileName;
}

void TFormVTNMain::SaveDescriptionTo(const QString& fileName)
{
    // No erase beforehand: the save replaces the whole file in one step, so nothing of an older
    // file survives and a failed save leaves it intact.
    FormToInfo();
    // A text opened longer than the file keeps (a legacy note whose backslashes double) would be
    // cut on the next open: refuse the save rather than lose its end later.
    if (const std::optional<TRefusal> refused = SaveRefusal(*Info, PathFromQ(fileName)))
        throw EVTNError(refused->Text);
    const std::string excluded = Info->Authors->ExcludeName;
    Info->Authors->ExcludeName.clear();
    try {
        Info->SaveToFile(PathFromQ(fileName));
    } catch (...) {
        Info->Authors->ExcludeName = excluded;
        throw;
    }
    Info->Authors->ExcludeName = excluded;
    setCurrentFile(fileName);
    rememberDescription();
    MessageLine->ShowStatus(QStringLiteral("Saved ") + fileName);
}

void TFormVTNMain::CreateHTMLClick()
{
    if (holdForUploader(QStringLiteral("the preview")))
        return;
    FormToInfo();
    const std::string page = PreparePreviewPage();
    const QDate today = QDate::currentDate();
    WritePreviewPage(*Info, page,
                     PreviewDateText(today.year(), today.month(), today.day(),
                                     FromQ(QLocale::system().dateFormat(QLocale::ShortFormat))),
                     LoadSettings().DownloadBaseUrl);
    MessageLine->ShowStatus(QStringLiteral("Preview written to ") + PathToQ(page));
}

void TFormVTNMain::LaunchBrowserClick()
{
    if (holdForUploader(QStringLiteral("the preview")))
        return;
    const std::string page = UserDataFile("check.htm");
    // Handing the desktop a missing file shows nothing at all: say what is missing instead.
    if (!QFile::exists(QFile::decodeName(QByteArray::fromStdString(page)))) {
        Prompts().ShowMessage(this, QStringLiteral("The preview page has not been created yet: "
                                                   "press \"Create HTML\" first."));
        return;
    }
    const QString shown = QStringLiteral("Preview handed to the browser: ") + PathToQ(page);
    MessageLine->ShowStatus(shown);
    // The desktop answers later; a failure takes back what the line says, unless it has moved on.
    const QPointer<TMessageLine> line = MessageLine;
    Prompts().OpenWithShell(PathToQ(page), [line, shown, page](bool opened) {
        if (!opened && line && line->Status() == shown)
            line->ShowStatus(QStringLiteral("The desktop could not open the preview ") +
                             PathToQ(page) + QStringLiteral(": open it by hand."));
    });
}
