/*
 * Loads the site addresses from an INI file's "Settings" section, reading SiteHomeUrl first
 * because the other two defaults are built from it.
 */
#include "Settings.h"

#include "FileLocations.h"
#include "IniFile.h"

namespace {

const char* const BuiltInSiteHomeUrl = "http://www.vantorin.example/";

} // namespace

std::string SettingsFileName()
{
    return FileLocations().UserConfigDir + "settings.ini";
}

TWyrSettings LoadSettings()
{
    return LoadSettings(SettingsFileName());
}

TWyrSettings LoadSettings(const std::string& fileName)
{
    const TIniFile ini(fileName);
    TWyrSettings settings;
    settings.SiteHomeUrl = ini.ReadString("Settings", "SiteHomeUrl", BuiltInSiteHomeUrl);
    // A file that sets only SiteHomeUrl moves both other addresses with it: a home of "X/" gives
    // "X/ftp/".
    settings.DownloadBaseUrl =
        ini.ReadString("Settings", "DownloadBaseUrl", settings.SiteHomeUrl + "ftp/");
    settings.DatabaseArchiveUrl = ini.ReadString("Settings", "DatabaseArchiveUrl",
                                                 settings.SiteHomeUrl + "ftp/resource/vtn_db.zip");
    return settings;
}
