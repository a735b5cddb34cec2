#pragma once
// The three addresses of the site, from the section "Settings" of "settings.ini" (beside the
// program, or in the user's configuration folder: FileLocations.h). A missing file or key gives the
// default, derived from the SiteHomeUrl in force.
#include <string>

struct TWyrSettings
{
    std::string SiteHomeUrl;
    std::string DownloadBaseUrl;
    std::string DatabaseArchiveUrl;
};

TWyrSettings LoadSettings(); // SettingsFileName()
TWyrSettings LoadSettings(const std::string& fileName);
std::string SettingsFileName();
