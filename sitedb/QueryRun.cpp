/*
 * Runs the maintainer's statement on a worker thread and hands its result back to the caller.
 * Start resets the shared state under the mutex and starts a thread that calls run, which picks
 * the engine's reader. When the reader ends, the thread stores any exception, sets Done and wakes
 * Wait. Wait blocks until Done is set, then takes the result or rethrows the error, clears Started
 * and joins the thread. Cancel marks the statement cancelled and interrupts whichever engine
 * handle is open.
 */
#include "QueryRunImpl.h"

#include "SiteSql.h"

#include <sqlite3.h>

#include "Libpq.h"

using namespace sitesql;
using namespace queryrun;

const QSet<QString>& queryrun::harmlessFunctions()
{
    // The set is built once, on the first call; C++ makes the initialisation of a function-local
    // static thread-safe.
    static const QSet<QString> names = [] {
        QSet<QString> n;
        for (const char* name :
             {// both engines
              "abs", "avg", "coalesce", "count", "lower", "upper", "length", "ltrim", "rtrim",
              "trim", "max", "min", "nullif", "replace", "round", "substr", "sum", "random",
              // SQLite
              "char", "date", "datetime", "glob", "group_concat", "hex", "ifnull", "iif", "instr",
              "julianday", "like", "likely", "printf", "format", "quote", "strftime", "time",
              "total", "typeof", "unicode", "unlikely", "cume_dist", "dense_rank", "first_value",
              "lag", "last_value", "lead", "nth_value", "ntile", "percent_rank", "rank",
              "row_number", "sign", "ceil", "ceiling", "floor", "trunc", "mod", "pi",
              // PostgreSQL
              "array_agg", "bool_and", "bool_or", "btrim", "char_length", "character_length",
              "concat", "concat_ws", "date_part", "date_trunc", "every", "initcap", "left", "lpad",
              "octet_length", "position", "regexp_match", "regexp_replace", "reverse", "right",
              "rpad", "split_part", "starts_with", "string_agg", "strpos", "substring", "to_char",
              "to_number", "translate", "now", "div", "power", "sqrt", "cardinality",
              "array_length", "textlen", "age", "current_setting",
              // casts the server writes as calls, and type names with a size
              "int2", "int4", "int8", "float4", "float8", "numeric", "text", "bool", "varchar",
              "bpchar", "varying", "character", "timestamp", "timestamptz", "interval", "bit"})
            n.insert(QString::fromLatin1(name));
        return n;
    }();
    return names;
}

QString queryrun::refusedFunctionText(const QString& name)
{
    return QStringLiteral("The function %1 is not available in a query of the site database")
        .arg(name);
}

// A value counts the QVariant itself plus its payload: QChar units for text and bytes for a byte
// array. Other types count only sizeof(QVariant), so the text "abc" counts sizeof(QVariant) + 6.
std::size_t QueryValueBytes(const QVariant& value)
{
    std::size_t bytes = sizeof(QVariant);
    if (value.typeId() == QMetaType::QString)
        bytes += static_cast<std::size_t>(value.toString().size()) * sizeof(QChar);
    else if (value.typeId() == QMetaType::QByteArray)
        bytes += static_cast<std::size_t>(value.toByteArray().size());
    return bytes;
}

void TQueryConnection::TImpl::keep(TQueryResult& result, QVector<QVariant>&& row,
                                   std::size_t& bytes, const TQueryLimits& limits, bool& full)
{
    // The row bound is checked before the row is measured. With RowLimit 50000, row 50001 sets Cut
    // to Rows and is dropped, and full tells the reader to keep no more rows.
    if (result.Rows.size() >= limits.RowLimit) {
        result.Cut = TQueryCut::Rows;
        full = true;
        return;
    }
    std::size_t size = sizeof(QVector<QVariant>);
    for (const QVariant& v : row)
        size += QueryValueBytes(v);
    // A row that would push the total past ByteLimit is dropped whole, so bytes never exceeds the
    // limit.
    if (bytes + size > limits.ByteLimit) {
        result.Cut = TQueryCut::Bytes;
        full = true;
        return;
    }
    bytes += size;
    result.Rows.push_back(std::move(row));
}

