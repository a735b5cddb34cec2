#include "Post.h"

#include "Check.h"
#include "Json.h"
#include "Terminal.h"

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

} // namespace

std::string SiteTargetFor(const std::optional<std::string>& site)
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
    return target ? *target : *site;
}

std::unique_ptr<QCoreApplication> StartQtForSite()
{
    // Qt's database drivers are plug-ins, found through the application.
    static int argc = 1;
    static char program[] = "wyrtool";
    static char* argv[] = {program, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

namespace {
// The site a batch goes to: Qt started for its drivers, the site open, a record with the site's
// reference lists, and a poster on the site's connection (ended before the site closes).
class TBatchSite
{
public:
    TBatchSite(const std::optional<std::string>& site, const QString& connection)
        : m_target(SiteTargetFor(site)), m_app(StartQtForSite()), m_open(connection)
    {
        m_open.Database.Open(PathToQ(m_target));
        LoadSiteReference(m_open.Database, Info);
        Post = std::make_unique<TSitePost>(m_open.Database.Database());
    }

private:
    std::string m_target;
    std::unique_ptr<QCoreApplication> m_app;
    TToolSite m_open;

public:
    TVTNInfoClass Info;
    std::unique_ptr<TSitePost> Post;
};
} // namespace

int PostFiles(const std::vector<std::string>& files, const std::optional<std::string>& site,
              bool dryRun, bool json)
{
    TBatchSite opened(site, QStringLiteral("wyrtool-post"));
    TVTNInfoClass& info = opened.Info;
    TSitePost& post = *opened.Post;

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
            std::cout << EscapeControls(report.Text().toStdString()) << std::flush;
    }
    if (json)
        std::cout << reports.Render();
    return status;
}

int CheckFilesOnSite(const std::vector<std::string>& files, const std::optional<std::string>& site)
{
    TBatchSite opened(site, QStringLiteral("wyrtool-check"));
    TVTNInfoClass& info = opened.Info;
    TSitePost& post = *opened.Post;

    int status = 0;
    // Held back until every file is judged, as the check against the reference data does.
    std::string report;
    for (const std::string& file : files) {
        std::vector<std::string> problems; // UTF-8
        if (!QFileInfo(PathToQ(file)).isFile()) {
            problems.push_back("no such file");
        } else {
            try {
                // What the Next rule refuses beyond the post, then the post's own refusals.
                for (const std::string& p : CheckDescription(info, file, nullptr))
                    problems.push_back(MessageToQ(p).toUtf8().toStdString());
                const TSitePostReport dry = PostDescriptionFile(post, info, file, true);
                for (const QString& r : dry.Refusals)
                    problems.push_back(r.toUtf8().toStdString());
            } catch (const EVTNError& e) {
                problems.push_back(MessageToQ(e.what()).toUtf8().toStdString());
            }
        }
        for (const std::string& p : problems) {
            std::string line = p;
            for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;)
                line.replace(at, 2, " ");
            report += EscapeControls(file + ": " + line) + "\n";
        }
        if (!problems.empty())
            status = 1;
    }
    std::cout << report << std::flush;
    return status;
}
