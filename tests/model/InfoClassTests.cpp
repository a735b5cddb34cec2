/*
 * Tests the upload record TVTNInfoClass as it is saved to and loaded from .wyr INI files, imported
 * from legacy .inf files, and checked against the value length that a reopen can give back.
 * InfoTest::prepare loads compilers, groups and platforms from a small reference file. The
 * compiler order from that file fixes the order of the compiler keys in a save and which
 * compatible compiler names SiteDir. fill sets every field to values that exercise quoting and
 * note encoding. A save is compared byte for byte with goldenWyr, and OnePassSaveTest compares it
 * with the bytes given by writing each key through TIniFile.
 */
#include "InfoClass.h"
#include "IniFile.h"

#include "TestSupport.h"

namespace {

// Temporary-folder fixture that adds reference lists and a filled sample record.
class InfoTest : public TempDirTest
{
protected:
    // A record with the reference lists of a small reference file: three compilers and groups.
    void prepare(TVTNInfoClass& info)
    {
        // Compiler lines are "id,Name". The order d10, d30, c10 is the order in which compiler
        // keys are written, and the order in which the first compatible compiler is searched for.
        writeFile(
            path("ref.dat"),
            crlf({"[VTN File Group]", "count=3", "1=Component/Code", "2=Tools", "3=Docs", "[Tools]",
                  "Directory=tools", "[Docs]", "Directory=docs", "[Component/Code]", "count=3",
                  "1=d10,Delphi 1.0", "2=d30,Delphi 3.0", "3=c10,C++Builder 1.0", "[Platform]",
                  "count=2", "1=Windows 95", "2=Linux"}));
        // All three lists read from the same file, each from its own section.
        TIniFile ref(path("ref.dat"));
        info.Compilers->LoadFromIni(ref);
        info.Groups.LoadFromIni(ref);
        info.Platforms.LoadFromIni(ref);
    }