void TQueryConnection::TImpl::run(const QString& sql, const TQueryLimits& limits)
{
    if (Target.Engine == TSiteEngine::PostgreSQL)
        runServer(sql, limits);
    else
        runSqlite(sql, limits);
}

TQueryConnection::TQueryConnection(const TSiteTarget& target) : m(std::make_unique<TImpl>())
{
    m->Target = target;
    if (target.Engine == TSiteEngine::PostgreSQL)
        m->Watch = std::make_unique<TStatementWatch>();
}

TQueryConnection::~TQueryConnection()
{
    // Cancel comes first so the thread ends soon, and the join comes before the handles close
    // because the thread still uses them.
    Cancel();
    if (m->Thread.joinable())
        m->Thread.join();
    m->closeServer();
    if (m->Sqlite.Db)
        sqlite3_close_v2(m->Sqlite.Db);
}

const TSiteTarget& TQueryConnection::Target() const
{
    return m->Target;
}

void TQueryConnection::Start(const QString& sql, const TQueryLimits& limits,
                             std::function<void()> finished)
{
    // Started stays true until Wait takes the end, so a finished statement that has not been
    // waited for still counts as running.
    if (Running())
        fail(QStringLiteral("A query is running already"));
    // Assigning to a std::thread that is still joinable calls std::terminate.
    if (m->Thread.joinable())
        m->Thread.join();
    {
        std::lock_guard lock(m->Mutex);
        m->Started = true;
        m->Done = false;
        m->Cancelled = false;
        m->TimedOut = false;
        m->Result = TQueryResult();
        m->Error = nullptr;
    }
    m->Thread = std::thread([this, sql, limits, finished = std::move(finished)]() {
        std::exception_ptr error;
        // An exception may not leave a thread's function, so it is carried to Wait instead.
        try {
            m->run(sql, limits);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(m->Mutex);
            m->Error = error;
            m->Done = true;
        }
        m->Wake.notify_all();
        // finished runs after Done is set, so a Wait on another thread may already have returned.
        if (finished)
            finished();
    });
}

bool TQueryConnection::Running() const
{
    std::lock_guard lock(m->Mutex);
    return m->Started;
}

void TQueryConnection::Cancel()
{
    std::lock_guard lock(m->Mutex);
    if (!m->Started || m->Done)
        return;
    m->Cancelled = true;
    // sqlite3_interrupt may be called from any thread.
    if (m->Sqlite.Db)
        sqlite3_interrupt(m->Sqlite.Db);
    if (m->ServerCancel) {
        // The cancel request opens a connection of its own and waits for the server's answer:
        // a thread of its own, so that a server that stopped answering keeps no one waiting.
        std::thread([cancel = m->ServerCancel]() {
            char buffer[256];
            PQcancel(cancel.get(), buffer, sizeof buffer);
        }).detach();
        // If the server ignores the cancel, the watch cuts the connection after CancelGrace.
        if (m->Watch && m->Server)
            m->Watch->Arm(PQsocket(m->Server), CancelGrace);
    }
}

TQueryResult TQueryConnection::Wait()
{
    std::unique_lock lock(m->Mutex);
    if (!m->Started)
        fail(QStringLiteral("No query is running"));
    m->Wake.wait(lock, [this] { return m->Done; });
    // Started is cleared only here, which lets Start run again.
    m->Started = false;
    const std::exception_ptr error = m->Error;
    m->Error = nullptr;
    TQueryResult result = std::move(m->Result);
    m->Result = TQueryResult();
    // The lock is released before the join, so a finished callback that takes the mutex, for
    // example through Running, cannot deadlock.
    lock.unlock();
    if (m->Thread.joinable())
        m->Thread.join();
    if (error)
        std::rethrow_exception(error);
    return result;
}

QString QueryTimeText(int timeLimitMs)
{
    return QStringLiteral("The query ran longer than %1 seconds and was stopped")
        .arg(QString::number(timeLimitMs / 1000.0, 'g', 3));
}

QString ServerSilentText(int seconds)
{
    return QStringLiteral("The site database did not answer for %1 s; the connection was closed")
        .arg(seconds);
}
