/*
 * Runs the posting's SQL straight on the engine behind an open QSqlDatabase, SQLite or PostgreSQL
 * through libpq, taking the native handle from Qt's driver. run() prepares each distinct statement
 * text once, keeps it in a hash keyed by that text, binds the values and returns the statement's
 * own rows object through the TPostRows interface, while exec() runs text without preparing it. A
 * rows object is reset when its text runs again, so its rows must be read before that. connect()
 * checks the handle before every call and drops the kept statements when it has changed. run()
 * throws EVTNError on failure; exec() returns false and sets m_error.
 */
#include "SitePostSql.h"

#include "Libpq.h"
#include "Paths.h"
#include "ServerText.h"
#include "SiteMessages.h"
#include "VTNErrors.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>

#include <atomic>
#include <sqlite3.h>

namespace sitepost {

QSqlRecord TPostRows::record() const
{
    // Each field takes the type of its value, so a NULL column gives a field with no type.
    QSqlRecord r;
    for (int i = 0; i < columns(); ++i) {
        const QVariant v = value(i);
        QSqlField field(columnName(i), v.metaType());
        field.setValue(v);
        r.append(field);
    }
    return r;
}

namespace {

// A value Qt's drivers bind as NULL: no value at all, or a null text or byte array.
bool boundAsNull(const QVariant& v)
{
    // A typed but null QString or QByteArray binds as NULL, while an empty non-null one binds as
    // empty text.
    if (v.isNull())
        return true;
    const int type = v.metaType().id();
    if (type == QMetaType::QString)
        return v.toString().isNull();
    if (type == QMetaType::QByteArray)
        return v.toByteArray().isNull();
    return false;
}

bool integral(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// ---- SQLite

class TSqliteRows : public TPostRows
{
public:
    sqlite3_stmt* Stmt = nullptr;
    // run() steps once to surface an error at once; a row found then is handed out by the first
    // next() without stepping again.
    bool Pending = false; // a row was stepped to before next() asked
    bool Done = true;

    bool next() override
    {
        if (Pending) {
            Pending = false;
            return true;
        }
        if (Done)
            return false;
        if (sqlite3_step(Stmt) == SQLITE_ROW)
            return true;
        // Once a step gives anything but a row, later calls return false without stepping.
        Done = true;
        return false;
    }
    QVariant value(int column) const override
    {
        // Chosen by the storage class of this row's value, so one column can give different types
        // from row to row; anything not listed is read as UTF-8 text.
        switch (sqlite3_column_type(Stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(Stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(Stmt, column));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(Stmt, column)),
                                       sqlite3_column_bytes(Stmt, column)));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, column)),
                                  sqlite3_column_bytes(Stmt, column)));
        }
    }
    int columns() const override { return sqlite3_column_count(Stmt); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(Stmt, column));
    }
    void finish() override
    {
        // Reset rather than finalized, so the prepared statement stays in the hash for the next
        // run.
        if (Stmt)
            sqlite3_reset(Stmt);
        Pending = false;
        Done = true;
    }
};

// ---- PostgreSQL

class TServerRows : public TPostRows
{
public:
    PGresult* Result = nullptr;
    // -1 before the first next(); the whole result is held in memory and next() only walks it.
    int Row = -1;

    ~TServerRows() override { clear(); }
    void clear()
    {
        if (Result)
            PQclear(Result);
        Result = nullptr;
        Row = -1;
    }
    bool next() override
    {
        if (!Result || Row + 1 >= PQntuples(Result))
            return false;
        ++Row;
        return true;
    }
    QVariant value(int column) const override
    {
        if (!Result || Row < 0)
            return QVariant();
        // Qt's driver reads a numeric as floating point; the posting's values are compared with it.
        if (PQftype(Result, column) == 1700 && !PQgetisnull(Result, Row, column))
            return QVariant(QByteArray(PQgetvalue(Result, Row, column)).toDouble());
        // All other types go through ServerValue.
        return ServerValue(Result, Row, column);
    }
    int columns() const override { return Result ? PQnfields(Result) : 0; }
    QString columnName(int column) const override
    {
        return Result ? QString::fromUtf8(PQfname(Result, column)) : QString();
    }
    void finish() override { clear(); }
};

