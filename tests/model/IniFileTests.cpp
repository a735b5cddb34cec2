/*
 * Checks the INI reader and writer from the outside. Each test writes bytes into the temporary
 * folder that TempDirTest supplies and opens them with TIniFile, or parses bytes already read, or
 * builds text with TIniText. It then compares what ReadString, ReadInteger, ReadIniLines and
 * ReadLosses return, or what UpdateFile leaves on disk, with fixed expectations, usually expected
 * lines joined by crlf. Parameterised suites hold one row per rule, and each is named by the row's
 * name field through the closing lambda so a failing row names its rule. Failure tests turn
 * folders, permissions, pipes and the file size limit against the class and expect EVTNError with
 * an exact message.
 */
#include "IniFile.h"

#include "AppFiles.h"

#include "TestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds nothing of its own: every TEST_F below takes path(), dir(), writeFile, readFile and filesIn
// from TempDirTest.
class IniFileTest : public TempDirTest
{
};

// --- Reading rules --------------------------------------------------------------------------

struct ReadCase
{
    // Becomes the test name through the lambda passed to INSTANTIATE_TEST_SUITE_P, so it must be a
    // valid identifier.
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    // What ReadString must return with "<default>" as its default, so "<default>" here means no
    // entry matched.
    std::string expected;
};

// Both TEST_P below run every ReadCase row, once through the file path and once through bytes read
// ahead.
class IniReadTest : public TempDirTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReadTest, ReadsValueByTheRules)
{
    const ReadCase& c = GetParam();
    // The file gets exactly the row's bytes, embedded NULs and marks included, because file is a
    // std::string with its own length.
    writeFile(path("t.ini"), c.file);
    TIniFile ini(path("t.ini"));
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected);
}

// A reader that checks the file's bytes in other ways too reads them once and parses those:
// the bytes come back as the file holds them (a mark kept), and read by the same rules.
TEST_P(IniReadTest, ReadsTheBytesOfAFileReadAlreadyAlike)
{
    const ReadCase& c = GetParam();
    writeFile(path("t.ini"), c.file);
    std::string bytes = ReadIniFileBytes(path("t.ini"));
    // The raw read keeps a leading mark, so only the parser decides what to skip or convert.
    EXPECT_EQ(bytes, c.file);
    // The FromBytes tag makes the constructor parse the moved-in bytes instead of reading the file
    // a second time; both paths must give the same answer.
    const TIniFile ini(path("t.ini"), TIniFile::FromBytes, std::move(bytes));
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected);
}

// The rows cover CR LF, LF and CR line ends, the leading mark, case folding of names, first-match
// wins for keys and sections, and trimming. For example, "A = \t value with  inner  \t" reads
// "value with  inner": outer blanks and tabs go and inner ones stay. Only one outer pair of
// matching quotes is removed, so "\"\"x\"\"" reads "\"x\"". In FirstSectionCounts, B=3 sits in the
// second [s], so it is never found and the default comes back.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(
        ReadCase{"CrLf", "[S]\r\nA=1\r\nB=2\r\n", "S", "B", "2"},
        ReadCase{"Lf", "[S]\nA=1\nB=2\n", "S", "B", "2"},
        ReadCase{"Cr", "[S]\rA=1\rB=2\r", "S", "B", "2"},
        ReadCase{"NoLineEndAtEnd", "[S]\r\nA=last", "S", "A", "last"},
        ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A", "1"},
        // An editor's UTF-8 is converted where the code page holds every character; any other
        // marked file keeps its bytes.
        ReadCase{"MarkedUtf8Converted",
                 "\xEF\xBB\xBF[S]\r\nA=caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8\r\n", "S", "A",
                 "caf\xE9 \x80 \x9F"},
        ReadCase{"MarkedUtf8UndefinedByte", "\xEF\xBB\xBF[S]\r\nA=\xC2\x81\xC2\x9D\r\n", "S", "A",
                 "\x81\x9D"},
        ReadCase{"MarkedUtf8OutsideCodePageKept", "\xEF\xBB\xBF[S]\r\nA=\xC3\xA9\xD1\x8F\r\n", "S",
                 "A", "\xC3\xA9\xD1\x8F"},
        ReadCase{"MarkedNoUtf8Kept", "\xEF\xBB\xBF[S]\r\nA=caf\xE9\r\n", "S", "A", "caf\xE9"},
        ReadCase{"MarkedOverlongKept", "\xEF\xBB\xBF[S]\r\nA=\xC0\xAF\xC3\xA9\r\n", "S", "A",
                 "\xC0\xAF\xC3\xA9"},
        ReadCase{"MarkedCutShortKept", "\xEF\xBB\xBF[S]\r\nA=\xC3\xA9\xE2\x82", "S", "A",
                 "\xC3\xA9\xE2\x82"},
        ReadCase{"MarkedSurrogateKept", "\xEF\xBB\xBF[S]\r\nA=\xED\xA0\x80\r\n", "S", "A",
                 "\xED\xA0\x80"},
        ReadCase{"ByteOrderMarkInValueKept", "[S]\r\nA=\xEF\xBB\xBFx\r\n", "S", "A",
                 "\xEF\xBB\xBFx"},
        ReadCase{"SectionCaseIgnored", "[Vtn Upload]\r\nA=1\r\n", "VTN upload", "A", "1"},
        ReadCase{"KeyCaseIgnored", "[S]\r\nFile Name=x\r\n", "S", "FILE NAME", "x"},
        ReadCase{"AccentedCaseIgnored", "[S]\r\n\xC9t\xE9=x\r\n", "s", "\xE9t\xE9", "x"},
        ReadCase{"FirstKeyCounts", "[S]\r\nA=first\r\na=second\r\n", "S", "A", "first"},
        ReadCase{"FirstSectionCounts", "[S]\r\nA=1\r\n[s]\r\nA=2\r\nB=3\r\n", "S", "B",
                 "<default>"},
        ReadCase{"BlanksDropped", "[S]\r\nA = \t value with  inner  \t\r\n", "S", "A",
                 "value with  inner"},
        ReadCase{"BlanksAroundNames", "  [ S ]  \r\n  A  =1\r\n", "S", "A", "1"},
        ReadCase{"DoubleQuotesDropped", "[S]\r\nA=\" padded \"\r\n", "S", "A", " padded "},
        ReadCase{"SingleQuotesDropped", "[S]\r\nA='x'\r\n", "S", "A", "x"},
        ReadCase{"OnlyOnePairDropped", "[S]\r\nA=\"\"x\"\"\r\n", "S", "A", "\"x\""},
        ReadCase{"MixedQuotesKept", "[S]\r\nA=\"x'\r\n", "S", "A", "\"x'"},
        ReadCase{"LoneQuoteKept", "[S]\r\nA=\"\r\n", "S", "A", "\""},
        ReadCase{"EqualsInValue", "[S]\r\nA=b=c\r\n", "S", "A", "b=c"},
        ReadCase{"EmptyValue", "[S]\r\nA=\r\n", "S", "A", ""},
        ReadCase{"MissingKey", "[S]\r\nA=1\r\n", "S", "B", "<default>"},
        ReadCase{"MissingSection", "[S]\r\nA=1\r\n", "T", "A", "<default>"},
        ReadCase{"KeyBeforeAnySection", "A=1\r\n[S]\r\n", "S", "A", "<default>"},
        ReadCase{"CommentIsNoKey", "[S]\r\n;A=1\r\n", "S", ";A", "<default>"},
        ReadCase{"LargeSectionEndingInComment",
                 [] {
                     // Builds a section of sixteen keys, K1=1 through K16=16, followed by a
                     // comment line, so K3 must be found in a section that ends in a line holding
                     // no key; the lambda runs once, when the row list is built.
                     std::string f = "[S]\r\n";
                     for (int k = 1; k <= 16; ++k)
                         f += "K" + std::to_string(k) + "=" + std::to_string(k) + "\r\n";
                     return f + "; closing remark\r\n";
                 }(),
                 "S", "K3", "3"},
        ReadCase{"HighBytesKept", "[S]\r\nA=\x80\xE4\xFF\r\n", "S", "A", "\x80\xE4\xFF"},
        ReadCase{"NulKept", std::string("[S]\r\nA=a\0b\r\n", 11), "S", "A", std::string("a\0b", 3)},
        ReadCase{"ValueCutAt1023", "[S]\r\nA=" + std::string(1500, 'v') + "\r\n", "S", "A",
                 std::string(1023, 'v')},
        ReadCase{"ValueOf1023Whole", "[S]\r\nA=" + std::string(1023, 'v') + "\r\n", "S", "A",
                 std::string(1023, 'v')}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for ReadInteger; expected is -7 wherever the value must be refused, because -7 is the