    // d30 is compatible and d10 has another version, so both compiler sections have non-empty
    // values. The second author has no e-mail, URL or details, and UpdateVTN is off, which
    // exercises the empty and "N" outputs.
    void fill(TVTNInfoClass& info)
    {
        info.FileName = "tabsheet.zip";
        info.ReplaceFile = "tabsheet10.zip";
        info.Freeware = false;
        info.FullSource = true;
        // FindByID returns the compiler in the list, so the change is made in place.
        info.Compilers->FindByID("d30").SetCompatible(true);
        info.Compilers->FindByID("d10").SetOtherVersion("tabsheet_d1.zip");
        info.Version = "2.1";
        info.Description = {"A tab sheet component", "  with themes  ", "and a demo."};
        info.Note = "See readme.txt\r\nfor C:\\Delphi";
        info.AdditionalInfo = "Text file ( extension txt )";
        info.Category = "Panels";
        info.Platform = "";
        info.Group = "Component/Code";
        info.Support = true;
        // Add returns the new author's index, and Items gives the entry that is then filled.
        TVTNAuthor& a = info.Authors->Items(info.Authors->Add());
        a.Name = "Ann Smith";
        a.EMail = "ann@example.com";
        a.URL = "http://ann.example.com/";
        a.Details = {"Writes components."};
        a.Section = "Freelance Developers";
        TVTNAuthor& b = info.Authors->Items(info.Authors->Add());
        b.Name = "Widgets Ltd";
        b.Contact = "Bob Jones";
        b.Section = "_Do Not Create Author Page!";
        b.UpdateVTN = false;
    }
};

// Expected bytes of a save of fill's record. Compiler flags sit in reference order before Version,
// and the same names reappear under "Versions available". The description is written as count plus
// numbered lines, and only the line with blanks at its ends is quoted. The note's CR LF becomes \n
// and its backslash is doubled, all inside quotes. A blank line separates the sections, and
// authors are numbered Uploader_1 onwards.
const std::string goldenWyr = crlf({
    "[VTN upload]",
    "File Name=tabsheet.zip",
    "Replace File=tabsheet10.zip",
    "File Status=Shareware",
    "Full Source Included=Y",
    "Delphi 1.0=N",
    "Delphi 3.0=Y",
    "C++Builder 1.0=N",
    "Version=2.1",
    "count=3",
    "1=A tab sheet component",
    "2=\"  with themes  \"",
    "3=and a demo.",
    "Note=\"See readme.txt\\nfor C:\\\\Delphi\"",
    "Additional info=Text file ( extension txt )",
    "Category=Panels",
    "Platform=",
    "Group=Component/Code",
    "",
    "[Versions available]",
    "Delphi 1.0=tabsheet_d1.zip",
    "Delphi 3.0=",
    "C++Builder 1.0=",
    "",
    "[VTN Support]",
    "VTN Support=Y",
    "",
    "[Uploader_1]",
    "Author name=Ann Smith",
    "Contact=",
    "Author E-mail=ann@example.com",
    "Author URL=http://ann.example.com/",
    "count=1",
    "1=Writes components.",
    "Author Section=Freelance Developers",
    "UpdateVTN=Y",
    "",
    "[Uploader_2]",
    "Author name=Widgets Ltd",
    "Contact=Bob Jones",
    "Author E-mail=",
    "Author URL=",
    "count=0",
    "Author Section=_Do Not Create Author Page!",
    "UpdateVTN=N",
});

// Clear empties the record and its authors and resets compatibility and other versions. It keeps
// the three reference lists and their counts. Freeware returns to true, and Compilers remains a
// TVTNCompilerList.
TEST_F(InfoTest, NewAndClearedRecordHoldDefaults)
{
    TVTNInfoClass info;
    prepare(info);
    fill(info);
    info.SiteDir = "x";
    info.Clear();
    EXPECT_EQ(info.Authors->Count(), 0);
    EXPECT_EQ(info.Compilers->Count(), 3);
    EXPECT_EQ(info.Compilers->FirstCompatibleID(), "");
    EXPECT_EQ(info.Compilers->Items(0).GetOtherVersion(), "");
    EXPECT_EQ(info.Groups.Count(), 3);
    EXPECT_EQ(info.Platforms.Count(), 2);
    EXPECT_TRUE(info.Freeware);
    EXPECT_FALSE(info.FullSource);
    EXPECT_FALSE(info.Support);
    for (const std::string* text :
         {&info.FileName, &info.ReplaceFile, &info.Note, &info.AdditionalInfo, &info.Category,
          &info.Version, &info.Group, &info.Platform, &info.SiteDir})
        EXPECT_EQ(*text, "");
    EXPECT_TRUE(info.Description.empty());
    EXPECT_NE(dynamic_cast<TVTNCompilerList*>(info.Compilers.get()), nullptr);
}

// Any change to the order of keys, quoting or line ends breaks this comparison.
TEST_F(InfoTest, SavesTheExactLayout)
{
    TVTNInfoClass info;
    prepare(info);
    fill(info);
    info.SaveToFile(path("tabsheet.wyr"));
    EXPECT_EQ(readFile(path("tabsheet.wyr")), goldenWyr);
}

// SiteDir is not taken from the file. It is derived on load: the component group with d30 as the
// only compatible compiler and shareware status gives "d30share". A second save of the loaded
// record must reproduce the first file exactly.
TEST_F(InfoTest, RoundTripReadsBackWhatWasWritten)
{
    TVTNInfoClass info;
    prepare(info);
    fill(info);
    info.SaveToFile(path("t.wyr"));

    TVTNInfoClass back;
    prepare(back);
    back.LoadFromFile(path("t.wyr"));
    EXPECT_EQ(back.FileName, info.FileName);
    EXPECT_EQ(back.ReplaceFile, info.ReplaceFile);
    EXPECT_EQ(back.Freeware, info.Freeware);
    EXPECT_EQ(back.FullSource, info.FullSource);
    EXPECT_EQ(back.Version, info.Version);
    // The quotes written around a line with blanks at its ends keep them.
    EXPECT_EQ(back.Description, info.Description);
    EXPECT_EQ(back.Note, info.Note);
    EXPECT_EQ(back.AdditionalInfo, info.AdditionalInfo);
    EXPECT_EQ(back.Category, info.Category);
    EXPECT_EQ(back.Platform, info.Platform);
    EXPECT_EQ(back.Group, info.Group);
    EXPECT_EQ(back.Support, info.Support);
    EXPECT_EQ(back.SiteDir, "d30share");
    ASSERT_EQ(back.Authors->Count(), 2);
    EXPECT_EQ(back.Authors->Items(1).Contact, "Bob Jones");
    EXPECT_FALSE(back.Authors->Items(1).UpdateVTN);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Compilers->Items(i).IsCompatible(), info.Compilers->Items(i).IsCompatible());
        EXPECT_EQ(back.Compilers->Items(i).GetOtherVersion(),
                  info.Compilers->Items(i).GetOtherVersion());
    }

    back.SaveToFile(path("again.wyr"));
    EXPECT_EQ(readFile(path("again.wyr")), readFile(path("t.wyr")));
}

// Old keys, a numbered line beyond the new count and surplus Uploader sections all disappear. No
// temporary or backup file is left beside the target.
TEST_F(InfoTest, SaveReplacesTheOldFileWhole)
{
    writeFile(path("t.wyr"), crlf({"[VTN upload]", "Old Key=1", "count=9", "9=old line",
                                   "[Uploader_1]", "Author name=A", "[Uploader_2]", "Author name=B",
                                   "[Uploader_3]", "Author name=C"}));
    TVTNInfoClass info;
    prepare(info);
    info.Group = "Tools";
    TVTNAuthor& a = info.Authors->Items(info.Authors->Add());
    a.Name = "Only";
    info.SaveToFile(path("t.wyr"));
    TIniFile ini(path("t.wyr"));
    EXPECT_FALSE(ini.ValueExists("VTN upload", "Old Key"));
    EXPECT_FALSE(ini.ValueExists("VTN upload", "9"));
    EXPECT_FALSE(ini.SectionExists("Uploader_2"));
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"ref.dat", "t.wyr"}));
}

// Without reference data there are no compilers, so no "Versions available" section is written. An
// empty description is still written as count 0, and the nameless author gets no Uploader section.
TEST_F(InfoTest, WithoutCompilersThereIsNoVersionsSection)
{
    TVTNInfoClass info;
    info.Group = "Tools";
    info.Authors->Add(); // an author without a name is left out
    info.SaveToFile(path("t.wyr"));
    TIniFile ini(path("t.wyr"));
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"VTN upload", "VTN Support"}));
    EXPECT_EQ(ini.ReadString("VTN upload", "count", ""), "0");
    EXPECT_FALSE(ini.ValueExists("VTN upload", "1"));
}

