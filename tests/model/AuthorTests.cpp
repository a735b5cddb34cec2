/*
 * Tests the author record and the author list. For a single author they cover clearing, copying,
 * writing and reading one INI section, reading and writing a whole uploader file, and filling it
 * from a database row plus a category lookup. For the list they cover index checks, item creation
 * through an overridable factory, the rules for reading numbered sections, and writing that leaves
 * out the excluded name or removes the file when nothing is left. Fixture tests work in a
 * temporary folder reached through path(). The helpers below build a fully filled sample author
 * and compare or check authors field by field.
 */
#include "Authors.h"
#include "IniFile.h"

#include "TestSupport.h"

namespace {

// Adds nothing to TempDirTest, so each test gets its temporary folder and file helpers from there.
class AuthorTest : public TempDirTest
{
};

// Sets every field away from its cleared value: UpdateVTN is false where a cleared author has
// true, and AuthorID is 17 where a cleared one has -1. A test can then tell whether Clear, Assign
// or a load touched each field. The text fields are built from the name, so two samples with
// different names differ in all of them.
TVTNAuthor sampleAuthor(const std::string& name)
{
    TVTNAuthor a;
    a.Name = name;
    a.Contact = "Contact of " + name;
    a.EMail = "mail@" + name + ".example";
    a.URL = "http://" + name + ".example/";
    a.Details = {"first line", "second line"};
    a.Section = "Companies";
    a.UpdateVTN = false;
    a.AuthorID = 17;
    return a;
}

// Compares every field except AuthorID, because AuthorID is not written to INI sections and would
// differ after a save and load; tests that need it check it on its own.
void expectSame(const TVTNAuthor& a, const TVTNAuthor& b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Contact, b.Contact);
    EXPECT_EQ(a.EMail, b.EMail);
    EXPECT_EQ(a.URL, b.URL);
    EXPECT_EQ(a.Details, b.Details);
    EXPECT_EQ(a.Section, b.Section);
    EXPECT_EQ(a.UpdateVTN, b.UpdateVTN);
}

// The cleared state: all text empty, no detail lines, UpdateVTN true and AuthorID -1.
void expectCleared(const TVTNAuthor& r)
{
    EXPECT_EQ(r.Name, "");
    EXPECT_EQ(r.Contact, "");
    EXPECT_EQ(r.EMail, "");
    EXPECT_EQ(r.URL, "");
    EXPECT_TRUE(r.Details.empty());
    EXPECT_EQ(r.Section, "");
    EXPECT_TRUE(r.UpdateVTN);
    EXPECT_EQ(r.AuthorID, -1);
}

// A default-constructed author and a filled author after Clear must reach the same state, so Clear
// also resets UpdateVTN and AuthorID.
TEST_F(AuthorTest, NewAndClearedAuthorAreEmpty)
{
    expectCleared(TVTNAuthor());
    TVTNAuthor a = sampleAuthor("x");
    a.Clear();
    expectCleared(a);
}

TEST_F(AuthorTest, AssignCopiesEveryFieldAndSharesNothing)
{
    const TVTNAuthor source = sampleAuthor("firm");
    TVTNAuthor copy;
    // Assign must copy AuthorID as well.
    copy.Assign(source);
    expectSame(copy, source);
    EXPECT_EQ(copy.AuthorID, 17);
    // Details must be a separate vector: changing the copy's first line leaves the source's line
    // as it was.
    copy.Details[0] = "changed";
    EXPECT_EQ(source.Details[0], "first line");
}

TEST_F(AuthorTest, SectionLayoutAndRoundTrip)
{
    // StartEmpty gives an INI object with no text, so Text() shows only what SaveToIni wrote: key
    // names with blanks, Details as count plus numbered lines, and false UpdateVTN as N.
    TIniFile ini(path("a.ini"), TIniFile::StartEmpty);
    sampleAuthor("Ann").SaveToIni(ini, "Uploader_1");
    EXPECT_EQ(ini.Text(),
              crlf({"[Uploader_1]", "Author name=Ann", "Contact=Contact of Ann",
                    "Author E-mail=mail@Ann.example", "Author URL=http://Ann.example/", "count=2",
                    "1=first line", "2=second line", "Author Section=Companies", "UpdateVTN=N"}));
    TVTNAuthor back;
    // The section is read back under a name that differs in case, so section lookup ignores case.
    back.LoadFromIni(ini, "uploader_1");
    expectSame(back, sampleAuthor("Ann"));
    EXPECT_EQ(back.AuthorID, -1); // never stored
}