// default passed below.
struct IntegerCase
{
    const char* name;
    std::string value;
    int expected;
};

class IniIntegerTest : public TempDirTest, public ::testing::WithParamInterface<IntegerCase>
{
};

TEST_P(IniIntegerTest, ReadsIntegers)
{
    writeFile(path("t.ini"), "[S]\r\ncount=" + GetParam().value + "\r\n");
    TIniFile ini(path("t.ini"));
    // The default -7 comes back for any text that is not a whole integer within int.
    EXPECT_EQ(ini.ReadInteger("S", "count", -7), GetParam().expected);
}

// 2147483647 is the largest int and is accepted; 2147483648 gives the default instead of wrapping.
// "12abc" is refused as a whole rather than read as 12, and a bare "0x" is refused. Blanks and
// quotes are stripped before the number is parsed, as for strings.
INSTANTIATE_TEST_SUITE_P(
    Values, IniIntegerTest,
    ::testing::Values(IntegerCase{"Decimal", "42", 42}, IntegerCase{"Negative", "-3", -3},
                      IntegerCase{"HexLower", "0x1f", 31}, IntegerCase{"HexUpper", "0X1F", 31},
                      IntegerCase{"Blanks", "  12  ", 12}, IntegerCase{"Quoted", "\"5\"", 5},
                      IntegerCase{"Largest", "2147483647", 2147483647},
                      IntegerCase{"TooLarge", "2147483648", -7},
                      IntegerCase{"Huge", "99999999999999999999", -7},
                      IntegerCase{"Letters", "abc", -7}, IntegerCase{"TrailingJunk", "12abc", -7},
                      IntegerCase{"Empty", "", -7}, IntegerCase{"BareHexPrefix", "0x", -7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingIntegerGivesDefault)
{
    // missing.ini is never written, so every read falls back to its default.
    TIniFile ini(path("missing.ini"));
    EXPECT_EQ(ini.ReadInteger("S", "count", 9), 9);
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder)
{
    // Holds [One] and [one] with Two between them, and b and B in the first section, to separate
    // listing from lookup.
    writeFile(path("t.ini"), "[One]\r\nb=1\r\na=2\r\nB=3\r\n[Two]\r\n[one]\r\nc=4\r\n");
    TIniFile ini(path("t.ini"));
    // SectionNames lists every header in file order, including a repeat that differs only in case.
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"One", "Two", "one"}));
    // SectionKeys goes to the first section that matches case-insensitively, and B=3 is left out
    // as a repeat of b.
    EXPECT_EQ(ini.SectionKeys("ONE"), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(ini.SectionExists("two"));
    EXPECT_FALSE(ini.SectionExists("Three"));
    EXPECT_TRUE(ini.ValueExists("one", "A"));
    // c lives in the second [one], which lookups never reach, so it does not exist as far as
    // ValueExists is concerned.
    EXPECT_FALSE(ini.ValueExists("one", "c"));
}

// --- Writing --------------------------------------------------------------------------------

