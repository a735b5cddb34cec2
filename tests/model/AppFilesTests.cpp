#include "AppFiles.h"
#include "FileLocations.h"
#include "Settings.h"

#include "TestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

class AppFilesTest : public TempDirTest
{
};

TEST_F(AppFilesTest, ApplicationDirIsTheProgramsFolder)
{
    const std::string appDir = ApplicationDir();
    ASSERT_FALSE(appDir.empty());
    EXPECT_EQ(appDir.back(), '/');
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(appDir, exe.parent_path().string() + "/");
    EXPECT_TRUE(std::filesystem::exists(appDir + exe.filename().string()));
    EXPECT_EQ(ReferenceFileName(), appDir + "wyrbuild.dat");
    EXPECT_EQ(SettingsFileName(), appDir + "settings.ini");
}

// A program installed deep in a tree still finds its folder.
TEST_F(AppFilesTest, ApplicationDirOfADeepProgram)
{
    std::string deep = dir();
    while (deep.size() < 400)
        deep += "/a_rather_long_folder_name";
    std::filesystem::create_directories(deep);
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::filesystem::copy_file(exe, deep + "/copy");
    const std::string out = deep + "/out.txt";
    const std::string command = "'" + deep + "/copy' --gtest_filter=AppFilesTest." +
                                "ApplicationDirIsTheProgramsFolder > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(out);
}

TEST_F(AppFilesTest, EraseFileSaysNothing)
{
    writeFile(path("a.txt"), "x");
    EraseFile(path("a.txt"));
    EXPECT_FALSE(std::filesystem::exists(path("a.txt")));
    EXPECT_NO_THROW(EraseFile(path("a.txt")));
    EXPECT_NO_THROW(EraseFile(path("missing/b.txt")));
    std::filesystem::create_directory(path("folder"));
    EraseFile(path("folder"));
    EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
}