TEST_F(AuthorTest, SaveToIniErasesTheSectionFirst)
{
    // The old section holds three detail lines and a foreign key. After saving an author with no
    // details, only the seven known keys remain, so SaveToIni erases the section instead of
    // overwriting key by key. The [Other] section survives.
    writeFile(path("a.ini"), crlf({"[Uploader]", "Author name=Old", "count=3", "1=a", "2=b", "3=c",
                                   "Foreign=key", "[Other]", "k=v"}));
    TIniFile ini(path("a.ini"));
    TVTNAuthor a;
    a.Name = "New";
    a.SaveToIni(ini, "Uploader");
    EXPECT_EQ(ini.SectionKeys("Uploader"),
              (std::vector<std::string>{"Author name", "Contact", "Author E-mail", "Author URL",
                                        "count", "Author Section", "UpdateVTN"}));
    EXPECT_EQ(ini.ReadString("Other", "k", ""), "v");
}

// One row of the UpdateVTN table: the line put into the file and the flag expected after loading.
struct UpdateCase
{
    const char* name;
    std::string line; // the UpdateVTN line, empty for none
    bool expected;
};

class AuthorUpdateVTNTest : public TempDirTest, public ::testing::WithParamInterface<UpdateCase>
{
};

TEST_P(AuthorUpdateVTNTest, ReadsUpdateVTN)
{
    // An empty line parameter leaves only a blank line after the name, so the key is missing.
    writeFile(path("a.ini"), "[Uploader]\r\nAuthor name=A\r\n" + GetParam().line + "\r\n");
    TVTNAuthor a;
    a.LoadFromFile(path("a.ini"));
    EXPECT_EQ(a.UpdateVTN, GetParam().expected);
}

