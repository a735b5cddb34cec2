#include "VTNDatabase.h"
#include "SqliteLibrary.h"

#include "QueryRun.h"
#include "SiteSql.h"
#include "StatementWatch.h"

#include "Libpq.h"
#include "ServerText.h"
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

using namespace sitesql;

namespace {
// A read waits this long for another program's write to end before it fails with "database is
// locked". A write waits longer: for as long as a statement may run and a little more, so that a
// maintainer's query (30 s), whose read holds SQLite's shared lock, ends first (writeWaitMs).
constexpr int BusyTimeoutMs = 2000;
// On a server a write waits this long for a row another session has locked, then gives up
// saying so: rows are locked only while another user writes them.
constexpr int LockWaitMs = 5000;
// A look-up of the wizard takes well under a second; a statement still running after this long
// is stuck (a lock held by someone else, a server that stopped answering).
constexpr std::chrono::milliseconds DefaultStatementTimeout{30000};
} // namespace

std::string SiteText(const QVariant& value, const std::string& table, const std::string& field)
{
    if (value.typeId() == QMetaType::QString && !Unencodable(value.toString()).isEmpty())
        NoteUnencodable(ToQ(table + " " + field), value.toString());
    return VariantToString(value);
}

std::string VariantToString(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray().toStdString();
    case QMetaType::Double:
        return FromQ(QString::number(value.toDouble(), 'g', 15));
    default:
        return FromQ(value.toString());
    }
}

std::int64_t VariantToInteger(const QVariant& value, const QString& field, const QString& table)
{
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<std::int64_t>(d)))
            return static_cast<std::int64_t>(d);
        break;
    }
    default: {
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    }
    fail(QLatin1Char('\'') + value.toString() +
         QStringLiteral("' is not a valid integer value for field '") + field +
         QStringLiteral("' of ") + table);
}

bool VariantToBoolean(const QVariant& value, const QString& field, const QString& table)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toDouble() != 0;
    default: {
        const QString t = value.toString().trimmed();
        if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    }
    fail(QLatin1Char('\'') + value.toString() +
         QStringLiteral("' is not a valid boolean value for field '") + field +
         QStringLiteral("' of ") + table);
}

TVTNDatabase::TVTNDatabase(const QString& connectionName, std::optional<TSiteEngine> engine)
    : DatabaseName(connectionName), m_statementTimeout(DefaultStatementTimeout)
{
    if (engine)
        UseEngine(*engine);
    AddActionScope(this);
}

TVTNDatabase::~TVTNDatabase()
{
    RemoveActionScope(this);
    Close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(DatabaseName);
}

void TVTNDatabase::useDriver(TSiteEngine engine)
{
    if (m_db.driverName() == DriverName(engine))
        return;
    // Models made on the connection before keep the old driver: the data module picks the engine
    // before it makes them.
    DropStatements();
    m_reading = false;
    m_snapshot = false;
    m_sqlite = nullptr;
    m_server = nullptr;
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(DatabaseName);
    // Loaded here rather than by Qt's driver, so that the library binds its own functions
    // within itself first.
    if (engine == TSiteEngine::SQLite)
        wyrsqlite::RequireSqlite();
    m_db = QSqlDatabase::addDatabase(DriverName(engine), DatabaseName);
}

