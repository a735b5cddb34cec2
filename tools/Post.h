#pragma once
// wyrtool post: the maintainer's intake of uploaded .wyr files into the site database.
#include "VTNDatabase.h"

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posts each file in a transaction of its own on the site (an alias, a file or a server
// address; the alias "Vantorin" when none is given) and prints a report per file, as text or as
// one JSON array. Gives 0 when every file was posted (or, dry, would be), 1 otherwise. Throws
// EVTNError when the site cannot be opened.
int PostFiles(const std::vector<std::string>& files, const std::optional<std::string>& site,
              bool dryRun, bool json);

// wyrtool check --site: judges each file against the site's own groups, categories, platforms,
// compilers and authors, with the post's refusal texts (a dry run), beside what the wizard's
// Next rule refuses. Prints one "FILE: problem" line each; gives 0 when none has any, else 1.
int CheckFilesOnSite(const std::vector<std::string>& files, const std::optional<std::string>& site);

// The site a command names: an alias of settings.ini, a file or a server address; the alias
// "Vantorin" when none is given. Throws EVTNError when there is no such alias and none was named.
std::string SiteTargetFor(const std::optional<std::string>& site);

// Makes the application object once, before a site is opened: Qt finds its database drivers
// through it.
std::unique_ptr<QCoreApplication> StartQtForSite();

// Whatever opened the site is closed and removed before the connection name goes.
struct TToolSite
{
    TVTNDatabase Database;
    explicit TToolSite(const QString& connection) : Database(connection) {}
    ~TToolSite() { Database.Close(); }
    TToolSite(const TToolSite&) = delete;
    TToolSite& operator=(const TToolSite&) = delete;
};
