#include "AppFiles.h"
#include "Settings.h"

#include "TestSupport.h"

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