QString TVTNDatabase::serverOptions() const
{
    QStringList options;
    if (!m_target.Options.isEmpty())
        options << m_target.Options;
    const QStringList given = m_target.Options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const auto named = [&given](const QString& key) {
        for (const QString& g : given)
            if (g.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    options << NetworkBoundOptions(m_target.Options);
    if (!named(QStringLiteral("options")))
        options << QStringLiteral("options='-c statement_timeout=") +
                       QString::number(m_statementTimeout.count()) +
                       QStringLiteral(" -c lock_timeout=") + QString::number(LockWaitMs) +
                       QLatin1Char('\'');
    return options.join(QLatin1Char(';'));
}

int TVTNDatabase::writeWaitMs() const
{
    const auto wait =
        m_statementTimeout + std::max(m_statementTimeout / 6, std::chrono::milliseconds(500));
    return int(wait.count());
}

void TVTNDatabase::sqliteWait(int ms) noexcept
{
    if (!m_sqlite || m_sqliteWait == ms)
        return;
    sqlite3_busy_timeout(m_sqlite, ms);
    m_sqliteWait = ms;
}

void TVTNDatabase::SetStatementTimeout(std::chrono::milliseconds timeout)
{
    m_statementTimeout = timeout;
    if (m_sqliteWait > BusyTimeoutMs)
        sqliteWait(writeWaitMs());
    if (m_target.Engine != TSiteEngine::PostgreSQL || !m_db.isOpen())
        return;
    EndRead();
    QSqlQuery set(m_db);
    set.exec(QStringLiteral("SET statement_timeout = ") + QString::number(timeout.count()));
}

TWatchedStatement TVTNDatabase::WatchStatement() noexcept
{
    if (m_target.Engine != TSiteEngine::PostgreSQL || m_actionDepth == 0 || !m_db.isOpen())
        return TWatchedStatement();
    try {
        if (!m_watch)
            m_watch = std::make_unique<TStatementWatch>();
        // The server's own cancel comes first and keeps the connection; this one is the last
        // resort.
        const std::chrono::milliseconds limit =
            m_statementTimeout + std::max(m_statementTimeout / 2, std::chrono::milliseconds(500));
        return m_server ? TWatchedStatement(*m_watch, PQsocket(m_server), limit)
                        : TWatchedStatement(*m_watch, m_db, limit);
    } catch (...) {
        // No thread to watch with: the statement runs under the server's bounds alone.
        return TWatchedStatement();
    }
}

bool TVTNDatabase::StatementWatched() const
{
    return m_watch && m_watch->Armed();
}

void TVTNDatabase::unwatch() noexcept
{
    if (m_watch)
        m_watch->Disarm();
}

void TVTNDatabase::openServer(const QString& prefix)
{
    // The client library comes with the first server site, not with the program.
    wyrpq::RequireLibpq();
    ConfigureServerConnection(m_db, m_target);
    m_db.setConnectOptions(serverOptions());
    if (!m_db.open()) {
        const QString text = engineText(m_db.lastError());
        m_db.close();
        fail(prefix + text);
    }
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT 1"))) {
        const QString text = engineText(probe.lastError());
        probe = QSqlQuery();
        m_db.close();
        fail(prefix + text);
    }
    findHandles();
}

void TVTNDatabase::Open(const QString& target)
{
    Close();
    const TSiteTarget parsed = ParseSiteTarget(target);
    const QString prefix =
        QStringLiteral("Couldn't open the site database ") + parsed.Display + QStringLiteral(": ");
    useDriver(parsed.Engine);
    if (parsed.Engine == TSiteEngine::PostgreSQL) {
        m_target = parsed;
        try {
            openServer(prefix);
        } catch (const EVTNError&) {
            m_target = TSiteTarget();
            m_target.Engine = parsed.Engine;
            throw;
        }
        m_fileName = parsed.Display;
        m_lost = false;
        return;
    }
    const QString fileName = target;
    // SQLite would make an empty database of a missing file or a folder's name; the site database
    // must exist already.
    if (const QString refused = FileRefusal(PathFromQ(fileName)); !refused.isEmpty())
        fail(prefix + refused);
    // "mode=rw" opens an existing file only; a write protected file opens for reading.
    m_db.setDatabaseName(
        QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=rw"));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=") +
                           QString::number(BusyTimeoutMs));
    if (!m_db.open())
        fail(prefix + engineText(m_db.lastError()));
    // Opening is lazy: the first read finds out whether the file is a database at all.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString text = engineText(probe.lastError());
        probe = QSqlQuery();
        m_db.close();
        fail(prefix + text);
    }
    findHandles();
    // Until a read says otherwise, statements are writes (wyrtool post's) and wait long.
    m_sqliteWait = -1;
    sqliteWait(writeWaitMs());
    m_fileName = fileName;
    m_target = parsed;
    m_lost = false;
}

void TVTNDatabase::Close()
{
    EndRead();
    closeConnection();
    m_fileName.clear();
    m_lost = false;
}

// Kept statements go first: on a server each one is deallocated on the connection it was made on.
void TVTNDatabase::closeConnection()
{
    // The socket the watch would cut goes with the connection.
    if (m_watch)
        m_watch->Forget();
    // The server's prepared statements go with the connection.
    m_serverStatements.clear();
    DropStatements();
    m_sqlite = nullptr;
    m_server = nullptr;
    m_reading = false;
    m_snapshot = false;
    if (m_db.isOpen())
        m_db.close();
}

void TVTNDatabase::DropStatements()
{
    m_statements.clear();
    // Before the connection closes: SQLite will not close a file while a statement is left.
    for (const auto& kept : m_sqliteStatements)
        sqlite3_finalize(kept.second);
    m_sqliteStatements.clear();
    // A server keeps them until told; one in a failed transaction cannot be told and stays until
    // the connection ends.
    if (m_server && PQstatus(m_server) == CONNECTION_OK &&
        PQtransactionStatus(m_server) != PQTRANS_INERROR) {
        for (const auto& kept : m_serverStatements)
            PQclear(PQexec(m_server, ("DEALLOCATE " + kept.second).constData()));
    }
    m_serverStatements.clear();
    ++m_generation;
}

