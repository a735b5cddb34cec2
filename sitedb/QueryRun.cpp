#include "QueryRun.h"

#include "SiteSql.h"
#include "StatementWatch.h"

#include "Libpq.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>

using namespace sitesql;

namespace {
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
const QSet<QString>& harmlessFunctions()
{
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

QString refusedFunctionText(const QString& name)
{
    return QStringLiteral("The function %1 is not available in a query of the site database")
        .arg(name);
}

struct TSqliteHandle
{
    sqlite3* Db = nullptr;
    QString RefusedFunction; // set by the authorizer
    bool RefusedOther = false;
};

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

// Values as the server's text form gives them, typed by the column's type as Qt's driver does
// for the types the site uses; any other type stays text.
QVariant serverValue(const PGresult* r, int column)
{
    if (PQgetisnull(r, 0, column))
        return QVariant();
    const char* text = PQgetvalue(r, 0, column);
    switch (PQftype(r, column)) {
    case 16: // bool
        return QVariant(text[0] == 't');
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return QVariant(QByteArray(text).toLongLong());
    case 700: // float4
    case 701: // float8
        return QVariant(QByteArray(text).toDouble());
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(r, 0, column)));
    }
}

QString serverText(const PGresult* r, PGconn* conn)
{
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("the server gave no reason") : CleanEngineText(text);
}

// One command of our own on the query's connection; false when the server refuses it.
bool control(PGconn* conn, const char* sql, QString* failure = nullptr)
{
    PGresult* r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok && failure)
        *failure = serverText(r, conn);
    PQclear(r);
    return ok;
}

// A conninfo value in single quotes, with backslash escapes.
QByteArray conninfoValue(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return "'" + v.toUtf8() + "'";
}

// The names of the functions a plan calls, from the expressions the server wrote into it.
void collectFunctions(const QString& expression, QStringList& names)
{
    const qsizetype n = expression.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = expression[i];
        if (c == QLatin1Char('\'')) {
            // A text constant: whatever it holds is no call.
            for (++i; i < n; ++i)
                if (expression[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && expression[i + 1] == QLatin1Char('\''))
                        ++i;
                    else
                        break;
                }
            continue;
        }
        QString name;
        qsizetype k = i;
        if (c == QLatin1Char('"')) {
            for (++k; k < n; ++k) {
                if (expression[k] == QLatin1Char('"')) {
                    if (k + 1 < n && expression[k + 1] == QLatin1Char('"')) {
                        name += QLatin1Char('"');
                        ++k;
                        continue;
                    }
                    ++k;
                    break;
                }
                name += expression[k];
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const auto nameChar = [](QChar d) {
                return d.isLetterOrNumber() || d == QLatin1Char('_') || d == QLatin1Char('$');
            };
            if (i > 0 && nameChar(expression[i - 1]))
                continue;
            while (k < n && nameChar(expression[k]))
                ++k;
            name = expression.mid(i, k - i);
            // Key words the server writes in capitals (COALESCE(, ROW(, EXISTS() are no calls
            // of a function by name.
            if (name == name.toUpper() && name != name.toLower()) {
                i = k - 1;
                continue;
            }
        } else {
            continue;
        }
        i = k - 1;
        if (k < n && expression[k] == QLatin1Char('(')) {
            names << name;
        }
    }
}

void collectFunctions(const QJsonValue& value, QStringList& names)
{
    if (value.isString()) {
        collectFunctions(value.toString(), names);
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            collectFunctions(v, names);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectFunctions(it.value(), names);
    }
}
} // namespace

std::size_t QueryValueBytes(const QVariant& value)
{
    std::size_t bytes = sizeof(QVariant);
    if (value.typeId() == QMetaType::QString)
        bytes += static_cast<std::size_t>(value.toString().size()) * sizeof(QChar);
    else if (value.typeId() == QMetaType::QByteArray)
        bytes += static_cast<std::size_t>(value.toByteArray().size());
    return bytes;
}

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
    TSqliteHandle Sqlite;
    PGconn* Server = nullptr;
    std::shared_ptr<PGcancel> ServerCancel;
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

void TQueryConnection::TImpl::keep(TQueryResult& result, QVector<QVariant>&& row,
                                   std::size_t& bytes, const TQueryLimits& limits, bool& full)
{
    if (result.Rows.size() >= limits.RowLimit) {
        result.Cut = TQueryCut::Rows;
        full = true;
        return;
    }
    std::size_t size = sizeof(QVector<QVariant>);
    for (const QVariant& v : row)
        size += QueryValueBytes(v);
    if (bytes + size > limits.ByteLimit) {
        result.Cut = TQueryCut::Bytes;
        full = true;
        return;
    }
    bytes += size;
    result.Rows.push_back(std::move(row));
}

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