// Only an exact uppercase Y reads as true, and a missing key also gives true, as in the cleared
// state; lowercase y, Yes and an empty value all read as false. The lambda names each case after
// its name field.
INSTANTIATE_TEST_SUITE_P(Values, AuthorUpdateVTNTest,
                         ::testing::Values(UpdateCase{"Missing", "", true},
                                           UpdateCase{"Y", "UpdateVTN=Y", true},
                                           UpdateCase{"N", "UpdateVTN=N", false},
                                           UpdateCase{"LowerY", "UpdateVTN=y", false},
                                           UpdateCase{"Yes", "UpdateVTN=Yes", false},
                                           UpdateCase{"Empty", "UpdateVTN=", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that does not exist raises no error and leaves the author cleared, not holding the
// sample's values.
TEST_F(AuthorTest, LoadFromMissingFileGivesClearedAuthor)
{
    TVTNAuthor a = sampleAuthor("x");
    a.LoadFromFile(path("missing.dat"));
    expectCleared(a);
}

// The Uploader section is removed and written again at the end after a blank line, while [Keep]
// keeps its place; the stale 5=x line does not survive.
TEST_F(AuthorTest, UploaderFileRewritesOnlyItsSection)
{
    writeFile(path("uploader.dat"),
              crlf({"[Uploader]", "Author name=Old", "count=5", "5=x", "[Keep]", "k=v"}));
    sampleAuthor("Me").SaveToFile(path("uploader.dat"));
    EXPECT_EQ(readFile(path("uploader.dat")),
              crlf({"[Keep]", "k=v", "", "[Uploader]", "Author name=Me", "Contact=Contact of Me",
                    "Author E-mail=mail@Me.example", "Author URL=http://Me.example/", "count=2",
                    "1=first line", "2=second line", "Author Section=Companies", "UpdateVTN=N"}));
    TVTNAuthor back;
    back.LoadFromFile(path("uploader.dat"));
    expectSame(back, sampleAuthor("Me"));
}

// A folder at the file path makes SaveToFile throw EVTNError whose message names the path and says
// it is a folder.
TEST_F(AuthorTest, UploaderFileSaveIntoFolderPathFails)
{
    std::filesystem::create_directory(path("uploader.dat"));
    try {
        sampleAuthor("Me").SaveToFile(path("uploader.dat"));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + path("uploader.dat") + ": it is a folder");
    }
}

// --- The list -------------------------------------------------------------------------------

TEST_F(AuthorTest, ListAddInsertItemsIndexOf)
{
    TVTNAuthorList list;
    EXPECT_EQ(list.Count(), 0);
    // Add appends and returns the new index.
    EXPECT_EQ(list.Add(), 0);
    list.Items(0).Name = "b";
    // Insert returns the index it was given: Insert(0) moves b to index 1, and Insert(2), equal to
    // Count, appends.
    EXPECT_EQ(list.Insert(0), 0);
    list.Items(0).Name = "a";
    EXPECT_EQ(list.Insert(2), 2);
    list.Items(2).Name = "B";
    EXPECT_EQ(list.Count(), 3);
    // IndexOf compares with case, so b and B are found at different places, and an unknown name
    // gives -1.
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_EQ(list.IndexOf("B"), 2);
    EXPECT_EQ(list.IndexOf("c"), -1);
    list.ExcludeName = "x";
    // Clear empties the items but keeps ExcludeName.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ExcludeName, "x");
}

TEST_F(AuthorTest, ListIndexOutOfBounds)
{
    TVTNAuthorList list;
    list.Add();
    // With one item, -1, 1 and 100 are all outside Items. Insert accepts up to Count, which is 1
    // here, so both 3 and -1 throw.
    for (int index : {-1, 1, 100}) {
        try {
            list.Items(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds");
        }
    }
    EXPECT_THROW(list.Insert(3), EVTNError);
    EXPECT_THROW(list.Insert(-1), EVTNError);
}

// An empty subclass; dynamic_cast to it shows whether an item came from the list's factory.
class DerivedAuthor : public TVTNAuthor
{
};

class DerivedList : public TVTNAuthorList
{
public:
    // Replaces the factory the list calls for every new item.
    std::unique_ptr<TVTNAuthor> CreateItem() const override
    {
        return std::make_unique<DerivedAuthor>();
    }
};

// Items made by Add, by Insert and by loading a file all come from CreateItem, so all three are
// DerivedAuthor.
TEST_F(AuthorTest, ListMakesItemsOfItsOwnClass)
{
    writeFile(path("a.dat"), crlf({"[Uploader_1]", "Author name=x"}));
    DerivedList list;
    list.Add();
    list.Insert(0);
    list.LoadFromFile(path("a.dat"));
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(dynamic_cast<DerivedAuthor*>(&list.Items(i)), nullptr);
}

// One reading case: the file's lines, and the names expected after the item the test adds first.
struct ListReadCase
{
    const char* name;
    std::vector<std::string> file;
    std::vector<std::string> names;
};

class AuthorListReadTest : public TempDirTest, public ::testing::WithParamInterface<ListReadCase>
{
};

TEST_P(AuthorListReadTest, ReadsAuthorsByTheRules)
{
    writeFile(path("uploaders.dat"), crlf(GetParam().file));
    TVTNAuthorList list;
    // The item added before loading must stay at index 0 as kept, so LoadFromFile appends to the
    // items already there; names gathers only the items from index 1.
    list.Add();
    list.Items(0).Name = "kept";
    list.LoadFromFile(path("uploaders.dat"));
    std::vector<std::string> names;
    for (int i = 1; i < list.Count(); ++i)
        names.push_back(list.Items(i).Name);
    EXPECT_EQ(list.Items(0).Name, "kept");
    EXPECT_EQ(names, GetParam().names);
}

// Numbered sections are read from 1 until a number is missing, until a section lacks the Author
// name key, or until a name is ERROR; an empty name is still read. A plain [Uploader] section with
// a name is read alone and the numbered ones are ignored; without a name, the numbered sections
// are read instead. A missing file adds nothing and raises no error.
INSTANTIATE_TEST_SUITE_P(
    Files, AuthorListReadTest,
    ::testing::Values(
        ListReadCase{"Numbered",
                     {"[Uploader_1]", "Author name=A", "[Uploader_2]", "Author name=B"},
                     {"A", "B"}},
        ListReadCase{"StopsAtGap",
                     {"[Uploader_1]", "Author name=A", "[Uploader_2]", "Author name=B",
                      "[Uploader_4]", "Author name=D"},
                     {"A", "B"}},
        ListReadCase{
            "FirstWithoutName", {"[Uploader_1]", "Contact=c", "[Uploader_2]", "Author name=B"}, {}},
        ListReadCase{"SingleSectionWins",
                     {"[Uploader]", "Author name=U", "[Uploader_1]", "Author name=A"},
                     {"U"}},
        ListReadCase{"SingleSectionWithoutName",
                     {"[Uploader]", "Contact=c", "[Uploader_1]", "Author name=A"},
                     {"A"}},
        ListReadCase{"NameERRORStops",
                     {"[Uploader_1]", "Author name=A", "[Uploader_2]", "Author name=ERROR",
                      "[Uploader_3]", "Author name=C"},
                     {"A"}},
        ListReadCase{"EmptyNameRead",
                     {"[Uploader_1]", "Author name=", "[Uploader_2]", "Author name=B"},
                     {"", "B"}},
        ListReadCase{"NoFile", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthorTest, ListWritesNumberedSectionsSkippingExcluded)
{
    TVTNAuthorList list;
    // Four authors: A, Me, C and an unnamed one.
    for (const char* name : {"A", "Me", "C", ""}) {
        list.Items(list.Add()).Name = name;
    }
    list.ExcludeName = "Me";
    TIniFile ini(path("x.ini"), TIniFile::StartEmpty);
    // An item is left out when its name equals ExcludeName. With Me excluded, A, C and the empty
    // name fill sections 1 to 3 with no gap, and Uploader_3 holds an empty name, not the default
    // x.
    list.SaveToIni(ini);
    EXPECT_EQ(ini.SectionNames(),
              (std::vector<std::string>{"Uploader_1", "Uploader_2", "Uploader_3"}));
    EXPECT_EQ(ini.ReadString("Uploader_2", "Author name", ""), "C");
    EXPECT_EQ(ini.ReadString("Uploader_3", "Author name", "x"), "");

    // With ExcludeName empty, the unnamed author is the one left out, and Me becomes Uploader_2.
    list.ExcludeName = "";
    TIniFile all(path("y.ini"), TIniFile::StartEmpty);
    list.SaveToIni(all);
    EXPECT_EQ(all.SectionNames(),
              (std::vector<std::string>{"Uploader_1", "Uploader_2", "Uploader_3"}));
    EXPECT_EQ(all.ReadString("Uploader_2", "Author name", ""), "Me");
}

TEST_F(AuthorTest, ListFileIsReplacedWhole)
{
    writeFile(path("uploaders.dat"),
              crlf({"[Uploader_1]", "Author name=Old1", "[Uploader_2]", "Author name=Old2",
                    "[Uploader_3]", "Author name=Old3"}));
    TVTNAuthorList list;
    list.Items(list.Add()).Assign(sampleAuthor("New"));
    // Saving over three old sections leaves only Uploader_1, so the whole file is written anew.
    list.SaveToFile(path("uploaders.dat"));
    TVTNAuthorList back;
    back.LoadFromFile(path("uploaders.dat"));
    ASSERT_EQ(back.Count(), 1);
    expectSame(back.Items(0), sampleAuthor("New"));
    TIniFile ini(path("uploaders.dat"));
    EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"Uploader_1"});
}

TEST_F(AuthorTest, EmptyListLeavesNoFile)
{
    writeFile(path("uploaders.dat"), crlf({"[Uploader_1]", "Author name=Old"}));
    TVTNAuthorList list;
    list.Add(); // an author without name is not written
    // Nothing is left to write, so the existing file is deleted.
    list.SaveToFile(path("uploaders.dat"));
    EXPECT_FALSE(std::filesystem::exists(path("uploaders.dat")));
    list.SaveToFile(path("uploaders.dat")); // and no error when there is none
    EXPECT_FALSE(std::filesystem::exists(path("uploaders.dat")));
}

// Also an empty list, which writes nothing, must not take an empty folder of that name away.
TEST_F(AuthorTest, ListSaveOntoFolderFailsAndLeavesItAlone)
{
    // Runs once with a named author and once with only an unnamed one. Both times the folder error
    // is thrown, the folder stays, and no other file appears in the temporary folder.
    for (const char* name : {"A", ""}) {
        std::filesystem::create_directory(path("uploaders.dat"));
        TVTNAuthorList list;
        list.Items(list.Add()).Name = name;
        try {
            list.SaveToFile(path("uploaders.dat"));
            ADD_FAILURE() << "no error for '" << name << "'";
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unable to write to " + path("uploaders.dat") + ": it is a folder");
        }
        EXPECT_TRUE(std::filesystem::is_directory(path("uploaders.dat")));
        EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"uploaders.dat"});
    }
}

TEST_F(AuthorTest, AbsurdDetailsCountNamesSectionAndFile)
{
    // A count of two billion detail lines is refused with EVTNError naming the section and then,
    // after CRLF, the file.
    writeFile(path("uploaders.dat"), crlf({"[Uploader_1]", "Author name=A", "count=2000000000"}));
    TVTNAuthorList list;
    try {
        list.LoadFromFile(path("uploaders.dat"));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid count in section [Uploader_1]\r\nFile: " + path("uploaders.dat"));
    }
}

// --- From the site database -----------------------------------------------------------------

struct DataSetFixture
{
    // The authors table is keyed by AuthorID, and its SiteCatID refers to a row of the categories
    // table.
    TFakeTable authors{
        "AUTHORS.DB",
        {"AuthorID", "AuthorName", "Contact", "Email", "URL", "SiteCatID", "Property"},
        "AuthorID"};
    TFakeTable categories{"SITESCAT.DB", {"SiteCatID", "Description"}, "SiteCatID"};

    DataSetFixture()
    {
        categories.addOrder("byDescription", "Description");
        categories.addRow({{"SiteCatID", "2"}, {"Description", "Companies"}});
        categories.addRow({{"SiteCatID", "5"}, {"Description", "Students"}});
        categories.Open();
        // The categories table stays on its description order, yet SiteCatID 5 still yields
        // Students below, so the lookup does not depend on the order in use.
        categories.SetIndexName("byDescription"); // left in another order on purpose
        authors.Open();
    }
};

// Property is split into detail lines at both CRLF and a bare LF, and a final line break adds no
// empty line. UpdateVTN comes out false when loaded from a data set.
TEST(AuthorDataSetTest, FillsFromRowAndCategory)
{
    DataSetFixture f;
    f.authors.addRow({{"AuthorID", "42"},
                      {"AuthorName", "Firm Ltd"},
                      {"Contact", "Bob"},
                      {"Email", "bob@firm.example"},
                      {"URL", "http://firm.example/"},
                      {"SiteCatID", "5"},
                      {"Property", "line one\r\nline two\nline three\r\n"}});
    f.authors.First();
    TVTNAuthor a;
    a.LoadFromDataSet(f.authors, f.categories);
    EXPECT_EQ(a.AuthorID, 42);
    EXPECT_EQ(a.Name, "Firm Ltd");
    EXPECT_EQ(a.Contact, "Bob");
    EXPECT_EQ(a.EMail, "bob@firm.example");
    EXPECT_EQ(a.URL, "http://firm.example/");
    EXPECT_EQ(a.Section, "Students");
    EXPECT_EQ(a.Details, (std::vector<std::string>{"line one", "line two", "line three"}));
    EXPECT_FALSE(a.UpdateVTN);
}

TEST(AuthorDataSetTest, NullsAndUnknownCategoryGiveEmptyFields)
{
    // Runs with a null SiteCatID and with one that is not in the categories table. Null columns
    // replace the sample's earlier values with empty strings, an unknown category gives an empty
    // Section, and UpdateVTN is false.
    for (const std::optional<std::string>& category :
         {std::optional<std::string>{}, std::optional<std::string>{"99"}}) {
        DataSetFixture f;
        f.authors.addRow({{"AuthorID", "7"},
                          {"AuthorName", "Solo"},
                          {"Contact", std::nullopt},
                          {"Email", std::nullopt},
                          {"URL", std::nullopt},
                          {"SiteCatID", category},
                          {"Property", std::nullopt}});
        f.authors.First();
        TVTNAuthor a = sampleAuthor("previous");
        a.LoadFromDataSet(f.authors, f.categories);
        EXPECT_EQ(a.Name, "Solo");
        EXPECT_EQ(a.Contact, "");
        EXPECT_EQ(a.EMail, "");
        EXPECT_EQ(a.URL, "");
        EXPECT_EQ(a.Section, "");
        EXPECT_TRUE(a.Details.empty());
        EXPECT_FALSE(a.UpdateVTN);
    }
}

} // namespace
