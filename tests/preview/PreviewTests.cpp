/*
 * Tests the preview page code: UrlTail, PreviewDateText, BuildPreviewPage and WritePreviewPage.
 * Each page case starts from one shared record built with five compilers and one author, and its
 * Setup may change that record. The test then looks for a run of consecutive CR LF lines and for
 * texts that must not appear. The file tests compare the page of a fully filled record byte for
 * byte with the expected file named by WYR_EXPECTED_PAGE, check that writing again gives identical
 * bytes, and check the errors raised when the target cannot be written.
 */
#include "Preview.h"
#include "PreviewDate.h"

#include "InfoClass.h"
#include "IniFile.h"
#include "VTNErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string Base = "http://dl.example/ftp/";
// The page date is passed as ready text and shows up unchanged in the last update cell.
const std::string Today = "07/03/2026";

// ID and Name go into the reference data. Compatible and OtherVersion are set on the loaded
// compiler afterwards.
struct TCompilerRow
{
    std::string ID;
    std::string Name;
    bool Compatible;
    std::string OtherVersion;
};

class TTempDir
{
public:
    TTempDir()
    {
        // The folder name combines the run's random seed and the test name, so tests use separate
        // folders. Leftovers from an earlier run are removed first.
        m_path =
            fs::temp_directory_path() /
            ("wyr-preview-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TTempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A record with the given compilers, loaded the way the reference data file gives them.
std::unique_ptr<TVTNInfoClass> makeInfo(const std::vector<TCompilerRow>& compilers)
{
    // The reference data is filled in memory under section Component/Code: a count, then entries
    // numbered from 1, each "ID,Name".
    auto info = std::make_unique<TVTNInfoClass>();
    TIniFile reference((fs::temp_directory_path() / "wyr-preview-never-written.dat").string(),
                       TIniFile::StartEmpty);
    reference.WriteInteger("Component/Code", "count", static_cast<int>(compilers.size()));
    for (std::size_t i = 0; i < compilers.size(); ++i)
        reference.WriteString("Component/Code", std::to_string(i + 1),
                              compilers[i].ID + "," + compilers[i].Name);
    // With no compilers, LoadFromIni is skipped and the list stays as TVTNInfoClass created it.
    if (!compilers.empty())
        info->Compilers->LoadFromIni(reference);
    // Items is zero-based and follows the order given, so the compiler at index i gets row i's
    // state.
    for (std::size_t i = 0; i < compilers.size(); ++i) {
        auto& c = info->Compilers->Items(static_cast<int>(i));
        c.SetCompatible(compilers[i].Compatible);
        c.SetOtherVersion(compilers[i].OtherVersion);
    }
    return info;
}

TVTNAuthor& addAuthor(TVTNInfoBaseClass& info, const std::string& name)
{
    // Add returns the new author's index, and Items gives a reference to that author.
    TVTNAuthor& a = info.Authors->Items(info.Authors->Add());
    a.Name = name;
    return a;
}

// The page's lines, split at CR LF.
std::vector<std::string> lines(const std::string& page)
{
    // "a\r\nb\r\n" gives {"a", "b"}, with at ending at 6, the page's size. Text after the last CR
    // LF is left out and makes the check fail.
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = page.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(page.substr(at, end - at));
    EXPECT_EQ(at, page.size()) << "the page must end with CR LF";
    return out;
}

} // namespace

struct TUrlTailCase
{
    std::string Text;
    std::string Tail;
};

class UrlTailTest : public ::testing::TestWithParam<TUrlTailCase>
{
};

TEST_P(UrlTailTest, GivesTheTextAfterTheLastSlash)
{
    // The cases expect the text after the last slash, the whole text when there is no slash, and
    // an empty string when the text ends with a slash.
    EXPECT_EQ(UrlTail(GetParam().Text), GetParam().Tail);
}

INSTANTIATE_TEST_SUITE_P(Preview, UrlTailTest,
                         ::testing::Values(TUrlTailCase{"http://a.example/pub/x.zip", "x.zip"},
                                           TUrlTailCase{"x.zip", "x.zip"},
                                           TUrlTailCase{"http://a.example/pub/", ""},
                                           TUrlTailCase{"", ""}, TUrlTailCase{"/", ""}));

// The date of the page from the locale's short date format, as the wizard and the tool pass it
// (in the files' code page, '?' for what it cannot hold).
struct TPreviewDateCase
{
    std::string Format;
    std::string Date;
};

class PreviewDateTest : public ::testing::TestWithParam<TPreviewDateCase>
{
};

TEST_P(PreviewDateTest, TakesTheLocalesSeparator)
{
    // Each case expects day and month with two digits and a four-digit year, in that order
    // whatever the format's order. The separator comes from the format, and '/' is used when the
    // format has none, or has a blank or '?' there.
    EXPECT_EQ(PreviewDateText(2026, 1, 5, GetParam().Format), GetParam().Date);
}

INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewDateTest,
    ::testing::Values(TPreviewDateCase{"d MMM yyyy", "05/01/2026"}, // C: a blank keeps "/"
                      TPreviewDateCase{"dd.MM.yy", "05.01.2026"},   // German
                      TPreviewDateCase{"dd-MM-y", "05-01-2026"},    // Dutch
                      TPreviewDateCase{"M/d/yy", "05/01/2026"},     // US
                      TPreviewDateCase{"yyyy/MM/dd", "05/01/2026"}, // year first: same separator
                      TPreviewDateCase{"d?M?y", "05/01/2026"},      // not in the code page
                      TPreviewDateCase{"\xE9"
                                       "d\xB7MM",
                                       "05\xB7"
                                       "01\xB7"
                                       "2026"}, // "é" a letter
                      TPreviewDateCase{"", "05/01/2026"}, TPreviewDateCase{"dMy", "05/01/2026"}));

// One edge case of the page: a record set up by Setup, a run of consecutive lines that must
// appear in the page, and texts that must not appear anywhere in it.
struct TPageCase
{
    std::string Name;
    std::function<void(TVTNInfoBaseClass&)> Setup;
    std::vector<std::string> Present;
    std::vector<std::string> Absent;
};

// Lets googletest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const TPageCase& c)
{
    return os << c.Name;
}

class PreviewPageTest : public ::testing::TestWithParam<TPageCase>
{
};

TEST_P(PreviewPageTest, WritesTheLinesOfTheCase)
{
    const TPageCase& c = GetParam();
    // The compilers are deliberately out of name order. Setup refers to them by their index in
    // this list.
    auto info = makeInfo({{"d30", "Delphi 3.0", false, ""},
                          {"d10", "Delphi 1.0", false, ""},
                          {"c10", "C++Builder 1.0", false, ""},
                          {"d20", "Delphi 2.0", false, ""},
                          {"j10", "JBuilder 1.0", false, ""}});
    info->FileName = "x.zip";
    info->SiteDir = "d30free";
    // "Tools" is not the component group, so by default the page shows no compiler marks.
    info->Group = "Tools";
    addAuthor(*info, "John Doe");
    // Setup runs after the defaults, so a case can override any of them.
    c.Setup(*info);
    const std::string page = BuildPreviewPage(*info, Today, Base);
    // Called only for its check that the page ends with CR LF.
    lines(page);

    // The run is searched after a leading CR LF, so the first Present line must be a whole line
    // and not just the end of another. An empty Present list passes whenever the page contains any
    // line break.
    std::string run;
    for (const auto& l : c.Present)
        run += l + "\r\n";
    EXPECT_NE(page.find("\r\n" + run), std::string::npos) << "missing lines:\n"
                                                          << run << "\nin page:\n"
                                                          << page;
    for (const auto& a : c.Absent)
        EXPECT_EQ(page.find(a), std::string::npos) << "unexpected: " << a;
}

// The opening of the cell that holds the compiler marks.
const std::string MarksCell = "<TD WIDTH=\"50%\" ALIGN=RIGHT>";

// The last argument makes each case's Name the test's name.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewPageTest,
    ::testing::Values(
        TPageCase{"FileBelowSiteDir",
                  [](TVTNInfoBaseClass&) {},
                  {"<TD WIDTH=\"20%\" ALIGN=CENTER>",
                   "<A HREF=\"http://dl.example/ftp/d30free/x.zip\"><B>x.zip</B></A>", "</TD>"},
                  {"link.gif", "n/a"}},
        TPageCase{"EmptySiteDir",
                  [](TVTNInfoBaseClass& i) { i.SiteDir.clear(); },
                  {"<A HREF=\"http://dl.example/ftp//x.zip\"><B>x.zip</B></A>"},
                  {}},
        TPageCase{"FileNameIsAnAddress",
                  [](TVTNInfoBaseClass& i) {
                      // An address used as the file name is linked directly, with the link icon
                      // and the address's last part as the text. It also drops the external
                      // description, the download counts and the site prefix.
                      i.FileName = "http://mirror.example/pub/tool.zip";
                      i.AdditionalInfo = "Text file ( extension txt )";
                  },
                  {"<IMG ALIGN=TOP SRC=\"gifs/link.gif\" ALT=\"LINK\"> <A "
                   "HREF=\"http://mirror.example/pub/tool.zip\"><B>tool.zip</B></A>"},
                  {"detailed file description", "last&nbsp;week", "dl.example"}},
        TPageCase{"AddressShowsNoDownloadCounts",
                  [](TVTNInfoBaseClass& i) { i.FileName = "ftp://mirror.example/tool.zip"; },
                  {"<FONT SIZE=\"-1\">downloads</FONT>", "<BR><B>n/a</B>", "</TD>"},
                  {}},
        TPageCase{"DownloadCountsForAFileOfTheSite",
                  [](TVTNInfoBaseClass&) {},
                  {"<FONT SIZE=\"-1\">downloads</FONT>", "<TABLE WIDTH=\"100%\" BORDER=0>", "<TR>",
                   "<TD WIDTH=\"50%\" ALIGN=RIGHT>",
                   "<FONT SIZE=\"-1\"><i>last&nbsp;week:</i></FONT>", "</TD>",
                   "<TD WIDTH=\"50%\" ALIGN=LEFT>", "&nbsp;<B>999</B>", "</TD>", "</TR>"},
                  {}},
        TPageCase{"OtherGroupShowsNoCompilers",
                  [](TVTNInfoBaseClass& i) { i.Compilers->Items(0).SetCompatible(true); },
                  {MarksCell, "&nbsp;", "</TD>"},
                  {"gifs/d30"}},
        TPageCase{"GroupInOtherLetterCaseIsNotTheComponentGroup",
                  [](TVTNInfoBaseClass& i) {
                      // The group is compared with exact letter case, so this lower-case group
                      // gets the same empty marks cell as "Tools".
                      i.Group = "component/code";
                      i.Compilers->Items(0).SetCompatible(true);
                  },
                  {MarksCell, "&nbsp;", "</TD>"},
                  {"gifs/d30"}},
        TPageCase{"CompilerMarksOfAFreewareUpload",
                  [](TVTNInfoBaseClass& i) {
                      // Marks follow list order. Compatible gives the plain icon with an ALT text,
                      // no other version gives the "n" icon, and an other version gives the "a"
                      // icon linked to it. A bare name goes into the folder made of the compiler
                      // ID plus "free" (c10free), a name with a folder goes under the prefix as
                      // given, and an address is used unchanged.
                      i.Group = "Component/Code";
                      i.Compilers->Items(0).SetCompatible(true);
                      i.Compilers->Items(2).SetOtherVersion("y.zip");
                      i.Compilers->Items(3).SetOtherVersion("dir/y.zip");
                      i.Compilers->Items(4).SetOtherVersion("ftp://other.example/y.zip");
                  },
                  {MarksCell,
                   "<IMG SRC=\"gifs/d30.gif\" ALT=\"d30 compatible\" ALIGN=MIDDLE>"
                   "<IMG SRC=\"gifs/d10n.gif\" ALIGN=MIDDLE>"
                   "<A HREF=\"http://dl.example/ftp/c10free/y.zip\"><IMG SRC=\"gifs/c10a.gif\" "
                   "BORDER=0 ALIGN=MIDDLE ALT=\"Download c10 compatible version\"></A>"
                   "<A HREF=\"http://dl.example/ftp/dir/y.zip\"><IMG SRC=\"gifs/d20a.gif\" "
                   "BORDER=0 ALIGN=MIDDLE ALT=\"Download d20 compatible version\"></A>"
                   "<A HREF=\"ftp://other.example/y.zip\"><IMG SRC=\"gifs/j10a.gif\" BORDER=0 "
                   "ALIGN=MIDDLE ALT=\"Download j10 compatible version\"></A>",
                   "</TD>"},
                  {}},
        TPageCase{"SharewareOtherVersionLink",
                  [](TVTNInfoBaseClass& i) {
                      // For shareware, a bare other-version name goes into the ID plus "share"
                      // folder (c10share). Full source adds the source icon cell.
                      i.Group = "Component/Code";
                      i.Freeware = false;
                      i.FullSource = true;
                      i.Compilers->Items(2).SetOtherVersion("y.zip");
                  },
                  {"<TD WIDTH=\"5%\" ALIGN=CENTER>",
                   "<IMG ALIGN=MIDDLE SRC=\"gifs/src_inc.gif\" ALT=\"with source\"></TD>",
                   MarksCell,
                   "<IMG SRC=\"gifs/d30n.gif\" ALIGN=MIDDLE><IMG SRC=\"gifs/d10n.gif\" "
                   "ALIGN=MIDDLE><A HREF=\"http://dl.example/ftp/c10share/y.zip\"><IMG "
                   "SRC=\"gifs/c10a.gif\" BORDER=0 ALIGN=MIDDLE ALT=\"Download c10 compatible "
                   "version\"></A><IMG SRC=\"gifs/d20n.gif\" ALIGN=MIDDLE><IMG "
                   "SRC=\"gifs/j10n.gif\" ALIGN=MIDDLE>"},
                  {}},
        TPageCase{"ComponentGroupWithoutCompilersGivesAnEmptyLine",
                  [](TVTNInfoBaseClass& i) {
                      // An empty compiler list still writes the marks cell, with an empty line
                      // where the marks would be.
                      i.Group = "Component/Code";
                      i.Compilers = std::make_unique<TVTNCompilerList>();
                  },
                  {MarksCell, "", "</TD>"},
                  {}},
        TPageCase{"ExternalTextDescription",
                  [](TVTNInfoBaseClass& i) { i.AdditionalInfo = "Text file ( extension txt )"; },
                  {"<CENTER><FONT SIZE=\"-1\">detailed file description</FONT>&nbsp;<A "
                   "HREF=\"http://dl.example/ftp/d30free/x.txt\"><IMG ALIGN=MIDDLE border=0 "
                   "SRC=\"gifs/doc.gif\"></A>",
                   "</TD>"},
                  {}},
        TPageCase{"ExternalHtmlDescription",
                  [](TVTNInfoBaseClass& i) {
                      // The description file keeps the part of the file name before the first dot
                      // and takes the extension named in the choice, so x.tar.gz with htm gives
                      // x.htm.
                      i.FileName = "x.tar.gz";
                      i.AdditionalInfo = "HTML file ( extension htm )";
                  },
                  {"<CENTER><FONT SIZE=\"-1\">detailed file description</FONT>&nbsp;<A "
                   "HREF=\"http://dl.example/ftp/d30free/x.htm\"><IMG ALIGN=MIDDLE border=0 "
                   "SRC=\"gifs/doc.gif\"></A>"},
                  {}},
        TPageCase{"ExternalDescriptionOfANameWithoutDot",
                  [](TVTNInfoBaseClass& i) {
                      // With no dot in the name, nothing comes before the extension: readme with a
                      // text choice links to d30free/txt.
                      i.FileName = "readme";
                      i.AdditionalInfo = "text";
                  },
                  {"<CENTER><FONT SIZE=\"-1\">detailed file description</FONT>&nbsp;<A "
                   "HREF=\"http://dl.example/ftp/d30free/txt\"><IMG ALIGN=MIDDLE border=0 "
                   "SRC=\"gifs/doc.gif\"></A>"},
                  {}},
        TPageCase{"OneCharacterChoiceGivesNoExternalDescription",
                  [](TVTNInfoBaseClass& i) { i.AdditionalInfo = "T"; },
                  {},
                  {"detailed file description"}},
        TPageCase{"EmptySectionStillGetsTheCategoryRow",
                  [](TVTNInfoBaseClass&) {},
                  {"<TD WIDTH=\"20%\" ALIGN=RIGHT>", "<b>Site Category</b>&nbsp;&nbsp;&nbsp;",
                   "</TD>", "<TD WIDTH=\"80%\" ALIGN=LEFT>", "&nbsp;&nbsp;&nbsp;", "</TD>", "</TR>",
                   "</TABLE>", "</BODY>"},
                  {}},
        TPageCase{"NoAuthorPageLeavesTheCategoryRowOut",
                  [](TVTNInfoBaseClass& i) {
                      // An author with this Section drops the Site Category row from the page.
                      i.Authors->Items(0).Section = "_Do Not Create Author Page!";
                  },
                  {},
                  {"Site Category"}},
        TPageCase{"ContactIsListedWithTheNameInParentheses",
                  [](TVTNInfoBaseClass& i) {
                      // An author with a contact is shown as the contact followed by the name in
                      // parentheses, with the home icon linked to URL.
                      auto& a = addAuthor(i, "Acme Ltd");
                      a.Contact = "Jane Roe";
                      a.URL = "http://acme.example/";
                  },
                  {"<TD WIDTH=\"10%\" ALIGN=RIGHT>",
                   "<A HREF=\"http://acme.example/\"><IMG SRC=\"gifs/home2.gif\" BORDER=0 "
                   "ALIGN=MIDDLE></A><IMG SRC=\"gifs/ainfo.gif\" BORDER=0 ALIGN=MIDDLE>",
                   "</TD>", "<TD WIDTH=\"90%\" ALIGN=LEFT>", "<b>Jane Roe ( Acme Ltd )</b>"},
                  {}},
        TPageCase{"TextGoesInUnescaped",
                  [](TVTNInfoBaseClass& i) {
                      // Text is copied into the page as it stands, so no &lt; or &amp; appears.
                      // The note follows the description after an empty line, behind <BR>.
                      i.Description = {"a < b & c", "\"quoted\""};
                      i.Note = "<i>note</i> & more";
                      i.Version = "1.0 <beta>";
                  },
                  {"<TD WIDTH=\"100%\" ALIGN=LEFT>", "a < b & c", "\"quoted\"", "",
                   "<BR><i>note</i> & more", "</TD>"},
                  {"&lt;", "&amp;"}},
        TPageCase{"EmptyDescriptionIsOneEmptyLine",
                  [](TVTNInfoBaseClass&) {},
                  {"<TD WIDTH=\"100%\" ALIGN=LEFT>", "", "</TD>", "</TR>", "</TABLE>"},
                  {"<BR>"}},
        TPageCase{"DatesAndVersion",
                  [](TVTNInfoBaseClass& i) { i.Version = "2.1"; },
                  {"&nbsp;<B>2.1</B>", "</TD>", "</TR>", "<TR>",
                   "<TD WIDTH=\"35%\" VALIGN=CENTER ALIGN=RIGHT>",
                   "<FONT SIZE=\"-1\"><i>last&nbsp;update:</i></FONT>", "</TD>",
                   "<TD WIDTH=\"65%\" VALIGN=CENTER ALIGN=LEFT>", "&nbsp;<B>07/03/2026</B>"},
                  {}}),
    [](const ::testing::TestParamInfo<TPageCase>& info) { return info.param.Name; });

