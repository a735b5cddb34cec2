/*
 * TVTNDataSource shows a TVTNTable as a QSqlTableModel. It reloads whenever the table reports a
 * change, using its own SELECT built from the table's field names, filter and order. It keeps each
 * row's values as last read in m_read, so that updates and deletes of those rows go through the
 * table's UpdateStored and DeleteStored with the old values, not through Qt's own statements.
 * Attach and Detach count the views, and with none the model stays empty. TVTNQuerySource is a
 * read-only model over a TVTNQuery's rows and resets as a whole on each change the query reports.
 */
#include "DataSource.h"

#include "Codec.h"
#include "Paths.h"
#include "VTNErrors.h"
#include "VTNQuery.h"
#include "VTNTable.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QString quoted(const QString& identifier)
{
    // Inner double quotes are doubled: a"b becomes "a""b".
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

TVTNDataSource::TVTNDataSource(TVTNTable& table, QObject* parent)
    : QSqlTableModel(parent, table.Database().Database()), m_table(table)
{
    // Edits are written when the view moves to another row. The destructor uses m_table, so the
    // table must outlive this source.
    setEditStrategy(QSqlTableModel::OnRowChange);
    m_listener = m_table.AddListener([this] { tableChanged(); });
    connect(this, &QSqlTableModel::beforeInsert, this,
            [this](QSqlRecord& record) { beforePost(record, true); });
    connect(this, &QSqlTableModel::beforeUpdate, this,
            [this](int, QSqlRecord& record) { beforePost(record, false); });
}

TVTNDataSource::~TVTNDataSource()
{
    m_table.RemoveListener(m_listener);
}

void TVTNDataSource::Attach()
{
    // Only the first view loads the rows, and only the last Detach clears them. An extra Detach at
    // zero is ignored.
    if (m_views++ == 0)
        tableChanged();
}

void TVTNDataSource::Detach()
{
    if (m_views > 0 && --m_views == 0)
        tableChanged();
}

bool TVTNDataSource::select()
{
    // Every row is fetched so that m_read matches the model row for row. m_read holds each row's
    // values in FieldNames order.
    if (!QSqlTableModel::select())
        return false;
    // Stepping the statement to its end releases it, and with it the shared lock.
    while (canFetchMore())
        fetchMore();
    m_read.clear();
    for (int row = 0; row < rowCount(); ++row)
        m_read.push_back(valuesOf(QSqlQueryModel::record(row)));
    return true;
}

QVector<QVariant> TVTNDataSource::valuesOf(const QSqlRecord& record) const
{
    const QStringList names = m_table.FieldNames();
    QVector<QVariant> values(names.size());
    for (int i = 0; i < names.size(); ++i) {
        // A table field missing from the record stays a null QVariant.
        const int r = record.indexOf(names[i]);
        if (r >= 0)
            values[i] = record.value(r);
    }
    return values;
}

bool TVTNDataSource::TakeConflict()
{
    // Reading the flag also clears it, so each conflict is reported only once.
    const bool conflict = m_conflict;
    m_conflict = false;
    return conflict;
}

void TVTNDataSource::DeleteShownRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_read.size())
        throw EVTNError(m_table.TableName() + ": there is no row to delete");
    QVariantList neighbour;
    // The neighbour is the next row, or else the one before it. Its key is taken before the
    // delete, so the table can be placed on it afterwards. Deleting row 4 of 5 picks row 3, and
    // deleting the only row picks -1, so the table is not moved.
    const int next = row + 1 < rowCount() ? row + 1 : row - 1;
    if (next >= 0)
        for (const QString& k : m_table.PrimaryKey())
            neighbour << record(next).value(k);
    try {
        m_table.DeleteStored(m_read[static_cast<std::size_t>(row)]);
    } catch (const EVTNError&) {
        // The grid shows what is stored now; the person decides again on that.
        select();
        emit DataSetChanged();
        throw;
    }
    if (!neighbour.isEmpty())
        m_table.GotoPrimaryKey(neighbour);
    select();
    emit DataSetChanged();
}

