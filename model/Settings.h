#pragma once
// The three addresses of the site, from the section "Settings" of "settings.ini" beside the
// program. A missing file or key gives the default, derived from the SiteHomeUrl in force.
#include <string>

struct TWyrSettings
{
    std::string SiteHomeUrl;
    std::string DownloadBaseUrl;
    std::string DatabaseArchiveUrl;
};

TWyrSettings LoadSettings(); // ApplicationDir() + "settings.ini"
TWyrSettings LoadSettings(const std::string& fileName);
std::string SettingsFileName();
