/*
 * Decides where the program reads its shipped data and keeps the user's files, and makes folders
 * and the preview pictures link as needed. Every decision goes through a TLocationProbe, so
 * DecideFileLocations and UserFilePath can run against a fake file system, while SystemProbe
 * supplies stat, access and getenv for the real one. The public helpers call FileLocations afresh
 * on each call and pass its result to UserFilePath; makeFolderFor then creates the user data
 * folder only when the chosen file lies in it. Folder strings carry a trailing '/' throughout, so
 * file names are appended by plain concatenation.
 */
#include "FileLocations.h"

#include "AppFiles.h"
#include "VTNErrors.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The installed data folder as seen from the installed programs' folder; the build sets it
// from its install layout, so a moved prefix (an unpacked package, say) still finds its data.
#ifndef WYR_DATA_FROM_BIN
#define WYR_DATA_FROM_BIN "../share/wyrbuilder"
#endif

namespace {

std::string withSlash(std::string dir)
{
    // Example: "/opt/app" becomes "/opt/app/", and "" becomes "/".
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string homeFolder(const TLocationProbe& probe)
{
    // HOME comes first, then the password database; "/" is the fallback, so callers always get a
    // non-empty folder.
    std::string home = probe.Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return home.empty() ? std::string("/") : home;
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string baseFolder(const TLocationProbe& probe, const char* variable, const char* underHome)
{
    const std::string value = probe.Env(variable);
    // Relative values are ignored: XDG_DATA_HOME="data" gives ~/.local/share/ instead.
    if (!value.empty() && value.front() == '/')
        return withSlash(value);
    return withSlash(homeFolder(probe)) + underHome;
}

std::string makeFolderFor(const std::string& dir, const std::string& fileName)
{
    std::error_code error;
    // create_directories reports failure through error instead of throwing. Success is judged by
    // is_directory afterwards, so an existing folder passes, and a path that is a file fails with
    // ENOTDIR when no error code was set.
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir))
        throw EVTNError(UnableToWriteMessage(fileName, error ? error.value() : ENOTDIR));
    return fileName;
}

} // namespace

TLocationProbe SystemProbe()
{
    TLocationProbe probe;
    probe.IsFile = [](const std::string& file) {
        struct stat st = {};
        // stat follows links, so a link to a regular file counts, while a folder of that name or a
        // broken link does not.
        return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    probe.CanWrite = [](const std::string& dir) { return ::access(dir.c_str(), W_OK) == 0; };
    probe.Env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return probe;
}

std::string UserDataFolder(const TLocationProbe& probe)
{
    return baseFolder(probe, "XDG_DATA_HOME", ".local/share/") + ProgramFolderName + "/";
}

std::string UserConfigFolder(const TLocationProbe& probe)
{
    return baseFolder(probe, "XDG_CONFIG_HOME", ".config/") + ProgramFolderName + "/";
}

TFileLocations DecideFileLocations(const std::string& programDir, const TLocationProbe& probe)
{
    const std::string program = withSlash(programDir);
    // Example: "/usr/bin" gives "/usr/bin/../share/wyrbuilder", normalised to
    // "/usr/share/wyrbuilder/".
    const std::string installed =
        withSlash(std::filesystem::path(program + WYR_DATA_FROM_BIN).lexically_normal().string());
    TFileLocations where;
    where.DataDir = program;
    // The copy beside the program wins; the installed folder is used only when the program folder
    // lacks the file and the installed one has it.
    if (!probe.IsFile(program + "wyrbuild.dat") && probe.IsFile(installed + "wyrbuild.dat"))
        where.DataDir = installed;
    where.Portable = where.DataDir == program && probe.CanWrite(program);
    if (where.Portable) {
        where.UserDataDir = program;
        where.UserConfigDir = program;
    } else {
        where.UserDataDir = UserDataFolder(probe);
        where.UserConfigDir = UserConfigFolder(probe);
    }
    return where;
}

TFileLocations FileLocations()
{
    return DecideFileLocations(ApplicationDir(), SystemProbe());
}

std::string ReferenceFileName()
{
    return FileLocations().DataDir + "wyrbuild.dat";
}

std::string UserFilePath(const TFileLocations& where, const std::string& programDir,
                         const std::string& name, bool forWriting, const TLocationProbe& probe)
{
    const std::string program = withSlash(programDir);
    const std::string own = where.UserDataDir + name;
    // Portable and installed copies always use the user data folder; the beside-the-program lookup
    // applies only to a data folder that is the program's own but cannot be written.
    if (where.Portable || where.DataDir != program)
        return own;
    const std::string beside = program + name;
    if (!probe.IsFile(beside))
        return own;
    if (probe.CanWrite(beside))
        return beside;
    // Example: when the file beside the program exists but cannot be written, writing always goes
    // to the user's own copy, and reading uses it only once it exists.
    return forWriting || probe.IsFile(own) ? own : beside;
}

std::string UserDataFile(const std::string& name)
{
    return UserFilePath(FileLocations(), ApplicationDir(), name, false, SystemProbe());
}

std::string UserDataFileForWriting(const std::string& name)
{
    const TFileLocations where = FileLocations();
    const std::string file = UserFilePath(where, ApplicationDir(), name, true, SystemProbe());
    // A file chosen beside the program gets no folder made; only a path in UserDataDir has its
    // folder created.
    if (file != where.UserDataDir + name)
        return file;
    return makeFolderFor(where.UserDataDir, file);
}

std::string PreparePreviewPage()
{
    const TFileLocations where = FileLocations();
    const std::string page = makeFolderFor(where.UserDataDir, where.UserDataDir + "check.htm");
    // When the page sits in the data folder itself, its gifs/ is already beside it.
    if (where.UserDataDir == where.DataDir)
        return page;
    // The page names its pictures as gifs/...: link the installed ones beside it, replacing a
    // link left dangling by an older install, but never a folder the user put there himself.
    const std::filesystem::path link = where.UserDataDir + "gifs";
    const std::filesystem::path target = where.DataDir + "gifs";
    std::error_code error;
    const auto status = std::filesystem::symlink_status(link, error);
    if (std::filesystem::is_symlink(status)) {
        // The link is kept only when it names target exactly as spelled and resolves. A dangling
        // link or one pointing elsewhere is removed and made again.
        if (std::filesystem::read_symlink(link, error) == target &&
            std::filesystem::exists(link, error))
            return page;
        std::filesystem::remove(link, error);
    } else if (std::filesystem::exists(status)) {
        return page;
    }
    // A page without its pictures is still a page: a failed link is not an error.
    std::filesystem::create_directory_symlink(target, link, error);
    return page;
}