void TQueryConnection::TImpl::closeServer()
{
    std::lock_guard lock(Mutex);
    ServerCancel.reset();
    if (Server)
        PQfinish(Server);
    Server = nullptr;
}

void TQueryConnection::TImpl::connectServer()
{
    if (Server && PQstatus(Server) == CONNECTION_OK)
        return;
    closeServer();
    // Every transaction of this connection reads only, from its first statement on: the server
    // sets it as the connection starts, before anything typed could run.
    QByteArray info = "client_encoding='UTF8' application_name='WyrBuilder query'";
    const auto add = [&info](const char* key, const QString& value) {
        if (!value.isEmpty())
            info += QByteArray(" ") + key + "=" + conninfoValue(value);
    };
    add("host", Target.Host);
    add("port", Target.Port >= 0 ? QString::number(Target.Port) : QString());
    add("user", Target.User);
    add("dbname", Target.Database);
    QStringList items = Target.Options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    items << NetworkBoundOptions(Target.Options);
    QString serverOptions;
    int connectSeconds = 10;
    for (const QString& item : items) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = item.section(QLatin1Char('='), 1);
        if (key == QLatin1String("options")) {
            serverOptions = value + QLatin1Char(' ');
            continue;
        }
        if (key == QLatin1String("connect_timeout"))
            connectSeconds = qMax(2, value.toInt());
        add(key.toUtf8().constData(), value);
    }
    add("options", serverOptions + QStringLiteral("-c default_transaction_read_only=on"));

    // Connected step by step, so that a cancel stops the wait for a server that does not answer.
    wyrpq::RequireLibpq();
    PGconn* conn = PQconnectStart(info.constData());
    if (!conn)
        fail(QStringLiteral("Couldn't open the site database for the query: out of memory"));
    {
        std::lock_guard lock(Mutex);
        Server = conn;
    }
    const Clock::time_point until = Clock::now() + std::chrono::seconds(connectSeconds);
    PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
    while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED &&
           PQstatus(conn) != CONNECTION_BAD) {
        pollfd wait{PQsocket(conn),
                    static_cast<short>(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&wait, 1, 100);
        if (cancelled()) {
            closeServer();
            throw EVTNAbort();
        }
        if (ready == 0 && Clock::now() >= until) {
            closeServer();
            fail(QStringLiteral("Couldn't open the site database for the query: the server did "
                                "not answer within %1 s")
                     .arg(connectSeconds));
        }
        if (ready != 0)
            polled = PQconnectPoll(conn);
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString text = serverText(nullptr, conn);
        closeServer();
        fail(QStringLiteral("Couldn't open the site database for the query: ") + text);
    }
    std::lock_guard lock(Mutex);
    ServerCancel.reset(PQgetCancel(conn), &PQfreeCancel);
}