// Shared by every poster in the process, so prepared statement names such as "wyr_post_1" and
// "wyr_post_2" never repeat on a connection.
std::atomic<int> serverNames{0};

} // namespace

struct TPostSql::TStatement
{
    TSqliteRows Lite;
    TServerRows Server;
    QByteArray Name; // the server's name of the prepared statement
};

struct TPostSql::TImpl
{
    QSqlDatabase Db;
    sqlite3* Lite = nullptr;
    PGconn* Server = nullptr;
    QHash<QString, TStatement*> Statements;

    // Statements are ended on the connection only when the database is still open.
    ~TImpl() { forget(Db.isOpen()); }

    // Lets go of the kept statements; on a connection that is still open they are ended there,
    // since the connection outlives the poster.
    void forget(bool open) noexcept
    {
        // DEALLOCATE statements are gathered into one batch sent after the loop.
        QByteArray names;
        for (TStatement* s : Statements) {
            if (open && s->Lite.Stmt)
                sqlite3_finalize(s->Lite.Stmt);
            if (!s->Name.isEmpty())
                names += "DEALLOCATE " + s->Name + ";";
            s->Server.clear();
            delete s;
        }
        Statements.clear();
        // Sent only on a healthy connection outside any transaction; otherwise the server-side
        // statements are not deallocated here.
        if (open && Server && !names.isEmpty() && PQstatus(Server) == CONNECTION_OK &&
            PQtransactionStatus(Server) == PQTRANS_IDLE)
            PQclear(PQexec(Server, names.constData()));
    }

    // The connection's handle, found again before each statement: one that was closed and opened
    // again (a lost server connection) has a new one, and none of the statements kept.
    void connect()
    {
        // Both names are checked for PostgreSQL; an unknown handle type leaves both handles null
        // and throws below.
        const QVariant handle = Db.isOpen() && Db.driver() ? Db.driver()->handle() : QVariant();
        sqlite3* lite = nullptr;
        PGconn* server = nullptr;
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            lite = *static_cast<sqlite3* const*>(handle.constData());
        else if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 ||
                                      qstrcmp(handle.typeName(), "pg_conn*") == 0))
            server = *static_cast<PGconn* const*>(handle.constData());
        // A new handle means a reopened connection: the old statements are dropped without being
        // ended, and the new handles are kept.
        if (lite != Lite || server != Server) {
            forget(false);
            Lite = lite;
            Server = server;
        }
        if (!Lite && !Server)
            throw EVTNError("The site database is not open");
    }

    QString liteError() const { return QString::fromUtf8(sqlite3_errmsg(Lite)); }
    static QString serverError(const PGresult* result, PGconn* conn)
    {
        // The result's own message is preferred; with no result or an empty message, the
        // connection's last error is used.
        const char* text = result ? PQresultErrorMessage(result) : nullptr;
        if (!text || !*text)
            text = PQerrorMessage(conn);
        return QString::fromUtf8(text);
    }
};

// Connects at once, so a database that is not open throws from the constructor.
TPostSql::TPostSql(const QSqlDatabase& db) : m(std::make_unique<TImpl>())
{
    m->Db = db;
    m->connect();
}

TPostSql::~TPostSql() = default;

// Resets or clears every kept statement's rows, leaving the statements prepared.
void TPostSql::finishAll() noexcept
{
    for (TStatement* s : m->Statements) {
        s->Lite.finish();
        s->Server.finish();
    }
}

