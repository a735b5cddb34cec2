/*
 * Tests the compiler entry and the compiler list. Entries are loaded as id and name pairs from the
 * [Component/Code] section of a reference file or from a table, and looked up by index or id. Each
 * compiler's compatible flag and other-version text are kept in .wyr files, read from older .inf
 * files, and read from a files table record. The fixture writes a reference file from given values
 * and loads it, which most tests use to build their list. State in .wyr files is keyed by compiler
 * name, so loading refuses names that two compilers would share or that an INI key line cannot
 * hold.
 */
#include "AppFiles.h"
#include "Compilers.h"
#include "FileLocations.h"
#include "IniFile.h"

#include "TestSupport.h"

namespace {

class CompilerTest : public TempDirTest
{
protected:
    // A list from a reference file whose "Component/Code" section holds the given values.
    void load(TVTNCompilerList& list, const std::vector<std::string>& values)
    {
        // Writes count with the number of values, then lines numbered from 1, and loads the list
        // from that file. The file is always ref.dat, so each call replaces the one before.
        std::vector<std::string> lines{"[Component/Code]",
                                       "count=" + std::to_string(values.size())};
        for (std::size_t i = 0; i < values.size(); ++i)
            lines.push_back(std::to_string(i + 1) + "=" + values[i]);
        writeFile(path("ref.dat"), crlf(lines));
        TIniFile ini(path("ref.dat"));
        list.LoadFromIni(ini);
    }
    void loadLegacy(TVTNCompilerList& list)
    {
        // Eight entries with known ids. c30 comes before j10 and d50 comes last, which the
        // ReadFromInf tests rely on.
        load(list, {"d10,Delphi 1.0", "d20,Delphi 2.0", "d30,Delphi 3.0", "c10,C++Builder 1.0",
                    "d40,Delphi 4.0", "c30,C++Builder 3.0", "j10,JBuilder 1.0", "d50,Delphi 5.0"});
    }
};

TEST_F(CompilerTest, NewEntryIsNotCompatible)
{
    // A new entry holds the given name and id, is not compatible and has no other version; Clear
    // resets both state fields set through the setters.
    TVTNCompiler c("Delphi 3.0", "d30");
    EXPECT_EQ(c.Name, "Delphi 3.0");
    EXPECT_EQ(c.ID, "d30");
    EXPECT_FALSE(c.IsCompatible());
    EXPECT_EQ(c.GetOtherVersion(), "");
    c.SetCompatible(true);
    c.SetOtherVersion("elsewhere");
    c.Clear();
    EXPECT_FALSE(c.Compatible);
    EXPECT_EQ(c.OtherVersion, "");
}

TEST_F(CompilerTest, LoadSplitsAtFirstComma)
{
    TVTNCompilerList list;
    // Each value is split at its first comma only. Later commas stay in the name, a blank after
    // the comma is kept, a value without a comma becomes the name with an empty id, and a repeated
    // id is accepted.
    load(list, {"d30,Delphi 3.0", "x1,Name, with comma", "c10, Blank first", "NoComma", ",",
                "d30,Repeated id"});
    ASSERT_EQ(list.Count(), 6);
    const std::vector<std::pair<std::string, std::string>> expected{{"d30", "Delphi 3.0"},
                                                                    {"x1", "Name, with comma"},
                                                                    {"c10", " Blank first"},
                                                                    {"", "NoComma"},
                                                                    {"", ""},
                                                                    {"d30", "Repeated id"}};
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Items(i).ID, expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(list.Items(i).Name, expected[static_cast<std::size_t>(i)].second);
        EXPECT_NE(dynamic_cast<TVTNCompiler*>(&list.Items(i)), nullptr);
    }
}

