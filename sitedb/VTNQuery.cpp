#include "VTNQuery.h"

#include "SiteSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace sitesql;

namespace {
// Runs a statement that may write, with the connection's writes allowed again afterwards.
class TQueryOnlyGuard
{
public:
    explicit TQueryOnlyGuard(QSqlDatabase db) : m_db(std::move(db))
    {
        QSqlQuery(QStringLiteral("PRAGMA query_only = ON"), m_db);
    }
    ~TQueryOnlyGuard() { QSqlQuery(QStringLiteral("PRAGMA query_only = OFF"), m_db); }
    TQueryOnlyGuard(const TQueryOnlyGuard&) = delete;
    TQueryOnlyGuard& operator=(const TQueryOnlyGuard&) = delete;

private:
    QSqlDatabase m_db;
};
} // namespace

TVTNQuery::TVTNQuery(TVTNDatabase& database) : m_database(database) {}

TVTNQuery::~TVTNQuery() = default;

void TVTNQuery::Open()
{
    Close();
    if (!m_database.Connected())
        raise(QStringLiteral("QueryFile: the site database is not open"));
    QSqlQuery query(m_database.Database());
    query.setForwardOnly(true);
    std::vector<QVector<QVariant>> rows;
    QStringList columns;
    {
        // The select-file dialog's query only reads; a query text that would change the site
        // database is refused by SQLite itself.
        TQueryOnlyGuard guard(m_database.Database());
        if (!query.exec(SQL))
            raise(engineText(query.lastError()));
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        while (query.next()) {
            QVector<QVariant> row;
            row.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                row.push_back(query.value(i));
            rows.push_back(std::move(row));
        }
        if (query.lastError().isValid())
            raise(engineText(query.lastError()));
    }
    query.finish();
    m_rows = std::move(rows);
    m_columns = columns;
    m_active = true;
    First();
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}

void TVTNQuery::Close()
{
    if (!m_active)
        return;
    m_rows.clear();
    m_active = false;
    m_hasRow = false;
    m_rowIndex = -1;
    m_values.clear();
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}

void TVTNQuery::checkActive() const
{
    if (!m_active)
        raise(QStringLiteral("QueryFile: Cannot perform this operation on a closed dataset"));
}

void TVTNQuery::SetIndexName(const std::string& order)
{
    if (!order.empty())
        raise(QStringLiteral("QueryFile: Index not found: ") + ToQ(order));
}

void TVTNQuery::readRow()
{
    m_values = m_rows[static_cast<std::size_t>(m_rowIndex)];
}

void TVTNQuery::First()
{
    checkActive();
    m_hasRow = !m_rows.empty();
    if (m_hasRow) {
        m_rowIndex = 0;
        readRow();
    } else {
        m_rowIndex = -1;
        m_values = QVector<QVariant>(m_columns.size());
    }
}

void TVTNQuery::Next()
{
    checkActive();
    if (!m_hasRow)
        return;
    if (static_cast<std::size_t>(m_rowIndex) + 1 < m_rows.size()) {
        ++m_rowIndex;
        readRow();
    } else {
        m_hasRow = false; // the last row's values stay readable, as after the end of a table
    }
}

bool TVTNQuery::FindKey(std::int64_t)
{
    raise(QStringLiteral("QueryFile: a query result has no key"));
}

bool TVTNQuery::FindKey(const std::string&)
{
    raise(QStringLiteral("QueryFile: a query result has no key"));
}

int TVTNQuery::FindField(const std::string& field) const
{
    return indexOfName(m_columns, field);
}

bool TVTNQuery::HasField(const std::string& field) const
{
    return FindField(field) >= 0;
}

int TVTNQuery::fieldIndex(const std::string& field) const
{
    checkActive();
    const int i = FindField(field);
    if (i < 0)
        raise(QStringLiteral("QueryFile: Field '") + ToQ(field) + QStringLiteral("' not found"));
    return i;
}

bool TVTNQuery::IsNull(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i >= m_values.size() || m_values[i].isNull();
}

std::string TVTNQuery::AsString(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i < m_values.size() ? VariantToString(m_values[i]) : std::string();
}

std::int64_t TVTNQuery::AsInteger(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i < m_values.size()
               ? VariantToInteger(m_values[i], m_columns[i], QStringLiteral("QueryFile"))
               : 0;
}

bool TVTNQuery::AsBoolean(const std::string& field) const
{
    const int i = fieldIndex(field);
    return i < m_values.size() &&
           VariantToBoolean(m_values[i], m_columns[i], QStringLiteral("QueryFile"));
}

int TVTNQuery::AddListener(std::function<void()> listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void TVTNQuery::RemoveListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}
