#pragma once
// wyrtool post: the maintainer's intake of uploaded .wyr files into the site database.
#include <optional>
#include <string>
#include <vector>

// The database that an alias of "settings.ini" (section "Database Aliases", letter case
// ignored) names, as the wizard finds it: a server address, or a file relative to the folder of
// settings.ini; none when there is no such alias.
std::optional<std::string> SiteAliasTarget(const std::string& alias);

// Posts each file in a transaction of its own on the site (an alias, a file or a server
// address; the alias "Vantorin" when none is given) and prints a report per file, as text or as
// one JSON array. Gives 0 when every file was posted (or, dry, would be), 1 otherwise. Throws
// EVTNError when the site cannot be opened.
int PostFiles(const std::vector<std::string>& files, const std::optional<std::string>& site,
              bool dryRun, bool json);