TEST_F(CompilerTest, LoadCountRules)
{
    {
        TVTNCompilerList list;
        // load with no values writes count=0, which throws EVTNAbort and leaves the list empty.
        EXPECT_THROW(load(list, {}), EVTNAbort);
        EXPECT_EQ(list.Count(), 0);
    }
    {
        writeFile(path("neg.dat"), crlf({"[Component/Code]", "count=-1", "1=d10,Delphi 1.0"}));
        TVTNCompilerList list;
        // A negative count loads nothing and raises no error.
        list.LoadFromIni(TIniFile(path("neg.dat")));
        EXPECT_EQ(list.Count(), 0);
    }
    {
        writeFile(path("short.dat"), crlf({"[Component/Code]", "count=0x2", "1=d10,Delphi 1.0"}));
        TVTNCompilerList list;
        list.LoadFromIni(TIniFile(path("short.dat")));
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Items(1).Name, "");
    }
    {
        // An absurd count throws EVTNError naming the section and the file.
        writeFile(path("huge.dat"), crlf({"[Component/Code]", "count=2000000000"}));
        TVTNCompilerList list;
        try {
            list.LoadFromIni(TIniFile(path("huge.dat")));
            FAIL() << "no error";
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid count in section [Component/Code]\r\nFile: " + path("huge.dat"));
        }
    }
}

TEST_F(CompilerTest, ItemsAndFindByIDErrors)
{
    TVTNCompilerList list;
    loadLegacy(list);
    // FindByID returns the item itself, so its address equals that of Items(2).
    EXPECT_EQ(&list.FindByID("d30"), &list.Items(2));
    // -1 and Count are the nearest indexes outside the range on each side.
    for (int index : {-1, list.Count()}) {
        try {
            list.Items(index);
            ADD_FAILURE() << index;
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()), "VTN compilers: Index out of range");
        }
    }
    try {
        // Ids are compared with case: D30 is not found, and the message quotes the id that was
        // asked for.
        list.FindByID("D30");
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), "Undefined copiler ID : D30");
    }
}

TEST_F(CompilerTest, FirstCompatibleAndBaseCompiler)
{
    TVTNCompilerList list;
    loadLegacy(list);
    // With nothing compatible, FirstCompatibleID is empty and BaseCompilerIndex throws.
    EXPECT_EQ(list.FirstCompatibleID(), "");
    try {
        list.BaseCompilerIndex();
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to deduce base copiler");
    }
    // j10 is marked before d20, yet d20 is returned, so the first compatible entry in list order
    // wins; its index 1 is the base.
    list.FindByID("j10").SetCompatible(true);
    list.FindByID("d20").SetCompatible(true);
    EXPECT_EQ(list.FirstCompatibleID(), "d20");
    EXPECT_EQ(list.BaseCompilerIndex(), 1);
    list.FindByID("d20").SetOtherVersion("x");
    // ClearAll resets both the flag and the other version on every item.
    list.ClearAll();
    EXPECT_EQ(list.FirstCompatibleID(), "");
    EXPECT_EQ(list.Items(1).GetOtherVersion(), "");
}

// One .wyr case: the values under the compiler's name in each section, and the state expected.
struct WyrValueCase
{
    const char* name;
    std::string upload;   // value line in "VTN upload", or empty for no key
    std::string versions; // value line in "Versions available", or empty for no key
    bool compatible;
    std::string otherVersion;
};

class CompilerReadWyrTest : public TempDirTest, public ::testing::WithParamInterface<WyrValueCase>
{
};

TEST_P(CompilerReadWyrTest, ReadsStateByTheRules)
{
    const WyrValueCase& c = GetParam();
    std::vector<std::string> lines{"[VTN upload]"};
    if (!c.upload.empty())
        lines.push_back("Delphi 3.0=" + c.upload);
    lines.push_back("[Versions available]");
    if (!c.versions.empty())
        lines.push_back("Delphi 3.0=" + c.versions);
    writeFile(path("t.wyr"), crlf(lines));
    TVTNCompiler compiler("Delphi 3.0", "d30");
    // A stale other version set first shows whether ReadFromWyr replaces it, even with nothing.
    compiler.SetOtherVersion("stale");
    compiler.ReadFromWyr(TIniFile(path("t.wyr")));
    EXPECT_EQ(compiler.IsCompatible(), c.compatible);
    EXPECT_EQ(compiler.GetOtherVersion(), c.otherVersion);
}

