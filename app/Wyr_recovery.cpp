// What the start finds of earlier runs that ended badly: a description that was being worked on
// when the program was killed or crashed, and saves in place that were cut off. And the keeping
// of the description being worked on, so that a crash does not take it.
#include "Wyr_main.h"

#include "AppFiles.h"
#include "Codec.h"
#include "FileLocations.h"
#include "IniFile.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "PageUploader.h"
#include "Paths.h"
#include "Prompts.h"
#include "ReferenceData.h"
#include "VTNErrors.h"
#include "WyrClassExt.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const RecoverySection = "WyrBuilder recovery";
const char* const EditedAuthorSection = "WyrBuilder author being edited";
const char* const RecoveryPrefix = "unsaved-";

// Where the descriptions being worked on are kept: beside a portable copy's files, else in the
// per-user state folder. Made when missing; empty when it cannot be.
std::string recoveryFolder()
{
    const TFileLocations where = FileLocations();
    if (!where.Portable)
        return StateFolder();
    const std::string folder = where.UserDataDir + "recovery";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

std::string lockNameOf(const std::string& recovery)
{
    return recovery.substr(0, recovery.size() - 4) + ".lock";
}

// A lock held for as long as the file descriptor stays open; -1 when another holds it.
int takeLock(const std::string& lockName, bool create)
{
    const int fd = ::open(lockName.c_str(),
                          O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0), 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

void TFormVTNMain::offerUnfinishedSaves()
{
    for (const TUnfinishedSave& save : FindUnfinishedSaves()) {
        const QString file = PathToQ(save.FileName);
        const QString copy = PathToQ(save.Copy);
        if (Prompts().Confirm(this, QStringLiteral("The save of ") + file +
                                        QStringLiteral(" did not finish: the file may hold a mix "
                                                       "of the new text and the old.\nIts earlier "
                                                       "content is kept in ") +
                                        copy +
                                        QStringLiteral(".\nPut the earlier content back?"))) {
            RestoreUnfinishedSave(save);
            MessageLine->ShowStatus(QStringLiteral("The earlier content of ") + file +
                                    QStringLiteral(" was put back."));
        } else {
            MessageLine->ShowStatus(file +
                                    QStringLiteral(" was left as it is; its earlier "
                                                   "content stays in ") +
                                    copy);
        }
    }
}

std::string TFormVTNMain::recoveryText()
{
    TIniFile meta(std::string(), TIniFile::StartEmpty);
    meta.WriteString(RecoverySection, "Saved file", PathFromQ(m_currentFile));
    meta.WriteString(RecoverySection, "Time",
                     FromQ(QDateTime::currentDateTime().toString(Qt::ISODate)));
    if (PageBuilt(1) && !navigatorBrowsing()) {
        const int current = navigator().Current();
        if (current >= 0 && current < Info->Authors->Count()) {
            const bool adding = navigator().State() == TListNavState::Adding;
            meta.WriteString(RecoverySection, "Author state", adding ? "Adding" : "Editing");
            meta.WriteInteger(RecoverySection, "Author index", current);
            TVTNAuthor shown;
            shown.Assign(Info->Authors->Items(current));
            m_uploaderPage->CopyToAuthor(shown);
            shown.SaveToIni(meta, EditedAuthorSection);
        }
    }
    return descriptionText() + "\r\n" + meta.Text();
}

void TFormVTNMain::keepRecoveryCopy()
{
    // Nothing is compared until the start has settled on the description it shows.
    if (!m_remembered || m_closed)
        return;
    const bool changed = DescriptionChanged();
    showUnsaved(changed);
    if (!changed) {
        removeRecoveryCopy();
        return;
    }
    const std::string text = recoveryText();
    // The time in the text changes on every look: only a change of the rest is written.
    std::string withoutTime = text;
    if (const std::size_t at = withoutTime.find("\r\nTime="); at != std::string::npos)
        withoutTime.erase(at, withoutTime.find("\r\n", at + 2) - at);
    if (withoutTime == m_lastRecoveryText)
        return;
    if (m_recoveryLock < 0) {
        const std::string folder = recoveryFolder();
        if (folder.empty())
            return;
        static int windows = 0;
        ++windows;
        for (int n = 0; n < 100 && m_recoveryLock < 0; ++n) {
            m_recoveryFile = folder + "/" + RecoveryPrefix + std::to_string(::getpid()) + "-" +
                             std::to_string(windows) + (n ? "-" + std::to_string(n) : "") + ".wyr";
            if (::access(m_recoveryFile.c_str(), F_OK) == 0)
                continue;
            m_recoveryLock = takeLock(lockNameOf(m_recoveryFile), true);
        }
        if (m_recoveryLock < 0)
            return;
    }
    try {
        WriteFileAtomically(m_recoveryFile, text);
        m_lastRecoveryText = withoutTime;
    } catch (const EVTNError&) {
        // A state folder that cannot be written only loses the crash copy, not the work: the
        // next look tries again.
        return;
    }
    // The description restored at the start now lives in this window's own copy.
    if (!m_restoredFrom.empty()) {
        EraseFile(m_restoredFrom);
        EraseFile(lockNameOf(m_restoredFrom));
        m_restoredFrom.clear();
    }
}

void TFormVTNMain::removeRecoveryCopy()
{
    m_lastRecoveryText.clear();
    if (m_recoveryLock < 0)
        return;
    EraseFile(m_recoveryFile);
    EraseFile(lockNameOf(m_recoveryFile));
    ::close(m_recoveryLock);
    m_recoveryLock = -1;
}

void TFormVTNMain::removeAdoptedRecoveries()
{
    for (const auto& [file, lock] : m_adoptedRecoveries) {
        EraseFile(file);
        EraseFile(lockNameOf(file));
        ::close(lock);
    }
    m_adoptedRecoveries.clear();
    m_restoredFrom.clear();
}

void TFormVTNMain::offerRecovery()
{
    const std::string folder = recoveryFolder();
    if (folder.empty())
        return;
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(RecoveryPrefix, 0) == 0 && entry.path().extension() == ".wyr" &&
            entry.is_regular_file(error))
            found.emplace_back(entry.last_write_time(error), entry.path().string());
    }
    // The newest first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& [when, file] : found) {
        // A copy of the program that still runs holds the lock of its own.
        int lock = takeLock(lockNameOf(file), false);
        if (lock < 0 && ::access(lockNameOf(file).c_str(), F_OK) != 0)
            lock = takeLock(lockNameOf(file), true);
        if (lock < 0)
            continue;
        const TIniFile meta(file);
        const std::string saved = meta.ReadString(RecoverySection, "Saved file", "");
        const QDateTime time =
            QDateTime::fromString(ToQ(meta.ReadString(RecoverySection, "Time", "")), Qt::ISODate);
        const QString at = time.isValid() ? QLocale::system().toString(time, QLocale::ShortFormat)
                                          : QStringLiteral("an unknown time");
        const QString which =
            saved.empty() ? QStringLiteral("unsaved") : QStringLiteral("saved ") + PathToQ(saved);
        m_adoptedRecoveries.emplace_back(file, lock);
        if (!Prompts().Confirm(this,
                               QStringLiteral("Restore the description you were working on (") +
                                   which + QStringLiteral(", at ") + at + QStringLiteral(")?"))) {
            MessageLine->ShowStatus(QStringLiteral("The description you were working on stays "
                                                   "in ") +
                                    PathToQ(file) +
                                    QStringLiteral(" until this window is closed."));
            continue;
        }
        restoreDescription(file, meta);
        setCurrentFile(PathToQ(saved));
        m_restoredFrom = file;
        MessageLine->ShowStatus(QStringLiteral("Restored the description you were working on (") +
                                which + QStringLiteral(", at ") + at + QStringLiteral(")."));
        return;
    }
}