bool TPostSql::exec(const QByteArray& sql)
{
    m_error.clear();
    ++m_count;
    try {
        // A closed database is reported through m_error and false rather than by throwing.
        m->connect();
    } catch (const EVTNError& e) {
        m_error = MessageToQ(e.what());
        return false;
    }
    if (m->Lite) {
        char* message = nullptr;
        // sqlite3_exec runs every statement in the text in turn and stops at the first error.
        if (sqlite3_exec(m->Lite, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        m_error = message ? QString::fromUtf8(message) : m->liteError();
        sqlite3_free(message);
        return false;
    }
    PGresult* result = PQexec(m->Server, sql.constData());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        m_error = TImpl::serverError(result, m->Server);
    PQclear(result);
    return ok;
}

TPostRows& TPostSql::run(const QString& sql, const QVariantList& binds, const QString& failure)
{
    const auto fail = [&](const QString& engineText) {
        throw EVTNError(MessageFromQ(failure + QStringLiteral(": ") + CleanEngineText(engineText)));
    };
    ++m_count;
    m->connect();
    // A reference to the hash slot, inserted as null if absent; assigning s stores the new
    // statement, and a failed prepare removes the slot before throwing so no null entry remains.
    TStatement*& s = m->Statements[sql];
    if (!s) {
        // Freed by the unique_ptr if preparing throws; released into the hash only on success.
        auto made = std::make_unique<TStatement>();
        if (m->Lite) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m->Lite, text.constData(), int(text.size()), &made->Lite.Stmt,
                                   nullptr) != SQLITE_OK) {
                m->Statements.remove(sql);
                fail(m->liteError());
            }
        } else {
            made->Name = "wyr_post_" + QByteArray::number(++serverNames);
            PGresult* result = PQprepare(m->Server, made->Name.constData(),
                                         NumberedParameters(sql).constData(), 0, nullptr);
            const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
            const QString error = ok ? QString() : TImpl::serverError(result, m->Server);
            PQclear(result);
            if (!ok) {
                m->Statements.remove(sql);
                fail(error);
            }
        }
        s = made.release();
    }
    if (m->Lite) {
        TSqliteRows& rows = s->Lite;
        // Reset and cleared so nothing of the last run carries over; a parameter beyond
        // binds.size() is then NULL.
        sqlite3_reset(rows.Stmt);
        sqlite3_clear_bindings(rows.Stmt);
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant& v = binds[i];
            if (boundAsNull(v)) {
                sqlite3_bind_null(rows.Stmt, i + 1);
            } else if (integral(v)) {
                // Bool is integral here, so true binds as 1.
                sqlite3_bind_int64(rows.Stmt, i + 1, v.toLongLong());
            } else if (v.metaType().id() == QMetaType::Double) {
                sqlite3_bind_double(rows.Stmt, i + 1, v.toDouble());
            } else if (v.metaType().id() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(rows.Stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                // As UTF-8, the encoding SQLite keeps a site in: bound as UTF-16, the text is
                // turned over again by the engine, character by character.
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(rows.Stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        // The first step runs here so that a failing statement throws from run() instead of from
        // next().
        const int step = sqlite3_step(rows.Stmt);
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
            const QString error = m->liteError();
            // Reset before throwing so the statement can run again.
            sqlite3_reset(rows.Stmt);
            fail(error);
        }
        rows.Pending = step == SQLITE_ROW;
        rows.Done = step == SQLITE_DONE;
        return rows;
    }
    TServerRows& rows = s->Server;
    rows.clear();
    // texts owns the bytes that values points into, so it must live until PQexecPrepared returns;
    // a NULL bind keeps a null pointer, which libpq sends as SQL NULL.
    std::vector<QByteArray> texts(static_cast<std::size_t>(binds.size()));
    std::vector<const char*> values(static_cast<std::size_t>(binds.size()), nullptr);
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        const auto at = static_cast<std::size_t>(i);
        if (boundAsNull(v))
            continue;
        // Checked before integral so a Bool goes as "1" or "0".
        if (v.metaType().id() == QMetaType::Bool)
            texts[at] = v.toBool() ? "1" : "0";
        else if (integral(v))
            texts[at] = QByteArray::number(v.toLongLong());
        else if (v.metaType().id() == QMetaType::Double)
            texts[at] = QByteArray::number(v.toDouble(), 'g', 17);
        else
            texts[at] = v.toString().toUtf8();
        values[at] = texts[at].constData();
    }
    PGresult* result = PQexecPrepared(m->Server, s->Name.constData(), int(binds.size()),
                                      values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString error = TImpl::serverError(result, m->Server);
        PQclear(result);
        fail(error);
    }
    // The result now belongs to rows until its next clear, at the next run of this text, finish()
    // or destruction.
    rows.Result = result;
    return rows;
}

} // namespace sitepost