// Y, Yes and Y with blanks around read as compatible, unlike the author's UpdateVTN, where Yes
// reads as false. Lowercase y, N, an empty quoted value and a missing key do not. The other
// version is taken from Versions available only when not compatible; otherwise, or when missing,
// it becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Values, CompilerReadWyrTest,
    ::testing::Values(WyrValueCase{"Y", "Y", "", true, ""},
                      WyrValueCase{"YesIsCompatible", "Yes", "", true, ""},
                      WyrValueCase{"CompatibleIgnoresVersion", "Y", "d3 elsewhere", true, ""},
                      WyrValueCase{"LowerY", "y", "v2", false, "v2"},
                      WyrValueCase{"N", "N", "/ftp/d30/x.zip", false, "/ftp/d30/x.zip"},
                      WyrValueCase{"EmptyValue", "\"\"", "", false, ""},
                      WyrValueCase{"Missing", "", "", false, ""},
                      WyrValueCase{"BlanksAroundY", "  Y  ", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One key per compiler name is written in list order into both sections: Y or N under VTN upload,
// and the other version, possibly empty, under Versions available, even for a compatible entry.
TEST_F(CompilerTest, WritesBothSectionsInListOrder)
{
    TVTNCompilerList list;
    load(list, {"d10,Delphi 1.0", "d30,Delphi 3.0", "c10,C++Builder 1.0"});
    list.Items(0).SetOtherVersion("old.zip");
    list.Items(1).SetCompatible(true);
    TIniFile ini(path("t.wyr"), TIniFile::StartEmpty);
    list.WriteAllToWyr(ini);
    EXPECT_EQ(ini.Text(), crlf({"[VTN upload]", "Delphi 1.0=N", "Delphi 3.0=Y", "C++Builder 1.0=N",
                                "", "[Versions available]", "Delphi 1.0=old.zip",
                                "Delphi 3.0=", "C++Builder 1.0="}));
}

TEST_F(CompilerTest, NameWithBlanksAroundReadsBackWhatWasWritten)
{
    TVTNCompilerList list;
    // Names keep their leading blank when loaded, yet writing and reading them back matches the
    // same keys.
    load(list, {"c10, Blank first", "d30, Delphi 3.0"});
    list.Items(0).SetCompatible(true);
    list.Items(1).SetOtherVersion("d3/x.zip");
    {
        TIniFile ini(path("t.wyr"), TIniFile::StartEmpty);
        list.WriteAllToWyr(ini);
        // UpdateFile puts the text on disk before the block ends and the file is read again.
        ini.UpdateFile();
    }
    TVTNCompilerList back;
    load(back, {"c10, Blank first", "d30, Delphi 3.0"});
    back.ReadAllFromWyr(TIniFile(path("t.wyr")));
    EXPECT_TRUE(back.Items(0).IsCompatible());
    EXPECT_FALSE(back.Items(1).IsCompatible());
    EXPECT_EQ(back.Items(1).GetOtherVersion(), "d3/x.zip");
}

TEST_F(CompilerTest, FileOfAnotherListReadsByName)
{
    writeFile(path("t.wyr"), crlf({"[VTN upload]", "Unknown=Y", "Delphi 1.0=Y",
                                   "[Versions available]", "Delphi 3.0=there"}));
    TVTNCompilerList list;
    loadLegacy(list);
    for (int i = 0; i < list.Count(); ++i)
        list.Items(i).SetCompatible(true);
    // Keys are matched by compiler name. An unknown name is ignored, and a listed name takes the
    // file's state. Compilers absent from the file lose the compatible flag set beforehand, as d50
    // shows.
    list.ReadAllFromWyr(TIniFile(path("t.wyr")));
    EXPECT_TRUE(list.FindByID("d10").IsCompatible());
    EXPECT_FALSE(list.FindByID("d30").IsCompatible());
    EXPECT_EQ(list.FindByID("d30").GetOtherVersion(), "there");
    EXPECT_FALSE(list.FindByID("d50").IsCompatible());
}

TEST_F(CompilerTest, ReadFromInfUsesLegacyKeys)
{
    writeFile(path("old.inf"),
              crlf({"[VTN upload]", "Delphi 3.0=Y", "Delphi 1.0=N", "JBuilder 1.0=Yes",
                    "Delphi 5.0=Y", "[Versions available]", "Delphi 1.0=d1 version.zip"}));
    TVTNCompilerList list;
    loadLegacy(list);
    list.FindByID("d50").SetOtherVersion("untouched");
    // ReadFromInf goes through fixed legacy names mapped to ids; Yes counts as compatible and
    // Versions available gives the other version. The line for d50's name is not read: its version
    // stays untouched and it stays not compatible.
    list.ReadFromInf(TIniFile(path("old.inf")));
    EXPECT_TRUE(list.FindByID("d30").IsCompatible());
    EXPECT_FALSE(list.FindByID("d10").IsCompatible());
    EXPECT_EQ(list.FindByID("d10").GetOtherVersion(), "d1 version.zip");
    EXPECT_TRUE(list.FindByID("j10").IsCompatible());
    EXPECT_EQ(list.FindByID("d50").GetOtherVersion(), "untouched");
    EXPECT_FALSE(list.FindByID("d50").IsCompatible());
}

TEST_F(CompilerTest, ReadFromInfStopsAtMissingID)
{
    writeFile(path("old.inf"), crlf({"[VTN upload]", "Delphi 1.0=Y", "C++Builder 3.0=Y"}));
    TVTNCompilerList list;
    // This list has no j10, so the read stops with an undefined-id error on j10. The state already
    // read for d10 and c30 stays.
    load(list, {"d10,Delphi 1.0", "d20,Delphi 2.0", "d30,Delphi 3.0", "c10,C++Builder 1.0",
                "d40,Delphi 4.0", "c30,C++Builder 3.0"});
    try {
        list.ReadFromInf(TIniFile(path("old.inf")));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), "Undefined copiler ID : j10");
    }
    EXPECT_TRUE(list.FindByID("d10").IsCompatible());
    EXPECT_TRUE(list.FindByID("c30").IsCompatible());
}

