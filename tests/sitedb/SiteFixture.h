#pragma once
// Site databases made by the tests from the schema (and the sample site), with any further
// statements run on top: SQLite files in a folder of the test's own, or, when the test runs for
// the server (WYR_TEST_SITE_ENGINE=postgresql), databases on the throwaway PostgreSQL server whose
// address the file named by WYR_TEST_PG_INFO gives ("HOST PORT USER PASSWORD_FILE DIR").
#include "SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtTest>

inline bool TestOnServer()
{
    return qgetenv("WYR_TEST_SITE_ENGINE") == "postgresql";
}

// The server's address without a database; its password is handed to the client library in
// PGPASSWORD, as a maintainer's would be.
inline QString TestServerAddress()
{
    static QString address;
    if (address.isEmpty()) {
        QFile info(QString::fromLocal8Bit(qgetenv("WYR_TEST_PG_INFO")));
        if (!info.open(QIODevice::ReadOnly))
            qFatal("WYR_TEST_PG_INFO names no server information file");
        const QStringList parts =
            QString::fromUtf8(info.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 4)
            qFatal("the server information file is incomplete");
        QFile password(parts[3]);
        if (!password.open(QIODevice::ReadOnly))
            qFatal("the server's password file cannot be read");
        qputenv("PGPASSWORD", password.readAll().trimmed());
        address = QStringLiteral("postgresql://%1@%2:%3/").arg(parts[2], parts[0], parts[1]);
    }
    return address;
}

// A database name of the server for this test process alone, from a name of the test's: test
// processes run side by side on the one server, each on databases of its own.
inline QString TestDatabaseName(const QString& name)
{
    QString database = name.toLower();
    database.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return QStringLiteral("wyrtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(database);
}

// Runs statements on a site database through a connection of its own.
inline void RunOnTestDatabase(const QString& target, const QString& sql)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = OpenSiteTarget(target, name, false);
        RunSqlScript(db, sql);
    }
    QSqlDatabase::removeDatabase(name);
}

// A new site database named after the file (the file on SQLite, a database of the server
// otherwise); gives what TVTNDatabase::Open takes.
inline QString MakeTestDatabase(const QString& fileName, bool withSample,
                                const QString& extraSql = QString())
{
    QStringList scripts{QStringLiteral(WYR_SITE_SCHEMA)};
    if (withSample)
        scripts << QStringLiteral(WYR_SITE_SAMPLE);
    QString target = fileName;
    if (TestOnServer()) {
        const QString database = TestDatabaseName(QFileInfo(fileName).completeBaseName());
        RunOnTestDatabase(TestServerAddress() + QStringLiteral("postgres"),
                          QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE "
                                         "DATABASE %1")
                              .arg(database));
        target = TestServerAddress() + database;
    } else {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
    }
    // A test's own file may be made again: only a server's database is made anew above.
    MakeSiteDatabase(target, scripts, !TestOnServer());
    if (!extraSql.isEmpty())
        RunOnTestDatabase(target, QStringLiteral("BEGIN;") + extraSql + QStringLiteral(";COMMIT"));
    return target;
}

// Runs one statement on a site database through a connection of its own; gives the first
// column of the first row.
inline QVariant QueryValue(const QString& target, const QString& sql)
{
    QVariant result;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = OpenSiteTarget(target, name, false);
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            result = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Every row of the site's eight tables, one line each, in key order: two dumps are equal exactly
// when the site holds the same rows.
inline QStringList DumpSiteTables(QSqlDatabase db)
{
    static const char* const tables[] = {"FILES",    "FILESAUT", "AUTHORS",  "SITESCAT",
                                         "FILESGRP", "FILESCAT", "FILESPLT", "VTNCOMP"};
    QStringList lines;
    for (const char* table : tables) {
        QSqlQuery q(db);
        const QString t = QString::fromLatin1(table);
        if (!q.exec(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" ORDER BY 1, 2")))
            qFatal("%s", qPrintable(q.lastError().text()));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            lines << t + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// Tests of what only an SQLite file has (its locks, its permissions) skip on the server.
#define SKIP_ON_SERVER(why)                                                                        \
    do {                                                                                           \
        if (TestOnServer())                                                                        \
            QSKIP(why);                                                                            \
    } while (false)
