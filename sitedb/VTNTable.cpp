// The site table TVTNTable: its layout as the database gives it (columns, primary key, orders),
// opening and closing, the order chosen, fields by name, and the listeners told of changes.
#include "VTNTable.h"

#include "SiteSql.h"
#include "VTNTableImpl.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace sitesql;
using namespace vtntable;

TVTNTable::TVTNTable(TVTNDatabase& database, std::string fileName)
    : m_database(database), m_fileName(std::move(fileName))
{
    const QString name = ToQ(m_fileName);
    const int dot = name.indexOf(QLatin1Char('.'));
    // The SQL name is the file name up to its first dot: "Files.db" gives "Files", and a name
    // without a dot is used whole.
    m_sqlName = dot < 0 ? name : name.left(dot);
}

bool TVTNTable::server() const
{
    // The engine is read on every call, so a later UseEngine is followed.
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
    // Every message is prefixed with the file name, as in "Files.db: the site database is not
    // open".
    sitesql::fail(ToQ(m_fileName) + QStringLiteral(": ") + message);
}

void TVTNTable::Open()
{
    if (m_active)
        return;
    // m_openError records a failed opening so that later calls on the closed table throw that same
    // message (checkActive).
    m_openError.clear();
    try {
        if (!m_database.Connected())
            fail(QStringLiteral("the site database is not open"));
        QSqlDatabase db = m_database.Database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // LIMIT 0 gives the column record without reading rows, and fails at once when the table
        // does not exist.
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
        // On a server the primary key identifies rows (m_ident); a file uses SQLite's rowid
        // instead, so it needs no key.
        if (server() && primaryKey.isEmpty())
            fail(QStringLiteral("the table has no primary key"));
        m_columns = columns;
        m_fieldIndex.clear();
        m_primaryKey = primaryKey;
        m_ident = server() ? primaryKey : QStringList{QStringLiteral("rowid")};
        m_orders = std::move(orders);
        // Statements prepared for an earlier layout are dropped.
        forgetStatements();
        m_active = true;
        // The order chosen before opening holds when the table has it.
        const std::string chosen = m_orderName;
        m_orderName.clear();
        // Both layout readers push the unnamed primary-key order first, so front() always exists
        // and is the default order.
        m_orderColumns = m_orders.front().Columns;
        m_orderCollations = m_orders.front().Collations;
        m_state = TVTNTableState::Browse;
        // An unknown chosen order throws, and the catch below leaves the table closed with that
        // message.
        if (!chosen.empty() && !useOrder(chosen))
            fail(QStringLiteral("Index not found: ") + ToQ(chosen));
        // Only the first row: opening every table of the site comes before the program's window,
        // and a walk fetches the rows after it when it gets there.
        m_fetch = FirstFetch;
        // Only one row is read; when none comes, the table is empty and at Eof.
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
    // Listeners are told only when the opening succeeded.
    notify();
}

void TVTNTable::readFileLayout(QSqlQuery& q, QStringList& columns, QStringList& primaryKey,
                               std::vector<Order>& orders) const
{
    std::vector<std::pair<int, QString>> key;
    // table_info gives the name in column 1 and, in column 5, the column's position in the primary
    // key (0 when it is not part of it).
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoted(m_sqlName) + QLatin1Char(')')))
        fail(engineText(q.lastError()));
    while (q.next()) {
        columns << q.value(1).toString();
        if (q.value(5).toInt() > 0)
            key.emplace_back(q.value(5).toInt(), q.value(1).toString());
    }
    // Sorting by key position keeps a composite key in its declared order: b (2) and a (1) give
    // [a, b].
    std::sort(key.begin(), key.end());
    for (const auto& k : key)
        primaryKey << k.second;
    // The primary-key order compares with binary collation, which is stored as an empty text; a
    // table with no declared key gets an empty order, which rowid still makes whole.
    orders.push_back(Order{QString(), primaryKey, QStringList()});
    for (int i = 0; i < primaryKey.size(); ++i)
        orders.back().Collations << QString();
    QStringList indexes;
    if (!q.exec(QStringLiteral("PRAGMA index_list(") + quoted(m_sqlName) + QLatin1Char(')')))
        fail(engineText(q.lastError()));
    // Only indexes named <table>_<order> are orders, matched regardless of letter case:
    // "Files_Date" becomes the order "Date".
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
            // index_xinfo marks key columns with 1 in column 5, and column 2 is null for rowid or
            // for an expression; both are skipped. A BINARY collation is stored as empty, like the
            // primary key's.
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
    // m_numeric and m_serverViaQt are set here even though the method is const; m_numeric holds
    // one flag per column, in the same order as columns.
    const QSqlRecord record = q.record();
    m_numeric.clear();
    m_serverViaQt = false;
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i);
        const int type = record.field(i).metaType().id();
        m_serverViaQt = m_serverViaQt || type == QMetaType::QDate || type == QMetaType::QTime ||
                        type == QMetaType::QDateTime;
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
    // array_position keeps the key columns in key order rather than in table order.
    catalog(QStringLiteral(
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
        "a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary ORDER BY "
        "array_position(i.indkey::int2[], a.attnum)"));
    while (q.next())
        primaryKey << q.value(0).toString();
    orders.push_back(Order{QString(), primaryKey, QStringList()});
    for (int i = 0; i < primaryKey.size(); ++i)
        orders.back().Collations << QString();
    // One row for each column k of each index, sorted by index name and then position, so the
    // columns of one index arrive together and a new order starts when the name changes.
    catalog(QStringLiteral(
        "SELECT c.relname, pg_get_indexdef(i.indexrelid, k, true) FROM pg_index i JOIN pg_class c "
        "ON c.oid = i.indexrelid, generate_series(1, i.indnatts) k WHERE i.indrelid = "
        "to_regclass(?) AND NOT i.indisprimary ORDER BY c.relname, k"));
    // An indexed column written lower(x) or lower("x") is an order without letter case:
    // lower("Name") gives the column Name with the collation NOCASE.
    static const QRegularExpression lowered(QStringLiteral("^lower\\(\\s*\"?([^\")]+)\"?\\s*\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString prefix = storedName() + QLatin1Char('_');
    while (q.next()) {
        const QString index = q.value(0).toString();
        if (!index.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString name = index.mid(prefix.size());
        // The primary-key order's empty name never equals an index's name, so the first matching
        // index always starts a new order.
        if (orders.back().Name != name)
            orders.push_back(Order{name, QStringList(), QStringList()});
        QString column = q.value(1).toString().trimmed();
        const QRegularExpressionMatch m = lowered.match(column);
        if (m.hasMatch()) {
            orders.back().Columns << m.captured(1);
            orders.back().Collations << QStringLiteral("NOCASE");
        } else {
            // A quoted column loses its quotes and its doubled quotes: "My ""x""" becomes My "x".
            if (column.startsWith(QLatin1Char('"')))
                column = column.mid(1, column.size() - 2)
                             .replace(QStringLiteral("\"\""), QStringLiteral("\""));
            orders.back().Columns << column;
            orders.back().Collations << QString();
        }
    }
}

// Closing a closed table does nothing and tells no listener.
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
        // An open table connects again after a lost connection and throws when the server still
        // refuses; a table whose opening failed rethrows that opening's message.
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
    // Before opening, any name is kept unchecked; Open refuses it there if the table lacks it.
    if (!m_active) {
        // Kept for the opening, which checks it.
        m_orderName = order;
        return;
    }
    const QString name = ToQ(order);
    // Choosing the current order again, in any letter case, changes nothing; a change needs the
    // table to be browsing and then moves to the first row of the new order.
    if (name.compare(ToQ(m_orderName), Qt::CaseInsensitive) == 0)
        return;
    checkBrowse();
    if (!useOrder(order))
        fail(QStringLiteral("Index not found: ") + name);
    First();
    notify();
}

// Names match regardless of letter case, and "" finds the primary-key order; the kept statements
// carry the old order, so they are dropped.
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
    // The row identity is appended so that rows equal in the order still follow a fixed order: the
    // file order Date gives [Date, rowid].
    return m_orderColumns + m_ident;
}

int TVTNTable::FindField(const std::string& field) const
{
    // The same few names are asked for again and again (a record's fields each time one is
    // read): each is looked for among the columns once.
    if (const auto found = m_fieldIndex.find(field); found != m_fieldIndex.end())
        return found->second;
    // Misses are cached as -1 too; the cache is emptied when it reaches 256 names, which bounds
    // its size.
    const int i = indexOfName(m_columns, field);
    if (m_fieldIndex.size() >= 256)
        m_fieldIndex.clear();
    m_fieldIndex.emplace(field, i);
    return i;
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
    // The listeners are called from a copy, so one may remove itself or another while they are
    // being called.
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}