// Saving onto a folder fails with a message naming the path. The folder is untouched and no other
// file is created beside it.
TEST_F(InfoTest, FailedSaveKeepsTheOldFile)
{
    std::filesystem::create_directory(path("folder.wyr"));
    TVTNInfoClass info;
    prepare(info);
    fill(info);
    try {
        info.SaveToFile(path("folder.wyr"));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + path("folder.wyr") + ": it is a folder");
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.wyr")));
    EXPECT_EQ(filesIn(dir()), (std::vector<std::string>{"folder.wyr", "ref.dat"}));
}

// The lines are appended after "Group=Tools", so every case resolves SiteDir to "tools".
struct LoadCase
{
    const char* name;
    std::vector<std::string> upload; // lines of section "VTN upload"
    std::vector<std::string> support;
    bool freeware;
    bool fullSource;
    bool vtnSupport;
    std::vector<std::string> description;
};

class InfoLoadTest : public InfoTest, public ::testing::WithParamInterface<LoadCase>
{
};

// prepare is needed so that the Tools group and its directory can be found after reading.
TEST_P(InfoLoadTest, ReadsFieldsByTheRules)
{
    const LoadCase& c = GetParam();
    std::vector<std::string> lines{"[VTN upload]", "Group=Tools"};
    lines.insert(lines.end(), c.upload.begin(), c.upload.end());
    lines.push_back("[VTN Support]");
    lines.insert(lines.end(), c.support.begin(), c.support.end());
    writeFile(path("t.wyr"), crlf(lines));
    TVTNInfoClass info;
    prepare(info);
    info.LoadFromFile(path("t.wyr"));
    EXPECT_EQ(info.Freeware, c.freeware);
    EXPECT_EQ(info.FullSource, c.fullSource);
    EXPECT_EQ(info.Support, c.vtnSupport);
    EXPECT_EQ(info.Description, c.description);
    EXPECT_EQ(info.SiteDir, "tools");
}

