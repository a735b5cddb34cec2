#pragma once
// The statements of a post, run on the connection's own client library: prepared once per
// poster and kept, values bound and read without Qt's per-statement work, which was most of what
// a post cost beyond the rows themselves.
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class QSqlDatabase;

namespace sitepost {

// The rows of one run statement, read forward. finish() ends the reading (SQLite then lets go of
// its read lock); a statement run again starts afresh.
class TPostRows
{
public:
    virtual ~TPostRows() = default;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    virtual int columns() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual void finish() = 0;
    // The current row with its column names as the site spells them.
    QSqlRecord record() const;
};

class TPostSql
{
public:
    // Works on the connection of db, which must be open on SQLite or a PostgreSQL server.
    explicit TPostSql(const QSqlDatabase& db);
    ~TPostSql();
    TPostSql(const TPostSql&) = delete;
    TPostSql& operator=(const TPostSql&) = delete;

    // Runs the statement ("?" marks the values) with the values bound; throws EVTNError
    // beginning with failure and the engine's message.
    TPostRows& run(const QString& sql, const QVariantList& binds, const QString& failure);
    // Runs statements given as text, without values (transaction control); false on a failure,
    // whose text error() then gives.
    bool exec(const QByteArray& sql);
    QString error() const { return m_error; }
    // Ends the reading of every kept statement.
    void finishAll() noexcept;
    // Statements run and sent as text so far.
    long long count() const { return m_count; }

    struct TStatement;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m;
    QString m_error;
    long long m_count = 0;
};

} // namespace sitepost