// A description with two authors (one with every field, one asking for no author page), three
// compilers in every state, full source and an external HTML description.
std::unique_ptr<TVTNInfoClass> wholeRecord()
{
    // The expected page file mirrors this record, so any change here has to be made in that file
    // as well.
    auto info = makeInfo({{"d30", "Delphi 3.0", true, ""},
                          {"d10", "Delphi 1.0", false, ""},
                          {"c10", "C++Builder 1.0", false, "grid10.zip"}});
    info->FileName = "grid.zip";
    info->SiteDir = "d30free";
    info->Group = "Component/Code";
    info->Freeware = true;
    info->FullSource = true;
    info->Version = "1.2";
    info->Description = {"A grid with frozen columns.", "Works with data sets."};
    info->Note = "Needs the runtime <b>package</b>.";
    info->AdditionalInfo = "HTML file ( extension htm )";
    TVTNAuthor& first = addAuthor(*info, "Acme Ltd");
    first.Contact = "Jane Roe";
    first.EMail = "jane@acme.example";
    first.URL = "http://acme.example/";
    first.Details = {"Components since 1996.", "Grids & charts."};
    first.Section = "Component Writers";
    TVTNAuthor& second = addAuthor(*info, "John Doe");
    second.Section = "_Do Not Create Author Page!";
    return info;
}