// File Status means freeware when it matches "Freeware" in any letter case, and when it is
// missing. Any other value, including empty, means shareware. Only an uppercase "Y" sets the
// flags. A non-empty single Description key wins over the numbered lines, and an empty one falls
// back to them.
INSTANTIATE_TEST_SUITE_P(
    Files, InfoLoadTest,
    ::testing::Values(
        LoadCase{"Defaults", {}, {}, true, false, false, {}},
        LoadCase{"FreewareCapitals", {"File Status=FREEWARE"}, {}, true, false, false, {}},
        LoadCase{"Shareware", {"File Status=Shareware"}, {}, false, false, false, {}},
        LoadCase{"EmptyStatus", {"File Status="}, {}, false, false, false, {}},
        LoadCase{"OtherStatus", {"File Status=Free"}, {}, false, false, false, {}},
        LoadCase{
            "FullSourceY", {"Full Source Included=Y"}, {"VTN Support=Y"}, true, true, true, {}},
        LoadCase{"LowerY", {"Full Source Included=y"}, {"VTN Support=y"}, true, false, false, {}},
        LoadCase{"Yes", {"Full Source Included=Yes"}, {"VTN Support=Yes"}, true, false, false, {}},
        LoadCase{
            "NumberedLines", {"count=2", "1=one", "2=two"}, {}, true, false, false, {"one", "two"}},
        LoadCase{"SingleDescriptionWins",
                 {"Description=all in one", "count=2", "1=one", "2=two"},
                 {},
                 true,
                 false,
                 false,
                 {"all in one"}},
        LoadCase{"EmptySingleDescription",
                 {"Description=", "count=1", "1=one"},
                 {},
                 true,
                 false,
                 false,
                 {"one"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file saved by a Windows editor may begin with a UTF-8 byte-order mark.
TEST_F(InfoTest, ByteOrderMarkBeforeTheFirstSectionIsSkipped)
{
    // The byte-order mark is skipped both by the record's loader and by the author list's loader.
    writeFile(path("t.wyr"), "\xEF\xBB\xBF" + crlf({"[VTN upload]", "Group=Tools", "Version=3",
                                                    "[Uploader]", "Author name=A"}));
    TVTNInfoClass info;
    prepare(info);
    info.LoadFromFile(path("t.wyr"));
    EXPECT_EQ(info.Version, "3");
    EXPECT_EQ(info.SiteDir, "tools");
    writeFile(path("a.dat"), "\xEF\xBB\xBF" + crlf({"[Uploader_1]", "Author name=B"}));
    TVTNAuthorList list;
    list.LoadFromFile(path("a.dat"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name, "B");
}

// A missing group, a group in other letter case or an unknown group fails only after the whole
// file has been read, so Version and the author are set. SiteDir keeps its earlier value. "tools"
// fails even though the group list has "Tools", because the look-up is exact.
TEST_F(InfoTest, UnknownOrMissingGroupIsAnErrorAfterReading)
{
    for (const std::string group : {"", "tools", "Unknown"}) {
        writeFile(path("t.wyr"), crlf({"[VTN upload]", "Group=" + group, "Version=3",
                                       "[Uploader_1]", "Author name=A"}));
        TVTNInfoClass info;
        prepare(info);
        info.SiteDir = "before";
        try {
            info.LoadFromFile(path("t.wyr"));
            ADD_FAILURE() << group;
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Couldn't locate directory for group: \"" + group + "\"");
        }
        EXPECT_EQ(info.Version, "3");
        EXPECT_EQ(info.Authors->Count(), 1);
        EXPECT_EQ(info.SiteDir, "before");
    }
}

// A missing file raises no read error of its own: the record keeps its defaults and the empty
// group then throws. A folder given as the path also throws.
TEST_F(InfoTest, MissingFileReadsAsDefaultsThenGroupError)
{
    TVTNInfoClass info;
    prepare(info);
    EXPECT_THROW(info.LoadFromFile(path("missing.wyr")), EVTNError);
    EXPECT_EQ(info.Authors->Count(), 0);
    EXPECT_TRUE(info.Freeware);
    EXPECT_THROW(info.LoadFromFile(dir()), EVTNError);
}

// A huge description count is refused with a message naming the section and the file.
TEST_F(InfoTest, AbsurdDescriptionCountIsAClearError)
{
    writeFile(path("t.wyr"), crlf({"[VTN upload]", "count=2000000000", "Group=Tools"}));
    TVTNInfoClass info;
    prepare(info);
    try {
        info.LoadFromFile(path("t.wyr"));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid count in section [VTN upload]\r\nFile: " + path("t.wyr"));
    }
}

// The group, the compiler IDs made compatible, the status and the expected SiteDir.
struct SiteDirCase
{
    const char* name;
    std::string group;
    std::vector<std::string> compatible;
    bool freeware;
    std::string expected;
};

class SiteDirTest : public InfoTest, public ::testing::WithParamInterface<SiteDirCase>
{
};

// Compatibility is set in the order listed, which the FirstInListOrder case uses to show that this
// order does not matter.
TEST_P(SiteDirTest, DerivesTheSiteDirectory)
{
    TVTNInfoClass info;
    prepare(info);
    info.Group = GetParam().group;
    info.Freeware = GetParam().freeware;
    for (const std::string& id : GetParam().compatible)
        info.Compilers->FindByID(id).SetCompatible(true);
    info.ComputeSiteDir();
    EXPECT_EQ(info.SiteDir, GetParam().expected);
}

// For the component group, SiteDir is the ID of the first compatible compiler in reference order
// plus "free" or "share". With d30 and d10 set, this gives "d10free". With no compatible compiler
// only the suffix remains. Any other group gives its directory whatever the status.
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteDirTest,
    ::testing::Values(
        SiteDirCase{"FirstInListOrder", "Component/Code", {"d30", "d10"}, true, "d10free"},
        SiteDirCase{"D30Shareware", "Component/Code", {"d30", "c10"}, false, "d30share"},
        SiteDirCase{"NoCompiler", "Component/Code", {}, false, "share"},
        SiteDirCase{"OtherGroup", "Docs", {"d30"}, true, "docs"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the component group's name is matched exactly. "component/code" is looked up as an ordinary
// group, is not found and throws, and SiteDir keeps its value.
TEST_F(InfoTest, ComponentGroupInOtherCaseIsLookedUpByName)
{
    TVTNInfoClass info;
    prepare(info);
    info.Group = "component/code";
    info.SiteDir = "kept";
    EXPECT_THROW(info.ComputeSiteDir(), EVTNError);
    EXPECT_EQ(info.SiteDir, "kept");
}

// --- Legacy import --------------------------------------------------------------------------

class InfImportTest : public InfoTest
{
protected:
    // Only compilers are loaded: eight of them, which covers every ID that the import asks for.
    void prepareLegacy(TVTNInfoClass& info)
    {
        writeFile(path("ref.dat"),
                  crlf({"[Component/Code]", "count=8", "1=d10,Delphi 1.0", "2=d20,Delphi 2.0",
                        "3=d30,Delphi 3.0", "4=c10,C++Builder 1.0", "5=d40,Delphi 4.0",
                        "6=c30,C++Builder 3.0", "7=j10,JBuilder 1.0", "8=d50,Delphi 5.0"}));
        info.Compilers->LoadFromIni(TIniFile(path("ref.dat")));
    }
};

// FileURL is put in front of Filename, and Replacements becomes ReplaceFile. "File Name" and the
// numbered lines are ignored, and the single Description becomes one line. The group becomes the
// component group whatever the file says. Only "[Uploader]" is read and "[Uploader_1]" is not.
// Lowercase "shareware" counts as shareware, so SiteDir is "d30share".
TEST_F(InfImportTest, ImportsTheOldKeys)
{
    writeFile(path("old.inf"), crlf({"[VTN upload]",
                                     "Filename=grid.zip",
                                     "FileURL=http://host.example/files/",
                                     "Replacements=grid1.zip",
                                     "File Status=shareware",
                                     "Version=1.5",
                                     "Description=A grid.",
                                     "Note=C:\\new\\notes",
                                     "Additional info=x",
                                     "Category=Grids",
                                     "Platform=Win",
                                     "Group=Tools",
                                     "File Name=ignored",
                                     "Full Source Included=Y",
                                     "count=2",
                                     "1=ignored",
                                     "2=ignored",
                                     "Delphi 3.0=Y",
                                     "Delphi 1.0=N",
                                     "[Versions available]",
                                     "Delphi 1.0=grid_d1.zip",
                                     "[VTN Support]",
                                     "VTN Support=Y",
                                     "[Uploader]",
                                     "Author name=Old Author",
                                     "[Uploader_1]",
                                     "Author name=Never"}));
    TVTNInfoClass info;
    prepareLegacy(info);
    info.ImportInfFile(path("old.inf"));
    EXPECT_EQ(info.FileName, "http://host.example/files/grid.zip");
    EXPECT_EQ(info.ReplaceFile, "grid1.zip");
    EXPECT_FALSE(info.Freeware);
    EXPECT_TRUE(info.FullSource); // "Full Source" is missing
    EXPECT_EQ(info.Version, "1.5");
    EXPECT_EQ(info.Description, std::vector<std::string>{"A grid."});
    EXPECT_EQ(info.Note, "C:\\new\\notes"); // legacy notes are taken as they stand
    EXPECT_EQ(info.AdditionalInfo, "x");
    EXPECT_EQ(info.Category, "Grids");
    EXPECT_EQ(info.Platform, "Win");
    EXPECT_EQ(info.Group, "Component/Code");
    EXPECT_TRUE(info.Support);
    EXPECT_TRUE(info.Compilers->FindByID("d30").IsCompatible());
    EXPECT_EQ(info.Compilers->FindByID("d10").GetOtherVersion(), "grid_d1.zip");
    EXPECT_EQ(info.SiteDir, "d30share");
    ASSERT_EQ(info.Authors->Count(), 1);
    EXPECT_EQ(info.Authors->Items(0).Name, "Old Author");
}

// Only the exact text "Included" sets the flag. An empty value clears it, while a missing key
// leaves it set (see the next test).
TEST_F(InfImportTest, FullSourceMustBeExactlyIncluded)
{
    for (const auto& [value, expected] : std::vector<std::pair<std::string, bool>>{
             {"Included", true}, {"included", false}, {"Yes", false}, {"", false}}) {
        writeFile(path("old.inf"), crlf({"[VTN upload]", "Full Source=" + value}));
        TVTNInfoClass info;
        prepareLegacy(info);
        info.ImportInfFile(path("old.inf"));
        EXPECT_EQ(info.FullSource, expected) << value;
    }
}

// A missing file leaves the defaults and adds one empty line after the existing description
// instead of replacing it. Freeware with no compatible compiler gives SiteDir "free".
TEST_F(InfImportTest, MissingFileGivesDefaultsAndOneEmptyLine)
{
    TVTNInfoClass info;
    prepareLegacy(info);
    info.Description = {"kept"};
    info.ImportInfFile(path("missing.inf"));
    EXPECT_EQ(info.FileName, "");
    EXPECT_TRUE(info.Freeware);
    EXPECT_TRUE(info.FullSource);
    EXPECT_EQ(info.Description, (std::vector<std::string>{"kept", ""}));
    EXPECT_EQ(info.Compilers->FirstCompatibleID(), "");
    EXPECT_EQ(info.SiteDir, "free");
}

// Import looks up compilers by fixed IDs. d20 is the first one absent from prepare's list, and its
// absence throws before anything else is checked.
TEST_F(InfImportTest, CompilerMissingFromListStopsImport)
{
    writeFile(path("old.inf"), crlf({"[VTN upload]", "Version=9"}));
    TVTNInfoClass info;
    prepare(info); // d10, d30, c10 only
    try {
        info.ImportInfFile(path("old.inf"));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), "Undefined copiler ID : d20");
    }
}

// --- Note -----------------------------------------------------------------------------------

struct NoteCase
{
    // A note and the text its key should hold.
    const char* name;
    std::string note;
    std::string encoded;
};

class NoteTest : public InfoTest, public ::testing::WithParamInterface<NoteCase>
{
};

// The round trip expects every lone CR and lone LF read back as CR LF. The loop steps past each
// pair it inserts so that the pair is not matched again. For example, "one\rtwo" becomes
// "one\r\ntwo".
TEST_P(NoteTest, EncodesAndReadsBack)
{
    const NoteCase& c = GetParam();
    EXPECT_EQ(EncodeNote(c.note), c.encoded);
    TVTNInfoClass info;
    info.Group = "Component/Code";
    info.Note = c.note;
    info.SaveToFile(path("n.wyr"));
    TVTNInfoClass back;
    back.LoadFromFile(path("n.wyr"));
    std::string expected = c.note;
    // Line breaks inside the model are CR LF.
    for (std::size_t at = 0; (at = expected.find_first_of("\r\n", at)) != std::string::npos;) {
        const std::size_t length = expected.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        expected.replace(at, length, "\r\n");
        at += 2;
    }
    EXPECT_EQ(back.Note, expected);
}

// Any line break or backslash forces quotes, with each backslash doubled and each break written as
// \n. Blanks or a tab at an end get quotes without escapes. A note already inside double quotes
// gets another pair. A lone quote or a quote at one end only is left as it is. High bytes pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Notes, NoteTest,
    ::testing::Values(NoteCase{"Plain", "plain note", "plain note"}, NoteCase{"Empty", "", ""},
                      NoteCase{"CrLf", "one\r\ntwo", "\"one\\ntwo\""},
                      NoteCase{"LoneLf", "one\ntwo", "\"one\\ntwo\""},
                      NoteCase{"LoneCr", "one\rtwo", "\"one\\ntwo\""},
                      NoteCase{"BlankLines", "a\r\n\r\n\r\nb", "\"a\\n\\n\\nb\""},
                      NoteCase{"TrailingBreak", "a\r\n", "\"a\\n\""},
                      NoteCase{"Backslashes", "C:\\new\\n", "\"C:\\\\new\\\\n\""},
                      NoteCase{"Unc", "\\\\server\\share", "\"\\\\\\\\server\\\\share\""},
                      NoteCase{"BackslashAndBlank", " a\\b", "\" a\\\\b\""},
                      NoteCase{"LeadingBlanks", "  indented", "\"  indented\""},
                      NoteCase{"TrailingTab", "tab\t", "\"tab\t\""},
                      NoteCase{"Quoted", "\"quoted\"", "\"\"quoted\"\""},
                      NoteCase{"SingleQuoted", "'x'", "\"'x'\""}, NoteCase{"LoneQuote", "\"", "\""},
                      NoteCase{"QuoteAtOneEnd", "\"open", "\"open"},
                      NoteCase{"HighBytes", "caf\xE9 \x80", "caf\xE9 \x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// A note counts as written: each backslash twice, each line break as two characters, and the
// quotes that a backslash, a line break, or a blank or quote at its ends needs. It reads back whole
// exactly up to the bound.
TEST_F(InfoTest, NoteReadsBackWholeExactlyUpToTheBound)
{
    // TIniFile::MaxValueLength is 1023, as the save refusal text elsewhere shows.
    const std::size_t max = TIniFile::MaxValueLength;
    std::string slashes; // 136 backslashes in 1,023 characters
    // A backslash at i = 0, 6, ..., 810 (136 of them) and 'a' elsewhere. Written length is 1023 +
    // 136 doubled backslashes + 2 quotes = max + 138.
    for (std::size_t i = 0; slashes.size() < max; ++i)
        slashes += i % 6 == 0 && i < 6 * 136 ? '\\' : 'a';
    // 510 'b', then CR LF, then 509 'c'. Written: 510 + 2 (the \n) + 509 + 2 quotes = 1023,
    // exactly max.
    const std::string lines =
        std::string(max / 2 - 1, 'b') + "\r\n" + std::string(max / 2 - 2, 'c');
    // Each note with its written length. " " + (max-3) 'q' is quoted, giving max. "\r\n" + (max-4)
    // 'q' gives 2 + max-4 + 2 = max. A backslash, max-5 'q' and a blank give 2 + max-5 + 1 + 2 =
    // max.
    const std::vector<std::pair<std::string, std::size_t>> notes = {
        {std::string(max, 'n'), max},
        {std::string(max + 1, 'n'), max + 1},
        {slashes, max + 138},
        {slashes.substr(0, max - 138), max},
        {lines, max},
        {lines + "d", max + 1},
        {" " + std::string(max - 3, 'q'), max},
        {" " + std::string(max - 2, 'q'), max + 1},
        {"\r\n" + std::string(max - 4, 'q'), max},
        {"\\" + std::string(max - 5, 'q') + " ", max},
    };
    for (const auto& [note, length] : notes) {
        SCOPED_TRACE(note.substr(0, 20));
        EXPECT_EQ(NoteWrittenLength(note), length);
        EXPECT_EQ(NoteWrittenLength(note), EncodeNote(note).size());
        TVTNInfoClass info;
        info.Group = "Component/Code";
        info.Note = note;
        info.SaveToFile(path("n.wyr"));
        TVTNInfoClass back;
        back.LoadFromFile(path("n.wyr"));
        // A note reads back unchanged exactly when its written length is at most max.
        EXPECT_EQ(back.Note == note, length <= max);
    }
}

// What a save could not give back whole is named, counted as written; a value at the bound is not.
TEST_F(InfoTest, ValuesOverTheBoundAreNamed)
{
    const std::size_t max = TIniFile::MaxValueLength;
    TVTNInfoClass info;
    prepare(info);
    fill(info);
    info.FileName = std::string(max, 'f');
    info.Version = " " + std::string(max - 3, 'v');
    info.Description = {"fits", std::string(max + 1, 'd')};
    info.Note = std::string(max - 1, 'n') + "\\";
    info.Compilers->FindByID("d10").SetOtherVersion("\"" + std::string(max - 2, 'o') + "\"");
    info.Authors->Items(1).URL = std::string(max - 1, 'u') + " ";
    info.Authors->Items(1).Details = {std::string(max, 'x'), "'" + std::string(max, 'x')};
    EXPECT_EQ(ValuesOverTheBound(info),
              (std::vector<std::string>{"Versions available: Delphi 1.0", "Description line 2",
                                        "Note", "author Widgets Ltd: Author URL",
                                        "author Widgets Ltd: Details line 2"}));
    // Removing each over-long value leaves nothing to name.
    info.Description.pop_back();
    info.Note.pop_back();
    info.Compilers->FindByID("d10").SetOtherVersion("");
    info.Authors->Items(1).URL.clear();
    info.Authors->Items(1).Details.pop_back();
    EXPECT_TRUE(ValuesOverTheBound(info).empty());
}

// Notes as the line holds them, written by other programs (paths, UNC names, "\n" as text) or by
// this one (quoted): only a note in double quotes is decoded; an unquoted one keeps its bytes.
TEST(NoteDecodeTest, OnlyQuotedNotesAreDecoded)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Other programs: a path is a path.
        {"see C:\\new\\tools", "see C:\\new\\tools"},
        {"see C:\\new", "see C:\\new"},
        {"D:\\notes", "D:\\notes"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\new", "\\\\server\\new"},
        {"C:\\temp\\x", "C:\\temp\\x"},
        {"end\\", "end\\"},
        {"'quoted \\n'", "quoted \\n"},
        // Unquoted text that looks encoded is still text.
        {"tools\\new", "tools\\new"},
        {"use \\n for a break", "use \\n for a break"},
        {"a\\\\b", "a\\\\b"},
        {"a\\nb", "a\\nb"},
        // This program: quoted, always decoded.
        {"\"see C:\\\\new\"", "see C:\\new"},
        {"\"C:\\nnot a path\"", "C:\r\nnot a path"},
        {"\" padded\\n\"", " padded\r\n"},
        {"\"\"", ""},
    };
    for (const auto& [raw, note] : cases)
        EXPECT_EQ(DecodeNote(raw), note) << raw;
}

// An older file's note opens as the other program wrote it, and is saved so that it stays so.
TEST_F(InfoTest, OlderNoteSurvivesOpenAndSave)
{
    // Each unquoted older note holds a backslash, so it loads byte for byte and is saved quoted
    // and escaped. The second load must return the same text. substr(5) drops "Note=".
    for (const std::string line : {"Note=see C:\\new\\tools", "Note=\\\\server\\new",
                                   "Note=use \\n for a break in C:\\notes", "Note=tools\\new",
                                   "Note=use \\n for a break", "Note=a\\\\b"}) {
        SCOPED_TRACE(line);
        writeFile(path("old.wyr"), crlf({"[VTN upload]", line.c_str(), "Group=Component/Code"}));
        TVTNInfoClass info;
        info.LoadFromFile(path("old.wyr"));
        EXPECT_EQ(info.Note, line.substr(5));
        info.SaveToFile(path("again.wyr"));
        TVTNInfoClass back;
        back.LoadFromFile(path("again.wyr"));
        EXPECT_EQ(back.Note, info.Note);
    }
}

} // namespace

// --- Saves written in one pass are the bytes the key-by-key INI writer gives -----------------

struct OnePassCase
{
    // One record to save, built by fill below.
    const char* name;
    std::vector<std::string> compilers; // "id,Name" lines of the reference file
    std::vector<std::string> description;
    std::string note;
    std::string noteEscaped; // the note as its key holds it before the INI writer's rules
    std::vector<TVTNAuthor> authors;
    std::string awkward; // put into every other text field
};

// The one text goes into Contact, E-mail, URL and Section, so each case's awkward value reaches
// every author field.
TVTNAuthor author(const std::string& name, const std::string& text,
                  std::vector<std::string> details)
{
    TVTNAuthor a;
    a.Name = name;
    a.Contact = text;
    a.EMail = text;
    a.URL = text;
    a.Details = std::move(details);
    a.Section = text;
    return a;
}

// Enough authors and lines that the file is written in many pieces, the pieces ending anywhere.
std::vector<TVTNAuthor> manyAuthors()
{
    // 1500 authors. Every seventh one (i % 7 == 0) gets " blank ", which needs quotes. The details
    // count cycles 0 to 3, and each line holds a CR LF.
    std::vector<TVTNAuthor> authors;
    for (int i = 0; i < 1500; ++i)
        authors.push_back(author("Author " + std::to_string(i), i % 7 ? "text" : " blank ",
                                 std::vector<std::string>(std::size_t(i % 4), "detail\r\nline")));
    return authors;
}

std::vector<std::string> manyLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(std::string(std::size_t(i % 50), 'x') + (i % 3 ? "" : " "));
    return lines;
}

class OnePassSaveTest : public TempDirTest, public ::testing::WithParamInterface<OnePassCase>
{
protected:
    // The compiler list comes from an INI started empty. Even-numbered compilers are compatible,
    // and every compiler's other version is the awkward text.
    void fill(TVTNInfoClass& info)
    {
        const OnePassCase& c = GetParam();
        TIniFile ref(path("ref.dat"), TIniFile::StartEmpty);
        WriteIniLines(ref, "Component/Code", c.compilers);
        if (!c.compilers.empty()) // a reference file without compilers is refused
            info.Compilers->LoadFromIni(ref);
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            info.Compilers->Items(i).SetCompatible(i % 2 == 0);
            info.Compilers->Items(i).SetOtherVersion(c.awkward);
        }
        info.FileName = info.ReplaceFile = info.Version = c.awkward;
        info.AdditionalInfo = info.Category = info.Platform = info.Group = c.awkward;
        info.Description = c.description;
        info.Note = c.note;
        for (const TVTNAuthor& a : c.authors)
            info.Authors->Items(info.Authors->Add()).Assign(a);
    }

    // The file as the INI writer gives it when every key is written in turn.
    std::string keyByKey(const TVTNInfoClass& info)
    {
        // The keys are written in the order goldenWyr shows, and Text() gives the bytes that this
        // writer would save.
        TIniFile ini(path("reference.wyr"), TIniFile::StartEmpty);
        const std::string upload = "VTN upload";
        ini.WriteString(upload, "File Name", info.FileName);
        ini.WriteString(upload, "Replace File", info.ReplaceFile);
        ini.WriteString(upload, "File Status", info.Freeware ? "Freeware" : "Shareware");
        ini.WriteString(upload, "Full Source Included", info.FullSource ? "Y" : "N");
        // The compiler flags go under VTN upload, and the "Versions available" section is created
        // here, so it comes before VTN Support as in a save.
        info.Compilers->WriteAllToWyr(ini);
        ini.WriteString(upload, "Version", info.Version);
        WriteIniLines(ini, upload, info.Description);
        // Quoted whenever it holds an escape, so that only this program's notes are decoded.
        ini.WriteString(upload, "Note", GetParam().noteEscaped,
                        info.Note.find_first_of("\\\r\n") != std::string::npos
                            ? TIniQuote::Always
                            : TIniQuote::AsNeeded);
        ini.WriteString(upload, "Additional info", info.AdditionalInfo);
        ini.WriteString(upload, "Category", info.Category);
        ini.WriteString(upload, "Platform", info.Platform);
        ini.WriteString(upload, "Group", info.Group);
        ini.WriteString("VTN Support", "VTN Support", info.Support ? "Y" : "N");
        // Writes the Uploader sections after every other section.
        info.Authors->SaveToIni(ini);
        return ini.Text();
    }
};

// The standalone author file must likewise match the bytes that SaveToIni gives for the same list.
TEST_P(OnePassSaveTest, WyrAndCoAuthorFilesAreTheKeyByKeyBytes)
{
    TVTNInfoClass info;
    fill(info);
    info.SaveToFile(path("out.wyr"));
    EXPECT_EQ(readFile(path("out.wyr")), keyByKey(info));

    info.Authors->SaveToFile(path("uploaders.dat"));
    TIniFile ini(path("reference.dat"), TIniFile::StartEmpty);
    info.Authors->SaveToIni(ini);
    EXPECT_EQ(readFile(path("uploaders.dat")), ini.Text());
}

const std::vector<std::string> someCompilers{"d10,Delphi 1.0", "d30,Delphi 3.0",
                                             "c10,C++Builder 1.0"};

// The cases put blanks at the ends, enclosing quotes, line breaks, empty values and names, and
// high bytes into every field. A nameless author is dropped whatever its other fields hold. With
// no compilers, the Versions section is absent. The many-piece case makes the output long enough
// to be written in many pieces.
INSTANTIATE_TEST_SUITE_P(
    Records, OnePassSaveTest,
    ::testing::Values(
        OnePassCase{"Plain",
                    someCompilers,
                    {"One", "Two"},
                    "A note",
                    "A note",
                    {author("Ann", "text", {"Line"})},
                    "plain"},
        OnePassCase{"BlanksAtTheEnds",
                    someCompilers,
                    {"  both  ", " lead", "trail\t"},
                    " note ",
                    " note ",
                    {author(" Ann ", " x", {" a", "b "})},
                    "\tvalue "},
        OnePassCase{"EnclosingQuotes",
                    someCompilers,
                    {"\"q\"", "'s'", "\"", "\"'"},
                    "'note'",
                    "'note'",
                    {author("\"Ann\"", "'x'", {"\"\"", "''"})},
                    "\"value\""},
        OnePassCase{"LineBreaks",
                    someCompilers,
                    {"a\r\nb", "\r", "end\n"},
                    "one\r\ntwo\\three",
                    "one\\ntwo\\\\three",
                    {author("Ann\r\nSmith", "x\ny", {"\r\n", "a\rb"})},
                    "\r\nvalue\n"},
        OnePassCase{"EmptyValuesAndNames",
                    someCompilers,
                    {},
                    "",
                    "",
                    {author("", "dropped", {"x"}), author("Bob", "", {}), author("", "", {})},
                    ""},
        OnePassCase{"HighBytes",
                    someCompilers,
                    {"\x80\xE4\xFF"},
                    "\xE9t\xE9",
                    "\xE9t\xE9",
                    {author("\xC9mile", "\x9F", {"\xFF"})},
                    "\x8A\x8C"},
        OnePassCase{"NoCompilers", {}, {"x"}, "n", "n", {author("Ann", "a", {})}, "v"},
        OnePassCase{"ManyPieces", someCompilers, manyLines(), "n", "n", manyAuthors(), " v"},
        // A compiler name that meets another key: the later write replaces the value in place.
        // (Two compilers of one name are refused when the reference data is read.)
        OnePassCase{"CompilerNamedLikeAKey",
                    {"d10,Delphi 1.0", "n1, note"},
                    {"x"},
                    "n",
                    "n",
                    {author("Ann", "a", {})},
                    "v"},
        OnePassCase{"CompilerNamedLikeALine",
                    {"d10,Delphi 1.0", "x2, 2"},
                    {"one", "two", "three"},
                    "n",
                    "n",
                    {author("Ann", "a", {})},
                    "v"},
        OnePassCase{"CompilerNamedLikeALinePastTheEnd",
                    {"d10,Delphi 1.0", "x4,4", "x0,02"},
                    {"one", "two", "three"},
                    "n",
                    "n",
                    {author("Ann", "a", {})},
                    "v"}),
    [](const auto& info) { return std::string(info.param.name); });
