#include "AppFiles.h"
#include "FileLocations.h"

#include "TestSupport.h"

#include <map>
#include <set>

namespace {

struct TLocationCase
{
    const char* Name;
    std::set<std::string> Files;
    std::set<std::string> Writable;
    std::map<std::string, std::string> Env;
    TFileLocations Expected;
};

TLocationProbe fakeProbe(const TLocationCase& c)
{
    TLocationProbe probe;
    probe.IsFile = [&c](const std::string& f) { return c.Files.count(f) > 0; };
    probe.CanWrite = [&c](const std::string& d) { return c.Writable.count(d) > 0; };
    probe.Env = [&c](const char* name) {
        const auto at = c.Env.find(name);
        return at == c.Env.end() ? std::string() : at->second;
    };
    return probe;
}

const std::map<std::string, std::string> Home = {{"HOME", "/home/ann"}};
const std::string UserData = "/home/ann/.local/share/wyrbuilder/";
const std::string UserConfig = "/home/ann/.config/wyrbuilder/";

class FileLocationsTest : public ::testing::TestWithParam<TLocationCase>
{
};

TEST_P(FileLocationsTest, Decides)
{
    const TLocationCase& c = GetParam();
    const TFileLocations got = DecideFileLocations("/opt/w/bin/", fakeProbe(c));
    EXPECT_EQ(got.DataDir, c.Expected.DataDir);
    EXPECT_EQ(got.Portable, c.Expected.Portable);
    EXPECT_EQ(got.UserDataDir, c.Expected.UserDataDir);
    EXPECT_EQ(got.UserConfigDir, c.Expected.UserConfigDir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLocationsTest,
    ::testing::Values(
        // A portable copy, the build folder included: everything beside the program.
        TLocationCase{"Portable",
                      {"/opt/w/bin/wyrbuild.dat"},
                      {"/opt/w/bin/"},
                      Home,
                      {"/opt/w/bin/", true, "/opt/w/bin/", "/opt/w/bin/"}},
        // Beside the program wins over an installed data folder next to it.
        TLocationCase{"PortableBesideAnInstall",
                      {"/opt/w/bin/wyrbuild.dat", "/opt/w/share/wyrbuilder/wyrbuild.dat"},
                      {"/opt/w/bin/"},
                      Home,
                      {"/opt/w/bin/", true, "/opt/w/bin/", "/opt/w/bin/"}},
        // A copy on a read-only medium: its own data, the user's files in his folders.
        TLocationCase{"ReadOnlyCopy",
                      {"/opt/w/bin/wyrbuild.dat"},
                      {},
                      Home,
                      {"/opt/w/bin/", false, UserData, UserConfig}},
        // Installed: bin/ never holds the data, so even a writable bin/ (root) is installed.
        TLocationCase{"Installed",
                      {"/opt/w/share/wyrbuilder/wyrbuild.dat"},
                      {"/opt/w/bin/"},
                      Home,
                      {"/opt/w/share/wyrbuilder/", false, UserData, UserConfig}},
        TLocationCase{
            "InstalledWithXdgFolders",
            {"/opt/w/share/wyrbuilder/wyrbuild.dat"},
            {},
            {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_CONFIG_HOME", "/x/conf/"}},
            {"/opt/w/share/wyrbuilder/", false, "/x/data/wyrbuilder/", "/x/conf/wyrbuilder/"}},
        // Relative values are not valid base folders: the defaults apply.
        TLocationCase{
            "RelativeXdgFoldersIgnored",
            {"/opt/w/share/wyrbuilder/wyrbuild.dat"},
            {},
            {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./conf"}},
            {"/opt/w/share/wyrbuilder/", false, UserData, UserConfig}},
        // Nothing anywhere: the data is looked for (and reported missing) beside the program.
        TLocationCase{"NoDataAnywhere",
                      {},
                      {"/opt/w/bin/"},
                      Home,
                      {"/opt/w/bin/", true, "/opt/w/bin/", "/opt/w/bin/"}},
        TLocationCase{
            "NoDataInAReadOnlyFolder", {}, {}, Home, {"/opt/w/bin/", false, UserData, UserConfig}}),
    [](const ::testing::TestParamInfo<TLocationCase>& info) { return info.param.Name; });

// A copy on a read-only folder that still holds the user's files beside it, as an earlier
// portable use left them: they are read and written there while they can be written.
TEST(UserFilePathTest, ReadOnlyCopyKeepsTheFilesBesideIt)
{
    const std::string bin = "/media/cd/w/";
    const TFileLocations readOnly{bin, false, UserData, UserConfig};
    struct Row
    {
        const char* Name;
        std::set<std::string> Files, Writable;
        std::string Read, Written;
    };
    const std::string beside = bin + "uploader.dat";
    const std::string own = UserData + "uploader.dat";
    const Row rows[] = {
        {"writable beside", {beside, own}, {beside}, beside, beside},
        {"read-only beside, none of the user's", {beside}, {}, beside, own},
        {"read-only beside, the user's own copy", {beside, own}, {}, own, own},
        {"none beside", {own}, {bin}, own, own},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        TLocationCase c{r.Name, r.Files, r.Writable, Home, {}};
        EXPECT_EQ(UserFilePath(readOnly, bin, "uploader.dat", false, fakeProbe(c)), r.Read);
        EXPECT_EQ(UserFilePath(readOnly, bin, "uploader.dat", true, fakeProbe(c)), r.Written);
    }
    // A portable copy and an installed one are not affected.
    TLocationCase c{"installed", {"/usr/bin/uploader.dat"}, {"/usr/bin/uploader.dat"}, Home, {}};
    const TFileLocations installed{"/usr/share/wyrbuilder/", false, UserData, UserConfig};
    EXPECT_EQ(UserFilePath(installed, "/usr/bin/", "uploader.dat", true, fakeProbe(c)), own);
}

class PreviewFolderTest : public TempDirTest
{
};

// The running test is a portable copy (its folder holds the reference data): the page and its
// pictures stay beside the program, as they always were.
TEST_F(PreviewFolderTest, PortableCopyKeepsEverythingBesideTheProgram)
{
    const TFileLocations where = FileLocations();
    ASSERT_TRUE(where.Portable);
    EXPECT_EQ(where.DataDir, ApplicationDir());
    EXPECT_EQ(where.UserDataDir, ApplicationDir());
    EXPECT_EQ(where.UserConfigDir, ApplicationDir());
    EXPECT_EQ(PreparePreviewPage(), ApplicationDir() + "check.htm");
    EXPECT_FALSE(std::filesystem::exists(ApplicationDir() + "gifs"));
}

} // namespace