TEST_F(IniFileTest, WritesInPlaceAtSectionEndAndFileEnd)
{
    // An LF file with a leading comment, blanks around a key name and a blank line, to show how
    // the whole file is laid out again when saved.
    writeFile(path("t.ini"), "; kept\n[A]\nx=1\ny = 2\n\n[B]\nz=3\n");
    TIniFile ini(path("t.ini"));
    ini.WriteString("a", "Y", "20");  // replaces in place, keeps the key as written
    ini.WriteString("A", "new", "n"); // at the end of its section
    ini.WriteString("C", "k", "v");   // a new section at the end of the file
    ini.WriteInteger("B", "count", -4);
    // Changes stay in memory until UpdateFile writes them.
    ini.UpdateFile();
    // The LF file comes back in CR LF; a blank line is put before every section header that
    // follows other lines, and "y = 2" becomes "y=20" under the name as the file held it.
    EXPECT_EQ(readFile(path("t.ini")), crlf({"; kept", "", "[A]", "x=1", "y=20", "new=n", "", "[B]",
                                             "z=3", "count=-4", "", "[C]", "k=v"}));
}

// A key added to a section that other sections follow, in files of every line end, with lines
// that hold no key; the sections after it keep their keys.
struct AddKeyCase
{
    // Becomes the test name.
    const char* name;
    std::string file;
    // The lines that Text() must give after new=n is added to section A.
    std::vector<std::string> expected;
};

class IniAddKeyTest : public TempDirTest, public ::testing::WithParamInterface<AddKeyCase>
{
};

// Reads Text() without saving, so the rendering in memory is what is checked.
TEST_P(IniAddKeyTest, AddsAtTheSectionsEndAndKeepsTheRest)
{
    writeFile(path("t.ini"), GetParam().file);
    TIniFile ini(path("t.ini"));
    ini.WriteString("A", "new", "n");
    EXPECT_EQ(ini.Text(), crlf(GetParam().expected));
    // Section B, which follows A, must still be found after A has grown by a line.
    EXPECT_EQ(ini.ReadString("B", "y", "<default>"), "2");
    EXPECT_EQ(ini.ReadString("A", "new", "<default>"), "n");
}

// Twenty keys k1=1 to k20=20 in A, then [B] with y=2, all ended by the given line end.
std::string largeSection(const char* lineEnd)
{
    std::string text = std::string("[A]") + lineEnd;
    for (int k = 1; k <= 20; ++k)
        text += "k" + std::to_string(k) + "=" + std::to_string(k) + lineEnd;
    return text + "[B]" + lineEnd + "y=2" + lineEnd;
}

// new=n goes after k20, then one blank line before [B]; no blank line follows y=2.
std::vector<std::string> largeSectionWritten()
{
    std::vector<std::string> lines{"[A]"};
    for (int k = 1; k <= 20; ++k)
        lines.push_back("k" + std::to_string(k) + "=" + std::to_string(k));
    lines.insert(lines.end(), {"new=n", "", "[B]", "y=2"});
    return lines;
}