bool TVTNDataSource::updateRowInTable(int row, const QSqlRecord& values)
{
    // Rows outside m_read, which the last select did not read, go to Qt's own update after the
    // read transaction ends.
    if (row < 0 || static_cast<std::size_t>(row) >= m_read.size()) {
        m_table.Database().EndRead();
        return QSqlTableModel::updateRowInTable(row, values);
    }
    QSqlRecord record(values);
    // The before-post rules run here directly, because these rows are written through the table,
    // not through the base class.
    beforePost(record, false);
    const QStringList names = m_table.FieldNames();
    QVector<QVariant> written = m_read[static_cast<std::size_t>(row)];
    QVector<bool> changed(names.size(), false);
    for (int i = 0; i < names.size(); ++i) {
        const int r = record.indexOf(names[i]);
        if (r >= 0 && record.isGenerated(r)) {
            // Only generated fields are taken from the record. The others keep their read values,
            // and changed tells UpdateStored which fields to write.
            written[i] = record.value(r);
            changed[i] = true;
        }
    }
    try {
        m_table.UpdateStored(m_read[static_cast<std::size_t>(row)], written, changed);
    } catch (const EVTNError& e) {
        // A conflict is a lost connection, or a message saying the row was changed by another
        // user. The message becomes lastError, so the view reports the failed write.
        m_conflict = !m_table.Database().Connected() ||
                     QString::fromLatin1(e.what()).contains(QLatin1String("by another user"));
        setLastError(QSqlError(QString(), MessageToQ(e.what()), QSqlError::StatementError));
        return false;
    }
    // The stored copy now matches what was written, so a later edit of this row is compared with
    // these values.
    m_read[static_cast<std::size_t>(row)] = written;
    return true;
}

bool TVTNDataSource::insertRowIntoTable(const QSqlRecord& values)
{
    // Written as on its own, not inside the action's read transaction (TVTNDatabase::EndRead).
    m_table.Database().EndRead();
    if (QSqlTableModel::insertRowIntoTable(values))
        return true;
    // The site's words for its own rules, and a lost server connection said as such.
    setLastError(QSqlError(QString(), m_table.Database().FailureText(lastError()),
                           QSqlError::StatementError));
    return false;
}

bool TVTNDataSource::deleteRowFromTable(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_read.size()) {
        m_table.Database().EndRead();
        return QSqlTableModel::deleteRowFromTable(row);
    }
    try {
        m_table.DeleteStored(m_read[static_cast<std::size_t>(row)]);
    } catch (const EVTNError& e) {
        // Unlike updates, only the message marks a conflict here, not the connection state.
        m_conflict = QString::fromLatin1(e.what()).contains(QLatin1String("by another user"));
        setLastError(QSqlError(QString(), MessageToQ(e.what()), QSqlError::StatementError));
        return false;
    }
    return true;
}

void TVTNDataSource::tableChanged()
{
    if (m_table.Active() && m_views > 0) {
        // setTable is called only when the stored name differs, because it resets the model. The
        // signal is emitted on both paths.
        if (tableName() != m_table.StoredName())
            setTable(m_table.StoredName());
        select();
    } else {
        clear();
    }
    emit DataSetChanged();
}

QString TVTNDataSource::selectStatement() const
{
    // Empty when the table is inactive or no table is set. The columns follow FieldNames order,
    // and the filter and order clauses are added as the table gives them. Fields ID and Name of
    // table T give: SELECT "ID", "Name" FROM "T" ORDER BY plus the table's order clause.
    if (!m_table.Active() || tableName().isEmpty())
        return QString();
    QStringList cols;
    for (const QString& c : m_table.FieldNames())
        cols << quoted(c);
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + quoted(m_table.StoredName());
    if (m_table.Filtered())
        sql += QStringLiteral(" WHERE ") + m_table.FilterClause();
    return sql + QStringLiteral(" ORDER BY ") + m_table.OrderByClause();
}

