#pragma once
// Small helpers shared by the site database's connection, tables and query: identifier quoting,
// the engine's error text, bound parameters and name look-ups without regard to letter case.
#include "Codec.h"
#include "Paths.h"
#include "SiteMessages.h"
#include "VTNErrors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>

namespace sitesql {
inline QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The engine's message on one line, names spelled as the schema has them.
inline QString engineText(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.trimmed().isEmpty())
        text = error.text();
    return CleanEngineText(text);
}

[[noreturn]] inline void fail(const QString& message)
{
    throw EVTNError(MessageFromQ(message));
}

inline QString placeholders(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

inline void bindAll(QSqlQuery& query, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds[i]);
}

inline int indexOfName(const QStringList& names, const std::string& name)
{
    const QString n = ToQ(name);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace sitesql
