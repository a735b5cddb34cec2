#include "AppFiles.h"

#include "SaveSteps.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

std::string ApplicationDir()
{
    // The whole path of the running program, however long it is.
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

void EraseFile(const std::string& fileName)
{
    // unlink, unlike remove(), never takes an empty folder of that name with it.
    ::unlink(fileName.c_str());
}

namespace savesteps {

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void unableToWrite(const std::string& fileName, int error)
{
    throw EVTNError(UnableToWriteMessage(fileName, error));
}

// The file a chain of symbolic links ends at (the name itself when it is no link), so that a save
// replaces the linked file and the link stays a link. A link to a missing file gives that file.
std::string linkTarget(const std::string& fileName)
{
    std::string name = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(name.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buffer.size())
            unableToWrite(fileName, n < 0 ? errno : ENAMETOOLONG);
        const std::filesystem::path link(std::string(buffer.data(), static_cast<std::size_t>(n)));
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        name = (link.is_absolute() || folder.empty() ? link : folder / link).string();
    }
    unableToWrite(fileName, ELOOP);
}

} // namespace savesteps

using namespace savesteps;

namespace {

mode_t defaultFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary files of a save of `name`: hidden, beside it, named after it, marked as ours.
const char* const TemporaryMark = ".saving-";
constexpr std::size_t TemporaryRandom = 6; // the "XXXXXX" of mkstemp

// The part of the target's name a temporary carries: short enough that the temporary's name is
// legal whenever the target's is (a name may hold 255 bytes).
constexpr std::size_t TemporaryNameBytes = 32;

std::string temporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, TemporaryNameBytes) + TemporaryMark;
}

bool isTemporaryOf(const std::string& entry, const std::string& name)
{
    // Earlier saves named the temporary after the whole name.
    const std::string whole = "." + name + TemporaryMark;
    const std::string prefix =
        entry.compare(0, whole.size(), whole) == 0 ? whole : temporaryPrefix(name);
    if (entry.size() != prefix.size() + TemporaryRandom || entry.compare(0, prefix.size(), prefix))
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// A save holds a lock on its temporary file until the rename; a temporary nobody holds was left
// by a save that was killed, and can be up to a whole file large. Only regular files of our own
// pattern for this very target are removed.
void removeStaleTemporaries(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.parent_path();
    const std::string name = target.filename().string();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryOf(entry->d_name, name))
            stale.push_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& entry : stale) {
        const std::string path = (folder / entry).string();
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Writes into what is there and is no regular file (a pipe, a device). A pipe that no program
// reads would make open() wait forever: it is opened without waiting, and given a moment for a
// reader that is just starting.
void writeIntoDevice(const std::string& fileName, const std::string& bytes)
{
    int fd = -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        fd = ::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO)
            break;
        ::usleep(50000);
    }
    if (fd < 0 && errno == ENXIO)
        throw EVTNError("Unable to write to " + fileName + ": no program is reading from it");
    if (fd < 0)
        unableToWrite(fileName, errno);
    // The reader is there: from now on writing waits for it as it reads.
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(fd, bytes);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        unableToWrite(fileName, error);
}

// Hands the pieces straight to the file; the first failed write ends the writing, and the rest
// of the pieces are only counted as lost.
class TFdSink : public TByteSink
{
public:
    explicit TFdSink(int fd) : m_fd(fd) {}
    void Write(std::string_view bytes) override
    {
        if (m_ok && !writeAll(m_fd, bytes)) {
            m_ok = false;
            m_error = errno;
        }
    }
    bool Ok() const { return m_ok; }
    int Error() const { return m_error; }

private:
    int m_fd;
    bool m_ok = true;
    int m_error = 0;
};

// Gathers the pieces, for a file that is written over in place: its old bytes stay until the
// whole new text is made.
class TStringSink : public TByteSink
{
public:
    void Write(std::string_view bytes) override { Text.append(bytes); }
    std::string Text;
};

std::string gathered(const std::function<void(TByteSink&)>& produce)
{
    TStringSink sink;
    produce(sink);
    return std::move(sink.Text);
}

// The replaced file's extended attributes (an ACL, a label a desktop or backup tool put there)
// go to the file that takes its place; one the user may not set is no reason to fail the save.
void copyExtendedAttributes(const std::string& from, int to)
{
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0)
        return;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        std::vector<char> value(static_cast<std::size_t>(length));
        const ssize_t read = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (read >= 0)
            (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
    }
}

// Errors of mkstemp that say the folder takes no new file while the file itself may be writable.
bool folderRefusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

} // namespace

void WriteFileAtomically(const std::string& fileName, const std::string& bytes)
{
    WriteFileAtomically(fileName, [&bytes](TByteSink& sink) { sink.Write(bytes); });
}

