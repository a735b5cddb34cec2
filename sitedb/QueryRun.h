#pragma once
// Running the maintainer's typed statement so that the engine itself keeps it to one statement
// that only reads, within a time and a row bound.
#include "SiteTarget.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstddef>
#include <vector>

struct TQueryLimits
{
    int TimeLimitMs = 30000;
    std::size_t RowLimit = 50000; // rows beyond it are not read
};

struct TQueryResult
{
    QStringList Columns;
    std::vector<QVector<QVariant>> Rows;
    bool Cut = false; // the statement gave more rows than the bound
};

// Runs one statement on a connection that can only read. On a server the text goes as one
// statement of the extended query protocol (the server refuses a text of two) inside a read-only
// transaction that is rolled back afterwards; on SQLite the connection is opened read only and
// the driver refuses a second statement. Throws EVTNError with the engine's message, or saying
// that the time limit stopped it.
TQueryResult RunSiteQuery(QSqlDatabase db, TSiteEngine engine, const QString& sql,
                          const TQueryLimits& limits);

// The message of a query stopped by its time limit.
QString QueryTimeText(int timeLimitMs);