// New keys go after the last line of their section, comment lines included: after "; two" when A
// holds only comments, after x=1 otherwise. A blank line inside a section is dropped, and "  ; two
// " comes back trimmed to "; two". "; end" after the last key stays in B.
INSTANTIATE_TEST_SUITE_P(
    Files, IniAddKeyTest,
    ::testing::Values(
        AddKeyCase{
            "CrLfRemarks",
            "; head\r\n[A]\r\n; one\r\n; two\r\nx=1\r\n[B]\r\ny=2\r\n; end\r\n",
            {"; head", "", "[A]", "; one", "; two", "x=1", "new=n", "", "[B]", "y=2", "; end"}},
        AddKeyCase{"LfRemarks",
                   "[A]\n; one\n; two\n[B]\ny=2\n",
                   {"[A]", "; one", "; two", "new=n", "", "[B]", "y=2"}},
        AddKeyCase{"CrRemarks",
                   "[A]\r; one\r; two\r[B]\ry=2\r",
                   {"[A]", "; one", "; two", "new=n", "", "[B]", "y=2"}},
        AddKeyCase{"BlankLineBetweenRemarks",
                   "[A]\r\n; one\r\n\r\n  ; two  \r\n[B]\r\ny=2\r\n",
                   {"[A]", "; one", "; two", "new=n", "", "[B]", "y=2"}},
        AddKeyCase{"LargeSectionCrLf", largeSection("\r\n"), largeSectionWritten()},
        AddKeyCase{"LargeSectionLf", largeSection("\n"), largeSectionWritten()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, LineBreakInWrittenValueBecomesBlank)
{
    // StartEmpty ignores any file already at the path and starts with no sections.
    TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
    // Each CR and each LF becomes one blank, so CR LF gives two: "one  two three [S2]". The "[S2]"
    // therefore stays inside the value and never starts a line of its own.
    ini.WriteString("S", "A", "one\r\ntwo\nthree\r[S2]");
    ini.UpdateFile();
    EXPECT_EQ(readFile(path("t.ini")), crlf({"[S]", "A=one  two three [S2]"}));
    TIniFile back(path("t.ini"));
    // Only S comes back, which shows that no section header was smuggled in through the value.
    EXPECT_EQ(back.SectionNames(), std::vector<std::string>{"S"});
}

// What the line holds after "key=" for a value, and that reading it gives the value back.
struct WrittenCase
{
    // Becomes the test name.
    const char* name;
    std::string value;
    // What the file line must hold after "A=" for this value.
    std::string line;
};

class IniWrittenTest : public TempDirTest, public ::testing::WithParamInterface<WrittenCase>
{
};

TEST_P(IniWrittenTest, ValueReadsBackUnchanged)
{
    const WrittenCase& c = GetParam();
    // IniWrittenValue renders the value, and IniWrittenLength must agree with the size of that
    // rendering.
    EXPECT_EQ(IniWrittenValue(c.value), c.line);
    EXPECT_EQ(IniWrittenLength(c.value), c.line.size());
    TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
    ini.WriteString("S", "A", c.value);
    ini.UpdateFile();
    EXPECT_EQ(readFile(path("t.ini")), crlf({"[S]", "A=" + c.line}));
    // Reading the saved file must give back the value exactly, so the quoting undoes the reader's
    // trimming and quote stripping.
    EXPECT_EQ(TIniFile(path("t.ini")).ReadString("S", "A", "<default>"), c.value);
}

// A value is wrapped in double quotes when it begins or ends with a blank or tab, or when it is
// itself wrapped in a matching pair. For example, "\"x\"" is written "\"\"x\"\"" and the reader
// strips the outer pair back to "\"x\"". A lone quote, a quote at one end only, and mixed quotes
// are written as they are, since the reader keeps them.
INSTANTIATE_TEST_SUITE_P(
    Values, IniWrittenTest,
    ::testing::Values(
        WrittenCase{"Plain", "Ann", "Ann"}, WrittenCase{"Empty", "", ""},
        WrittenCase{"InnerBlanksAndQuotes", "a \"b\" 'c'", "a \"b\" 'c'"},
        WrittenCase{"LeadingBlank", " Ann", "\" Ann\""},
        WrittenCase{"Indented", "  - writes components", "\"  - writes components\""},
        WrittenCase{"TrailingTab", "v1\t", "\"v1\t\""}, WrittenCase{"OnlyBlanks", "   ", "\"   \""},
        WrittenCase{"Quoted", "\"x\"", "\"\"x\"\""}, WrittenCase{"SingleQuoted", "'x'", "\"'x'\""},
        WrittenCase{"TwoQuotes", "\"\"", "\"\"\"\""}, WrittenCase{"LoneQuote", "'", "'"},
        WrittenCase{"QuoteAtOneEnd", "\"open", "\"open"},
        WrittenCase{"MixedQuotes", "'x\"", "'x\""},
        WrittenCase{"HighBytes", "caf\xE9 \x80\xFF", "caf\xE9 \x80\xFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, WrittenLengthCountsLineBreaksAsBlanks)
{
    // "a\r\nb\n" becomes "a  b ", which ends in a blank, so it is quoted: 5 bytes plus 2 quotes
    // make 7.
    EXPECT_EQ(IniWrittenValue("a\r\nb\n"), "\"a  b \"");
    EXPECT_EQ(IniWrittenLength("a\r\nb\n"), 7u);
    // "\nb" becomes " b", which begins with a blank: 2 plus 2 quotes make 4. "a\nb" becomes "a b",
    // with no quotes: 3.
    EXPECT_EQ(IniWrittenLength("\nb"), 4u);
    EXPECT_EQ(IniWrittenLength("a\nb"), 3u);
}

// The bound counts the value as written: a value reads back whole exactly when its written
// length is at most MaxValueLength, and a longer one is cut.
TEST_F(IniFileTest, ValueReadsBackWholeExactlyUpToTheBound)
{
    // The values sit just around the bound. For example, " " + inner holds max-1 bytes, yet
    // written with quotes it takes max+1, so it must come back cut although the value itself is
    // under the bound.
    const std::size_t max = TIniFile::MaxValueLength;
    const std::string inner(max - 2, 'x');
    const std::vector<std::string> values = {std::string(max, 'x'),
                                             std::string(max + 1, 'x'),
                                             " " + inner,
                                             " " + inner + "x",
                                             "\"" + inner + "\"",
                                             "'" + inner + "x'",
                                             "\"" + std::string(max, 'x'),
                                             "a" + inner + "\t"};
    TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
    for (std::size_t i = 0; i < values.size(); ++i)
        ini.WriteString("S", std::to_string(i), values[i]);
    ini.UpdateFile();
    TIniFile back(path("t.ini"));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string read = back.ReadString("S", std::to_string(i), "");
        // Reads back equal exactly when the written length is within the bound, whichever way the
        // length was reached.
        EXPECT_EQ(read == values[i], IniWrittenLength(values[i]) <= max);
        // A cut value must still be a leading part of the value and never pick up a stray quote.
        EXPECT_EQ(values[i].compare(0, read.size(), read), 0) << "what is read is a prefix";
    }
}

TEST_F(IniFileTest, KeepsEveryByteOfValuesItDidNotTouch)
{
    // Ten bytes: the length is passed explicitly because the embedded NUL would otherwise end the
    // string early.
    const std::string value = std::string("\x01\x80\xFF\x00 tail", 10);
    writeFile(path("t.ini"), "[S]\r\nA=" + value + "\r\nB=1\r\n");
    TIniFile ini(path("t.ini"));
    ini.WriteString("S", "B", "2");
    ini.UpdateFile();
    // Line A is written back byte for byte although only B changed.
    EXPECT_EQ(readFile(path("t.ini")), crlf({"[S]", "A=" + value, "B=2"}));
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopyOfIt)
{
    writeFile(path("t.ini"), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n");
    TIniFile ini(path("t.ini"));
    // Both [A] and [a] go, because names compare without case.
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_EQ(ini.ReadString("B", "y", ""), "2");
    ini.WriteString("A", "w", "4");
    // A later write to A starts a new section at the end, after [B], not where the erased one was.
    EXPECT_EQ(ini.Text(), crlf({"[B]", "y=2", "", "[A]", "w=4"}));
}

TEST_F(IniFileTest, StartEmptyIgnoresTheOldFileAndAlwaysWrites)
{
    writeFile(path("t.ini"), "[Old]\r\nx=1\r\n");
    TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
    EXPECT_FALSE(ini.SectionExists("Old"));
    // With StartEmpty, UpdateFile writes even when nothing was written, leaving an empty file.
    ini.UpdateFile();
    EXPECT_EQ(readFile(path("t.ini")), "");
}

TEST_F(IniFileTest, UnchangedFileIsNotRewritten)
{
    writeFile(path("t.ini"), "[S]\nA=1\n");
    TIniFile ini(path("t.ini"));
    ini.UpdateFile();
    // The LF line ends survive; a rewrite would have turned them into CR LF, so nothing was
    // written.
    EXPECT_EQ(readFile(path("t.ini")), "[S]\nA=1\n");
}

TEST_F(IniFileTest, WriteCreatesFileWithDefaultPermissions)
{
    TIniFile ini(path("new.ini"));
    ini.WriteString("S", "A", "1");
    ini.UpdateFile();
    EXPECT_EQ(readFile(path("new.ini")), crlf({"[S]", "A=1"}));
    const auto perms = std::filesystem::status(path("new.ini")).permissions();
    // Owner and others can both read the new file.
    EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
    // Only the new file is in the folder, so no temporary file was left behind.
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"new.ini"});
}

// --- Failed writes --------------------------------------------------------------------------

void expectWriteError(TIniFile& ini, const std::string& reason)
{
    // UpdateFile must throw EVTNError whose text is "Unable to write to <FileName()>: <reason>".
    // FAIL only ends this helper, which is enough since the test has nothing after it.
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini.FileName() + ": " + reason);
    }
}

TEST_F(IniFileTest, WriteOntoFolderFailsAndLeavesFolderAlone)
{
    // The target path is a folder with a file in it.
    std::filesystem::create_directory(path("target.wyr"));
    writeFile(path("target.wyr/inside"), "x");
    TIniFile ini(path("target.wyr"));
    ini.WriteString("S", "A", "1");
    expectWriteError(ini, "it is a folder");
    // The folder's content is untouched, and the listing shows no temporary file.
    EXPECT_EQ(readFile(path("target.wyr/inside")), "x");
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"target.wyr"});
}

