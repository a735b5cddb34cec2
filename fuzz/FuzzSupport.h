#pragma once
// Shared by the fuzz targets: the readers take file names, so each input is written to a file of
// a private temporary folder first; an invariant that does not hold aborts, which both libFuzzer
// and the corpus replay report as a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant does not hold: %s\n", __FILE__, __LINE__,       \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The folder of this process's files, with its trailing separator; removed at exit.
inline const std::string& FuzzFolder()
{
    static const std::string folder = [] {
        // Every run writes and reads files: a folder in memory keeps the disk out of the loop.
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        if (!tmp && ::access("/dev/shm", W_OK | X_OK) == 0)
            base = "/dev/shm";
        std::string pattern = base + "/wyrfuzz.XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(removeAtExit, error);
        });
        return pattern + "/";
    }();
    return folder;
}

inline std::string FuzzFile(const std::string& name)
{
    return FuzzFolder() + name;
}

inline std::string WriteFuzzFile(const std::string& name, const std::uint8_t* data,
                                 std::size_t size)
{
    const std::string path = FuzzFile(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    FUZZ_CHECK(out.good());
    return path;
}

inline void RemoveFuzzFile(const std::string& name)
{
    std::error_code error;
    std::filesystem::remove(FuzzFile(name), error);
}
