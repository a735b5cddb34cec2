#include "QueryRun.h"

#include "SiteSql.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace sitesql;

namespace {
// The driver's own handle of the connection; Qt names its type after the client library's
// struct or its typedef.
template <typename T>
T* driverHandle(const QSqlDatabase& db, const char* typeName, const char* structName)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), typeName) != 0 && qstrcmp(v.typeName(), structName) != 0))
        raise(QStringLiteral("The query's connection to the site database is not open"));
    return *static_cast<T* const*>(v.constData());
}

// SQLite has no statement time limit of its own: its progress handler, called every few thousand
// steps of the statement, interrupts it once the limit has passed.
struct TSqliteDeadline
{
    std::chrono::steady_clock::time_point Until;
    bool Passed = false;
    static int check(void* self)
    {
        auto* d = static_cast<TSqliteDeadline*>(self);
        d->Passed = d->Passed || std::chrono::steady_clock::now() >= d->Until;
        return d->Passed ? 1 : 0;
    }
};

TQueryResult runSqlite(QSqlDatabase db, const QString& sql, const TQueryLimits& limits)
{
    sqlite3* handle = driverHandle<sqlite3>(db, "sqlite3*", "sqlite3*");
    TSqliteDeadline deadline{std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(limits.TimeLimitMs)};
    sqlite3_progress_handler(handle, 1000, &TSqliteDeadline::check, &deadline);
    struct TRemove
    {
        sqlite3* Handle;
        ~TRemove() { sqlite3_progress_handler(Handle, 0, nullptr, nullptr); }
    } remove{handle};

    TQueryResult result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The driver prepares the first statement and refuses a text that holds another after it.
    if (!query.exec(sql)) {
        if (deadline.Passed)
            raise(QueryTimeText(limits.TimeLimitMs));
        raise(engineText(query.lastError()));
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.Columns << record.fieldName(i);
    while (query.next()) {
        if (result.Rows.size() >= limits.RowLimit) {
            result.Cut = true;
            break;
        }
        QVector<QVariant> row;
        row.reserve(result.Columns.size());
        for (int i = 0; i < result.Columns.size(); ++i)
            row.push_back(query.value(i));
        result.Rows.push_back(std::move(row));
    }
    if (deadline.Passed)
        raise(QueryTimeText(limits.TimeLimitMs));
    if (query.lastError().isValid())
        raise(engineText(query.lastError()));
    query.finish();
    return result;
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
        return QVariant(QString::fromUtf8(text));
    }
}

QString serverText(const PGresult* r, PGconn* conn)
{
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("the server gave no reason") : text;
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

TQueryResult runServer(QSqlDatabase db, const QString& sql, const TQueryLimits& limits)
{
    PGconn* conn = driverHandle<PGconn>(db, "PGconn*", "pg_conn*");
    QString failure;
    if (!control(conn, "BEGIN READ ONLY", &failure))
        raise(failure);
    // Whatever the statement set, locked or left unfinished ends with the transaction.
    struct TEnd
    {
        PGconn* Conn;
        ~TEnd()
        {
            control(Conn, "ROLLBACK");
            control(Conn, "SELECT pg_advisory_unlock_all()");
        }
    } end{conn};
    const QByteArray timeout =
        "SET LOCAL statement_timeout = " + QByteArray::number(qMax(1, limits.TimeLimitMs));
    if (!control(conn, timeout.constData(), &failure))
        raise(failure);

    // The extended protocol: the server parses the text as one statement and refuses a text that
    // holds two, whatever quoting a reader of the text might have misread.
    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        raise(serverText(nullptr, conn));
    PQsetSingleRowMode(conn); // rows arrive one by one: no more than the bound is ever held

    TQueryResult result;
    bool cancelled = false;
    QString error;
    bool timedOut = false;
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && result.Columns.isEmpty())
            for (int i = 0; i < PQnfields(r); ++i)
                result.Columns << QString::fromUtf8(PQfname(r, i));
        if (status == PGRES_SINGLE_TUPLE && !cancelled) {
            if (result.Rows.size() >= limits.RowLimit) {
                result.Cut = true;
                cancelled = true;
                if (PGcancel* c = PQgetCancel(conn)) {
                    char buffer[256];
                    PQcancel(c, buffer, sizeof buffer);
                    PQfreeCancel(c);
                }
            } else {
                QVector<QVariant> row;
                row.reserve(PQnfields(r));
                for (int i = 0; i < PQnfields(r); ++i)
                    row.push_back(serverValue(r, i));
                result.Rows.push_back(std::move(row));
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
            if (canceled && !cancelled)
                timedOut = true;
            if (!(canceled && cancelled) && error.isEmpty())
                error = serverText(r, conn);
        }
        PQclear(r);
    }
    if (timedOut)
        raise(QueryTimeText(limits.TimeLimitMs));
    if (!error.isEmpty())
        raise(error);
    return result;
}
} // namespace

QString QueryTimeText(int timeLimitMs)
{
    return QStringLiteral("The query ran longer than %1 seconds and was stopped")
        .arg(QString::number(timeLimitMs / 1000.0, 'g', 3));
}

TQueryResult RunSiteQuery(QSqlDatabase db, TSiteEngine engine, const QString& sql,
                          const TQueryLimits& limits)
{
    return engine == TSiteEngine::PostgreSQL ? runServer(db, sql, limits)
                                             : runSqlite(db, sql, limits);
}
