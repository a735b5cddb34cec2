// wyrmakesitedb: makes a site database from SQL scripts (the schema, then the sample site), as a
// new SQLite file or in an existing, empty database on a PostgreSQL server, or from a site kept in
// Paradox tables.
//   wyrmakesitedb [--replace] <database file | postgresql://user@host:port/dbname> <script.sql>...
//   wyrmakesitedb --from-paradox <folder> <database file | postgresql://user@host:port/dbname>
// A server's password comes from ~/.pgpass or PGPASSWORD, never from the address. An existing
// file is never touched unless --replace is given, and then only once the new site is complete.
#include "NewSiteFile.h"
#include "ParadoxImport.h"
#include "Paths.h"
#include "SiteTarget.h"
#include "SqlScript.h"
#include "VTNErrors.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {
const char* const ScriptUsage = "usage: wyrmakesitedb [--replace] "
                                "<database file | postgresql://user@host:port/dbname> "
                                "<script.sql>...\n";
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
    "made. A name that begins with \"-\" is written \"./-name\".\n";

// Options are recognised only where the usage names them; anything else beginning with "-" is
// refused rather than taken for a file, so that a mistyped option never makes a database.
int usageError(const QString& problem)
{
    std::fprintf(stderr, "wyrmakesitedb: %s\n", problem.toUtf8().constData());
    std::fputs(ScriptUsage, stderr);
    return 2;
}

// Exit status 0 when the whole site arrived, 1 when anything was refused or failed (and then
// nothing was written).
int FromParadox(const QStringList& args)
{
    if (args.size() != 4) {
        std::fputs("usage: wyrmakesitedb --from-paradox <folder> "
                   "<database file | postgresql://user@host:port/dbname>\n",
                   stderr);
        return 2;
    }
    try {
        const TParadoxImportReport report = ImportParadoxSite(args[2], args[3]);
        for (const QString& line : report.Lines())
            std::printf("%s\n", line.toUtf8().constData());
        return report.Complete() ? 0 : 1;
    } catch (const EVTNError& e) {
        std::fprintf(stderr, "wyrmakesitedb: %s\n", MessageToQ(e.what()).toUtf8().constData());
        return 1;
    }
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == QLatin1String("--version")) {
        std::printf("wyrmakesitedb %s\n", WYR_VERSION);
        return 0;
    }
    if (args.size() == 2 &&
        (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // A build into a file, from scripts or from Paradox tables, takes its temporary with it.
    RemoveNewSiteFileOnSignals();
    if (args.size() > 1 && args[1] == QLatin1String("--from-paradox"))
        return FromParadox(args);
    QStringList operands = args.mid(1);
    const bool replace = !operands.isEmpty() && operands.front() == QLatin1String("--replace");
    if (replace)
        operands.removeFirst();
    for (const QString& a : operands)
        if (a.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("unknown option ") + a +
                              QStringLiteral(" (a file whose name begins with \"-\" is written "
                                             "\"./") +
                              a + QStringLiteral("\")"));
    if (operands.size() < 2)
        return usageError(QStringLiteral("a database and at least one script are needed"));
    try {
        MakeSiteDatabase(operands[0], operands.mid(1), replace);
    } catch (const EVTNError& e) {
        std::fprintf(stderr, "wyrmakesitedb: %s\n", MessageToQ(e.what()).toUtf8().constData());
        return 1;
    }
    return 0;
}
