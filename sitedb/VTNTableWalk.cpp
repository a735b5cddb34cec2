// The site table's walk: the first row, the next ones a page at a time, the row found by a key,
// and the filter on a file group.
#include "VTNTable.h"

#include "SiteSql.h"
#include "VTNTableImpl.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

using namespace sitesql;
using namespace vtntable;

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

std::vector<TVTNTable::Row> TVTNTable::readAfter(const Row& row, int limit) const
{
    QVariantList keys;
    bool anyNull = false;
    for (const QString& c : m_orderColumns) {
        keys << row.Values[m_columns.indexOf(c)];
        anyNull = anyNull || keys.back().isNull();
    }
    for (int i = 0; i < row.Ident.size(); ++i) {
        keys << row.Ident[i];
        anyNull = anyNull || keys.back().isNull();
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
    return read(selectSql(condition, false), binds, limit);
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
    // A key of its own row (the table's one-column primary key) finds that row alone.
    if (kind == LookFind && m_orderColumns.size() == 1 && m_primaryKey.size() == 1 &&
        m_orderColumns[0].compare(m_primaryKey[0], Qt::CaseInsensitive) == 0)
        kind = LookEqual;
    if (kind != LookFind) {
        if (!loadFrom(read(kind, QVariantList{bound}, 1), 1))
            return false;
        m_fetch = FirstFetch;
        return true;
    }
    // The key's row comes with the first rows after it: a walk on from it (a file's authors)
    // mostly needs no other statement. A whole number is compared here with the first row's
    // whole number as the engine would: the first row not less than it equals it or none does.
    // Anything else is left to the engine's own comparison.
    if (bound.typeId() == QMetaType::LongLong) {
        std::vector<Row> rows = read(LookAtLeast, QVariantList{bound}, FoundFetch);
        if (rows.empty())
            return false;
        const QVariant& first = rows.front().Values[m_columns.indexOf(m_orderColumns[0])];
        const qlonglong key = bound.toLongLong();
        std::optional<bool> equal;
        switch (first.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            equal = first.toLongLong() == key;
            break;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            equal = key >= 0 && first.toULongLong() == static_cast<qulonglong>(key);
            break;
        default:
            break;
        }
        if (equal) {
            if (!*equal || !loadFrom(std::move(rows), FoundFetch))
                return false;
            m_fetch = FirstFetch;
            return true;
        }
    }
    QVariantList binds{bound};
    if (m_filtered)
        binds << QVariant(static_cast<qlonglong>(m_filterGroup));
    binds << bound;
    if (!loadFrom(read(LookFind, binds, FoundFetch), FoundFetch))
        return false;
    m_fetch = FirstFetch;
    return true;
}

bool TVTNTable::FindKey(std::int64_t key)
{
    return findFirstColumn(LookFind, QVariant(static_cast<qlonglong>(key)));
}

bool TVTNTable::FindKey(const std::string& key)
{
    return findFirstColumn(LookFind, QVariant(ToQ(key)));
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
