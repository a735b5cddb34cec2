#include "VTNTable.h"

#include "SiteSql.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace sitesql;

namespace {
// Rows fetched at a time while walking a table.
constexpr int PageSize = 64;
// Rows fetched first after a look-up of one row: a walk on from a found key mostly reads only the
// key's few rows, and the pages grow to the full size from there.
constexpr int FirstFetch = 4;
} // namespace

TVTNTable::TVTNTable(TVTNDatabase& database, std::string fileName)
    : m_database(database), m_fileName(std::move(fileName))
{
    const QString name = ToQ(m_fileName);
    const int dot = name.indexOf(QLatin1Char('.'));
    m_sqlName = dot < 0 ? name : name.left(dot);
}

bool TVTNTable::server() const
{
    return m_database.Engine() == TSiteEngine::PostgreSQL;
}

// A PostgreSQL server folds unquoted names to lower case, as the schema wrote them.
QString TVTNTable::storedName() const
{
    return server() ? m_sqlName.toLower() : m_sqlName;
}

TVTNTable::~TVTNTable() = default;

void TVTNTable::fail(const QString& message) const
{
    raise(ToQ(m_fileName) + QStringLiteral(": ") + message);
}

void TVTNTable::Open()
{
    if (m_active)
        return;
    m_openError.clear();
    try {
        if (!m_database.Connected())
            fail(QStringLiteral("the site database is not open"));
        QSqlDatabase db = m_database.Database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted(storedName()) +
                    QStringLiteral(" LIMIT 0")))
            fail(engineText(q.lastError()));
        QStringList columns;
        QStringList primaryKey;
        std::vector<Order> orders;
        if (server())
            readServerLayout(q, columns, primaryKey, orders);
        else
            readFileLayout(q, columns, primaryKey, orders);
        if (server() && primaryKey.isEmpty())
            fail(QStringLiteral("the table has no primary key"));
        m_columns = columns;
        m_primaryKey = primaryKey;
        m_ident = server() ? primaryKey : QStringList{QStringLiteral("rowid")};
        m_orders = std::move(orders);
        forgetStatements();
        m_active = true;
        // The order chosen before opening holds when the table has it.
        const std::string chosen = m_orderName;
        m_orderName.clear();
        m_orderColumns = m_orders.front().Columns;
        m_orderCollations = m_orders.front().Collations;
        m_state = TVTNTableState::Browse;
        if (!chosen.empty() && !useOrder(chosen))
            fail(QStringLiteral("Index not found: ") + ToQ(chosen));
        // Only the first row: opening every table of the site comes before the program's window,
        // and a walk fetches the rows after it when it gets there.
        m_fetch = FirstFetch;
        if (!loadFrom(read(LookPage, QVariantList(), 1), 1)) {
            m_hasRow = false;
            m_eof = true;
            m_page.clear();
        }
    } catch (const EVTNError& e) {
        m_active = false;
        m_openError = e.what();
        throw;
    }
    notify();
}

void TVTNTable::readFileLayout(QSqlQuery& q, QStringList& columns, QStringList& primaryKey,
                               std::vector<Order>& orders) const
{
    std::vector<std::pair<int, QString>> key;
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoted(m_sqlName) + QLatin1Char(')')))
        fail(engineText(q.lastError()));
    while (q.next()) {
        columns << q.value(1).toString();
        if (q.value(5).toInt() > 0)
            key.emplace_back(q.value(5).toInt(), q.value(1).toString());
    }
    std::sort(key.begin(), key.end());
    for (const auto& k : key)
        primaryKey << k.second;
    orders.push_back(Order{QString(), primaryKey, QStringList()});
    for (int i = 0; i < primaryKey.size(); ++i)
        orders.back().Collations << QString();
    QStringList indexes;
    if (!q.exec(QStringLiteral("PRAGMA index_list(") + quoted(m_sqlName) + QLatin1Char(')')))
        fail(engineText(q.lastError()));
    const QString prefix = m_sqlName + QLatin1Char('_');
    while (q.next()) {
        const QString index = q.value(1).toString();
        if (index.startsWith(prefix, Qt::CaseInsensitive))
            indexes << index;
    }
    for (const QString& index : indexes) {
        Order order{index.mid(prefix.size()), QStringList(), QStringList()};
        if (!q.exec(QStringLiteral("PRAGMA index_xinfo(") + quoted(index) + QLatin1Char(')')))
            fail(engineText(q.lastError()));
        while (q.next()) {
            if (q.value(5).toInt() == 0 || q.value(2).isNull())
                continue;
            order.Columns << q.value(2).toString();
            const QString coll = q.value(4).toString();
            order.Collations << (coll.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0
                                     ? QString()
                                     : coll);
        }
        orders.push_back(order);
    }
}

