#include "Post.h"

#include "Json.h"

#include "Codec.h"
#include "FileLocations.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "SiteAliases.h"
#include "SitePost.h"
#include "SiteTarget.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <iostream>

namespace {
const char* const AliasSection = "Database Aliases";
const char* const DefaultAlias = "Vantorin";

// Whatever opened the site is closed and removed before the connection name goes.
struct TSite
{
    TVTNDatabase Database{QStringLiteral("wyrtool-post")};
    ~TSite() { Database.Close(); }
};
} // namespace

int PostFiles(const std::vector<std::string>& files, const std::optional<std::string>& site,
              bool dryRun, bool json)
{
    // An alias first, then a server address or a file of that name.
    const std::string name = site ? *site : DefaultAlias;
    std::optional<std::string> target;
    if (!site || !IsServerAddress(PathToQ(*site)))
        target = DatabaseAliasPath(name);
    if (!target && !site)
        throw EVTNError(std::string("No site database: settings.ini (") + SettingsFileName() +
                        ") has no alias \"" + DefaultAlias + "\" in section [" + AliasSection +
                        "]; name one with --site");
    if (!target)
        target = *site;

    // Qt's database drivers are plug-ins, found through the application.
    static int argc = 1;
    static char program[] = "wyrtool";
    static char* argv[] = {program, nullptr};
    const QCoreApplication app(argc, argv);

    TSite open;
    open.Database.Open(PathToQ(*target));
    TVTNInfoClass info;
    LoadSiteReference(open.Database, info);
    TSitePost post(open.Database.Database());

    int status = 0;
    TJson reports = TJson::Array();
    for (const std::string& file : files) {
        TSitePostReport report;
        try {
            report = PostDescriptionFile(post, info, file, dryRun);
        } catch (const EVTNError& e) {
            // The file's transaction was rolled back; the next file goes on.
            report.Source = PathToQ(file);
            report.DryRun = dryRun;
            report.Refusals << MessageToQ(e.what());
        }
        if (report.Refused())
            status = 1;
        if (json)
            reports.Append(report.Json());
        else
            std::cout << report.Text().toStdString() << std::flush;
    }
    if (json)
        std::cout << reports.Render();
    return status;
}
