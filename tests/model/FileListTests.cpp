/*
 * Tests for the platform and group lists, which read numbered entries (a count key, then keys 1 to
 * count) from an INI section, a site table or the shipped reference file. Each test writes its INI
 * text into the temporary folder through fixture, loads a list from it, then compares names, IDs
 * and directories, flattened by names. Errors are EVTNError texts that end in CR LF, "File: " and
 * the file's path. Entries loaded before a bad one stay in the list. A zero or missing platform
 * count aborts with EVTNAbort instead of raising an error.
 */
#include "AppFiles.h"
#include "FileLists.h"
#include "FileLocations.h"
#include "IniFile.h"

#include "TestSupport.h"

namespace {

// Gives the tests one file path, so each fixture call overwrites the contents the previous call
// wrote.
class FileListTest : public TempDirTest
{
protected:
    // crlf joins the lines with CR LF, the same line ends the shipped reference file is checked
    // for below.
    TIniFile fixture(const std::vector<std::string>& lines)
    {
        writeFile(path("wyrbuild.dat"), crlf(lines));
        return TIniFile(path("wyrbuild.dat"));
    }
    // The path that error messages name after "File: ", used to build the expected texts.
    std::string file() const { return path("wyrbuild.dat"); }
};

// Works for either list type, since it needs only Count() and Items(i).Name. The loop is bounded
// by Count(), so it never reaches the out-of-bounds error tested in ItemsOutOfBounds.
template <typename List> std::vector<std::string> names(const List& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(list.Items(i).Name);
    return result;
}

// The count "0x3" is accepted as 3, and the section is found as "[platform]" and later as
// "[Platform]". Entries from an INI file carry ID -1. The second load adds its one entry to the
// three already there, which gives 4.
TEST_F(FileListTest, PlatformsLoadInOrderWithoutID)
{
    TVTNFilePlatformList list;
    list.LoadFromIni(fixture({"[platform]", "COUNT=0x3", "1=Windows 95", "2=NT", "3=Linux"}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"Windows 95", "NT", "Linux"}));
    EXPECT_EQ(list.Items(0).ID, -1);
    list.LoadFromIni(fixture({"[Platform]", "count=1", "1=DOS"}));
    EXPECT_EQ(list.Count(), 4); // loading appends
}

// One platform section to load, with the error text and the names expected to remain afterwards.
struct EntryErrorCase
{
    const char* name;
    std::vector<std::string> entries; // numbered values; "<none>" leaves the key out
    int count;
    std::string message; // with %F for the file's path, empty for no error
    // Names in the list after the load, including every entry read before the one that failed.
    std::vector<std::string> loaded;
};

class PlatformErrorTest : public FileListTest, public ::testing::WithParamInterface<EntryErrorCase>
{
};

TEST_P(PlatformErrorTest, ChecksEveryEntry)
{
    const EntryErrorCase& c = GetParam();
    std::vector<std::string> lines{"[Platform]", "count=" + std::to_string(c.count)};
    for (std::size_t i = 0; i < c.entries.size(); ++i)
        if (c.entries[i] != "<none>")
            lines.push_back(std::to_string(i + 1) + "=" + c.entries[i]);
    TVTNFilePlatformList list;
    std::string message;
    try {
        list.LoadFromIni(fixture(lines));
    } catch (const EVTNError& e) {
        message = e.what();
    }
    std::string expected = c.message;
    // Only the first "%F" is replaced, and each expected message holds at most one.
    if (auto at = expected.find("%F"); at != std::string::npos)
        expected.replace(at, 2, file());
    EXPECT_EQ(message, expected);
    EXPECT_EQ(names(list), c.loaded);
}

// Parts of the message are separated by CR LF, and the number after "Line : " is the key of the
// entry that failed.
const char* const lineError = "Invalid entry in section [Platform]\r\nLine : ";