TEST_F(IniFileTest, WriteBelowAFileFails)
{
    // plain is a regular file, so a path below it has no folder to go into.
    writeFile(path("plain"), "x");
    TIniFile ini(path("plain/t.ini"));
    ini.WriteString("S", "A", "1");
    expectWriteError(ini, "no such folder");
}

// A folder that takes no new file (a shared one, say) still lets a writable file in it be saved,
// then in place; a new file cannot be made there.
TEST_F(IniFileTest, WritableFileInReadOnlyFolderIsWrittenInPlace)
{
    writeFile(path("t.ini"), "[Old]\r\nx=1\r\n");
    // Root ignores permission bits, so the folder and file are handed to another owner first, so
    // that the unprivileged run below is bound by them.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(path("t.ini").c_str(), 65534, 65534), 0);
    }
    using std::filesystem::perms;
    // Owner and others may list and enter the folder but can create nothing in it.
    std::filesystem::permissions(dir(), perms::owner_read | perms::owner_exec | perms::others_read |
                                            perms::others_exec);
    // The save in place keeps a copy of the old bytes in the user's state folder meanwhile.
    std::string state = (std::filesystem::temp_directory_path() / "wyrstate.XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the template in place, which is why state.data() is passed.
    ASSERT_NE(::mkdtemp(state.data()), nullptr);
    // The unprivileged run must be able to write its copy of the old bytes here.
    ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
    // The lambda's return code reports the outcome: 0 when the in-place save works and the new
    // file is refused, 1 or 2 as the message below says.
    const int result = runUnprivileged([this, &state] {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        try {
            TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
            ini.WriteString("New", "y", "2");
            ini.UpdateFile();
        } catch (const EVTNError&) {
            return 1;
        }
        try {
            TIniFile fresh(path("new.ini"));
            fresh.WriteString("S", "A", "1");
            fresh.UpdateFile();
        } catch (const EVTNError&) {
            return 0;
        }
        return 2;
    });
    // Permissions come back before any check, so the checks can read and the fixture can clean up
    // even after a failure.
    std::filesystem::permissions(dir(), perms::owner_all);
    std::error_code error;
    std::filesystem::remove_all(state, error);
    EXPECT_EQ(result, 0) << "1: the file was not written, 2: a file was made in the folder";
    EXPECT_EQ(readFile(path("t.ini")), crlf({"[New]", "y=2"}));
    // t.ini was replaced in place, and neither new.ini nor a temporary file was made.
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"t.ini"});
}

// A write cut short by the file size limit fails also for root: the old file must survive whole.
TEST_F(IniFileTest, WriteCutShortKeepsOldFileAndRemovesTemporary)
{
    writeFile(path("t.ini"), "[Old]\r\nx=1\r\n");
    TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
    // 5000 bytes of value make the file far larger than the 1000-byte limit set below.
    ini.WriteString("New", "y", std::string(5000, 'y'));

    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process, which produces "file too large".
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    expectWriteError(ini, "file too large");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(readFile(path("t.ini")), "[Old]\r\nx=1\r\n");
    // The old file keeps its bytes and the temporary file is gone.
    EXPECT_EQ(filesIn(dir()), std::vector<std::string>{"t.ini"});
}

// --- Bad input ------------------------------------------------------------------------------

// Nothing but a regular file is read: a folder, a pipe nobody writes to, a device.
TEST_F(IniFileTest, PathsThatAreNoFilesReadAsEmpty)
{
    // A FIFO with no writer: opening or reading it like a file could wait forever, and /dev/zero
    // never ends, so each must be refused before it is read.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    for (const std::string& name : {dir(), path("pipe"), std::string("/dev/zero")}) {
        TIniFile ini(name);
        EXPECT_TRUE(ini.SectionNames().empty()) << name;
        EXPECT_EQ(ini.ReadString("S", "A", "d"), "d");
    }
}

