// The maintainer's query on an SQLite file: opened read only, with an authorizer that lets only
// reads and the harmless functions through, and bounded lengths so that no single call runs long.
#include "QueryRunImpl.h"

#include "SiteSql.h"

#include <QFile>
#include <sqlite3.h>

using namespace sitesql;
using namespace queryrun;

namespace {
// Lets through what a read of the site needs: reading tables, the harmless functions, a
// recursive query. Statements, pragmas, attachments and every other function are refused while
// the statement is prepared.
int authorize(void* self, int action, const char*, const char* b, const char*, const char*)
{
    auto* h = static_cast<TSqliteHandle*>(self);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // The function's name comes second.
        if (b && harmlessFunctions().contains(QString::fromUtf8(b).toLower()))
            return SQLITE_OK;
        if (h->RefusedFunction.isEmpty())
            h->RefusedFunction = QString::fromUtf8(b ? b : "");
        return SQLITE_DENY;
    default:
        h->RefusedOther = true;
        return SQLITE_DENY;
    }
}

QString sqliteText(sqlite3* db)
{
    return CleanEngineText(QString::fromUtf8(sqlite3_errmsg(db)));
}

QVariant sqliteValue(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(s, column);
        return QVariant(
            QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, column)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(s, column)));
    }
    }
}
} // namespace

void TQueryConnection::TImpl::openSqlite()
{
    if (Sqlite.Db)
        return;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(Target.FileName).constData(), &db,
                                       SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        const QString text = db ? sqliteText(db) : QStringLiteral("out of memory");
        sqlite3_close(db);
        fail(QStringLiteral("Couldn't open the site database for the query: ") + text);
    }
    sqlite3_busy_timeout(db, SqliteBusyMs);
    // No pointer games through the full-text tokenizer, no writes to the schema or the file's
    // own structures, no extensions.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, SqliteLengthLimit);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, SqlitePatternLimit);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    std::lock_guard lock(Mutex);
    Sqlite.Db = db;
    sqlite3_set_authorizer(db, &authorize, &Sqlite);
}

void TQueryConnection::TImpl::runSqlite(const QString& sql, const TQueryLimits& limits)
{
    openSqlite();
    sqlite3* db = Sqlite.Db;
    Sqlite.RefusedFunction.clear();
    Sqlite.RefusedOther = false;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, &tail);
    struct TFinalize
    {
        sqlite3_stmt*& Statement;
        ~TFinalize() { sqlite3_finalize(Statement); }
    } finalize{statement};
    if (prepared != SQLITE_OK) {
        if (!Sqlite.RefusedFunction.isEmpty())
            fail(refusedFunctionText(Sqlite.RefusedFunction));
        if (Sqlite.RefusedOther)
            fail(QStringLiteral("Only a query that reads the site database can run here"));
        fail(sqliteText(db));
    }
    if (!statement)
        fail(QStringLiteral("There is no query to run"));
    // Anything but blanks, comments and semicolons after the statement is a second one, also
    // one that SQLite refuses to prepare.
    const char* const end = text.constData() + text.size();
    while (tail && tail < end) {
        sqlite3_stmt* second = nullptr;
        const char* next = nullptr;
        const int done = sqlite3_prepare_v2(db, tail, int(end - tail), &second, &next);
        const bool two = done != SQLITE_OK || second != nullptr;
        sqlite3_finalize(second);
        if (two)
            fail(QStringLiteral("Only one statement can run at a time"));
        if (!next || next <= tail)
            break;
        tail = next;
    }
    if (!sqlite3_stmt_readonly(statement))
        fail(QStringLiteral("Only a query that reads the site database can run here"));

    TQueryResult result;
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i)
        result.Columns << QString::fromUtf8(sqlite3_column_name(statement, i));
    // The time limit holds for any statement: a timer interrupts it from outside, where a
    // progress handler would run only between the statement's steps.
    std::mutex timerMutex;
    std::condition_variable timerWake;
    bool ended = false;
    std::thread timer([&] {
        std::unique_lock lock(timerMutex);
        if (!timerWake.wait_for(lock, std::chrono::milliseconds(limits.TimeLimitMs),
                                [&] { return ended; })) {
            {
                std::lock_guard state(Mutex);
                TimedOut = true;
            }
            sqlite3_interrupt(db);
        }
    });
    struct TStopTimer
    {
        std::mutex& M;
        std::condition_variable& W;
        bool& Ended;
        std::thread& T;
        ~TStopTimer()
        {
            {
                std::lock_guard lock(M);
                Ended = true;
            }
            W.notify_all();
            T.join();
        }
    } stopTimer{timerMutex, timerWake, ended, timer};

    std::size_t bytes = 0;
    bool full = false;
    int stepped = SQLITE_ROW;
    while (!full && !cancelled() && (stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.push_back(sqliteValue(statement, i));
        keep(result, std::move(row), bytes, limits, full);
    }
    if (cancelled())
        throw EVTNAbort();
    {
        std::lock_guard lock(Mutex);
        if (TimedOut)
            fail(QueryTimeText(limits.TimeLimitMs));
    }
    if (!full && stepped != SQLITE_DONE)
        fail(sqliteText(db));
    Result = std::move(result);
}