// Qt names the handle's type after the client library's struct or its typedef.
void TVTNDatabase::findHandles()
{
    m_sqlite = nullptr;
    m_server = nullptr;
    const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return;
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
    else if (qstrcmp(handle.typeName(), "PGconn*") == 0 ||
             qstrcmp(handle.typeName(), "pg_conn*") == 0)
        m_server = *static_cast<PGconn* const*>(handle.constData());
}

QByteArray TVTNDatabase::ServerStatement(const QString& sql, QString& failure)
{
    auto it = m_serverStatements.find(sql);
    if (it != m_serverStatements.end())
        return it->second;
    if (!m_server) {
        failure = QStringLiteral("the site database is not open");
        return QByteArray();
    }
    const QByteArray name = "wyr_look_" + QByteArray::number(++m_serverNames);
    // A server prepares on its side: a round trip like any statement.
    const TWatchedStatement watched = WatchStatement();
    PGresult* prepared =
        PQprepare(m_server, name.constData(), NumberedParameters(sql).constData(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (!ok) {
        failure = ServerFailureText();
        return QByteArray();
    }
    return m_serverStatements.emplace(sql, name).first->second;
}

// The driver reports the client library's message as the error's text from the database.
QString TVTNDatabase::ServerFailureText()
{
    const QString message =
        m_server ? QString::fromUtf8(PQerrorMessage(m_server)) : QStringLiteral("not open");
    return FailureText(QSqlError(QString(), message, QSqlError::StatementError));
}

sqlite3_stmt* TVTNDatabase::SqliteStatement(const QString& sql, QString& failure)
{
    auto it = m_sqliteStatements.find(sql);
    if (it != m_sqliteStatements.end())
        return it->second;
    if (!m_sqlite) {
        failure = QStringLiteral("the site database is not open");
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_sqlite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        failure = SqliteFailureText();
        return nullptr;
    }
    return m_sqliteStatements.emplace(sql, statement).first->second;
}

// The driver reports SQLite's message as the error's text from the database.
QString TVTNDatabase::SqliteFailureText()
{
    const QString message =
        m_sqlite ? QString::fromUtf8(sqlite3_errmsg(m_sqlite)) : QStringLiteral("not open");
    return FailureText(
        QSqlError(QString(), message, QSqlError::StatementError,
                  m_sqlite ? QString::number(sqlite3_errcode(m_sqlite)) : QString()));
}

QSqlQuery* TVTNDatabase::Statement(const QString& sql, QString& failure)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second.get();
    auto query = std::make_unique<QSqlQuery>(m_db);
    query->setForwardOnly(true);
    // A server prepares on its side: a round trip like any statement.
    const TWatchedStatement watched = WatchStatement();
    if (!query->prepare(sql)) {
        failure = FailureText(query->lastError());
        return nullptr;
    }
    return m_statements.emplace(sql, std::move(query)).first->second.get();
}

void TVTNDatabase::BeginRead()
{
    sqliteWait(BusyTimeoutMs);
    if (m_actionDepth == 0 || m_snapshot || m_lost || !m_db.isOpen())
        return;
    if (m_target.Engine == TSiteEngine::PostgreSQL) {
        // A read that cannot be run again to check it begins the snapshot at once. Without one
        // the reads go on as outside an action, each in its own.
        const bool first = !m_reading;
        m_reading = true;
        m_snapshot = execControl(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        if (!first && m_snapshot)
            recheckFirstRead();
        return;
    }
    if (m_reading)
        return;
    m_reading = m_snapshot = execControl(QStringLiteral("BEGIN"));
}

bool TVTNDatabase::BeginReadAlone()
{
    if (m_target.Engine != TSiteEngine::PostgreSQL || m_reading || m_actionDepth == 0 || m_lost ||
        !m_db.isOpen()) {
        BeginRead();
        return false;
    }
    // One statement sees one state on its own: the action's first read runs alone, in one round
    // trip, and a snapshot is taken only for an action that reads again.
    m_reading = true;
    m_firstRead.reset();
    return true;
}

void TVTNDatabase::KeepFirstRead(QByteArray statement, std::vector<QByteArray> params,
                                 std::vector<bool> nulls, std::shared_ptr<const pg_result> result)
{
    m_firstRead.emplace(
        TFirstRead{std::move(statement), std::move(params), std::move(nulls), std::move(result)});
}

namespace {
// A server's result in one byte string that tells two results apart.
QByteArray serverResultBytes(const PGresult* result)
{
    QByteArray bytes;
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c)) {
                bytes += '\xff';
                continue;
            }
            const int length = PQgetlength(result, r, c);
            bytes += QByteArray::number(length);
            bytes += ':';
            bytes.append(PQgetvalue(result, r, c), length);
        }
    return bytes;
}
} // namespace

