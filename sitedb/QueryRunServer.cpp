// The maintainer's query on a server: a connection of its own on which every transaction reads
// only, the statement's plan checked for the functions it calls, and the rows taken one by one.
#include "QueryRunImpl.h"

#include "SiteSql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>

#include "Libpq.h"
#include "ServerText.h"

using namespace sitesql;
using namespace queryrun;

namespace {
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

void TQueryConnection::TImpl::closeServer()
{
    std::lock_guard lock(Mutex);
    ServerCancel.reset();
    if (Server)
        PQfinish(Server);
    Server = nullptr;
    // What the watch knew of the socket goes with it.
    if (Watch)
        Watch->Forget();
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
    // Watched until the statement is done, however it ends.
    std::optional<TWatchedStatement> watched;
    {
        // Under the lock that Cancel takes: a cancel either comes first and is seen here, or
        // comes later and shortens the watch.
        std::lock_guard lock(Mutex);
        if (Cancelled)
            throw EVTNAbort();
        watched.emplace(*Watch, PQsocket(conn), cut);
    }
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
                row.push_back(ServerValue(r, 0, i));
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
