// The site database aliases of "settings.ini".
#include "SiteAliases.h"

#include "Codec.h"
#include "FileLocations.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "SiteTarget.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char* const AliasSection = "Database Aliases";

// Letter case is ignored as QString compares it, after conversion by ToQ.
bool sameText(const std::string& a, const std::string& b)
{
    return ToQ(a).compare(ToQ(b), Qt::CaseInsensitive) == 0;
}
} // namespace

std::vector<std::string> DatabaseAliasNames()
{
    const TIniFile ini(SettingsFileName());
    return ini.SectionKeys(AliasSection);
}

std::optional<std::string> DatabaseAliasPath(const std::string& alias)
{
    const TIniFile ini(SettingsFileName());
    // The keys are walked rather than read by name so that the alias matches without regard to
    // case. The first matching key wins.
    for (const std::string& name : ini.SectionKeys(AliasSection)) {
        if (!sameText(name, alias))
            continue;
        const std::string value = ini.ReadString(AliasSection, name, "");
        const QString path = PathToQ(value);
        // An empty value, an absolute path or a server address is returned as written. Only a
        // relative file path is resolved against UserConfigDir, and cleanPath folds any "." and
        // ".." in it.
        if (path.isEmpty() || QFileInfo(path).isAbsolute() || IsServerAddress(path))
            return value;
        // Relative to the folder of the settings file that names it.
        return PathFromQ(QDir::cleanPath(PathToQ(FileLocations().UserConfigDir) + path));
    }
    // Reached when no key of the section matches the alias in any letter case.
    return std::nullopt;
}