// Two characters are accepted and one is refused. A leading '!' is refused. A count past the last
// key fails at the first missing number after the earlier entries have loaded, and so does a gap
// in the keys. A negative count loads nothing and raises no error. A huge count is refused before
// any entry is read, so nothing loads.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlatformErrorTest,
    ::testing::Values(
        EntryErrorCase{"TwoCharactersValid", {"NT", "OS"}, 2, "", {"NT", "OS"}},
        EntryErrorCase{
            "OneCharacter", {"NT", "X", "OS"}, 3, std::string(lineError) + "2\r\nFile: %F", {"NT"}},
        EntryErrorCase{
            "Exclamation", {"!Windows"}, 1, std::string(lineError) + "1\r\nFile: %F", {}},
        EntryErrorCase{"CountBeyondKeys",
                       {"NT", "OS"},
                       3,
                       std::string(lineError) + "3\r\nFile: %F",
                       {"NT", "OS"}},
        EntryErrorCase{"MissingKeyInside",
                       {"NT", "<none>", "OS"},
                       3,
                       std::string(lineError) + "2\r\nFile: %F",
                       {"NT"}},
        EntryErrorCase{"NegativeCount", {"NT"}, -1, "", {}},
        EntryErrorCase{"AbsurdCount",
                       {"NT"},
                       2000000000,
                       "Invalid count in section [Platform]\r\nFile: %F",
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A count of 0, an unreadable count and a missing section all abort, and nothing is loaded, even
// though key 1 exists.
TEST_F(FileListTest, ZeroOrMissingPlatformCountAborts)
{
    for (const auto& lines : {std::vector<std::string>{"[Platform]", "count=0", "1=NT"},
                              std::vector<std::string>{"[Platform]", "count=none", "1=NT"},
                              std::vector<std::string>{"[Other]"}}) {
        TVTNFilePlatformList list;
        EXPECT_THROW(list.LoadFromIni(fixture(lines)), EVTNAbort);
        EXPECT_EQ(list.Count(), 0);
    }
}

// Names are kept as written, including a second spelling of the component group. Each directory
// comes from the section named after its group, and surrounding double quotes are removed. A
// component group in any letter case gets an empty directory without its section being read.
// Entries loaded from an INI file carry ID -1.
TEST_F(FileListTest, GroupsLoadWithDirectories)
{
    TVTNFileGroupList list;
    list.LoadFromIni(fixture({"[VTN File Group]", "count=4", "1=Component/Code", "2=Tools",
                              "3=component/code", "4=Docs", "[Tools]", "Directory=tools", "[Docs]",
                              "Directory=\"docs\"", "[component/code]", "Directory=never read"}));
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"Component/Code", "Tools", "component/code", "Docs"}));
    EXPECT_EQ(list.Items(0).Directory, "");
    EXPECT_EQ(list.Items(1).Directory, "tools");
    EXPECT_EQ(list.Items(2).Directory, ""); // the letter case of the component group is ignored
    EXPECT_EQ(list.Items(3).Directory, "docs");
    EXPECT_EQ(list.Items(3).ID, -1);
}

// Unlike the platform list, the group list treats a zero, negative or unreadable count as empty
// and raises no error.
TEST_F(FileListTest, GroupCountsWithoutEntriesGiveNothing)
{
    for (const char* count : {"count=0", "count=-5", "count=x"}) {
        TVTNFileGroupList list;
        EXPECT_NO_THROW(list.LoadFromIni(fixture({"[VTN File Group]", count, "1=Tools"})));
        EXPECT_EQ(list.Count(), 0) << count;
    }
}

// The message is given without its file suffix, because the test appends CR LF, "File: " and the
// path.
struct GroupErrorCase
{
    const char* name;
    std::vector<std::string> file;
    std::string message;
    std::vector<std::string> loaded;
};

class GroupErrorTest : public FileListTest, public ::testing::WithParamInterface<GroupErrorCase>
{
};

// FAIL returns from the test when nothing is thrown. The names check then shows how far the load
// got before the error.
TEST_P(GroupErrorTest, RaisesNamedError)
{
    TVTNFileGroupList list;
    try {
        list.LoadFromIni(fixture(GetParam().file));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message + "\r\nFile: " + file());
    }
    EXPECT_EQ(names(list), GetParam().loaded);
}