void TVTNDataSource::beforePost(QSqlRecord& record, bool inserting)
{
    const QStringList names = m_table.FieldNames();
    QVector<QVariant> values(names.size());
    QVector<bool> changed(names.size(), false);
    // changed starts as each field's generated flag. The table may change both values and flags,
    // and both are written back, so Qt writes only the fields left generated.
    for (int i = 0; i < names.size(); ++i) {
        const int r = record.indexOf(names[i]);
        if (r < 0)
            continue;
        values[i] = record.value(r);
        changed[i] = record.isGenerated(r);
    }
    m_table.ApplyBeforePost(values, changed, inserting);
    for (int i = 0; i < names.size(); ++i) {
        const int r = record.indexOf(names[i]);
        if (r < 0)
            continue;
        record.setValue(r, values[i]);
        record.setGenerated(r, changed[i]);
    }
}

bool TVTNDataSource::submit()
{
    // Views call this on every move to another row, from the event loop. With manual submits
    // nothing is written here, and nothing is read again.
    if (editStrategy() == QSqlTableModel::OnManualSubmit)
        return QSqlTableModel::submit();
    const bool ok = QSqlTableModel::submit();
    // After a write in Browse state, the table is refreshed so its current values follow what is
    // stored.
    if (ok && m_table.Active() && m_table.State() == TVTNTableState::Browse) {
        try {
            m_table.Refresh();
        } catch (const EVTNError&) {
            return false; // the row was written; reading it back failed
        }
    }
    return ok;
}

int TVTNDataSource::CurrentRow()
{
    // Looks for the model row whose primary key equals the table's current row, fetching more rows
    // as it goes. It returns -1 when there is no active table, no current row, no key or no match.
    if (!m_table.Active() || !m_table.HasRow())
        return -1;
    const QStringList key = m_table.PrimaryKey();
    if (key.isEmpty())
        return -1;
    QVariantList wanted;
    for (const QString& k : key)
        wanted << m_table.Value(FromQ(k));
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return -1;
        const QSqlRecord r = record(row);
        bool same = true;
        // Key columns are compared by QVariant equality, in PrimaryKey order.
        for (int i = 0; i < key.size() && same; ++i)
            same = r.value(key[i]) == wanted[i];
        if (same)
            return row;
    }
}

void TVTNDataSource::SetCurrentRow(int row)
{
    // A row outside the model is ignored. Otherwise the table moves to that row's key.
    if (row < 0 || row >= rowCount())
        return;
    const QSqlRecord r = record(row);
    QVariantList values;
    for (const QString& k : m_table.PrimaryKey())
        values << r.value(k);
    m_table.GotoPrimaryKey(values);
}

TVTNQuerySource::TVTNQuerySource(TVTNQuery& query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query)
{
    m_listener = m_query.AddListener([this] { queryChanged(); });
}

TVTNQuerySource::~TVTNQuerySource()
{
    m_query.RemoveListener(m_listener);
}

void TVTNQuerySource::queryChanged()
{
    // Any change resets the whole model. No finer row signals are sent.
    beginResetModel();
    endResetModel();
}

QSqlRecord TVTNQuerySource::record() const
{
    QSqlRecord r;
    // Named fields without values, only to tell views the column names. The record is empty when
    // the query is inactive.
    if (m_query.Active())
        for (const QString& name : m_query.FieldNames())
            r.append(QSqlField(name));
    return r;
}

int TVTNQuerySource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_query.RowCount();
}

int TVTNQuerySource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_query.Active() ? 0
                                                 : static_cast<int>(m_query.FieldNames().size());
}

QVariant TVTNQuerySource::data(const QModelIndex& index, int role) const
{
    // Only the display and edit roles give values. A stored row shorter than the column count
    // gives null for the missing cells.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const QVector<QVariant>& row = m_query.RowValues(index.row());
    return index.column() < row.size() ? row[index.column()] : QVariant();
}

QVariant TVTNQuerySource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        const QStringList names = m_query.FieldNames();
        return section >= 0 && section < names.size() ? QVariant(names[section]) : QVariant();
    }
    // Vertical headers number the rows from 1.
    return section + 1;
}
