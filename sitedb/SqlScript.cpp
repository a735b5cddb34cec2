#include "SqlScript.h"

#include "Codec.h"
#include "VTNErrors.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < script.size() && script[i + 1] == QLatin1Char('-')) {
            while (i < script.size() && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void RunSqlScript(QSqlDatabase& db, const QString& script)
{
    for (const QString& statement : SplitSqlScript(script)) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            throw EVTNError(FromQ(QStringLiteral("SQL error: ") + q.lastError().databaseText() +
                                  QStringLiteral("\r\nin: ") + statement.left(200)));
    }
}

void MakeSiteDatabase(const QString& fileName, const QStringList& scriptFiles)
{
    QStringList scripts;
    for (const QString& f : scriptFiles) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            throw EVTNError(FromQ(QStringLiteral("Couldn't read ") + f));
        scripts << QString::fromUtf8(file.readAll());
    }
    QFile::remove(fileName);
    const QString connection = QStringLiteral("make-site-db-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fileName);
        if (!db.open())
            throw EVTNError(FromQ(QStringLiteral("Couldn't create ") + fileName +
                                  QStringLiteral(": ") + db.lastError().databaseText()));
        try {
            // A new file that is thrown away on failure needs no syncing to disc on each step.
            RunSqlScript(db,
                         QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY"));
            for (const QString& s : scripts)
                RunSqlScript(db, s);
        } catch (const EVTNError&) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