// The action's first read ran alone, before the snapshot: what it found must still be what the
// snapshot finds, or the action's reads would mix two states of the site.
void TVTNDatabase::recheckFirstRead()
{
    if (!m_firstRead)
        return;
    const TFirstRead first = std::move(*m_firstRead);
    m_firstRead.reset();
    const QByteArray found = serverResultBytes(first.Result.get());
    std::vector<const char*> values;
    values.reserve(first.Params.size());
    for (std::size_t i = 0; i < first.Params.size(); ++i)
        values.push_back(first.Nulls[i] ? nullptr : first.Params[i].constData());
    const TWatchedStatement watched = WatchStatement();
    PGresult* again =
        PQexecPrepared(m_server, first.Statement.constData(), static_cast<int>(values.size()),
                       values.data(), nullptr, nullptr, 0);
    const bool read = PQresultStatus(again) == PGRES_TUPLES_OK;
    const bool same = read && serverResultBytes(again) == found;
    PQclear(again);
    if (!read)
        fail(ServerFailureText());
    if (!same) {
        EndRead();
        fail(QStringLiteral("The site database was changed by another user while it was being "
                            "read. Please try again"));
    }
}

// A server prepares no transaction control; SQLite keeps it prepared like any statement.
bool TVTNDatabase::execControl(const QString& sql)
{
    if (m_target.Engine == TSiteEngine::PostgreSQL) {
        const TWatchedStatement watched = WatchStatement();
        return QSqlQuery(m_db).exec(sql);
    }
    QString failure;
    sqlite3_stmt* statement = SqliteStatement(sql, failure);
    if (!statement)
        return false;
    const int done = sqlite3_step(statement);
    sqlite3_reset(statement);
    return done == SQLITE_DONE;
}

void TVTNDatabase::EndRead() noexcept
{
    // Called before every write: the write waits for another program's read as long as that
    // may run.
    sqliteWait(writeWaitMs());
    m_reading = false;
    m_firstRead.reset();
    if (!m_snapshot)
        return;
    m_snapshot = false;
    try {
        if (!execControl(QStringLiteral("COMMIT")))
            execControl(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // Nothing was written; a transaction that will not end dies with the connection.
    }
}

void TVTNDatabase::ActionBegun() noexcept
{
    // One action started from inside another (a modal dialog's) reads afresh.
    EndRead();
    ++m_actionDepth;
}

void TVTNDatabase::ActionEnded() noexcept
{
    EndRead();
    unwatch();
    if (m_actionDepth > 0)
        --m_actionDepth;
}

void TVTNDatabase::ActionWaits() noexcept
{
    EndRead();
    unwatch();
}

QString TVTNDatabase::FailureText(const QSqlError& error)
{
    const QString text = SiteRuleText(engineText(error));
    if (m_target.Engine != TSiteEngine::PostgreSQL || m_target.Database.isEmpty())
        return text;
    // A row another session holds, waited for as long as LockWaitMs.
    if (error.nativeErrorCode() == QLatin1String("55P03") ||
        error.databaseText().contains(QLatin1String("lock timeout")))
        return QStringLiteral("Another user is changing this record; try again");
    // Asked before anything else runs and arms the watch again.
    const bool silent = m_watch && m_watch->Fired();
    // A failed statement ends a server's transaction; the probe must not run inside it.
    EndRead();
    // A failed statement on a server may mean the server went away: a plain probe tells.
    if (m_db.isOpen()) {
        QSqlQuery probe(m_db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return text;
    }
    m_lost = true;
    // The program's own cut of a server that stopped answering, not the client library's words
    // for a connection that ended.
    if (silent) {
        const auto cut =
            m_statementTimeout + std::max(m_statementTimeout / 2, std::chrono::milliseconds(500));
        return ServerSilentText(int((cut.count() + 999) / 1000));
    }
    return QStringLiteral("The connection to the site database was lost (") + text.trimmed() +
           QStringLiteral("); the next action connects again");
}

void TVTNDatabase::EnsureConnected()
{
    if (!m_lost)
        return;
    const QString prefix = QStringLiteral("Couldn't connect again to the site database ") +
                           m_target.Display + QStringLiteral(": ");
    closeConnection();
    openServer(prefix);
    m_lost = false;
}

QVariant TVTNDatabase::LastInsertedKey()
{
    QSqlQuery q(m_db);
    const QString sql = m_target.Engine == TSiteEngine::PostgreSQL
                            ? QStringLiteral("SELECT lastval()")
                            : QStringLiteral("SELECT last_insert_rowid()");
    if (q.exec(sql) && q.next())
        return q.value(0);
    return QVariant();
}

bool TVTNDatabase::Connected() const
{
    // A lost server connection counts as open: the next action makes it again.
    return m_db.isOpen() || m_lost;
}
