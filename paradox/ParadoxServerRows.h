#pragma once
// The import's rows into a server through its client library, on Qt's own connection: batches of
// rows as texts bound to statements prepared once, a savepoint per batch, and the server's
// refusals worded as Qt's driver words them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <map>
#include <vector>

struct pg_conn;

namespace ParadoxDetail {

class TServerRows
{
public:
    explicit TServerRows(pg_conn* connection) : m_pg(connection) {}
    ~TServerRows() { Forget(); }
    TServerRows(const TServerRows&) = delete;
    TServerRows& operator=(const TServerRows&) = delete;

    // "BEGIN", "RELEASE" or "ROLLBACK TO" the batch's savepoint; a refusal fails.
    void Savepoint(const char* what);
    // The statement prepared for a batch of this many rows; null when there is none yet.
    const QByteArray* Statement(int rows) const;
    // Prepares the statement for a batch of this many rows; a refusal fails, naming the table.
    const QByteArray& Prepare(int rows, const QString& sql, const QString& table);
    // The batch's values, row after row, as the statement's parameters.
    void Clear() { m_count = 0; }
    void Add(const QVariant& value);
    // Runs the statement on the values added; -1 with the server's text in error when refused.
    // Otherwise the rows it returned, each counted in inserted under its first keyCount values.
    long Insert(const QByteArray& statement, std::size_t keyCount, QHash<QString, int>& inserted,
                QString& error);
    // Lets the server forget the statements.
    void Forget() noexcept;

private:
    pg_conn* m_pg;
    std::map<int, QByteArray> m_statements;
    std::vector<QByteArray> m_texts;
    std::vector<const char*> m_params;
    std::size_t m_count = 0;
};

} // namespace ParadoxDetail