// The server's catalog: the columns as a query gives them, the primary key, and each index named
// <table>_<order>, whose columns are plain or lower(column) for an order without letter case.
void TVTNTable::readServerLayout(QSqlQuery& q, QStringList& columns, QStringList& primaryKey,
                                 std::vector<Order>& orders) const
{
    const QSqlRecord record = q.record();
    m_numeric.clear();
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i);
        const int type = record.field(i).metaType().id();
        m_numeric << (type == QMetaType::Int || type == QMetaType::LongLong ||
                      type == QMetaType::Double || type == QMetaType::UInt ||
                      type == QMetaType::ULongLong);
    }
    // Each catalog query takes the table's name as its one value.
    const QString table = quoted(storedName());
    auto catalog = [&](const QString& sql) {
        q.prepare(sql);
        q.bindValue(0, table);
        if (!q.exec())
            fail(engineText(q.lastError()));
    };
    catalog(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                           "AND attnum > 0 AND attnotnull AND NOT attisdropped"));
    m_notNull.clear();
    while (q.next())
        m_notNull << q.value(0).toString();
    catalog(QStringLiteral(
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
        "a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary ORDER BY "
        "array_position(i.indkey::int2[], a.attnum)"));
    while (q.next())
        primaryKey << q.value(0).toString();
    orders.push_back(Order{QString(), primaryKey, QStringList()});
    for (int i = 0; i < primaryKey.size(); ++i)
        orders.back().Collations << QString();
    catalog(QStringLiteral(
        "SELECT c.relname, pg_get_indexdef(i.indexrelid, k, true) FROM pg_index i JOIN pg_class c "
        "ON c.oid = i.indexrelid, generate_series(1, i.indnatts) k WHERE i.indrelid = "
        "to_regclass(?) AND NOT i.indisprimary ORDER BY c.relname, k"));
    static const QRegularExpression lowered(QStringLiteral("^lower\\(\\s*\"?([^\")]+)\"?\\s*\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString prefix = storedName() + QLatin1Char('_');
    while (q.next()) {
        const QString index = q.value(0).toString();
        if (!index.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString name = index.mid(prefix.size());
        if (orders.back().Name != name)
            orders.push_back(Order{name, QStringList(), QStringList()});
        QString column = q.value(1).toString().trimmed();
        const QRegularExpressionMatch m = lowered.match(column);
        if (m.hasMatch()) {
            orders.back().Columns << m.captured(1);
            orders.back().Collations << QStringLiteral("NOCASE");
        } else {
            if (column.startsWith(QLatin1Char('"')))
                column = column.mid(1, column.size() - 2)
                             .replace(QStringLiteral("\"\""), QStringLiteral("\""));
            orders.back().Columns << column;
            orders.back().Collations << QString();
        }
    }
}

void TVTNTable::Close()
{
    if (!m_active)
        return;
    m_active = false;
    m_hasRow = false;
    m_eof = true;
    m_page.clear();
    m_state = TVTNTableState::Browse;
    // Its layout may differ when it opens again. The kept statements are the connection's, so
    // those of the other tables go too and are prepared again when next used.
    m_database.DropStatements();
    forgetStatements();
    notify();
}

void TVTNTable::checkActive() const
{
    if (m_active) {
        m_database.EnsureConnected();
        return;
    }
    if (!m_openError.empty())
        throw EVTNError(m_openError);
    fail(QStringLiteral("Cannot perform this operation on a closed table"));
}

void TVTNTable::checkBrowse() const
{
    if (m_state != TVTNTableState::Browse)
        fail(QStringLiteral("the row being edited must be posted or cancelled first"));
}

void TVTNTable::SetIndexName(const std::string& order)
{
    if (!m_active) {
        // Kept for the opening, which checks it.
        m_orderName = order;
        return;
    }
    const QString name = ToQ(order);
    if (name.compare(ToQ(m_orderName), Qt::CaseInsensitive) == 0)
        return;
    checkBrowse();
    if (!useOrder(order))
        fail(QStringLiteral("Index not found: ") + name);
    First();
    notify();
}

bool TVTNTable::useOrder(const std::string& order)
{
    const QString name = ToQ(order);
    for (const Order& o : m_orders) {
        if (o.Name.compare(name, Qt::CaseInsensitive) == 0) {
            m_orderName = order;
            m_orderColumns = o.Columns;
            m_orderCollations = o.Collations;
            forgetStatements();
            return true;
        }
    }
    return false;
}

QStringList TVTNTable::OrderColumns() const
{
    return m_orderColumns + m_ident;
}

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
        binds << row.Ident.value(i);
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

QSqlQuery& TVTNTable::statement(Lookup kind) const
{
    if (m_keptGeneration != m_database.StatementGeneration()) {
        m_kept.fill(nullptr);
        m_keptGeneration = m_database.StatementGeneration();
    }
    if (!m_kept[kind])
        m_kept[kind] = &statement(lookupSql(kind));
    return *m_kept[kind];
}

// The order or the filter changed: the statements of the new one are looked up when first run.
void TVTNTable::forgetStatements()
{
    m_kept.fill(nullptr);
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

bool TVTNTable::loadFrom(std::vector<Row> rows, int limit)
{
    if (rows.empty())
        return false;
    m_current = std::move(rows.front());
    m_hasRow = true;
    m_eof = false;
    m_page.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
    m_pagePos = 0;
    m_pageEnd = static_cast<int>(rows.size()) < limit;
    return true;
}

bool TVTNTable::loadLast()
{
    std::vector<Row> rows = read(LookLast, QVariantList(), 1);
    if (rows.empty()) {
        m_hasRow = false;
        m_eof = true;
        return false;
    }
    m_current = std::move(rows.front());
    m_hasRow = true;
    m_eof = false;
    m_page.clear();
    m_pagePos = 0;
    m_pageEnd = true;
    return true;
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

std::vector<TVTNTable::Row> TVTNTable::readAfter(const Row& row, int limit) const
{
    QVariantList keys;
    bool anyNull = false;
    for (const QString& c : m_orderColumns) {
        keys << row.Values[m_columns.indexOf(c)];
        anyNull = anyNull || keys.back().isNull();
    }
    for (const QVariant& v : row.Ident) {
        keys << v;
        anyNull = anyNull || v.isNull();
    }
    const int n = static_cast<int>(keys.size());
    QVariantList binds;
    if (!anyNull) {
        if (n > 1)
            binds << keys[0];
        binds += keys;
        return read(LookAfter, binds, limit);
    }
    // A null key (a foreign database without NOT NULL columns): nulls sort first. Each pattern
    // of empty keys has a statement of its own.
    QStringList alternatives;
    for (int i = 0; i < n; ++i) {
        QStringList parts;
        for (int j = 0; j < i; ++j) {
            parts << keyExpression(j) + sameAs();
            if (valueExpression(j) != QLatin1String("?"))
                parts.back().replace(QLatin1Char('?'), valueExpression(j));
            binds << keys[j];
        }
        if (keys[i].isNull()) {
            parts << keyExpression(i) + QStringLiteral(" IS NOT NULL");
        } else {
            parts << keyExpression(i) + QStringLiteral(" > ") + valueExpression(i);
            binds << keys[i];
        }
        alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    const QString condition =
        QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return read(statement(selectSql(condition, false)), binds, limit);
}

void TVTNTable::First()
{
    checkActive();
    checkBrowse();
    m_fetch = PageSize;
    if (!loadFrom(read(LookPage, QVariantList(), PageSize), PageSize)) {
        m_hasRow = false;
        m_eof = true;
        m_page.clear();
    }
}

void TVTNTable::Next()
{
    checkActive();
    checkBrowse();
    if (m_eof)
        return;
    if (m_pagePos < m_page.size()) {
        m_current = std::move(m_page[m_pagePos++]);
        return;
    }
    if (m_pageEnd) {
        m_eof = true;
        return;
    }
    const int limit = std::max(m_fetch, FirstFetch);
    m_fetch = std::min(limit * 4, PageSize);
    if (!loadFrom(readAfter(m_current, limit), limit))
        m_eof = true; // the last row stays current
}

void TVTNTable::Refresh()
{
    checkActive();
    checkBrowse();
    if (!m_hasRow) {
        First();
        return;
    }
    std::vector<Row> rows = read(LookIdent, identBinds(m_current), 1);
    if (rows.empty()) {
        First();
        return;
    }
    m_current = std::move(rows.front());
    m_page.clear();
    m_pagePos = 0;
    m_pageEnd = false;
    m_fetch = FirstFetch;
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

bool TVTNTable::findFirstColumn(Lookup kind, const QVariant& value)
{
    checkActive();
    checkBrowse();
    QVariant bound = value;
    if (server() && value.typeId() == QMetaType::QString && !m_orderColumns.isEmpty() &&
        m_numeric.value(m_columns.indexOf(m_orderColumns[0]))) {
        // A server compares a number column only with numbers; a text that is none lies after
        // every number, as in a file.
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        bound = n;
    }
    if (!loadFrom(read(kind, QVariantList{bound}, 1), 1))
        return false;
    m_fetch = FirstFetch;
    return true;
}

bool TVTNTable::FindKey(std::int64_t key)
{
    return findFirstColumn(LookEqual, QVariant(static_cast<qlonglong>(key)));
}

bool TVTNTable::FindKey(const std::string& key)
{
    return findFirstColumn(LookEqual, QVariant(ToQ(key)));
}

bool TVTNTable::FindNearest(const std::string& text)
{
    if (findFirstColumn(LookAtLeast, QVariant(ToQ(text))))
        return true;
    loadLast();
    return false;
}

bool TVTNTable::GotoPrimaryKey(const QVariantList& values)
{
    checkActive();
    checkBrowse();
    if (m_primaryKey.isEmpty() || values.size() != m_primaryKey.size())
        fail(QStringLiteral("the row cannot be located by its key"));
    if (!loadFrom(read(LookPrimaryKey, values, 1), 1))
        return false;
    m_fetch = FirstFetch;
    return true;
}

void TVTNTable::SetFilter(const std::string& filter)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*FileGrpID\\s*=\\s*(-?\\d{1,18})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(ToQ(filter));
    if (!m.hasMatch())
        fail(QStringLiteral("Unsupported filter: ") + ToQ(filter));
    SetFileGroupFilter(m.captured(1).toLongLong());
}

void TVTNTable::SetFileGroupFilter(std::int64_t groupID)
{
    checkActive();
    checkBrowse();
    if (FindField("FileGrpID") < 0)
        fail(QStringLiteral("Field 'FileGrpID' not found"));
    m_filtered = true;
    m_filterGroup = groupID;
    forgetStatements();
    First();
    notify();
}

void TVTNTable::ClearFilter()
{
    if (!m_filtered)
        return;
    m_filtered = false;
    forgetStatements();
    if (m_active && m_state == TVTNTableState::Browse)
        First();
    notify();
}

int TVTNTable::FindField(const std::string& field) const
{
    return indexOfName(m_columns, field);
}

bool TVTNTable::HasField(const std::string& field) const
{
    return FindField(field) >= 0;
}

int TVTNTable::fieldIndex(const std::string& field) const
{
    checkActive();
    const int i = FindField(field);
    if (i < 0)
        fail(QStringLiteral("Field '") + ToQ(field) + QStringLiteral("' not found"));
    return i;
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

void TVTNTable::Insert()
{
    checkActive();
    checkBrowse();
    m_edit = QVector<QVariant>(m_columns.size());
    m_changed = QVector<bool>(m_columns.size(), false);
    m_state = TVTNTableState::Insert;
}

void TVTNTable::Edit()
{
    checkActive();
    checkBrowse();
    if (!m_hasRow)
        fail(QStringLiteral("there is no row to edit"));
    m_edit = m_current.Values;
    m_changed = QVector<bool>(m_columns.size(), false);
    m_state = TVTNTableState::Edit;
}

void TVTNTable::setField(const std::string& field, const QVariant& value)
{
    const int i = fieldIndex(field);
    if (m_state == TVTNTableState::Browse)
        fail(QStringLiteral("the table is not in edit or insert mode"));
    m_edit[i] = value;
    m_changed[i] = true;
}

void TVTNTable::SetString(const std::string& field, const std::string& value)
{
    setField(field, QVariant(ToQ(value)));
}

void TVTNTable::SetInteger(const std::string& field, std::int64_t value)
{
    setField(field, QVariant(static_cast<qlonglong>(value)));
}

void TVTNTable::SetBoolean(const std::string& field, bool value)
{
    setField(field, QVariant(static_cast<qlonglong>(value ? 1 : 0)));
}

void TVTNTable::SetNull(const std::string& field)
{
    setField(field, QVariant());
}

// The condition that the stored row still holds every value it was read with.
QString TVTNTable::unchangedCondition(const QVector<QVariant>& original, QVariantList& binds) const
{
    QStringList terms;
    for (int i = 0; i < m_columns.size() && i < original.size(); ++i) {
        terms << quoted(m_columns[i]) + sameAs();
        binds << original[i];
    }
    return terms.join(QStringLiteral(" AND "));
}

// After a write that found no row as it was read: whether another program changed it or removed
// it.
void TVTNTable::failConflict(const QVector<QVariant>& original)
{
    bool exists = false;
    if (!m_primaryKey.isEmpty()) {
        QStringList terms;
        QVariantList binds;
        for (const QString& k : m_primaryKey) {
            terms << quoted(k) + QStringLiteral(" = ?");
            binds << original.value(m_columns.indexOf(k));
        }
        QSqlQuery q(m_database.Database());
        q.prepare(QStringLiteral("SELECT count(*) FROM ") + quoted(storedName()) +
                  QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")));
        bindAll(q, binds);
        exists = q.exec() && q.next() && q.value(0).toLongLong() > 0;
    }
    fail(exists ? QStringLiteral("The record was changed by another user")
                : QStringLiteral("The record was deleted by another user"));
}

void TVTNTable::UpdateStored(const QVector<QVariant>& original, const QVector<QVariant>& values,
                             const QVector<bool>& changed)
{
    checkActive();
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < m_columns.size() && i < values.size(); ++i) {
        if (changed.value(i)) {
            sets << quoted(m_columns[i]) + QStringLiteral(" = ?");
            binds << values[i];
        }
    }
    if (sets.isEmpty())
        return;
    const QString sql = QStringLiteral("UPDATE ") + quoted(storedName()) + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                        unchangedCondition(original, binds);
    execUnlessChanged(sql, binds, original);
}

void TVTNTable::DeleteStored(const QVector<QVariant>& original)
{
    checkActive();
    QVariantList binds;
    const QString sql = QStringLiteral("DELETE FROM ") + quoted(storedName()) +
                        QStringLiteral(" WHERE ") + unchangedCondition(original, binds);
    execUnlessChanged(sql, binds, original);
}

void TVTNTable::execUnlessChanged(const QString& sql, const QVariantList& binds,
                                  const QVector<QVariant>& original)
{
    m_database.EndRead();
    QSqlQuery q(m_database.Database());
    if (!q.prepare(sql))
        fail(m_database.FailureText(q.lastError()));
    bindAll(q, binds);
    if (!q.exec())
        fail(m_database.FailureText(q.lastError()));
    // The statement matched no row: the stored row no longer holds what was read.
    if (q.numRowsAffected() == 0)
        failConflict(original);
}

void TVTNTable::writeRow()
{
    if (m_state == TVTNTableState::Edit) {
        UpdateStored(m_current.Values, m_edit, m_changed);
        return;
    }
    m_database.EndRead();
    QSqlQuery q(m_database.Database());
    QStringList cols;
    QVariantList binds;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_changed[i]) {
            cols << quoted(m_columns[i]);
            binds << m_edit[i];
        }
    }
    QString sql = QStringLiteral("INSERT INTO ") + quoted(storedName()) +
                  (cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                  : QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                                        QStringLiteral(") VALUES (") + placeholders(cols.size()) +
                                        QLatin1Char(')'));
    if (server()) {
        QStringList ident;
        for (const QString& c : m_ident)
            ident << quoted(c);
        sql += QStringLiteral(" RETURNING ") + ident.join(QStringLiteral(", "));
    }
    if (!q.prepare(sql))
        fail(m_database.FailureText(q.lastError()));
    bindAll(q, binds);
    if (!q.exec())
        fail(m_database.FailureText(q.lastError()));
    m_current.Ident.clear();
    if (server()) {
        if (q.next())
            for (int i = 0; i < m_ident.size(); ++i)
                m_current.Ident << q.value(i);
    } else {
        m_current.Ident << q.lastInsertId();
    }
}

void TVTNTable::Post()
{
    checkActive();
    if (m_state == TVTNTableState::Browse)
        return;
    if (BeforePost)
        BeforePost(*this);
    try {
        writeRow();
    } catch (const EVTNError&) {
        if (!m_database.Connected() || m_state != TVTNTableState::Edit || !stale())
            throw;
        // Another program wrote the row first: the edit is dropped and the row shows what is
        // stored now.
        Cancel();
        Refresh();
        notify();
        throw;
    }
    m_state = TVTNTableState::Browse;
    m_hasRow = true;
    m_eof = false;
    Refresh();
    notify();
}

// Whether the current row is no longer stored as it was read.
bool TVTNTable::stale() const
{
    try {
        const std::vector<Row> rows = read(LookIdent, identBinds(m_current), 1);
        return rows.empty() || rows.front().Values != m_current.Values;
    } catch (const EVTNError&) {
        return false;
    }
}

void TVTNTable::Cancel()
{
    m_state = TVTNTableState::Browse;
    m_edit.clear();
    m_changed.clear();
}

void TVTNTable::Delete()
{
    checkActive();
    checkBrowse();
    if (!m_hasRow)
        fail(QStringLiteral("there is no row to delete"));
    try {
        DeleteStored(m_current.Values);
    } catch (const EVTNError&) {
        if (m_database.Connected() && stale()) {
            Refresh();
            notify();
        }
        throw;
    }
    m_fetch = PageSize;
    if (!loadFrom(readAfter(m_current, PageSize), PageSize))
        loadLast();
    notify();
}

void TVTNTable::ApplyBeforePost(QVector<QVariant>& values, QVector<bool>& changed, bool inserting)
{
    if (!BeforePost)
        return;
    // The hook sees the grid's row as the row being edited here; the table's own state returns.
    struct Restore
    {
        TVTNTable& t;
        TVTNTableState state;
        QVector<QVariant> edit;
        QVector<bool> changed;
        ~Restore()
        {
            t.m_state = state;
            t.m_edit = std::move(edit);
            t.m_changed = std::move(changed);
        }
    } restore{*this, m_state, m_edit, m_changed};
    m_state = inserting ? TVTNTableState::Insert : TVTNTableState::Edit;
    m_edit = values;
    m_changed = changed;
    BeforePost(*this);
    values = m_edit;
    changed = m_changed;
}

int TVTNTable::AddListener(std::function<void()> listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void TVTNTable::RemoveListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void TVTNTable::notify()
{
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}
