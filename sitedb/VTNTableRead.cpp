// The site table's reading: rows fetched by a kept statement, counts, and the current row's
// values by field.
#include "VTNTable.h"

#include "SiteSql.h"

#include <QSqlQuery>

using namespace sitesql;

TVTNTable::Row TVTNTable::rowFrom(const QSqlQuery& query) const
{
    Row row;
    const int n = static_cast<int>(m_ident.size());
    for (int i = 0; i < n; ++i)
        row.Ident << query.value(i);
    row.Values.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        row.Values.push_back(query.value(i + n));
    return row;
}

std::vector<TVTNTable::Row> TVTNTable::read(QSqlQuery& q, const QVariantList& binds,
                                            int limit) const
{
    m_database.BeginRead();
    int i = 0;
    if (m_filtered)
        q.bindValue(i++, QVariant(static_cast<qlonglong>(m_filterGroup)));
    for (const QVariant& v : binds)
        q.bindValue(i++, v);
    q.bindValue(i, limit);
    if (!q.exec()) {
        const QString failure = m_database.FailureText(q.lastError());
        q.finish();
        fail(failure);
    }
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(limit));
    while (q.next())
        rows.push_back(rowFrom(q));
    // A statement that stopped at its limit would keep SQLite's shared lock.
    q.finish();
    return rows;
}

std::vector<TVTNTable::Row> TVTNTable::read(Lookup kind, const QVariantList& binds, int limit) const
{
    return read(statement(kind), binds, limit);
}

std::int64_t TVTNTable::RecordCount() const
{
    checkActive();
    QSqlQuery& q = statement(LookCount);
    m_database.BeginRead();
    if (m_filtered)
        q.bindValue(0, QVariant(static_cast<qlonglong>(m_filterGroup)));
    if (!q.exec() || !q.next()) {
        const QString failure = m_database.FailureText(q.lastError());
        q.finish();
        fail(failure);
    }
    const std::int64_t count = q.value(0).toLongLong();
    q.finish();
    return count;
}

std::int64_t TVTNTable::CountWhere(const std::string& field, const QVariant& value) const
{
    const int i = fieldIndex(field);
    m_database.BeginRead();
    QSqlQuery q(m_database.Database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM ") + quoted(storedName()) +
                   QStringLiteral(" WHERE ") + quoted(m_columns[i]) + QStringLiteral(" = ?")))
        fail(m_database.FailureText(q.lastError()));
    q.addBindValue(value);
    if (!q.exec() || !q.next())
        fail(m_database.FailureText(q.lastError()));
    return q.value(0).toLongLong();
}

const QVector<QVariant>& TVTNTable::shownValues() const
{
    static const QVector<QVariant> none;
    if (m_state != TVTNTableState::Browse)
        return m_edit;
    return m_hasRow ? m_current.Values : none;
}

QVariant TVTNTable::Value(const std::string& field) const
{
    const int i = fieldIndex(field);
    const QVector<QVariant>& values = shownValues();
    return i < values.size() ? values[i] : QVariant();
}

bool TVTNTable::IsNull(const std::string& field) const
{
    return Value(field).isNull();
}

std::string TVTNTable::AsString(const std::string& field) const
{
    return SiteText(Value(field), m_fileName, field);
}

std::int64_t TVTNTable::AsInteger(const std::string& field) const
{
    return VariantToInteger(Value(field), ToQ(field), ToQ(m_fileName));
}

bool TVTNTable::AsBoolean(const std::string& field) const
{
    return VariantToBoolean(Value(field), ToQ(field), ToQ(m_fileName));
}
