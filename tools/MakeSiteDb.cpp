// wyrmakesitedb: makes a site database from SQL scripts (the schema, then the sample site), as a
// new SQLite file or in an existing, empty database on a PostgreSQL server, or from a site kept in
// Paradox tables.
//   wyrmakesitedb [--replace] <database file | postgresql://user@host:port/dbname> <script.sql>...
//   wyrmakesitedb --from-paradox <folder> <database file | postgresql://user@host:port/dbname>
// A server's password comes from ~/.pgpass or PGPASSWORD, never from the address. An existing
// file is never touched unless --replace is given, and then only once the new site is complete.
#include "CommandLine.h"
#include "NewSiteFile.h"
#include "ParadoxImport.h"
#include "Paths.h"
#include "SiteTarget.h"
#include "SqlScript.h"
#include "VTNErrors.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const char* const Usage =
    "usage: wyrmakesitedb [--replace] <database file | postgresql://user@host:port/dbname> "
    "<script.sql>...\n"
    "       wyrmakesitedb --from-paradox <folder> "
    "<database file | postgresql://user@host:port/dbname>\n"
    "Makes a site database for WyrBuilder: from SQL scripts (the schema, then the site's rows),\n"
    "as a new SQLite file or in an existing, empty database on a PostgreSQL server; or from a\n"
    "site kept in Paradox tables. A server's password comes from ~/.pgpass or PGPASSWORD, never\n"
    "from the address.\n"
    "An existing file that holds anything is left alone; --replace replaces a site database, once\n"
    "the new one is complete. All scripts run in one transaction: when one fails, nothing is\n"
    "made. A name that begins with \"-\" is written \"./-name\".\n"
    "Exit status: 0 done, 1 an error (nothing was made), 64 wrong usage.\n";

// Options are recognised only before the first file; anything else beginning with "-" is
// refused rather than taken for a file, so that a mistyped option never makes a database.
int usageError(const std::string& problem)
{
    std::fprintf(stderr, "wyrmakesitedb: %s\n", problem.c_str());
    std::fputs(Usage, stderr);
    return ExitUsage;
}

int fail(const EVTNError& e)
{
    std::fprintf(stderr, "wyrmakesitedb: %s\n", MessageToQ(e.what()).toUtf8().constData());
    return 1;
}

// Exit status 0 when the whole site arrived, 1 when anything was refused or failed (and then
// nothing was written).
int fromParadox(const QString& folder, const QString& target)
{
    try {
        const TParadoxImportReport report = ImportParadoxSite(folder, target);
        for (const QString& line : report.Lines())
            std::printf("%s\n", line.toUtf8().constData());
        return report.Complete() ? 0 : 1;
    } catch (const EVTNError& e) {
        return fail(e);
    }
}

int fromScripts(const QStringList& operands, bool replace)
{
    try {
        MakeSiteDatabase(operands[0], operands.mid(1), replace);
    } catch (const EVTNError& e) {
        return fail(e);
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("wyrmakesitedb %s\n", WYR_VERSION);
        return 0;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const TCommandSyntax syntax{.Options = {{.Name = "--replace"}, {.Name = "--from-paradox"}},
                                .MinOperands = 2,
                                .MaxOperands = TCommandSyntax::Unbounded,
                                .OptionsFirst = true};
    TParsedArguments parsed;
    try {
        parsed = ParseArguments(args, syntax);
    } catch (const TUsageError& e) {
        return usageError(e.Problem);
    }
    const bool paradox = parsed.Has("--from-paradox");
    if (paradox && parsed.Has("--replace"))
        return usageError("--replace does not go with --from-paradox");
    if (paradox && parsed.Operands.size() != 2)
        return usageError("--from-paradox takes a folder and a database");
    QCoreApplication app(argc, argv);
    QStringList operands;
    for (const std::string& operand : parsed.Operands)
        operands << PathToQ(operand);
    // A build into a file, from scripts or from Paradox tables, takes its temporary with it.
    RemoveNewSiteFileOnSignals();
    if (paradox)
        return fromParadox(operands[0], operands[1]);
    return fromScripts(operands, parsed.Has("--replace"));
}