TEST(PreviewFile, WholePageMatchesTheExpectedFile)
{
    TTempDir dir;
    const fs::path file = dir.Path() / "check.htm";
    // Stops early if the expected file is missing or empty, instead of comparing against nothing.
    WritePreviewPage(*wholeRecord(), file.string(), Today, Base);
    const std::string expected = readFile(WYR_EXPECTED_PAGE);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile(file), expected);
}

TEST(PreviewFile, ReplacesAnOlderPageAndGivesTheSameBytesTwice)
{
    TTempDir dir;
    const fs::path file = dir.Path() / "check.htm";
    // The older file is much larger than the page, so the test can tell whether the page replaced
    // it entirely or only overwrote its start.
    std::ofstream(file, std::ios::binary) << std::string(100000, 'x');
    auto info = wholeRecord();
    WritePreviewPage(*info, file.string(), Today, Base);
    const std::string first = readFile(file);
    WritePreviewPage(*info, file.string(), Today, Base);
    EXPECT_EQ(readFile(file), first);
    // The file must hold exactly the text BuildPreviewPage returns.
    EXPECT_EQ(first, BuildPreviewPage(*info, Today, Base));
}

TEST(PreviewFile, FailureRaisesTheWriteErrorAndLeavesThePreviousPage)
{
    TTempDir dir;
    // A folder in the place of the page cannot be replaced by it.
    const fs::path blocked = dir.Path() / "check.htm";
    // Putting a file inside the folder means the target is not an empty folder.
    fs::create_directories(blocked / "inside");
    try {
        WritePreviewPage(*wholeRecord(), blocked.string(), Today, Base);
        // Reached only when no exception was thrown.
        FAIL() << "no error raised";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + blocked.string() + ": it is a folder");
    }
    // The folder and its contents must survive the failed write.
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // Nothing but the blocked target is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    // A missing parent folder must also raise EVTNError; its message is not checked.
    const fs::path missing = dir.Path() / "no-such-folder" / "check.htm";
    EXPECT_THROW(WritePreviewPage(*wholeRecord(), missing.string(), Today, Base), EVTNError);
}
