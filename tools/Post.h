#pragma once
// wyrtool post: the maintainer's intake of uploaded .wyr files into the site database.
#include <optional>
#include <string>
#include <vector>

// Posts each file in a transaction of its own on the site (an alias, a file or a server
// address; the alias "Vantorin" when none is given) and prints a report per file, as text or as
// one JSON array. Gives 0 when every file was posted (or, dry, would be), 1 otherwise. Throws
// EVTNError when the site cannot be opened.
int PostFiles(const std::vector<std::string>& files, const std::optional<std::string>& site,
              bool dryRun, bool json);