TEST_F(IniFileTest, BinaryJunkReadsWithoutHarm)
{
    std::string junk;
    // A fixed seed and a fixed step make the same 1,048,576 bytes every run; each byte is the top
    // eight bits of the state.
    unsigned state = 12345;
    for (int i = 0; i < 1 << 20; ++i) {
        state = state * 1103515245u + 12345u;
        junk += static_cast<char>(state >> 24);
    }
    // Millions of short lines without "=" or "]": each search must stay within its line.
    for (int i = 0; i < 1000000; ++i)
        junk += i % 2 ? "x\n" : "[\r\n";
    // The leading "\n" ends whatever junk line came before, so the header starts a line of its
    // own.
    junk += "\n[After the junk]\nA=1\n";
    writeFile(path("junk.ini"), junk);
    TIniFile ini(path("junk.ini"));
    EXPECT_EQ(ini.ReadString("After the junk", "A", ""), "1");
    std::vector<std::string> lines;
    ReadIniLines(ini, "After the junk", lines);
    // The section has no count key, so ReadIniLines leaves the vector empty.
    EXPECT_TRUE(lines.empty());
}

TEST_F(IniFileTest, HundredMegabyteLineIsCut)
{
    {
        // One value line of 100 chunks of 1,048,576 bytes; the block closes the stream, so the
        // file is complete before it is read.
        std::ofstream out(path("big.ini"), std::ios::binary);
        out << "[S]\r\nA=";
        const std::string chunk(1 << 20, 'z');
        for (int i = 0; i < 100; ++i)
            out << chunk;
        out << "\r\nB=after\r\n";
    }
    TIniFile ini(path("big.ini"));
    EXPECT_EQ(ini.ReadString("S", "A", ""), std::string(TIniFile::MaxValueLength, 'z'));
    // B is still found after the long line, so the reader skips the rest of a line it has cut.
    EXPECT_EQ(ini.ReadString("S", "B", ""), "after");
}

TEST_F(IniFileTest, FileOfTooManyEntriesIsAClearError)
{
    // The header plus MaxEntries-1 key lines make exactly MaxEntries entries, which must still
    // load; the extra [T] below makes one entry too many.
    std::string text = "[S]\n";
    for (std::size_t i = 1; i < TIniFile::MaxEntries; ++i)
        text += "a=\n";
    writeFile(path("full.ini"), text);
    // Every key is "a" and the first one is empty, so "" comes back rather than the default.
    EXPECT_EQ(TIniFile(path("full.ini")).ReadString("S", "a", "d"), "");
    writeFile(path("over.ini"), text + "[T]\n");
    try {
        TIniFile ini(path("over.ini"));
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid file: more than " +
                                             std::to_string(TIniFile::MaxEntries) +
                                             " entries\r\nFile: " + path("over.ini"));
    }
}

// --- Multi-line values ----------------------------------------------------------------------

struct LinesCase
{
    // Becomes the test name.
    const char* name;
    std::string section;
    // What ReadIniLines must leave in the vector for this section.
    std::vector<std::string> expected;
    bool lost = false; // lines the file holds were dropped, and the reader says so
};

class ReadIniLinesTest : public TempDirTest, public ::testing::WithParamInterface<LinesCase>
{
};