TEST_F(CompilerTest, ShippedReferenceFileHoldsTheCompilers)
{
    TVTNCompilerList list;
    // Loads the reference file shipped with the program. The seven legacy ids must still carry
    // their names, and every compiler name must have at least one line in a section of that name
    // in the same file.
    list.LoadFromReferenceFile();
    ASSERT_GE(list.Count(), 10);
    const std::vector<std::pair<std::string, std::string>> legacy{
        {"d10", "Delphi 1.0"},     {"d20", "Delphi 2.0"}, {"d30", "Delphi 3.0"},
        {"c10", "C++Builder 1.0"}, {"d40", "Delphi 4.0"}, {"c30", "C++Builder 3.0"},
        {"j10", "JBuilder 1.0"}};
    for (const auto& [id, name] : legacy)
        EXPECT_EQ(list.FindByID(id).Name, name);
    TIniFile ini(ReferenceFileName());
    for (int i = 0; i < list.Count(); ++i) {
        std::vector<std::string> categories;
        ReadIniLines(ini, list.Items(i).Name, categories);
        EXPECT_FALSE(categories.empty()) << list.Items(i).Name;
    }
}

// Two compilers whose names are one key of a .wyr file would share their state there: reference
// data that holds such names is refused, naming the name and where it is.
class CompilerDuplicateNameTest : public CompilerTest,
                                  public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P(CompilerDuplicateNameTest, ReferenceDataIsRefused)
{
    TVTNCompilerList list;
    try {
        // Each case holds two names that would collide as .wyr keys. The message must quote the
        // name and name the section and file.
        load(list, GetParam());
        FAIL() << "loaded";
    } catch (const EVTNError& e) {
        EXPECT_NE(std::string(e.what()).find("is given twice in section [Component/Code] of " +
                                             path("ref.dat")),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("The compiler name \""), std::string::npos);
    }
}