TEST_F(AppFilesTest, WriteFileAtomicallyKeepsModeOfReplacedFile)
{
    writeFile(path("a.txt"), "old");
    std::filesystem::permissions(path("a.txt"), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);
    WriteFileAtomically(path("a.txt"), "new");
    EXPECT_EQ(readFile(path("a.txt")), "new");
    EXPECT_EQ(std::filesystem::status(path("a.txt")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Root saving a file of another user leaves it that user's.
TEST_F(AppFilesTest, WriteFileAtomicallyKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user to test this";
    writeFile(path("a.txt"), "old");
    ASSERT_EQ(::chown(path("a.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path("a.txt").c_str(), 0640), 0);
    WriteFileAtomically(path("a.txt"), "new");
    struct stat st = {};
    ASSERT_EQ(::stat(path("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path("a.txt")), "new");
}

// The replaced file's extended attributes go to the new file.
TEST_F(AppFilesTest, WriteFileAtomicallyKeepsExtendedAttributes)
{
    writeFile(path("a.txt"), "old");
    if (::setxattr(path("a.txt").c_str(), "user.origin", "camera", 6, 0) != 0)
        GTEST_SKIP() << "the file system takes no extended attributes";
    WriteFileAtomically(path("a.txt"), "new");
    char value[16] = {};
    EXPECT_EQ(::getxattr(path("a.txt").c_str(), "user.origin", value, sizeof value), 6);
    EXPECT_EQ(std::string(value), "camera");
    EXPECT_EQ(readFile(path("a.txt")), "new");
}

// A save through a symbolic link replaces the file the links lead to; the links stay links.
TEST_F(AppFilesTest, WriteFileAtomicallyFollowsSymbolicLinks)
{
    namespace fs = std::filesystem;
    fs::create_directories(path("real"));
    writeFile(path("real/file.wyr"), "old");
    fs::create_symlink("real/file.wyr", path("link.wyr"));
    fs::create_symlink(path("link.wyr"), path("chain.wyr"));
    fs::create_symlink("missing.wyr", path("real/dangling.wyr"));
    WriteFileAtomically(path("link.wyr"), "new");
    EXPECT_EQ(readFile(path("real/file.wyr")), "new");
    WriteFileAtomically(path("chain.wyr"), "newer");
    EXPECT_EQ(readFile(path("real/file.wyr")), "newer");
    WriteFileAtomically(path("real/dangling.wyr"), "made");
    EXPECT_EQ(readFile(path("real/missing.wyr")), "made");
    for (const char* link : {"link.wyr", "chain.wyr", "real/dangling.wyr"})
        EXPECT_TRUE(fs::is_symlink(path(link))) << link;
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"chain.wyr", "link.wyr", "real"}));
    EXPECT_EQ(filesIn(path("real")),
              (std::vector<std::string>{"dangling.wyr", "file.wyr", "missing.wyr"}));

    fs::create_symlink("loop2", path("loop1"));
    fs::create_symlink("loop1", path("loop2"));
    EXPECT_THROW(WriteFileAtomically(path("loop1"), "x"), EVTNError);
    EXPECT_TRUE(fs::is_symlink(path("loop1")));
}

// A pipe or a device is written into; putting a regular file in its place would break it.
TEST_F(AppFilesTest, WriteFileAtomicallyWritesIntoWhatIsNoRegularFile)
{
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::alarm(10); // a pipe replaced by a file would leave this reader waiting
        const std::string got = readFile(path("pipe"));
        ::_exit(got == "through the pipe" ? 0 : 1);
    }
    WriteFileAtomically(path("pipe"), "through the pipe");
    int status = -1;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got other bytes";
    EXPECT_TRUE(fs::is_fifo(path("pipe")));

    fs::create_symlink("/dev/null", path("null"));
    WriteFileAtomically(path("null"), "gone");
    EXPECT_TRUE(fs::is_symlink(path("null")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"null", "pipe"}));
}

// A pipe that no program reads is refused at once, never waited on.
TEST_F(AppFilesTest, PipeWithoutReaderIsRefused)
{
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    try {
        WriteFileAtomically(path("pipe"), "nobody listens");
        FAIL() << "written";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + path("pipe") + ": no program is reading from it");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(path("pipe")));
}

// Names of up to 255 bytes save through the temporary file and its rename: the temporary's name
// is short whatever the target's.
TEST_F(AppFilesTest, LongNamesSaveThroughTheTemporary)
{
    const std::string name = std::string(246, 'n') + ".wyr"; // 250 bytes
    WriteFileAtomically(path(name), "first");
    EXPECT_EQ(readFile(path(name)), "first");
    struct stat before = {};
    ASSERT_EQ(::stat(path(name).c_str(), &before), 0);
    WriteFileAtomically(path(name), "second");
    struct stat after = {};
    ASSERT_EQ(::stat(path(name).c_str(), &after), 0);
    EXPECT_EQ(readFile(path(name)), "second");
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place, not replaced";
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{name});
}

// A file whose folder takes no temporary is written in place: a copy of its old bytes is kept in
// the state folder while it is written and removed once the new bytes are on the disk; when the
// new size cannot be had (here a file size limit, as a full disk) the file is left as it was.
TEST_F(AppFilesTest, SaveInPlaceKeepsTheOldBytesUntilDone)
{
    namespace fs = std::filesystem;
    fs::create_directories(path("ro"));
    fs::create_directories(path("state"));
    writeFile(path("ro/t.wyr"), "old bytes");
    ASSERT_EQ(::chmod(path("ro/t.wyr").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(path("ro").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(path("state").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
    ::setenv("XDG_STATE_HOME", path("state").c_str(), 1);
    const std::string file = path("ro/t.wyr");
    // 1: refused before any byte is touched; 2: another error; 0: written.
    const int tooLarge = runUnprivileged([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{50000, 50000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(file, std::string(100000, 'n'));
        } catch (const EVTNError& e) {
            return std::string(e.what()).find("; the file was left as it was") != std::string::npos
                       ? 1
                       : 2;
        }
        return 0;
    });
    EXPECT_EQ(tooLarge, 1);
    EXPECT_EQ(readFile(file), "old bytes");
    const int written = runUnprivileged([&] {
        try {
            WriteFileAtomically(file, "the new and longer bytes");
        } catch (const EVTNError&) {
            return 2;
        }
        return 0;
    });
    ::unsetenv("XDG_STATE_HOME");
    ::chmod(path("ro").c_str(), 0755);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(readFile(file), "the new and longer bytes");
    EXPECT_EQ(filesIn(path("ro")), std::vector<std::string>{"t.wyr"});
    EXPECT_EQ(filesIn(path("state/wyrbuilder")), std::vector<std::string>{});
}

// A save killed part-way leaves its temporary file; the next save of the same file removes it,
// and nothing else: not another file's, not one of another name, not one a save still holds.
TEST_F(AppFilesTest, NextSaveRemovesTheTemporaryOfAKilledSave)
{
    writeFile(path("t.wyr"), "old");
    const std::vector<std::string> kept = {".t.wyr.saving-",        ".t.wyr.saving-abc12",
                                           ".t.wyr.saving-abc1234", ".u.wyr.saving-abc123",
                                           "t.wyr.saving-abc123",   ".t.wyr.abc123",
                                           ".t.wyr.saving-abc_23"};
    for (const std::string& name : kept)
        writeFile(path(name), "other");
    writeFile(path(".t.wyr.saving-Ab9XyZ"), std::string(100000, 's')); // left by a killed save
    writeFile(path(".t.wyr.saving-held01"), "a save going on");
    const int held = ::open(path(".t.wyr.saving-held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::filesystem::create_directory(path(".t.wyr.saving-folder"));

    WriteFileAtomically(path("t.wyr"), "new");
    ::close(held);

    EXPECT_EQ(readFile(path("t.wyr")), "new");
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".t.wyr.saving-folder", ".t.wyr.saving-held01", "t.wyr"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(dir()), expected);
}

// A file made in pieces reaches the disk whole, or not at all when making it fails midway.
TEST_F(AppFilesTest, WriteFileAtomicallyInPieces)
{
    writeFile(path("t.dat"), "old");
    WriteFileAtomically(path("t.dat"), [](TByteSink& sink) {
        for (char c = 'a'; c <= 'c'; ++c)
            sink.Write(std::string(100000, c));
    });
    EXPECT_EQ(readFile(path("t.dat")),
              std::string(100000, 'a') + std::string(100000, 'b') + std::string(100000, 'c'));

    writeFile(path("t.dat"), "old");
    EXPECT_THROW(WriteFileAtomically(path("t.dat"),
                                     [](TByteSink& sink) {
                                         sink.Write(std::string(100000, 'x'));
                                         throw std::bad_alloc();
                                     }),
                 std::bad_alloc);
    EXPECT_EQ(readFile(path("t.dat")), "old");
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"t.dat"});
}

TEST_F(AppFilesTest, SettingsDefaultsFollowTheSiteHome)
{
    const TWyrSettings builtIn = LoadSettings(path("missing.ini"));
    EXPECT_EQ(builtIn.SiteHomeUrl, "http://www.vantorin.example/");
    EXPECT_EQ(builtIn.DownloadBaseUrl, "http://www.vantorin.example/ftp/");
    EXPECT_EQ(builtIn.DatabaseArchiveUrl, "http://www.vantorin.example/ftp/resource/vtn_db.zip");

    writeFile(path("settings.ini"), crlf({"[settings]", "SiteHomeUrl=https://mirror.example/"}));
    const TWyrSettings mirror = LoadSettings(path("settings.ini"));
    EXPECT_EQ(mirror.SiteHomeUrl, "https://mirror.example/");
    EXPECT_EQ(mirror.DownloadBaseUrl, "https://mirror.example/ftp/");
    EXPECT_EQ(mirror.DatabaseArchiveUrl, "https://mirror.example/ftp/resource/vtn_db.zip");

    writeFile(path("settings.ini"), crlf({"[Settings]", "DownloadBaseUrl=http://files.example/",
                                          "DatabaseArchiveUrl=http://files.example/db.zip"}));
    const TWyrSettings split = LoadSettings(path("settings.ini"));
    EXPECT_EQ(split.SiteHomeUrl, "http://www.vantorin.example/");
    EXPECT_EQ(split.DownloadBaseUrl, "http://files.example/");
    EXPECT_EQ(split.DatabaseArchiveUrl, "http://files.example/db.zip");
}

TEST_F(AppFilesTest, SettingsBesideTheProgram)
{
    EXPECT_EQ(LoadSettings().SiteHomeUrl, LoadSettings(SettingsFileName()).SiteHomeUrl);
}

} // namespace