// A group with no section of its own fails once the component group, which needs no directory, has
// loaded. A directory of one character or one that starts with '!' is refused like a bad entry
// name. The load error reads "directory of", while DirectoryOf says "directory for group".
INSTANTIATE_TEST_SUITE_P(
    Files, GroupErrorTest,
    ::testing::Values(
        GroupErrorCase{"ShortName",
                       {"[VTN File Group]", "count=2", "1=Component/Code", "2=T"},
                       "Invalid entry in section [VTN File Group]\r\nLine : 2",
                       {"Component/Code"}},
        GroupErrorCase{"MissingDirectory",
                       {"[VTN File Group]", "count=2", "1=Component/Code", "2=Tools"},
                       "Couldn't locate directory of Tools",
                       {"Component/Code"}},
        GroupErrorCase{"ShortDirectory",
                       {"[VTN File Group]", "count=1", "1=Tools", "[Tools]", "Directory=t"},
                       "Couldn't locate directory of Tools",
                       {}},
        GroupErrorCase{"ExclamationDirectory",
                       {"[VTN File Group]", "count=1", "1=Tools", "[Tools]", "Directory=!tools"},
                       "Couldn't locate directory of Tools",
                       {}},
        GroupErrorCase{"AbsurdCount",
                       {"[VTN File Group]", "count=2000000000"},
                       "Invalid count in section [VTN File Group]",
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The look-up is exact: a name in other letter case, an empty name and an unknown name each throw,
// with the name inside double quotes.
TEST_F(FileListTest, DirectoryOfIsExactAndTakesTheFirst)
{
    TVTNFileGroupList list;
    list.LoadFromIni(fixture({"[VTN File Group]", "count=3", "1=Tools", "2=Tools", "3=Docs",
                              "[Tools]", "Directory=tools", "[Docs]", "Directory=docs"}));
    EXPECT_EQ(list.DirectoryOf("Docs"), "docs");
    EXPECT_EQ(list.DirectoryOf("Tools"), "tools");
    for (const std::string name : {"tools", "", "Other"}) {
        try {
            list.DirectoryOf(name);
            ADD_FAILURE() << name;
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Couldn't locate directory for group: \"" + name + "\"");
        }
    }
}

// On an empty list both -1 and 0 are out of range, and both list types give the same text.
TEST_F(FileListTest, ItemsOutOfBounds)
{
    TVTNFilePlatformList platforms;
    TVTNFileGroupList groups;
    for (int index : {-1, 0}) {
        try {
            platforms.Items(index);
            ADD_FAILURE();
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds");
        }
        try {
            groups.Items(index);
            ADD_FAILURE();
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds");
        }
    }
}

// Rows come out ordered by the table's ID field rather than in the order they were added, so ID 1
// comes first even though it was added second. IDs are taken from the table. Group rows are not
// checked: a one-letter name and a "!" directory are accepted here, unlike when they come from an
// INI file.
TEST_F(FileListTest, ListsFromSiteTables)
{
    TFakeTable platforms("FILESPLT.DB", {"PlatformID", "PlatformName"}, "PlatformID");
    platforms.addRow({{"PlatformID", "3"}, {"PlatformName", "Linux"}});
    platforms.addRow({{"PlatformID", "1"}, {"PlatformName", "Windows 95"}});
    TVTNFilePlatformList platformList;
    platformList.LoadFromDataSet(platforms);
    EXPECT_EQ(names(platformList), (std::vector<std::string>{"Windows 95", "Linux"}));
    EXPECT_EQ(platformList.Items(1).ID, 3);

    TFakeTable groups("FILESGRP.DB", {"FileGrpID", "FileGrpName", "VTNDir"}, "FileGrpID");
    groups.addRow({{"FileGrpID", "1"}, {"FileGrpName", "Component/Code"}, {"VTNDir", ""}});
    groups.addRow({{"FileGrpID", "2"}, {"FileGrpName", "X"}, {"VTNDir", "!"}}); // no checks
    TVTNFileGroupList groupList;
    groupList.LoadFromDataSet(groups);
    EXPECT_EQ(names(groupList), (std::vector<std::string>{"Component/Code", "X"}));
    EXPECT_EQ(groupList.Items(1).Directory, "!");
    EXPECT_EQ(groupList.Items(1).ID, 2);
}

// The reference data file shipped with the program, beside this test.
TEST(ShippedReferenceFileTest, HoldsEveryReferenceSection)
{
    // Lower bounds only, so adding entries to the shipped file does not break the test.
    TVTNFilePlatformList platforms;
    platforms.LoadFromReferenceFile();
    EXPECT_GE(platforms.Count(), 8);

    TVTNFileGroupList groups;
    groups.LoadFromReferenceFile();
    EXPECT_GE(groups.Count(), 6);
    // The component group needs no directory, and Tools must resolve without throwing.
    EXPECT_EQ(groups.DirectoryOf("Component/Code"), "");
    EXPECT_NO_THROW(groups.DirectoryOf("Tools"));

    // Each group other than the component group must have a section of the same name that lists at
    // least one category.
    TIniFile ini(ReferenceFileName());
    for (int i = 0; i < groups.Count(); ++i) {
        if (groups.Items(i).Name == "Component/Code")
            continue;
        std::vector<std::string> categories;
        ReadIniLines(ini, groups.Items(i).Name, categories);
        EXPECT_FALSE(categories.empty()) << groups.Items(i).Name;
    }
    // The author sections must offer the entry that the sample record's second author uses.
    std::vector<std::string> authorCategories;
    ReadIniLines(ini, "Author Section", authorCategories);
    EXPECT_NE(
        std::find(authorCategories.begin(), authorCategories.end(), "_Do Not Create Author Page!"),
        authorCategories.end());

    // Each LF must follow a CR, so the shipped file uses CR LF line ends throughout. The check i >
    // 0 keeps an LF at byte 0 from reading before the start.
    const std::string bytes = readFile(ReferenceFileName());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line end at " << i;
        }
    }
}

} // namespace