// The pairs differ only in case or in blanks around the name; each is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, CompilerDuplicateNameTest,
    ::testing::Values(std::vector<std::string>{"d10,Delphi 1.0", "d20,Delphi 1.0"},
                      std::vector<std::string>{"d10,Delphi 1.0", "x,Other", "d11,DELPHI 1.0"},
                      std::vector<std::string>{"d10,Delphi 1.0", "d11, Delphi 1.0 "},
                      std::vector<std::string>{"a,\xC4pfel", "b,\xE4PFEL"}));

// The empty name is no key of a .wyr file: lines without a name, and numbered lines missing under
// a larger count, load however many there are.
TEST_F(CompilerTest, RepeatedEmptyNamesLoad)
{
    {
        TVTNCompilerList list;
        // A bare comma, an empty line and a value ending in a comma all give an empty name, and
        // none is refused as a duplicate.
        load(list, {",", "d10,Delphi 1.0", "", "x,", "y, "});
        ASSERT_EQ(list.Count(), 5);
        EXPECT_EQ(list.Items(1).Name, "Delphi 1.0");
        EXPECT_EQ(list.Items(3).Name, "");
        EXPECT_EQ(list.Items(4).Name, ""); // the blank is dropped as the value is read
    }
    {
        writeFile(path("gaps.dat"),
                  crlf({"[Component/Code]", "count=4", "1=d10,Delphi 1.0", "3=d30,Delphi 3.0"}));
        TVTNCompilerList list;
        list.LoadFromIni(TIniFile(path("gaps.dat")));
        ASSERT_EQ(list.Count(), 4);
        EXPECT_EQ(list.Items(1).Name, "");
        EXPECT_EQ(list.Items(3).Name, "");
    }
}

// A name that no key line of a .wyr file can carry would lose the compiler's state on the next
// open: such reference data is refused, with the name, what is wrong with it and where it is.
class CompilerKeylessNameTest
    : public CompilerTest,
      public ::testing::WithParamInterface<std::pair<std::string, std::string>>
{
};

TEST_P(CompilerKeylessNameTest, ReferenceDataIsRefused)
{
    const auto& [value, flaw] = GetParam();
    TVTNCompilerList list;
    try {
        load(list, {"d10,Delphi 1.0", value});
        FAIL() << "loaded";
    } catch (const EVTNError& e) {
        // The expected message is rebuilt from the value: the name is everything after the first
        // comma, followed by the flaw text from the case.
        const std::string name = value.substr(value.find(',') + 1);
        EXPECT_EQ(std::string(e.what()),
                  "The compiler name \"" + name + "\" in section [Component/Code] of " +
                      path("ref.dat") + " " + flaw +
                      "; a .wyr file could not keep the compiler's state under that name");
    }
}

// A name holding = anywhere is refused, and so is one that begins with [ or, after leading blanks,
// with ; — the message still quotes the name with its blank.
INSTANTIATE_TEST_SUITE_P(
    Names, CompilerKeylessNameTest,
    ::testing::Values(std::pair<std::string, std::string>{"d20,Delphi=2", "holds \"=\""},
                      std::pair<std::string, std::string>{"d20,=", "holds \"=\""},
                      std::pair<std::string, std::string>{"d20,Delphi 2.0 (x=y)", "holds \"=\""},
                      std::pair<std::string, std::string>{"d20,[Beta]", "begins with \"[\""},
                      std::pair<std::string, std::string>{"d20, ;old", "begins with \";\""}));

TEST(CompilerTableTest, KeylessNamesInTheTableAreRefused)
{
    // Table loading applies the same check for =, naming the table instead of a section and file.
    TFakeTable compilers("VTNCOMP.DB", {"CompilerID", "Compilername", "Ord"}, "CompilerID");
    compilers.addOrder("byOrder", "Ord");
    compilers.addRow({{"CompilerID", "d30"}, {"Compilername", "Delphi=3"}, {"Ord", "1"}});
    TVTNCompilerList list;
    try {
        list.LoadFromTable(compilers);
        FAIL() << "loaded";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The compiler name \"Delphi=3\" in VTNCOMP.DB holds \"=\"; a .wyr file could "
                  "not keep the compiler's state under that name");
    }
}

