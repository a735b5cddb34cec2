/*
 * Turns a read description into the values the wizard's pages show, and lists what Next and Save
 * would refuse in it. PageValuesOf builds a TPageValues from the record. PageRefusals checks one
 * page's fields in order, and NextRefusals strings the pages together, skipping the compatibility
 * page unless the group is the component group. SaveRefusal stands apart: it asks
 * ValuesOverTheBound which written values a reopen would cut. RefusalSummary turns any refusal
 * into a short listing phrase, and the two KeptCategory functions word the note on a category the
 * list does not offer.
 */
#include "DescriptionRules.h"
#include "CodePage.h"

#include "InfoClass.h"
#include "IniFile.h"
#include "ReferenceData.h"

namespace {

// Every empty-field refusal carries this same text, so RefusalSummary tells them apart by field,
// not by text.
const char* const NotFilled = "Why haven't you entered all data I expect?";
const char* const NoCompiler = "You have to select at least ONE compiler";

// Adds at most one refusal. The caller decides what empty means for each field: a description by
// its lines, the others by an empty string.
void requireFilled(std::vector<TRefusal>& out, TDescriptionField field, bool empty)
{
    if (empty)
        out.push_back({field, TRefusalCode::Empty, NotFilled, {}});
}

} // namespace

bool ShowsCompatibilityPage(const std::string& group)
{
    return group == ComponentGroup;
}

bool AsksPlatform(const std::string& group)
{
    return group == ToolsGroup;
}

bool DescriptionLinesEmpty(const std::vector<std::string>& lines)
{
    // Example: {} and {""} are empty; {"", ""} is not, because joining its two lines gives a line
    // break.
    return lines.empty() || (lines.size() == 1 && lines.front().empty());
}

std::vector<TRefusal> PageRefusals(int page, const TPageValues& v)
{
    std::vector<TRefusal> out;
    // Any page number other than the three named ones falls to default and yields no refusals.
    switch (page) {
    case FileInfo1Page:
        requireFilled(out, TDescriptionField::FileName, v.FileName.empty());
        requireFilled(out, TDescriptionField::Description, v.DescriptionEmpty);
        requireFilled(out, TDescriptionField::Group, v.Group.empty());
        requireFilled(out, TDescriptionField::FileStatus, v.FileStatus.empty());
        break;
    case CompatibilityPage:
        if (!v.AnyCompatible)
            out.push_back(
                {TDescriptionField::Compilers, TRefusalCode::NoCompatibleCompiler, NoCompiler, {}});
        break;
    case FileInfo3Page:
        requireFilled(out, TDescriptionField::Category, v.Category.empty());
        // Platform is required only when the group asks for it; otherwise an empty Platform
        // passes.
        if (v.PlatformAsked)
            requireFilled(out, TDescriptionField::Platform, v.Platform.empty());
        requireFilled(out, TDescriptionField::Version, v.Version.empty());
        break;
    default:
        break;
    }
    return out;
}

std::vector<TRefusal> NextRefusals(const TPageValues& values)
{
    std::vector<TRefusal> out = PageRefusals(FileInfo1Page, values);
    // The order follows the wizard. Example: a tools-group record with an empty file name and an
    // empty platform yields FileName first, then Platform.
    if (ShowsCompatibilityPage(values.Group))
        for (TRefusal& r : PageRefusals(CompatibilityPage, values))
            out.push_back(std::move(r));
    for (TRefusal& r : PageRefusals(FileInfo3Page, values))
        out.push_back(std::move(r));
    return out;
}

TPageValues PageValuesOf(const TVTNInfoBaseClass& info)
{
    TPageValues v;
    v.FileName = info.FileName;
    v.DescriptionEmpty = DescriptionLinesEmpty(info.Description);
    v.Group = info.Group;
    // FileStatus is never empty here, since Freeware picks between two non-empty words.
    v.FileStatus = info.Freeware ? "Freeware" : "Shareware";
    // Stops at the first compatible compiler. An empty list leaves AnyCompatible false, so the
    // compatibility page refuses.
    for (int i = 0; i < info.Compilers->Count() && !v.AnyCompatible; ++i)
        v.AnyCompatible = info.Compilers->Items(i).IsCompatible();
    v.Category = info.Category;
    v.PlatformAsked = AsksPlatform(info.Group);
    v.Platform = info.Platform;
    v.Version = info.Version;
    return v;
}

std::optional<TRefusal> SaveRefusal(const TVTNInfoBaseClass& info, const std::string& what)
{
    // Example: "Description" and "Category" over the bound give Detail "Description, Category";
    // none over gives no refusal.
    const std::vector<std::string> over = ValuesOverTheBound(info);
    if (over.empty())
        return std::nullopt;
    std::string names;
    for (const std::string& name : over)
        names += (names.empty() ? "" : ", ") + name;
    return TRefusal{TDescriptionField::WrittenValues, TRefusalCode::NotReadBackWhole,
                    ValuesOverTheBoundText(info, what), names};
}

std::string RefusalSummary(const TRefusal& refusal)
{
    // The code is checked first; only Empty refusals fall through to the field switch, and a
    // WrittenValues field there falls back to the refusal's own Text.
    switch (refusal.Code) {
    case TRefusalCode::NoCompatibleCompiler:
        return "no compatible compiler";
    case TRefusalCode::NotReadBackWhole:
        return "longer than " + std::to_string(TIniFile::MaxValueLength) +
               " characters as written, so not read back whole: " + refusal.Detail;
    case TRefusalCode::Empty:
        break;
    }
    switch (refusal.Field) {
    case TDescriptionField::FileName:
        return "file name is empty";
    case TDescriptionField::Description:
        return "description is empty";
    case TDescriptionField::Group:
        return "group is empty";
    case TDescriptionField::FileStatus:
        return "file status is empty";
    case TDescriptionField::Compilers:
        return "no compatible compiler";
    case TDescriptionField::Category:
        return "category is empty";
    case TDescriptionField::Platform:
        return "platform is empty";
    case TDescriptionField::Version:
        return "version is empty";
    case TDescriptionField::WrittenValues:
        break;
    }
    return refusal.Text;
}

std::string KeptCategoryText(const std::string& category, const std::string& listOwner)
{
    // Both names are converted for the message line, whereas KeptCategoryMark leaves listOwner in
    // its stored code page.
    return "Category \"" + CodePageToUtf8(category) +
           "\" is kept as the description gives it: the category list of " +
           CodePageToUtf8(listOwner) + " does not offer it.";
}

std::string KeptCategoryMark(const std::string& listOwner)
{
    return " (not offered for " + listOwner + ")";
}
