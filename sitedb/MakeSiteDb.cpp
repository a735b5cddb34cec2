// wyrmakesitedb: makes a site database from SQL scripts (the schema, then the sample site), as a
// new SQLite file or in an existing, empty database on a PostgreSQL server.
//   wyrmakesitedb <database file | postgresql://user@host:port/dbname> <script.sql>...
// A server's password comes from ~/.pgpass or PGPASSWORD, never from the address.
#include "SiteTarget.h"
#include "SqlScript.h"
#include "VTNErrors.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: wyrmakesitedb <database file | postgresql://user@host:port/dbname> "
                   "<script.sql>...\n",
                   stderr);
        return 2;
    }
    try {
        MakeSiteDatabase(args[1], args.mid(2));
    } catch (const EVTNError& e) {
        std::fprintf(stderr, "wyrmakesitedb: %s\n", e.what());
        return 1;
    }
    return 0;
}
