#include "LastFolder.h"

#include "FileLocations.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "VTNErrors.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace {
const char* const Section = "Folders";
const char* const Key = "Descriptions";
} // namespace

QString LastDescriptionFolder()
{
    try {
        const TIniFile ini(SettingsFileName());
        // A path crosses as the file system spells it, byte for byte.
        const QString folder = PathToQ(ini.ReadString(Section, Key, ""));
        return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
    } catch (const EVTNError&) {
        return QString();
    }
}

void KeepDescriptionFolder(const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    const std::string folder = PathFromQ(QFileInfo(chosenFile).absolutePath());
    // A line break would end the key's line in the file: such a folder is not kept.
    if (folder.find_first_of("\r\n") != std::string::npos)
        return;
    try {
        // An installed copy's configuration folder may not be made yet.
        std::error_code ignored;
        std::filesystem::create_directories(FileLocations().UserConfigDir, ignored);
        TIniFile ini(SettingsFileName());
        if (ini.ReadString(Section, Key, "") == folder)
            return;
        ini.WriteString(Section, Key, folder);
        ini.UpdateFile();
    } catch (const EVTNError&) {
        // Said in the header: the next dialog starts where it would anyway.
    }
}
