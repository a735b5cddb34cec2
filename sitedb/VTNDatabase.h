#pragma once
// The connection to the site database, an SQLite file or a PostgreSQL server, and the reading of a
// row's values as the model wants them. Text leaves and enters the database as UTF-8 and crosses
// into the model as the system's 8-bit code page.
#include "ActionScope.h"
#include "SiteTarget.h"
#include "StatementWatch.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

// The connection to the site database. Inside a user action its reads see one state: in an SQLite
// file one read transaction, begun by the first read; on a server, whose every statement costs a
// round trip, the first read runs alone as one statement sees one state anyway, and a snapshot
// transaction begins with the second, which runs the first again in it and refuses the action
// when the site changed in between (a first read that cannot be run again begins the snapshot
// itself). Either ends when the action ends, before a write and before
// the program waits for the user, so that another program can always write between two actions.
// Outside any action every statement is its own transaction.
class TVTNDatabase : public TActionScope
{
public:
    // Made for an SQLite file unless told otherwise; made for no engine, it makes no connection
    // and loads no driver until Open or UseEngine names one.
    explicit TVTNDatabase(const QString& connectionName = QStringLiteral("VTN_DATABASE"),
                          std::optional<TSiteEngine> engine = TSiteEngine::SQLite);
    ~TVTNDatabase() override;
    TVTNDatabase(const TVTNDatabase&) = delete;
    TVTNDatabase& operator=(const TVTNDatabase&) = delete;

    QString AliasName = QStringLiteral("Vantorin");
    QString DatabaseName; // the connection's name, "VTN_DATABASE"

    // Opens an existing SQLite file for reading and writing (read only when the file is write
    // protected; never creates one), or a database on a server named by a postgresql:// address.
    // Throws EVTNError with the engine's message when the file is missing, is no SQLite database
    // or cannot be read, or when the server refuses. No message holds a password.
    void Open(const QString& target);
    void Close();
    bool Connected() const;
    QString FileName() const { return m_fileName; }
    TSiteEngine Engine() const { return m_target.Engine; }
    // Makes the connection for an engine before models are made on it.
    void UseEngine(TSiteEngine engine)
    {
        useDriver(engine);
        m_target.Engine = engine;
    }
    // The engine's text of a failed statement. When the server's connection was lost, says so,
    // and the next action connects again (EnsureConnected).
    QString FailureText(const QSqlError& error);
    // Connects again after a lost connection; throws EVTNError when the server still refuses.
    void EnsureConnected();
    // How long one statement of a user action may take on a server before it is cancelled
    // there (statement_timeout) and, a little later, given up here as a lost connection (a
    // server that stopped answering cancels nothing). Takes effect at once.
    void SetStatementTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds StatementTimeout() const { return m_statementTimeout; }
    // The key the last insert on this connection was given.
    QVariant LastInsertedKey();
    QSqlDatabase Database() const { return m_db; }
    // Where the site database lives, for a second connection of the maintainer's query.
    const TSiteTarget& Target() const { return m_target; }

    // A statement prepared on the connection once and kept, found by its text, until the
    // connection closes or is made again or DropStatements; none, with the engine's text in
    // failure, when the engine refuses it. Whoever executes it reads it whole or finishes it: a
    // statement left half read would keep SQLite's shared lock.
    QSqlQuery* Statement(const QString& sql, QString& failure);
    // Changes whenever the kept statements are dropped; a reference kept from before is void.
    std::uint64_t StatementGeneration() const { return m_generation; }
    void DropStatements();
    // SQLite's own handle of the open file, for the look-ups that run in its library without Qt
    // SQL's work per execution; none on a server or while closed.
    sqlite3* SqliteHandle() const { return m_sqlite; }
    // A statement kept in SQLite's library like Statement's, dropped with them; the same rule
    // holds: whoever steps it resets it.
    sqlite3_stmt* SqliteStatement(const QString& sql, QString& failure);
    // The engine's text of SQLite's last failure on the connection, as FailureText gives it.
    QString SqliteFailureText();
    // The same for a server: the client library's handle of the connection, the name of a
    // statement prepared there once and kept (empty, with the engine's text in failure, when the
    // server refuses it), and the text of the connection's last failure as FailureText gives it.
    pg_conn* ServerHandle() const { return m_server; }
    QByteArray ServerStatement(const QString& sql, QString& failure);
    QString ServerFailureText();