void TFormVTNMain::restoreDescription(const std::string& file, const TIniFile& meta)
{
    navigator().Reset();
    Info->Clear();
    try {
        Info->LoadFromFile(file);
    } catch (const EVTNError&) {
        // A description being begun may have no group yet: what was read stays.
    }
    UploaderUnsaved = false;
    if (Info->Authors->IndexOf(Uploader->Name) < 0) {
        Info->Authors->Insert(0);
        Info->Authors->Items(0).Assign(*Uploader);
    }
    navigator().BindList(Info->Authors->ItemList);
    ShowPage(0);
    if (Info->Group == ComponentGroup) {
        try {
            LoadCompilerCategoryCombo();
        } catch (const EVTNError&) {
            // No compiler ticked yet: the category list waits for one, as on the pages.
        }
    }
    InfoToForm();
    navigator().SetCurrent(0);
    updatePickButtons();
    // What the person worked on differs from any file: a close asks to save it.
    m_remembered = std::string();

    const std::string state = meta.ReadString(RecoverySection, "Author state", "");
    if (state.empty())
        return;
    TVTNAuthor edited;
    edited.LoadFromIni(meta, EditedAuthorSection);
    const int index = meta.ReadInteger(RecoverySection, "Author index", 0);
    const int count = Info->Authors->Count();
    ShowPage(1);
    if (state == "Adding") {
        navigator().SetCurrent(std::clamp(index - 1, 0, count - 1));
        navigator().ButtonClick(TListNavigateBtn::ADD);
    } else if (index >= 0 && index < count) {
        navigator().SetCurrent(index);
    } else {
        return;
    }
    m_uploaderPage->ShowAuthor(edited);
    navigator().BeginEdit();
    // As typed: an edit of the uploader's own entry is his record's change.
    if (AuthorEditChanged())
        AuthorInfoChanged();
    updatePickButtons();
}
