// The site table's kept statements: the SQL of each look-up in the current order and filter,
// prepared once on the connection and looked up again after the order, the filter or the
// connection changed.
#include "VTNTable.h"

#include "SiteSql.h"

#include <QSqlQuery>

using namespace sitesql;

QString TVTNTable::keyExpression(int i) const
{
    if (i >= m_orderColumns.size()) {
        const QString& c = m_ident[i - m_orderColumns.size()];
        return server() ? quoted(c) : c;
    }
    const QString column = quoted(m_orderColumns[i]);
    if (m_orderCollations[i].isEmpty())
        return column;
    // The collation's name comes from the database file: a name, never SQL text.
    return server() ? QStringLiteral("lower(") + column + QLatin1Char(')')
                    : column + QStringLiteral(" COLLATE ") + quoted(m_orderCollations[i]);
}

// The bound value compared with the order's i-th column.
QString TVTNTable::valueExpression(int i) const
{
    if (server() && i < m_orderColumns.size() && !m_orderCollations[i].isEmpty())
        return QStringLiteral("lower(?)");
    return QStringLiteral("?");
}

// Both engines sort empty values first, so that a walk resumes after any row. A server's index
// holds them last: a column that cannot be empty is ordered plainly, so that its index serves.
QString TVTNTable::orderTerm(int i, bool descending) const
{
    const QString& column =
        i < m_orderColumns.size() ? m_orderColumns[i] : m_ident[i - m_orderColumns.size()];
    if (!server() || m_notNull.contains(column, Qt::CaseInsensitive))
        return keyExpression(i) + (descending ? QStringLiteral(" DESC") : QString());
    return keyExpression(i) +
           (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

QString TVTNTable::sameAs() const
{
    // Byte for byte: under a column's NOCASE collation another program's change of letter case
    // alone would pass for no change, and be written over.
    return server() ? QStringLiteral(" IS NOT DISTINCT FROM ?")
                    : QStringLiteral(" IS ? COLLATE BINARY");
}

QString TVTNTable::identSql() const
{
    QStringList terms;
    for (const QString& c : m_ident)
        terms << (server() ? quoted(c) : c) + QStringLiteral(" = ?");
    return terms.join(QStringLiteral(" AND "));
}

QVariantList TVTNTable::identBinds(const Row& row) const
{
    QVariantList binds;
    for (int i = 0; i < m_ident.size(); ++i)
        binds << (i < row.Ident.size() ? row.Ident[i] : QVariant());
    return binds;
}

QString TVTNTable::OrderByClause() const
{
    QStringList parts;
    for (int i = 0; i < m_orderColumns.size() + m_ident.size(); ++i)
        parts << orderTerm(i, false);
    return parts.join(QStringLiteral(", "));
}

QString TVTNTable::FilterClause() const
{
    if (!m_filtered)
        return QString();
    const int column = FindField("FileGrpID");
    return quoted(column < 0 ? QStringLiteral("FileGrpID") : m_columns[column]) +
           QStringLiteral(" = ") + QString::number(m_filterGroup);
}

QString TVTNTable::selectList() const
{
    QStringList cols;
    for (const QString& c : m_ident)
        cols << (server() ? quoted(c) : c);
    for (const QString& c : m_columns)
        cols << quoted(c);
    return cols.join(QStringLiteral(", "));
}

QString TVTNTable::filterTerm() const
{
    const int column = FindField("FileGrpID");
    return quoted(column < 0 ? QStringLiteral("FileGrpID") : m_columns[column]) +
           QStringLiteral(" = ?");
}

// The filter's group is bound first and the limit last.
QString TVTNTable::selectSql(const QString& condition, bool descending) const
{
    QStringList terms;
    if (m_filtered)
        terms << filterTerm();
    if (!condition.isEmpty())
        terms << condition;
    QStringList order;
    for (int i = 0; i < m_orderColumns.size() + m_ident.size(); ++i)
        order << orderTerm(i, descending);
    QString sql =
        QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + quoted(storedName());
    if (!terms.isEmpty())
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
           QStringLiteral(" LIMIT ?");
}

QString TVTNTable::lookupSql(Lookup kind) const
{
    switch (kind) {
    case LookPage:
        return selectSql(QString(), false);
    case LookLast:
        return selectSql(QString(), true);
    case LookAfter:
        return selectSql(afterSql(), false);
    case LookEqual:
        return selectSql(keyExpression(0) + QStringLiteral(" = ") + valueExpression(0), false);
    case LookAtLeast:
        return selectSql(keyExpression(0) + QStringLiteral(" >= ") + valueExpression(0), false);
    case LookFind: {
        // The rows from the value on, only when one holds it: the found row and the first rows
        // after it in one statement, the engine's own comparison deciding what equals. The inner
        // query takes the filter's group and the value again.
        QString exists = QStringLiteral("EXISTS (SELECT 1 FROM ") + quoted(storedName()) +
                         QStringLiteral(" WHERE ");
        if (m_filtered)
            exists += filterTerm() + QStringLiteral(" AND ");
        exists += keyExpression(0) + QStringLiteral(" = ") + valueExpression(0) + QLatin1Char(')');
        return selectSql(keyExpression(0) + QStringLiteral(" >= ") + valueExpression(0) +
                             QStringLiteral(" AND ") + exists,
                         false);
    }
    case LookIdent:
        return selectSql(identSql(), false);
    case LookPrimaryKey: {
        QStringList terms;
        for (const QString& k : m_primaryKey)
            terms << quoted(k) + QStringLiteral(" = ?");
        return selectSql(terms.join(QStringLiteral(" AND ")), false);
    }
    case LookCount:
    case LookKinds:
        break;
    }
    QString sql = QStringLiteral("SELECT count(*) FROM ") + quoted(storedName());
    if (m_filtered)
        sql += QStringLiteral(" WHERE ") + filterTerm();
    return sql;
}

QSqlQuery& TVTNTable::statement(const QString& sql) const
{
    QString failure;
    QSqlQuery* q = m_database.Statement(sql, failure);
    if (!q)
        fail(failure);
    return *q;
}

// The connection dropped its statements since they were looked up: they are looked up again.
void TVTNTable::keepGeneration() const
{
    if (m_keptGeneration == m_database.StatementGeneration())
        return;
    m_kept.fill(nullptr);
    m_keptSqlite.fill(nullptr);
    m_keptServer.fill({});
    m_keptGeneration = m_database.StatementGeneration();
}

QSqlQuery& TVTNTable::statement(Lookup kind) const
{
    keepGeneration();
    if (!m_kept[kind])
        m_kept[kind] = &statement(lookupSql(kind));
    return *m_kept[kind];
}

sqlite3_stmt* TVTNTable::sqliteStatement(const QString& sql) const
{
    QString failure;
    sqlite3_stmt* statement = m_database.SqliteStatement(sql, failure);
    if (!statement)
        fail(failure);
    return statement;
}

sqlite3_stmt* TVTNTable::sqliteStatement(Lookup kind) const
{
    keepGeneration();
    if (!m_keptSqlite[kind])
        m_keptSqlite[kind] = sqliteStatement(lookupSql(kind));
    return m_keptSqlite[kind];
}

QByteArray TVTNTable::serverStatement(const QString& sql, int limit) const
{
    QString failure;
    // The limit is a number of ours.
    const QByteArray name = m_database.ServerStatement(
        sql.endsWith(QLatin1Char('?')) ? sql.chopped(1) + QString::number(limit) : sql, failure);
    if (name.isEmpty())
        fail(failure);
    return name;
}

QByteArray TVTNTable::serverStatement(Lookup kind, int limit) const
{
    keepGeneration();
    for (const auto& kept : m_keptServer[kind])
        if (kept.first == limit)
            return kept.second;
    m_keptServer[kind].emplace_back(limit, serverStatement(lookupSql(kind), limit));
    return m_keptServer[kind].back().second;
}

// The order or the filter changed: the statements of the new one are looked up when first run.
void TVTNTable::forgetStatements()
{
    m_kept.fill(nullptr);
    m_keptSqlite.fill(nullptr);
    m_keptServer.fill({});
}

// The rows after this one in the current order. The first column's own range comes first so that
// SQLite walks the order's index from there instead of from its start.
QString TVTNTable::afterSql() const
{
    const int n = static_cast<int>(m_orderColumns.size() + m_ident.size());
    if (n == 1)
        return keyExpression(0) + QStringLiteral(" > ") + valueExpression(0);
    QStringList exprs;
    QStringList values;
    for (int i = 0; i < n; ++i) {
        exprs << keyExpression(i);
        values << valueExpression(i);
    }
    return keyExpression(0) + QStringLiteral(" >= ") + valueExpression(0) +
           QStringLiteral(" AND (") + exprs.join(QStringLiteral(", ")) + QStringLiteral(") > (") +
           values.join(QStringLiteral(", ")) + QLatin1Char(')');
}