    // Called before every read: inside a user action, the first one begins the read transaction
    // (on a server the second one, see above).
    void BeginRead();
    // The same for a read that can be run again to the same result: true when it runs alone as
    // the action's first read on a server, and the caller then hands it to KeepFirstRead. Should
    // the action read again, the snapshot then begun runs it once more and refuses the action
    // when the site changed in between, so every read of an action still sees one state.
    bool BeginReadAlone();
    // Shares the result (the rows read from it keep it too), kept until the action reads again
    // or ends.
    void KeepFirstRead(QByteArray statement, std::vector<QByteArray> params,
                       std::vector<bool> nulls, std::shared_ptr<const pg_result> result);
    // Ends the action's reading and its transaction, if one is running. Called before every
    // write: a write inside a read transaction would have to upgrade SQLite's lock and fail at
    // once when another program reads, where on its own it waits for it.
    void EndRead() noexcept;
    // The current action has read, and its later reads see the same state.
    bool Reading() const { return m_reading; }
    // The action's read transaction is open (in a file from its first read on, on a server from
    // its second).
    bool Snapshot() const { return m_snapshot; }

    // Watches the one statement about to run (a server's, inside an action) until the guard
    // goes: a statement that runs past the statement timeout and a little more loses its
    // connection. Every statement of an action is run under one; none runs between them.
    [[nodiscard]] TWatchedStatement WatchStatement() noexcept;
    // Whether a statement is watched now.
    bool StatementWatched() const;

    void ActionBegun() noexcept override;
    void ActionEnded() noexcept override;
    void ActionWaits() noexcept override;

private:
    QSqlDatabase m_db;
    QString m_fileName;
    TSiteTarget m_target;
    bool m_lost = false;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements;
    std::unordered_map<QString, sqlite3_stmt*> m_sqliteStatements;
    sqlite3* m_sqlite = nullptr;
    int m_sqliteWait = -1; // SQLite's busy wait now set, ms
    int writeWaitMs() const;
    void sqliteWait(int ms) noexcept;
    std::unordered_map<QString, QByteArray> m_serverStatements;
    pg_conn* m_server = nullptr;
    std::uint64_t m_serverNames = 0;
    std::uint64_t m_generation = 0;
    int m_actionDepth = 0;
    bool m_reading = false;
    bool m_snapshot = false;
    struct TFirstRead
    {
        QByteArray Statement;
        std::vector<QByteArray> Params;
        std::vector<bool> Nulls;
        std::shared_ptr<const pg_result> Result;
    };
    std::optional<TFirstRead> m_firstRead;
    void recheckFirstRead();
    std::chrono::milliseconds m_statementTimeout;
    std::unique_ptr<TStatementWatch> m_watch;
    // A statement of an action is about to run on a server: it gets its time from now.
    void unwatch() noexcept;
    QString serverOptions() const;
    void closeConnection();
    bool execControl(const QString& sql);
    void findHandles();
    void useDriver(TSiteEngine engine);
    void openServer(const QString& prefix);
};

// Reading a value of a row as the model wants it; the field and table name any error.
std::string VariantToString(const QVariant& value);
// A text field of a row as the files' text; what the code page cannot hold is noted, naming the
// table and the field (Codec.h).
std::string SiteText(const QVariant& value, const std::string& table, const std::string& field);
std::int64_t VariantToInteger(const QVariant& value, const QString& field, const QString& table);
bool VariantToBoolean(const QVariant& value, const QString& field, const QString& table);
