#pragma once
// Runs SQL script files (the site schema and the sample site) on a connection, one statement at
// a time, to make a site database.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The statements of a script: split at semicolons outside quotes, comments, a server's dollar
// quotes and the body of a CREATE TRIGGER (up to the END of its BEGIN).
QStringList SplitSqlScript(const QString& script);
// A statement of the schema or the sample as a PostgreSQL server takes it: the one schema is
// written for SQLite, and only booleans (kept 0 and 1), keys the engine numbers, orders without
// letter case and the views named by file name (one per spelling) differ. Gives no statement
// for an SQLite setting.
QStringList ServerDialect(const QString& statement);
// Runs a script on either engine; throws EVTNError naming the statement and the engine's message.
void RunSqlScript(QSqlDatabase& db, const QString& script);
// Opens a connection of this name to an SQLite file (made anew when makeFile is true, replacing
// any file of that name) or to a database on a server named by a postgresql:// address, which
// must exist. Throws EVTNError without any password in it.
QSqlDatabase OpenSiteTarget(const QString& target, const QString& connectionName, bool makeFile);
// Makes the site's tables, orders and views on an open connection of either engine.
void CreateSiteSchema(QSqlDatabase& db);
// After rows were loaded with their own keys: a server's key counters continue after them.
void FinishSiteData(QSqlDatabase& db);
// Makes a site database from the scripts, all of them in one transaction (a script's own BEGIN and
// COMMIT fold into it): a new SQLite file (TNewSiteFile: an existing one only with replace, and
// only once the new one is complete), or the tables in an existing database on a server that
// holds none yet. Throws EVTNError when a script cannot be read or a statement fails; the target
// is then as it was.
void MakeSiteDatabase(const QString& target, const QStringList& scriptFiles, bool replace = false);
