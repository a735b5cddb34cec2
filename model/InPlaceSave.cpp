#include "AppFiles.h"
#include "SaveSteps.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Saves over a file in place (when its folder takes no temporary file), with a copy of the old
// bytes kept in the state folder until the new ones are on the disk, and the saves that were cut
// off in the middle found again at the next start.

namespace savesteps {

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> fileBytes(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace savesteps

using namespace savesteps;

namespace {

// 64-bit FNV-1a: enough to tell the bytes a save meant to write from any others.
std::uint64_t fingerprint(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// The note an in-place save leaves beside the copy of the old bytes while it writes: which file,
// and what the file holds once the save is done. A save holds a lock on it; a note nobody holds
// belongs to a save that was killed or cut off.
const char* const SavingNoteSuffix = ".saving";

std::string savingNoteText(const std::string& target, const std::string& copy,
                           const std::string& bytes)
{
    std::error_code error;
    const std::string full = std::filesystem::absolute(target, error).lexically_normal().string();
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(fingerprint(bytes)));
    return "file=" + full + "\ncopy=" + copy + "\nnew-size=" + std::to_string(bytes.size()) +
           "\nnew-hash=" + hash + "\n";
}

// A copy of the file's first `size` bytes (its content before the save began) in the state
// folder, named after the file and its time of last change, synced to disk, with the note of the
// save beside it, locked by `noteFd`. Empty when it cannot be made.
std::string keepCopy(int fd, off_t size, const std::string& target, const struct stat& st,
                     const std::string& bytes, int& noteFd)
{
    const std::string folder = StateFolder();
    if (folder.empty())
        return std::string();
    char stamp[32] = "";
    struct tm local = {};
    if (::localtime_r(&st.st_mtime, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base =
        folder + "/" + std::filesystem::path(target).filename().string() + "." + stamp;
    std::string copy;
    int out = -1;
    for (int n = 0; n < 100 && out < 0; ++n) {
        copy = n == 0 ? base : base + "-" + std::to_string(n);
        out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            return std::string();
    }
    if (out < 0)
        return std::string();
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0; ok && at < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(buffer.size())));
        const ssize_t n = ::pread(fd, buffer.data(), want, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        ok = writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        at += n;
    }
    ok = ok && ::fsync(out) == 0;
    ok = (::close(out) == 0) && ok;
    const std::string note = copy + SavingNoteSuffix;
    noteFd = ok ? ::open(note.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
    ok = noteFd >= 0 && ::flock(noteFd, LOCK_EX) == 0 &&
         writeAll(noteFd, savingNoteText(target, copy, bytes)) && ::fsync(noteFd) == 0;
    if (!ok) {
        if (noteFd >= 0) {
            ::unlink(note.c_str());
            ::close(noteFd);
            noteFd = -1;
        }
        ::unlink(copy.c_str());
        return std::string();
    }
    return copy;
}

} // namespace

namespace savesteps {

// Writes over a regular file whose folder takes no temporary file. It is never worse than the
// replacing save can be: the new size is reserved first (a full disk leaves the file as it was),
// and the old bytes are copied to the state folder and kept there until the new bytes are on the
// disk; a failure says where that copy is, and a save cut off is found at the next start
// (FindUnfinishedSaves).
void writeRegularInPlace(const std::string& fileName, const std::string& target,
                         const std::string& bytes)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        unableToWrite(fileName, errno);
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        unableToWrite(fileName, error);
    }
    const off_t size = static_cast<off_t>(bytes.size());
    if (size > st.st_size) {
        const int error = ::posix_fallocate(fd, st.st_size, size - st.st_size);
        if (error != 0) {
            // Whatever the reservation added is given back; the old bytes were not touched.
            (void)::ftruncate(fd, st.st_size);
            ::close(fd);
            throw EVTNError(UnableToWriteMessage(fileName, error) +
                            "; the file was left as it was");
        }
    }
    int noteFd = -1;
    const std::string copy =
        st.st_size > 0 ? keepCopy(fd, st.st_size, target, st, bytes, noteFd) : std::string();
    if (st.st_size > 0 && copy.empty()) {
        (void)::ftruncate(fd, st.st_size);
        ::close(fd);
        throw EVTNError(
            "Unable to write to " + fileName +
            ": no copy of its content could be kept in the folder " +
            (StateFolder().empty() ? std::string("~/.local/state/wyrbuilder") : StateFolder()) +
            " while it is written over; the file was left as it was");
    }
    bool ok = true;
    int error = 0;
    for (off_t at = 0; ok && at < size;) {
        const ssize_t n = ::pwrite(fd, bytes.data() + at, static_cast<std::size_t>(size - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        error = ok ? 0 : errno;
        at += n > 0 ? n : 0;
    }
    if (ok && SaveTestHooks().AtStep)
        SaveTestHooks().AtStep("in place: written, not yet cut");
    // Cut after writing, so the file is never shorter than what was written so far.
    if (ok && (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0)) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // The note stays with the copy: the file may be mixed, and the next start offers the copy.
        if (noteFd >= 0)
            ::close(noteFd);
        if (!copy.empty())
            throw EVTNError(UnableToWriteMessage(fileName, error) +
                            "; its earlier content is kept in " + copy);
        unableToWrite(fileName, error);
    }
    if (!copy.empty()) {
        ::unlink(copy.c_str());
        ::unlink((copy + SavingNoteSuffix).c_str());
    }
    if (noteFd >= 0)
        ::close(noteFd);
}

} // namespace savesteps

// ---- In-place saves that did not finish ----

namespace {

std::string noteValue(const std::string& note, const std::string& key)
{
    const std::string at = key + "=";
    std::size_t from = 0;
    while (from < note.size()) {
        std::size_t end = note.find('\n', from);
        if (end == std::string::npos)
            end = note.size();
        if (note.compare(from, at.size(), at) == 0)
            return note.substr(from + at.size(), end - from - at.size());
        from = end + 1;
    }
    return std::string();
}

void forgetSave(const TUnfinishedSave& save)
{
    ::unlink(save.Copy.c_str());
    ::unlink(save.Note.c_str());
}

} // namespace

std::vector<TUnfinishedSave> FindUnfinishedSaves(const std::string& fileName)
{
    std::vector<TUnfinishedSave> found;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // Looking makes no folder.
    const std::string folder = (state && *state == '/') ? std::string(state) + "/wyrbuilder"
                               : (home && *home) ? std::string(home) + "/.local/state/wyrbuilder"
                                                 : std::string();
    if (folder.empty())
        return found;
    std::string wanted;
    if (!fileName.empty()) {
        std::error_code error;
        wanted = std::filesystem::absolute(linkTarget(fileName), error).lexically_normal().string();
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    std::vector<std::string> notes;
    const std::string suffix = SavingNoteSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            notes.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    std::sort(notes.begin(), notes.end());
    for (const std::string& notePath : notes) {
        const int fd = ::open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A save still running holds its note.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        ::close(fd);
        const std::optional<std::string> note = fileBytes(notePath);
        if (!note)
            continue;
        TUnfinishedSave save;
        save.FileName = noteValue(*note, "file");
        save.Copy = noteValue(*note, "copy");
        save.Note = notePath;
        if (save.FileName.empty() ||
            save.Copy != notePath.substr(0, notePath.size() - suffix.size()))
            continue;
        if (!wanted.empty() && save.FileName != wanted)
            continue;
        const std::optional<std::string> now = fileBytes(save.FileName);
        const std::optional<std::string> old = fileBytes(save.Copy);
        if (!old) {
            // Nothing left to put back.
            ::unlink(notePath.c_str());
            continue;
        }
        if (now) {
            char hash[32];
            std::snprintf(hash, sizeof hash, "%016llx",
                          static_cast<unsigned long long>(fingerprint(*now)));
            const bool finished = noteValue(*note, "new-size") == std::to_string(now->size()) &&
                                  noteValue(*note, "new-hash") == hash;
            // The save ended after all, or never touched the file: nothing is mixed.
            if (finished || *now == *old) {
                forgetSave(save);
                continue;
            }
        }
        found.push_back(save);
    }
    return found;
}

void RestoreUnfinishedSave(const TUnfinishedSave& save)
{
    const std::optional<std::string> old = fileBytes(save.Copy);
    if (!old)
        throw EVTNError("Unable to read " + save.Copy);
    WriteFileAtomically(save.FileName, *old);
    forgetSave(save);
}

void ForgetUnfinishedSave(const TUnfinishedSave& save)
{
    forgetSave(save);
}

std::string UnfinishedSaveText(const TUnfinishedSave& save)
{
    return "the save of this file did not finish: it may hold a mix of the new text and the old; "
           "its earlier content is kept in " +
           save.Copy + " (cp \"" + save.Copy + "\" \"" + save.FileName + "\" puts it back)";
}
