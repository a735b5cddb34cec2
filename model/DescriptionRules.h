#pragma once
// What the wizard's Next and Save refuse in a description, for the pages and for the tools alike:
// each refusal names the field, a code and the text the wizard shows.
#include <optional>
#include <string>
#include <vector>

class TVTNInfoBaseClass;

// The wizard's pages whose Next checks fields.
inline constexpr int FileInfo1Page = 2;
inline constexpr int CompatibilityPage = 3;
inline constexpr int FileInfo3Page = 4;

enum class TDescriptionField {
    FileName,
    Description,
    Group,
    FileStatus,
    Compilers,
    Category,
    Platform,
    Version,
    WrittenValues // every value of the file, as a save writes it
};

enum class TRefusalCode {
    Empty,                // a required field holds nothing
    NoCompatibleCompiler, // no compiler is ticked
    NotReadBackWhole      // a value a reopen would cut
};

struct TRefusal
{
    TDescriptionField Field;
    TRefusalCode Code;
    // The wizard's message, as its box shows it.
    std::string Text;
    // What the code alone does not say: the values a reopen would cut.
    std::string Detail;
};

// The fields Next looks at, as the pages show them.
struct TPageValues
{
    std::string FileName;
    bool DescriptionEmpty = true;
    std::string Group;
    std::string FileStatus;
    bool AnyCompatible = false;
    std::string Category;
    // Whether the page asks for the platform (its row is shown).
    bool PlatformAsked = false;
    std::string Platform;
    std::string Version;
};

// The group's upload has compilers to state: the compatibility page is shown.
bool ShowsCompatibilityPage(const std::string& group);
// The platform is asked of the group's uploads.
bool AsksPlatform(const std::string& group);
// A description of these lines shows an empty memo (its lines joined by line breaks).
bool DescriptionLinesEmpty(const std::vector<std::string>& lines);

// The refusals of Next on the page, in the order the page checks its fields; Next stops at the
// first. None for a page that checks nothing.
std::vector<TRefusal> PageRefusals(int page, const TPageValues& values);
// Every page's refusals in the order of the pages, as walking the wizard with Next from its
// first page meets them (the compatibility page only for its group).
std::vector<TRefusal> NextRefusals(const TPageValues& values);
// The fields as the pages show the record after it was read.
TPageValues PageValuesOf(const TVTNInfoBaseClass& info);

// What Save refuses: a value that would not read back whole once written. `what` names the file
// in the text.
std::optional<TRefusal> SaveRefusal(const TVTNInfoBaseClass& info, const std::string& what);

// The refusal in a few words for a listing, such as "file name is empty".
std::string RefusalSummary(const TRefusal& refusal);

// The message line's word on a category that the description gives and the category list in
// force does not offer, which the pages keep as it stands; `listOwner` names whose list it is
// (the base compiler, or the group).
std::string KeptCategoryText(const std::string& category, const std::string& listOwner);
// The mark the category box shows after such a category.
std::string KeptCategoryMark(const std::string& listOwner);
