#pragma once
// Site databases made by the tests from the schema (and the sample site) into a folder of their
// own, with any further statements run on top.
#include "SqlScript.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

inline QString MakeTestDatabase(const QString& fileName, bool withSample,
                                const QString& extraSql = QString())
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QStringList scripts{QStringLiteral(WYR_SITE_SCHEMA)};
    if (withSample)
        scripts << QStringLiteral(WYR_SITE_SAMPLE);
    MakeSiteDatabase(fileName, scripts);
    if (!extraSql.isEmpty()) {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(fileName);
            db.open();
            RunSqlScript(db, QStringLiteral("PRAGMA synchronous = OFF; BEGIN"));
            RunSqlScript(db, extraSql);
            RunSqlScript(db, QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return fileName;
}

// Runs one statement on a database file through a connection of its own; gives the first
// column of the first row.
inline QVariant QueryValue(const QString& fileName, const QString& sql)
{
    QVariant result;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        db.open();
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            result = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
