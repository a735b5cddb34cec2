#pragma once
// Runs SQL script files (the site schema and the sample site) on a connection, one statement at
// a time, to make a site database.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The statements of a script: split at semicolons outside quotes and comments.
QStringList SplitSqlScript(const QString& script);
// Throws EVTNError naming the statement and the engine's message.
void RunSqlScript(QSqlDatabase& db, const QString& script);
// Makes a new database file from the scripts, replacing any file of that name.
// Throws EVTNError when a script cannot be read or a statement fails.
void MakeSiteDatabase(const QString& fileName, const QStringList& scriptFiles);