void TQueryConnection::TImpl::runServer(const QString& sql, const TQueryLimits& limits)
{
    connectServer();
    PGconn* conn = Server;
    // The server cancels the statement at the limit; a server that stopped answering cancels
    // nothing, and the watch cuts the connection half as long again later.
    const std::chrono::milliseconds cut =
        std::chrono::milliseconds(limits.TimeLimitMs) +
        std::max(std::chrono::milliseconds(limits.TimeLimitMs / 2), std::chrono::milliseconds(500));
    {
        // Under the lock that Cancel takes: a cancel either comes first and is seen here, or
        // comes later and shortens the watch.
        std::lock_guard lock(Mutex);
        if (Cancelled)
            throw EVTNAbort();
        Watch->Arm(PQsocket(conn), cut);
    }
    struct TDisarm
    {
        TStatementWatch& W;
        ~TDisarm() { W.Disarm(); }
    } disarm{*Watch};
    const auto failed = [&](const QString& text) {
        if (cancelled())
            throw EVTNAbort();
        if (Watch->Fired() || PQstatus(conn) != CONNECTION_OK) {
            const bool silent = Watch->Fired();
            closeServer();
            if (silent)
                fail(ServerSilentText(int((cut.count() + 999) / 1000)));
            fail(QStringLiteral("The connection to the site database was lost (") + text +
                 QStringLiteral("); the next query connects again"));
        }
        fail(text);
    };

    QString failure;
    if (!control(conn, "BEGIN READ ONLY", &failure))
        failed(failure);
    // Whatever the statement set or left unfinished ends with the transaction.
    struct TEnd
    {
        PGconn* Conn;
        TImpl* Self;
        ~TEnd()
        {
            if (Self->Server == Conn && PQstatus(Conn) == CONNECTION_OK)
                control(Conn, "ROLLBACK");
        }
    } end{conn, this};
    const QByteArray timeout =
        "SET LOCAL statement_timeout = " + QByteArray::number(qMax(1, limits.TimeLimitMs));
    if (!control(conn, timeout.constData(), &failure))
        failed(failure);
    // Temporary files are bounded where the server lets the role bound them (a superuser).
    if (!control(conn,
                 "SELECT set_config('temp_file_limit', '256MB', true) WHERE "
                 "current_setting('is_superuser') = 'on'",
                 &failure))
        failed(failure);

    // The server's own plan names every function the statement would call, however the text
    // spells it; one outside those a read of the site uses refuses the statement before it runs.
    const QByteArray text = sql.toUtf8();
    const QByteArray explain = "EXPLAIN (VERBOSE, FORMAT JSON) " + text;
    PGresult* plan =
        PQexecParams(conn, explain.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (PQresultStatus(plan) != PGRES_TUPLES_OK || PQntuples(plan) < 1) {
        const QString why = serverText(plan, conn);
        PQclear(plan);
        failed(why);
    }
    const QJsonDocument planJson = QJsonDocument::fromJson(QByteArray(PQgetvalue(plan, 0, 0)));
    PQclear(plan);
    QStringList called;
    collectFunctions(
        planJson.isArray() ? QJsonValue(planJson.array()) : QJsonValue(planJson.object()), called);
    for (const QString& name : called) {
        const QString plain = name.section(QLatin1Char('.'), -1);
        if (!harmlessFunctions().contains(plain))
            fail(refusedFunctionText(plain));
    }
    if (cancelled())
        throw EVTNAbort();

    // The extended protocol: the server parses the text as one statement and refuses a text that
    // holds two, whatever quoting a reader of the text might have misread.
    if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        failed(serverText(nullptr, conn));
    PQsetSingleRowMode(conn); // rows arrive one by one: no more than the bound is ever held

    TQueryResult result;
    bool full = false;
    bool stopped = false; // the cancel sent here after the bound
    std::size_t bytes = 0;
    QString error;
    bool timedOut = false;
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && result.Columns.isEmpty())
            for (int i = 0; i < PQnfields(r); ++i)
                result.Columns << QString::fromUtf8(PQfname(r, i));
        if (status == PGRES_SINGLE_TUPLE && !full) {
            QVector<QVariant> row;
            row.reserve(PQnfields(r));
            for (int i = 0; i < PQnfields(r); ++i)
                row.push_back(serverValue(r, i));
            keep(result, std::move(row), bytes, limits, full);
            if (full && !stopped) {
                stopped = true;
                std::shared_ptr<PGcancel> cancel;
                {
                    std::lock_guard lock(Mutex);
                    cancel = ServerCancel;
                }
                if (cancel) {
                    char buffer[256];
                    PQcancel(cancel.get(), buffer, sizeof buffer);
                }
            }
        } else if (status == PGRES_COPY_OUT) {
            // COPY ... TO STDOUT: not a query whose rows the grid can show; its data is dropped.
            char* buffer = nullptr;
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
            if (error.isEmpty())
                error = QStringLiteral("COPY gives no rows to show");
        } else if (status == PGRES_COPY_IN) {
            PQputCopyEnd(conn, "COPY is refused here");
        } else if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE) {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const bool canceled = state && qstrcmp(state, "57014") == 0;
            if (canceled && !stopped)
                timedOut = true;
            if (!(canceled && stopped) && error.isEmpty())
                error = serverText(r, conn);
        }
        PQclear(r);
    }
    if (cancelled())
        throw EVTNAbort();
    if (Watch->Fired() || PQstatus(conn) != CONNECTION_OK)
        failed(error.isEmpty() ? serverText(nullptr, conn) : error);
    if (timedOut)
        fail(QueryTimeText(limits.TimeLimitMs));
    if (!error.isEmpty())
        fail(error);
    Result = std::move(result);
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
    if (Running())
        fail(QStringLiteral("A query is running already"));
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
    if (m->Sqlite.Db)
        sqlite3_interrupt(m->Sqlite.Db);
    if (m->ServerCancel) {
        // The cancel request opens a connection of its own and waits for the server's answer:
        // a thread of its own, so that a server that stopped answering keeps no one waiting.
        std::thread([cancel = m->ServerCancel]() {
            char buffer[256];
            PQcancel(cancel.get(), buffer, sizeof buffer);
        }).detach();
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
    m->Started = false;
    const std::exception_ptr error = m->Error;
    m->Error = nullptr;
    TQueryResult result = std::move(m->Result);
    m->Result = TQueryResult();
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
