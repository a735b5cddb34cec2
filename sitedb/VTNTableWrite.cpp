// The site table's writing: the row being inserted or edited, and each write made only where the
// stored row still holds what was read, so that another program's change is reported, not
// written over.
#include "VTNTable.h"

#include "SiteSql.h"
#include "VTNTableImpl.h"

#include <QSqlQuery>

using namespace sitesql;
using namespace vtntable;

void TVTNTable::Insert()
{
    checkActive();
    checkBrowse();
    // Insert starts with every column empty and unmarked. Only the columns set afterwards are
    // named in the INSERT, so a column left alone takes its stored default.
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
    // The edit starts from the values as read. m_changed marks the ones setField replaces, and
    // UpdateStored writes only those.
    m_edit = m_current.Values.All();
    m_changed = QVector<bool>(m_columns.size(), false);
    m_state = TVTNTableState::Edit;
}

void TVTNTable::setField(const std::string& field, const QVariant& value)
{
    const int i = fieldIndex(field);
    // After Cancel, m_edit and m_changed are empty, so the state is checked before index i is
    // written into them.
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
    // A boolean is stored as the integer 1 or 0.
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
    // Each column is compared with sameAs, so a value read as null matches only a stored null. The
    // values are appended to binds after whatever the caller put there, in the order of their
    // placeholders.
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
    // With no primary key the row cannot be looked for, so exists stays false and the failure
    // reports a deletion.
    if (!m_primaryKey.isEmpty()) {
        QStringList terms;
        QVariantList binds;
        for (const QString& k : m_primaryKey) {
            terms << quoted(k) + QStringLiteral(" = ?");
            // If the key column is not among m_columns, indexOf gives -1 and original.value gives
            // a null value.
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
    // When no column was set, nothing is written and no conflict is looked for.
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
    // watched is held until the method returns, so it lives while the statement runs.
    const TWatchedStatement watched = m_database.WatchStatement();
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
        // The WHERE compares against m_current.Values, the row as it was when Edit copied it.
        UpdateStored(m_current.Values.All(), m_edit, m_changed);
        return;
    }
    m_database.EndRead();
    const TWatchedStatement watched = m_database.WatchStatement();
    QSqlQuery q(m_database.Database());
    QStringList cols;
    QVariantList binds;
    for (int i = 0; i < m_columns.size(); ++i) {
        // Only the marked columns are named. With none, DEFAULT VALUES inserts a row of defaults.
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
    // On a server, RETURNING hands back every ident column. On SQLite, lastInsertId gives the
    // single value kept as the ident.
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
    QVector<QVariant> ident;
    if (server()) {
        if (q.next())
            for (int i = 0; i < m_ident.size(); ++i)
                ident << q.value(i);
    } else {
        ident << q.lastInsertId();
    }
    // The new ident lets Post's Refresh read the inserted row back by LookIdent.
    m_current.Ident = RowValues(std::move(ident));
}

void TVTNTable::Post()
{
    checkActive();
    if (m_state == TVTNTableState::Browse)
        return;
    // The state is still Edit or Insert here, so the hook can still set fields before they are
    // written.
    if (BeforePost)
        BeforePost(*this);
    try {
        writeRow();
    } catch (const EVTNError&) {
        // Only an edit whose stored row changed is dropped. Any other failure is rethrown with the
        // edit kept, so Post can be tried again.
        if (!m_database.Connected() || m_state != TVTNTableState::Edit || !stale())
            throw;
        // Another program wrote the row first: the edit is dropped and the row shows what is
        // stored now.
        Cancel();
        Refresh();
        notify();
        throw;
    }
    // Refresh calls checkBrowse, so the state returns to Browse before it runs.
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
        // The row counts as stale when it is gone, or when any of its values differ from the ones
        // read.
        return rows.empty() || rows.front().Values != m_current.Values;
    } catch (const EVTNError&) {
        // A failed re-read counts as not stale, so the caller rethrows the write's error and keeps
        // the edit.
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
        DeleteStored(m_current.Values.All());
    } catch (const EVTNError&) {
        if (m_database.Connected() && stale()) {
            Refresh();
            notify();
        }
        throw;
    }
    // m_current still holds the deleted row's keys, so readAfter makes the row after it current.
    // If there is none, the last row becomes current.
    m_fetch = PageSize;
    // A full page is read here, as First does, rather than the smaller first fetch.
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
    // The hook's changes to m_edit and m_changed are copied out before restore's destructor
    // overwrites them.
    values = m_edit;
    changed = m_changed;
}