TEST_P(ReadIniLinesTest, ReadsCountAndNumberedKeys)
{
    // Hex counts 0x2 and so takes only 1 and 2; Short counts 3 but holds only 1; Huge holds a
    // number too big for int, while Blank and NoCount have no number at all. "2= b " reads "b"
    // after trimming.
    writeFile(path("t.ini"), crlf({"[Three]",    "count=3",
                                   "1=a",        "2= b ",
                                   "3=c",        "[Hex]",
                                   "count=0x2",  "1=x",
                                   "2=y",        "3=z",
                                   "[Short]",    "count=3",
                                   "1=only",     "[Zero]",
                                   "count=0",    "1=x",
                                   "[Negative]", "count=-2",
                                   "1=x",        "[Junk]",
                                   "count=two",  "1=x",
                                   "[NoCount]",  "1=x",
                                   "[Huge]",     "count=99999999999",
                                   "1=x",        "[Blank]",
                                   "count=",     "1=x"}));
    TIniFile ini(path("t.ini"));
    // Starting with "stale" shows that ReadIniLines replaces the vector rather than appending to
    // it.
    std::vector<std::string> lines{"stale"};
    ReadIniLines(ini, GetParam().section, lines);
    EXPECT_EQ(lines, GetParam().expected);
    const std::vector<std::string> losses = ini.ReadLosses();
    // A negative count, a non-number or a count beyond int leaves one report; a blank or missing
    // count leaves none.
    ASSERT_EQ(losses.size(), GetParam().lost ? 1u : 0u);
    if (GetParam().lost) {
        // rfind from position 0 tests that the report starts with "[section] count=".
        EXPECT_EQ(losses[0].rfind("[" + GetParam().section + "] count=", 0), 0u) << losses[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, ReadIniLinesTest,
                         ::testing::Values(LinesCase{"Three", "Three", {"a", "b", "c"}},
                                           LinesCase{"Hex", "Hex", {"x", "y"}},
                                           LinesCase{"MissingKeysEmpty", "Short", {"only", "", ""}},
                                           LinesCase{"Zero", "Zero", {}},
                                           LinesCase{"Negative", "Negative", {}, true},
                                           LinesCase{"NotANumber", "Junk", {}, true},
                                           LinesCase{"BeyondAnyNumber", "Huge", {}, true},
                                           LinesCase{"BlankCount", "Blank", {}},
                                           LinesCase{"NoCount", "NoCount", {}},
                                           LinesCase{"NoSection", "Missing", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value longer than the bound is cut when read, and the reader names it; one that fits is not.
struct CutCase
{
    const char* name;
    std::string value;
    // Whether ReadLosses must name the key after this read.
    bool cut;
};

class IniCutTest : public TempDirTest, public ::testing::WithParamInterface<CutCase>
{
};

TEST_P(IniCutTest, NamesWhatItCuts)
{
    writeFile(path("t.ini"), "[S]\r\nKey=" + GetParam().value + "\r\n");
    TIniFile ini(path("t.ini"));
    // The quotes don't count toward the returned size, and the cap is 1021 when the value is
    // quoted. For example, QuotedOneOver holds 1024 bytes: min(1022, 1021) gives 1021.
    EXPECT_EQ(ini.ReadString("S", "key", "").size(),
              std::min<std::size_t>(GetParam().value.size() - (GetParam().value[0] == '"' ? 2 : 0),
                                    GetParam().value[0] == '"' ? 1021 : 1023));
    const std::vector<std::string> expected =
        GetParam().cut ? std::vector<std::string>{"[S] key: longer than 1023 characters, cut when "
                                                  "read"}
                       : std::vector<std::string>{};
    // The report uses the key as asked, "key", not "Key" as the file holds it.
    EXPECT_EQ(ini.ReadLosses(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniCutTest,
    ::testing::Values(CutCase{"AtTheBound", std::string(1023, 'a'), false},
                      CutCase{"OneOver", std::string(1024, 'a'), true},
                      CutCase{"QuotedAtTheBound", '"' + std::string(1021, 'a') + '"', false},
                      CutCase{"QuotedOneOver", '"' + std::string(1022, 'a') + '"', true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AbsurdCountIsAClearError)
{
    // 2000000000 fits in an int, unlike Huge above, but it is far beyond the keys the section
    // holds, so it is an error rather than a loss.
    writeFile(path("t.ini"), "[Details]\r\ncount=2000000000\r\n");
    TIniFile ini(path("t.ini"));
    std::vector<std::string> lines;
    try {
        ReadIniLines(ini, "Details", lines);
        FAIL() << "no error";
    } catch (const EVTNError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid count in section [Details]\r\nFile: " + path("t.ini"));
    }
}

// A count may ask for at most MaxMissingIniLines keys more than its section holds ("count"
// among them), so that what a file makes its reader build stays within a multiple of its size.
struct CountBoundCase
{
    const char* name;
    int keys;  // numbered keys the section holds besides "count"
    int count; // the count it gives
    // Whether ReadIniLines must throw for this count.
    bool refused;
};

class CountBoundTest : public TempDirTest, public ::testing::WithParamInterface<CountBoundCase>
{
};

TEST_P(CountBoundTest, CountMayExceedTheKeysByTheBound)
{
    const CountBoundCase& c = GetParam();
    std::string text = "[D]\r\ncount=" + std::to_string(c.count) + "\r\n";
    for (int k = 1; k <= c.keys; ++k)
        text += std::to_string(k) + "=line " + std::to_string(k) + "\r\n";
    writeFile(path("t.ini"), text);
    TIniFile ini(path("t.ini"));
    std::vector<std::string> lines{"stale"};
    if (c.refused) {
        try {
            ReadIniLines(ini, "D", lines);
            FAIL() << "no error";
        } catch (const EVTNError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid count in section [D]\r\nFile: " + path("t.ini"));
        }
        EXPECT_THROW(ReadIniCount(ini, "D"), EVTNError); // as the list and combo fills read it
        return;
    }
    ReadIniLines(ini, "D", lines);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.count));
    // Numbers past the section's keys come back as empty strings.
    for (int k = 1; k <= c.count; ++k)
        EXPECT_EQ(lines[static_cast<std::size_t>(k - 1)],
                  k <= c.keys ? "line " + std::to_string(k) : std::string());
}

// "Holds" counts count itself. With 0 numbered keys the section holds 1, so 1+MaxMissingIniLines
// is allowed and 2+ is refused. With 2 it holds 3: 3+ is allowed and 4+ refused. With 5000 it
// holds 5001.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountBoundTest,
    ::testing::Values(CountBoundCase{"AllMissingWithinTheBound", 0, 1 + MaxMissingIniLines, false},
                      CountBoundCase{"AllMissingPastTheBound", 0, 2 + MaxMissingIniLines, true},
                      CountBoundCase{"SomeMissingAtTheBound", 2, 3 + MaxMissingIniLines, false},
                      CountBoundCase{"SomeMissingPastTheBound", 2, 4 + MaxMissingIniLines, true},
                      CountBoundCase{"LargeSectionAtTheBound", 5000, 5001 + MaxMissingIniLines,
                                     false},
                      CountBoundCase{"MillionInATinyFile", 1, 1000000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, WriteIniLinesWritesCountAndLines)
{
    TIniFile ini(path("t.ini"), TIniFile::StartEmpty);
    // Writes count and then the keys 1 to n; an empty list writes only count=0.
    WriteIniLines(ini, "Three", {"a", "b", "c"});
    WriteIniLines(ini, "None", {});
    EXPECT_EQ(ini.Text(),
              crlf({"[Three]", "count=3", "1=a", "2=b", "3=c", "", "[None]", "count=0"}));
}

// Numbered lines are found in one walk of their section, in a small section and in one large
// enough to have an index of its keys: the first of each number counts, only the number's own
// digits name it, and lines cut when read are named in number order.
class ReadIniLinesWalkTest : public TempDirTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ReadIniLinesWalkTest, FirstOfEachNumberInNumberOrder)
{
    const std::string longLine(1100, 'x');
    std::vector<std::string> lines{"[Lines]",      "count=12", "12=" + longLine, "2=b",
                                   "1=a",          "5=first",  "5=second",       "07=not seven",
                                   "+8=not eight", " 9 =nine", "3=" + longLine,  "13=beyond",
                                   "0=zero"};
    // Forty filler keys make the Indexed case; Small has none.
    for (int i = 0; i < GetParam(); ++i)
        lines.push_back("other" + std::to_string(i) + "=o");
    // 4=d comes after the fillers, so the walk must reach the end of the section.
    lines.push_back("4=d");
    writeFile(path("t.ini"), crlf(lines));
    TIniFile ini(path("t.ini"));
    std::vector<std::string> read;
    ReadIniLines(ini, "lines", read);
    const std::string cut(1023, 'x');
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b", cut, "d", "first", "", "", "", "nine", "",
                                              "", cut}));
    // Reported in number order, 3 before 12, although 12 comes first in the file; the section name
    // is given as ReadIniLines was asked.
    EXPECT_EQ(ini.ReadLosses(),
              (std::vector<std::string>{"[lines] 3: longer than 1023 characters, cut when read",
                                        "[lines] 12: longer than 1023 characters, cut when read"}));
    // Key by key, the same.
    EXPECT_EQ(ini.ReadString("Lines", "5", ""), "first");
    EXPECT_EQ(ini.ReadString("Lines", "7", "none"), "none");
    EXPECT_EQ(ini.ReadString("Lines", "07", ""), "not seven");
    // Found by name although it is past the count, which limits only ReadIniLines.
    EXPECT_EQ(ini.ReadString("Lines", "13", ""), "beyond");
    // Thirteen lines hold keys, but the two 5s count once: 12, plus the fillers.
    EXPECT_EQ(ini.SectionKeyCount("Lines"), 12u + static_cast<std::size_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sections, ReadIniLinesWalkTest, ::testing::Values(0, 40),
                         [](const auto& info) {
                             return std::string(info.param == 0 ? "Small" : "Indexed");
                         });

// Sections asked for one after another are found in order; a later section of an earlier
// section's name is never the one found.
TEST_F(IniFileTest, SectionsInOrderAndRepeatedNames)
{
    // [u_1] repeats U_1 without case, so n=again must never be returned.
    writeFile(path("t.ini"),
              crlf({"[U_1]", "n=1", "[U_2]", "n=2", "[u_1]", "n=again", "[U_3]", "n=3"}));
    TIniFile ini(path("t.ini"));
    EXPECT_EQ(ini.ReadString("U_1", "n", ""), "1");
    EXPECT_EQ(ini.ReadString("U_2", "n", ""), "2");
    // Going back to an earlier section after a later one must still find the first copy.
    EXPECT_EQ(ini.ReadString("U_1", "n", ""), "1");
    EXPECT_EQ(ini.ReadString("U_2", "n", ""), "2");
    EXPECT_EQ(ini.ReadString("U_3", "n", ""), "3");
    EXPECT_EQ(ini.ReadString("u_2", "n", ""), "2");
}

// Values and names are copied in words and looked at for line breaks as they are copied: a line
// break (or a tab, which stays) at every place of values of every length up to a few words comes
// out as the rules say, the same through TIniText in pieces, TIniText whole and TIniFile.
TEST_F(IniFileTest, LineBreaksAtEveryPlaceOfAValue)
{
    std::vector<std::string> values;
    // Lengths 0 to 40, each plain and with every position in turn replaced by CR, LF or tab: 41
    // plus 3 times 820 gives 2501 values.
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string plain;
        for (std::size_t i = 0; i < size; ++i)
            plain += static_cast<char>('a' + i % 26);
        values.push_back(plain);
        for (std::size_t at = 0; at < size; ++at)
            for (const char c : {'\r', '\n', '\t'}) {
                std::string v = plain;
                v[at] = c;
                values.push_back(v);
            }
    }
    // Some of them long enough to fill several pieces, one a line longer than a piece.
    values.push_back(std::string(TIniText::PieceSize + 10, 'p') + "\r\n" + std::string(100, 'q'));
    std::string expected = "[S\rname]\r\n";
    // The CR in the section name is written as a blank, so the header reads "[S name]".
    expected[2] = ' ';
    TIniFile ini(path("ini.dat"), TIniFile::StartEmpty);
    TIniText whole;
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::string written = values[k];
        std::replace(written.begin(), written.end(), '\r', ' ');
        std::replace(written.begin(), written.end(), '\n', ' ');
        // Quoted when the written form begins or ends with a blank or tab, so a line break at
        // either end also leads to quotes; an empty value is not quoted.
        const bool quoted =
            !written.empty() && (written.front() == ' ' || written.front() == '\t' ||
                                 written.back() == ' ' || written.back() == '\t');
        // The LF in every key is written as a blank, giving "k <number>".
        const std::string key = "k\n" + std::to_string(k);
        expected +=
            "k " + std::to_string(k) + "=" + (quoted ? "\"" + written + "\"" : written) + "\r\n";
        ini.WriteString("S\rname", key, values[k]);
        whole.WriteString("S\rname", key, values[k]);
    }
    // TIniText writes straight into the sink in pieces; Finish is called before the lambda
    // returns.
    WriteFileAtomically(path("pieces.dat"), [&values](TByteSink& sink) {
        TIniText pieces(sink);
        for (std::size_t k = 0; k < values.size(); ++k)
            pieces.WriteString("S\rname", "k\n" + std::to_string(k), values[k]);
        pieces.Finish();
    });
    EXPECT_EQ(readFile(path("pieces.dat")), expected);
    EXPECT_EQ(whole.Text(), expected);
    EXPECT_EQ(ini.Text(), expected);
    // And they read back as written, line breaks as blanks.
    ini.UpdateFile();
    TIniFile back(path("ini.dat"));
    // Every seventh value is read back through a new TIniFile.
    for (std::size_t k = 0; k < values.size(); k += 7) {
        // Only the long value exceeds MaxValueLength, and it is written without quotes, so what is
        // read is its first MaxValueLength bytes.
        std::string written = values[k].substr(0, TIniFile::MaxValueLength);
        std::replace(written.begin(), written.end(), '\r', ' ');
        std::replace(written.begin(), written.end(), '\n', ' ');
        // The names are asked for with blanks, as they were written.
        EXPECT_EQ(back.ReadString("S name", "k " + std::to_string(k), "?"), written) << k;
    }
}

} // namespace
