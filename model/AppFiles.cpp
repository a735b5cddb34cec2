#include "AppFiles.h"

#include "FileLocations.h"
#include "VTNErrors.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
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

std::string ReferenceFileName()
{
    return FileLocations().DataDir + "wyrbuild.dat";
}

namespace {

bool writeAll(int fd, const std::string& bytes)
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

mode_t newFileMode(const std::string& fileName)
{
    struct stat st = {};
    if (::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void WriteFileAtomically(const std::string& fileName, const std::string& bytes)
{
    std::filesystem::path target(fileName);
    std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                          target.filename().string() + ".XXXXXX";
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');

    int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        throw EVTNError("Unable to write to " + fileName);
    bool ok = ::fchmod(fd, newFileMode(fileName)) == 0;
    ok = ok && writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // rename() replaces the target in one step; it fails on a folder, leaving it alone.
    ok = ok && std::rename(tempName.data(), fileName.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.data());
        throw EVTNError("Unable to write to " + fileName);
    }
}