TEST(CompilerTableTest, DuplicateNamesInTheTableAreRefused)
{
    TFakeTable compilers("VTNCOMP.DB", {"CompilerID", "Compilername", "Ord"}, "CompilerID");
    compilers.addOrder("byOrder", "Ord");
    compilers.addRow({{"CompilerID", "d30"}, {"Compilername", "Delphi 3.0"}, {"Ord", "1"}});
    // Table names are compared without case, and the message quotes the second of the pair.
    compilers.addRow({{"CompilerID", "d31"}, {"Compilername", "delphi 3.0"}, {"Ord", "2"}});
    TVTNCompilerList list;
    try {
        list.LoadFromTable(compilers);
        FAIL() << "loaded";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The compiler name \"delphi 3.0\" is given twice in VTNCOMP.DB; a .wyr file "
                  "could not tell the two compilers apart");
    }
}

TEST(CompilerTableTest, LoadsInOrderAndReadsFileRecord)
{
    TFakeTable compilers("VTNCOMP.DB", {"CompilerID", "Compilername", "Ord"}, "CompilerID");
    compilers.addOrder("byOrder", "Ord");
    // Rows are added out of Ord order.
    compilers.addRow({{"CompilerID", "d30"}, {"Compilername", "Delphi 3.0"}, {"Ord", "2"}});
    compilers.addRow({{"CompilerID", "d10"}, {"Compilername", "Delphi 1.0"}, {"Ord", "1"}});
    compilers.addRow({{"CompilerID", "k10"}, {"Compilername", "Kylix 1.0"}, {"Ord", "3"}});
    TVTNCompilerList list;
    // LoadFromTable leaves the table open on the byOrder index and fills the list by Ord, so d10
    // comes first.
    list.LoadFromTable(compilers);
    EXPECT_TRUE(compilers.Active());
    EXPECT_EQ(compilers.indexName(), "byOrder");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).ID, "d10");
    EXPECT_EQ(list.Items(1).Name, "Delphi 3.0");
    EXPECT_EQ(list.Items(2).ID, "k10");

    // For each id the record has a flag column plus a column with the suffix a.
    TFakeTable files("FILES.DB", {"FileID", "d10", "d10a", "d30", "d30a", "k10", "k10a"}, "FileID");
    files.addRow({{"FileID", "1"},
                  {"d10", "T"},
                  {"d10a", "ignored"},
                  {"d30", "F"},
                  {"d30a", "d3 version"},
                  {"k10", std::nullopt},
                  {"k10a", std::nullopt}});
    files.First();
    list.Items(2).SetOtherVersion("stale");
    // T makes a compiler compatible and its text is ignored. F takes the text as the other
    // version. Nulls give not compatible and clear the stale version.
    list.ReadAllFromFilesRecord(files);
    EXPECT_TRUE(list.Items(0).IsCompatible());
    EXPECT_EQ(list.Items(0).GetOtherVersion(), "");
    EXPECT_FALSE(list.Items(1).IsCompatible());
    EXPECT_EQ(list.Items(1).GetOtherVersion(), "d3 version");
    EXPECT_FALSE(list.Items(2).IsCompatible());
    EXPECT_EQ(list.Items(2).GetOtherVersion(), "");
}

TEST(CompilerTableTest, MissingCompilerFieldIsAnError)
{
    TFakeTable files("FILES.DB", {"FileID", "d10", "d10a"}, "FileID");
    files.addRow({{"FileID", "1"}, {"d10", "F"}, {"d10a", ""}});
    files.First();
    TVTNCompiler compiler("Kylix 1.0", "k10");
    // A files record without a column for the compiler's id makes ReadFromFilesRecord throw
    // EVTNError.
    EXPECT_THROW(compiler.ReadFromFilesRecord(files), EVTNError);
}

} // namespace
