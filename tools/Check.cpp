#include "Check.h"
#include "CodePage.h"

#include "DescriptionGuards.h"
#include "DescriptionRules.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "Paths.h"
#include "ReferenceData.h"
#include "SiteMessages.h"
#include "VTNErrors.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string inQuotes(const std::string& text)
{
    return "\"" + CodePageToUtf8(text) + "\"";
}

bool groupKnown(const TVTNInfoBaseClass& info)
{
    for (int i = 0; i < info.Groups.Count(); ++i)
        if (info.Groups.Items(i).Name == info.Group)
            return true;
    return false;
}

std::string oneLine(std::string text)
{
    for (auto& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    // "\r\n" became two blanks; one reads better.
    for (std::size_t at; (at = text.find("  ")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

// Whether any compiler's category list offers the category: the pages keep a category that the
// base compiler's list does not offer, as the description gives it.
bool componentCategoryKnown(const TVTNInfoBaseClass& info, const TIniFile& reference)
{
    for (int i = 0; i < info.Compilers->Count(); ++i)
        if (ListOffers(
                ReadReferenceList(reference, info.Compilers->Items(i).Name, TEmptyList::IsEmpty),
                info.Category))
            return true;
    return false;
}

} // namespace

std::vector<std::string> CheckDescription(TVTNInfoBaseClass& info, const std::string& fileName,
                                          const TIniFile* reference)
{
    if (const QString refused = FileRefusal(fileName); !refused.isEmpty())
        return {MessageFromQ(refused)};

    info.Clear();
    std::string loadError;
    try {
        info.LoadFromFile(fileName);
    } catch (const EVTNUnknownGroup&) {
        // Reported below with the other fields.
    } catch (const EVTNError& e) {
        // Anything else is its own problem.
        loadError = oneLine(e.what());
    }

    std::vector<std::string> problems;
    // With no reference data the site judges the lists and the authors: the post names an
    // unknown group, category or platform, and what it reads of the file, in its own words.
    const bool site = !reference;
    if (!site)
        for (const std::string& loss : info.ReadLosses)
            problems.push_back("not read whole: " + loss);
    const bool named = std::any_of(info.Authors->ItemList.begin(), info.Authors->ItemList.end(),
                                   [](const auto& a) { return !a->Name.empty(); });
    if (!named && !site)
        problems.push_back("no author with a name");

    const std::vector<TRefusal> refused = NextRefusals(PageValuesOf(info));
    const auto take = [&](TDescriptionField field) {
        for (const TRefusal& r : refused)
            if (r.Field == field)
                problems.push_back(RefusalSummary(r));
    };

    // The pages' order, with what the reference data does not know beside its field.
    if (!site)
        take(TDescriptionField::FileName);
    take(TDescriptionField::Description);
    const bool known = groupKnown(info);
    if (!site) {
        take(TDescriptionField::Group);
        if (!info.Group.empty() && !known)
            problems.push_back("unknown group " + inQuotes(info.Group));
    }
    if (!loadError.empty())
        problems.push_back(loadError);
    take(TDescriptionField::FileStatus);
    take(TDescriptionField::Compilers);
    if (!site) {
        take(TDescriptionField::Category);
        if (!info.Category.empty() && known) {
            if (ShowsCompatibilityPage(info.Group)) {
                if (!componentCategoryKnown(info, *reference))
                    problems.push_back("unknown category " + inQuotes(info.Category) +
                                       " for the group " + inQuotes(info.Group));
            } else if (!ListOffers(ReadReferenceList(*reference, info.Group, TEmptyList::IsEmpty),
                                   info.Category)) {
                problems.push_back("unknown category " + inQuotes(info.Category) +
                                   " for the group " + inQuotes(info.Group));
            }
        }
    }
    take(TDescriptionField::Platform);
    if (!site && AsksPlatform(info.Group) && !info.Platform.empty()) {
        std::vector<std::string> platforms;
        for (int i = 0; i < info.Platforms.Count(); ++i)
            platforms.push_back(info.Platforms.Items(i).Name);
        if (!ListOffers(platforms, info.Platform))
            problems.push_back("unknown platform " + inQuotes(info.Platform));
    }
    take(TDescriptionField::Version);
    if (!site) {
        if (const std::optional<TRefusal> save = SaveRefusal(info, fileName))
            problems.push_back(RefusalSummary(*save));
        // What the site's intake refuses whatever the site holds.
        for (const std::string& p : ControlCharacterProblems(info))
            problems.push_back(p);
        const std::string unmarked = Utf8WithoutMarkProblem(fileName, "the file");
        if (!unmarked.empty())
            problems.push_back(unmarked);
    }
    return problems;
}
