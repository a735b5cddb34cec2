#pragma once
// The parts of the maintainer's query's connection that its engines share: the connection's own
// state, the bounds, and the functions a read of the site may call. QueryRun.cpp runs and stops a
// statement; QueryRunSqlite.cpp holds SQLite's guards, QueryRunServer.cpp the server's
// connection and its check of a statement's plan.
#include "QueryRun.h"
#include "StatementWatch.h"

#include <QSet>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
struct pg_conn;
struct pg_cancel;

namespace queryrun {
using Clock = std::chrono::steady_clock;

// SQLite: no single value may grow beyond this (a row of the site takes a few kilobytes), and a
// LIKE or GLOB pattern no longer than this. A call's work grows with both (a LIKE runs in the
// product of the lengths), and SQLite checks for an interrupt only between calls: together they
// keep one call to about a second.
constexpr int SqliteLengthLimit = 256 * 1024;
constexpr int SqlitePatternLimit = 100;
// How long a read waits for another program's write to end.
constexpr int SqliteBusyMs = 2000;
// A cancelled statement on a server that does not take the cancel is cut off after this long.
constexpr std::chrono::milliseconds CancelGrace{2000};

// The functions a read of the site may call: text, numbers, dates, aggregates and windows. None
// that reads or changes anything beyond the query's rows, sleeps, locks, or makes rows of its own.
// Names as each engine knows them, lower case.
const QSet<QString>& harmlessFunctions();
QString refusedFunctionText(const QString& name);

struct TSqliteHandle
{
    sqlite3* Db = nullptr;
    QString RefusedFunction; // set by the authorizer
    bool RefusedOther = false;
};
} // namespace queryrun

struct TQueryConnection::TImpl
{
    TSiteTarget Target;
    std::thread Thread;
    mutable std::mutex Mutex;
    std::condition_variable Wake;
    bool Started = false;
    bool Done = false;
    bool Cancelled = false;
    bool TimedOut = false;
    TQueryResult Result;
    std::exception_ptr Error;
    // The engines' handles: made, used and closed on the statement's thread, and read under the
    // mutex by Cancel.
    queryrun::TSqliteHandle Sqlite;
    pg_conn* Server = nullptr;
    std::shared_ptr<pg_cancel> ServerCancel;
    std::unique_ptr<TStatementWatch> Watch;

    bool cancelled() const
    {
        std::lock_guard lock(Mutex);
        return Cancelled;
    }
    void run(const QString& sql, const TQueryLimits& limits);
    void runSqlite(const QString& sql, const TQueryLimits& limits);
    void openSqlite();
    void runServer(const QString& sql, const TQueryLimits& limits);
    void connectServer();
    void closeServer();
    void keep(TQueryResult& result, QVector<QVariant>&& row, std::size_t& bytes,
              const TQueryLimits& limits, bool& full);
};
