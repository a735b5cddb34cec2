#include "Check.h"

#include "InfoClass.h"
#include "IniFile.h"
#include "Paths.h"
#include "SiteMessages.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

const std::string ComponentGroup = "Component/Code";
const std::string ToolsGroup = "Tools";

// Combo boxes pick an entry by its text without regard to letter case.
bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool listed(const std::vector<std::string>& entries, const std::string& text)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return sameText(e, text); });
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// The wizard's memo shows the lines joined by line breaks; it is empty only when that is.
bool descriptionEmpty(const std::vector<std::string>& lines)
{
    return lines.size() <= 1 && (lines.empty() || lines.front().empty());
}

bool groupKnown(const TVTNInfoBaseClass& info)
{
    for (int i = 0; i < info.Groups.Count(); ++i)
        if (info.Groups.Items(i).Name == info.Group)
            return true;
    return false;
}

int firstCompatible(const TVTNInfoBaseClass& info)
{
    for (int i = 0; i < info.Compilers->Count(); ++i)
        if (info.Compilers->Items(i).IsCompatible())
            return i;
    return -1;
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

} // namespace

std::vector<std::string> SectionEntries(const TIniFile& reference, const std::string& section)
{
    const int count = ReadIniCount(reference, section);
    std::vector<std::string> entries;
    for (int k = 1; k <= count; ++k)
        entries.push_back(reference.ReadString(section, std::to_string(k), ""));
    return entries;
}

std::vector<std::string> CheckDescription(TVTNInfoBaseClass& info, const std::string& fileName,
                                          const TIniFile& reference)
{
    if (const QString refused = FileRefusal(fileName); !refused.isEmpty())
        return {MessageFromQ(refused)};

    info.Clear();
    std::string loadError;
    try {
        info.LoadFromFile(fileName);
    } catch (const EVTNError& e) {
        // The unknown group is reported below with the other fields; anything else is its own
        // problem.
        loadError = e.what();
    }

    std::vector<std::string> problems;
    for (const std::string& loss : info.ReadLosses)
        problems.push_back("not read whole: " + loss);
    const bool named = std::any_of(info.Authors->ItemList.begin(), info.Authors->ItemList.end(),
                                   [](const auto& a) { return !a->Name.empty(); });
    if (!named)
        problems.push_back("no author with a name");
    if (info.FileName.empty())
        problems.push_back("file name is empty");
    if (descriptionEmpty(info.Description))
        problems.push_back("description is empty");

    const bool known = groupKnown(info);
    if (info.Group.empty())
        problems.push_back("group is empty");
    else if (!known)
        problems.push_back("unknown group " + inQuotes(info.Group));
    if (!loadError.empty() &&
        loadError != "Couldn't locate directory for group: \"" + info.Group + "\"")
        problems.push_back(oneLine(loadError));

    const bool component = info.Group == ComponentGroup;
    const int base = component ? firstCompatible(info) : -1;
    if (component && base < 0)
        problems.push_back("no compatible compiler");

    if (info.Category.empty()) {
        problems.push_back("category is empty");
    } else if (known && component && base >= 0) {
        const std::string compiler = info.Compilers->Items(base).Name;
        if (!listed(SectionEntries(reference, compiler), info.Category))
            problems.push_back("unknown category " + inQuotes(info.Category) +
                               " for the compiler " + inQuotes(compiler));
    } else if (known && !component) {
        if (!listed(SectionEntries(reference, info.Group), info.Category))
            problems.push_back("unknown category " + inQuotes(info.Category) + " for the group " +
                               inQuotes(info.Group));
    }

    if (info.Group == ToolsGroup) {
        std::vector<std::string> platforms;
        for (int i = 0; i < info.Platforms.Count(); ++i)
            platforms.push_back(info.Platforms.Items(i).Name);
        if (info.Platform.empty())
            problems.push_back("platform is empty");
        else if (!listed(platforms, info.Platform))
            problems.push_back("unknown platform " + inQuotes(info.Platform));
    }

    if (info.Version.empty())
        problems.push_back("version is empty");
    return problems;
}
