// The refusals of Next and Save that the pages and the tools share, and the reference lists'
// reader.
#include "DescriptionRules.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "ReferenceData.h"

#include "TestSupport.h"

namespace {

using F = TDescriptionField;
using C = TRefusalCode;

const std::string NotFilled = "Why haven't you entered all data I expect?";
const std::string NoCompiler = "You have to select at least ONE compiler";

// Every field filled for a Tools upload: nothing to refuse.
TPageValues filled()
{
    TPageValues v;
    v.FileName = "x.zip";
    v.DescriptionEmpty = false;
    v.Group = "Tools";
    v.FileStatus = "Freeware";
    v.AnyCompatible = false;
    v.Category = "Editors";
    v.PlatformAsked = true;
    v.Platform = "Linux";
    v.Version = "1.0";
    return v;
}

struct TRefusalCase
{
    const char* Name;
    std::function<void(TPageValues&)> Change;
    // Fields refused, in the order Next meets them walking the pages.
    std::vector<std::pair<F, C>> Refused;
};

class NextRefusalTest : public ::testing::TestWithParam<TRefusalCase>
{
};

TEST_P(NextRefusalTest, RefusesInThePagesOrderWithTheirTexts)
{
    TPageValues v = filled();
    GetParam().Change(v);
    std::vector<std::pair<F, C>> refused;
    for (const TRefusal& r : NextRefusals(v)) {
        refused.emplace_back(r.Field, r.Code);
        EXPECT_EQ(r.Text, r.Code == C::Empty ? NotFilled : NoCompiler);
    }
    EXPECT_EQ(refused, GetParam().Refused);

    // Each page refuses its own fields, in the same order.
    std::vector<std::pair<F, C>> byPage;
    for (int page = 0; page <= 6; ++page) {
        if (page == CompatibilityPage && !ShowsCompatibilityPage(v.Group))
            continue;
        for (const TRefusal& r : PageRefusals(page, v))
            byPage.emplace_back(r.Field, r.Code);
    }
    EXPECT_EQ(byPage, refused);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NextRefusalTest,
    ::testing::Values(TRefusalCase{"Filled", [](TPageValues&) {}, {}},
                      TRefusalCase{"AllEmpty",
                                   [](TPageValues& v) { v = TPageValues(); },
                                   {{F::FileName, C::Empty},
                                    {F::Description, C::Empty},
                                    {F::Group, C::Empty},
                                    {F::FileStatus, C::Empty},
                                    {F::Category, C::Empty},
                                    {F::Version, C::Empty}}},
                      TRefusalCase{"ComponentWithoutCompiler",
                                   [](TPageValues& v) {
                                       v.Group = ComponentGroup;
                                       v.PlatformAsked = false;
                                       v.Platform.clear();
                                   },
                                   {{F::Compilers, C::NoCompatibleCompiler}}},
                      TRefusalCase{"ComponentWithCompiler",
                                   [](TPageValues& v) {
                                       v.Group = ComponentGroup;
                                       v.AnyCompatible = true;
                                       v.PlatformAsked = false;
                                   },
                                   {}},
                      TRefusalCase{"OtherGroupAsksNoCompiler",
                                   [](TPageValues& v) {
                                       v.Group = "component/code";
                                       v.PlatformAsked = false;
                                   },
                                   {}},
                      TRefusalCase{"PlatformOnlyWhenAsked",
                                   [](TPageValues& v) { v.Platform.clear(); },
                                   {{F::Platform, C::Empty}}},
                      TRefusalCase{"PlatformNotAsked",
                                   [](TPageValues& v) {
                                       v.Platform.clear();
                                       v.PlatformAsked = false;
                                   },
                                   {}},
                      TRefusalCase{"DescriptionAndVersion",
                                   [](TPageValues& v) {
                                       v.DescriptionEmpty = true;
                                       v.Version.clear();
                                   },
                                   {{F::Description, C::Empty}, {F::Version, C::Empty}}}),
    [](const ::testing::TestParamInfo<TRefusalCase>& info) { return info.param.Name; });

// A record read from a file shows on the pages as PageValuesOf says: a description of one empty
// line is an empty memo, of two empty lines not; the platform is asked for Tools only.
TEST(PageValuesTest, RecordAsThePagesShowIt)
{
    TVTNInfoClass info;
    info.Group = "Tools";
    info.Freeware = false;
    info.Description = {""};
    TPageValues v = PageValuesOf(info);
    EXPECT_TRUE(v.DescriptionEmpty);
    EXPECT_TRUE(v.PlatformAsked);
    EXPECT_EQ(v.FileStatus, "Shareware");
    info.Description = {"", ""};
    info.Group = "tools";
    v = PageValuesOf(info);
    EXPECT_FALSE(v.DescriptionEmpty);
    EXPECT_FALSE(v.PlatformAsked);
}

// Save refuses what a reopen would cut, naming the file and the values.
TEST(SaveRefusalTest, NamesTheValuesAReopenWouldCut)
{
    TVTNInfoClass info;
    EXPECT_FALSE(SaveRefusal(info, "a.wyr"));
    info.Version = std::string(TIniFile::MaxValueLength + 1, 'v');
    const std::optional<TRefusal> r = SaveRefusal(info, "a.wyr");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Field, F::WrittenValues);
    EXPECT_EQ(r->Code, C::NotReadBackWhole);
    EXPECT_EQ(r->Text,
              "a.wyr: longer than 1023 characters as written, so not read back whole: Version");
    EXPECT_EQ(RefusalSummary(*r),
              "longer than 1023 characters as written, so not read back whole: Version");
}