void WriteFileAtomically(const std::string& fileName,
                         const std::function<void(TByteSink&)>& produce)
{
    // Something that is there and is no regular file (a pipe, a device, "/dev/stdout") is written
    // into; replacing it would put a regular file in its place. A folder is refused.
    struct stat existing = {};
    if (::stat(fileName.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode))
            unableToWrite(fileName, EISDIR);
        writeIntoDevice(fileName, gathered(produce));
        return;
    }

    const std::string target = linkTarget(fileName);
    const bool exists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const std::filesystem::path targetPath(target);
    removeStaleTemporaries(targetPath);
    if (exists && SaveTestHooks().WriteInPlace) {
        writeRegularInPlace(fileName, target, gathered(produce));
        return;
    }

    const std::filesystem::path folder = targetPath.parent_path();
    const std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") +
                                temporaryPrefix(targetPath.filename().string()) +
                                std::string(TemporaryRandom, 'X');
    std::vector<char> tempName;
    int fd = -1;
    // The lock tells other saves of the same file that this temporary is in use; should another
    // save have removed it before the lock was taken, a fresh one is made.
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        tempName.assign(pattern.begin(), pattern.end());
        tempName.push_back('\0');
        fd = ::mkostemp(tempName.data(), O_CLOEXEC);
        if (fd < 0) {
            if (folderRefusesNewFiles(errno) && exists) {
                writeRegularInPlace(fileName, target, gathered(produce));
                return;
            }
            unableToWrite(fileName, errno);
        }
        struct stat held = {};
        struct stat named = {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &held) != 0 ||
            ::lstat(tempName.data(), &named) != 0 || named.st_ino != held.st_ino ||
            named.st_dev != held.st_dev) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        unableToWrite(fileName, EAGAIN);

    bool ok = true;
    if (exists) {
        // The owner and group stay where the saving user may set them (root, or a group of the
        // user's); anything else is no reason to fail the save.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        // After fchown, which clears the set-user and set-group bits.
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
        copyExtendedAttributes(target, fd);
    } else {
        ok = ::fchmod(fd, defaultFileMode()) == 0;
    }
    int error = ok ? 0 : errno;
    if (ok) {
        TFdSink sink(fd);
        try {
            produce(sink);
        } catch (...) {
            ::unlink(tempName.data());
            ::close(fd);
            throw;
        }
        ok = sink.Ok();
        error = ok ? 0 : sink.Error();
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // rename() replaces the target in one step; it fails on a folder, leaving it alone.
    if (ok && std::rename(tempName.data(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // Closing only now keeps the lock until the temporary has its final name.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tempName.data());
        unableToWrite(fileName, error);
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string SystemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOENT:
    case ENOTDIR:
        return "no such folder";
    case ENOSPC:
    case EDQUOT:
        return "no space left on the device";
    case EISDIR:
        return "it is a folder";
    case EROFS:
        return "the file system is read-only";
    default:
        break;
    }
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string UnableToWriteMessage(const std::string& fileName, int error)
{
    std::string text = "Unable to write to " + fileName;
    if (error != 0)
        text += ": " + SystemReason(error);
    return text;
}

TSaveTestHooks& SaveTestHooks()
{
    static TSaveTestHooks hooks;
    return hooks;
}

std::string StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && *state == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return std::string();
        base = std::string(home) + "/.local/state";
    }
    const std::string folder = base + "/wyrbuilder";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

std::string KeepCopyBeside(const std::string& fileName)
{
    const std::optional<std::string> bytes = fileBytes(fileName);
    if (!bytes)
        unableToWrite(fileName, errno ? errno : EIO);
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    struct tm local = {};
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = fileName + ".old-" + stamp;
    for (int n = 0; n < 100; ++n) {
        const std::string copy = n == 0 ? base : base + "-" + std::to_string(n);
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw EVTNError(UnableToWriteMessage(copy, errno));
        bool ok = writeAll(fd, *bytes) && ::fsync(fd) == 0;
        const int error = ok ? 0 : errno;
        ok = (::close(fd) == 0) && ok;
        if (!ok) {
            ::unlink(copy.c_str());
            throw EVTNError(UnableToWriteMessage(copy, error ? error : EIO));
        }
        return copy;
    }
    throw EVTNError(UnableToWriteMessage(base, EEXIST));
}

// ---- Locks between the running copies ----

TFileLock::TFileLock(const std::string& fileName, int waitMs)
{
    const std::filesystem::path target(linkTarget(fileName));
    const std::filesystem::path folder = target.parent_path();
    const std::string lockName = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                                 target.filename().string() + ".lock";
    m_fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A folder that takes no new file: its file is written in place, so the file itself can
    // carry the lock.
    if (m_fd < 0)
        m_fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (m_fd < 0)
        return; // nothing there to lock, and no way to make it: the write itself will say why
    for (int waited = 0;; waited += 20) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs)
            break;
        ::usleep(20000);
    }
    ::close(m_fd);
    m_fd = -1;
    throw EVTNError("Unable to write to " + fileName +
                    ": another copy of the program is writing it; try again in a moment");
}

TFileLock::~TFileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