class ReferenceListTest : public TempDirTest
{
};

// One reader for every list section: numbered values as they stand, a missing one empty; a zero
// count aborts the combo boxes' fill and is empty to a look-up; a negative one is empty to both.
TEST_F(ReferenceListTest, ReadsTheNumberedValues)
{
    writeFile(path("ref.dat"), crlf({"[Tools]", "count=3", "1=Editors", "3=Installers", "[Zero]",
                                     "count=0", "[Negative]", "count=-2", "1=x"}));
    const TIniFile ini(path("ref.dat"));
    for (TEmptyList empty : {TEmptyList::Aborts, TEmptyList::IsEmpty}) {
        EXPECT_EQ(ReadReferenceList(ini, "tools", empty),
                  (std::vector<std::string>{"Editors", "", "Installers"}));
        EXPECT_TRUE(ReadReferenceList(ini, "Negative", empty).empty());
    }
    EXPECT_THROW(ReadReferenceList(ini, "Zero", TEmptyList::Aborts), EVTNAbort);
    EXPECT_THROW(ReadReferenceList(ini, "Missing", TEmptyList::Aborts), EVTNAbort);
    EXPECT_TRUE(ReadReferenceList(ini, "Zero", TEmptyList::IsEmpty).empty());
}

// A combo box picks by text without regard to letter case, of the code page's letters too.
TEST(ListOffersTest, ComparesAsTheComboBoxPicks)
{
    const std::vector<std::string> entries = {"Editors", "\xC4pfel",
                                              "\x8A"
                                              "aty"};
    EXPECT_TRUE(ListOffers(entries, "EDITORS"));
    EXPECT_TRUE(ListOffers(entries, "\xE4PFEL"));
    EXPECT_TRUE(ListOffers(entries, "\x9A"
                                    "ATY"));
    EXPECT_FALSE(ListOffers(entries, "Editor"));
    EXPECT_FALSE(ListOffers({}, ""));
}

// An unknown group is its own error type, with the text the reader has always shown.
TEST(UnknownGroupTest, IsTypedAndKeepsItsText)
{
    TVTNFileGroupList groups;
    try {
        groups.DirectoryOf("Tools");
        FAIL() << "found";
    } catch (const EVTNUnknownGroup& e) {
        EXPECT_EQ(e.Group, "Tools");
        EXPECT_EQ(std::string(e.what()), "Couldn't locate directory for group: \"Tools\"");
    }
}

} // namespace
