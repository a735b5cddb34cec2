// The site table's reading: rows fetched by a kept statement, counts, and the current row's
// values by field.
#include "VTNTable.h"

#include "SiteSql.h"

#include "Libpq.h"
#include <QSqlQuery>
#include <QVarLengthArray>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>

using namespace sitesql;

namespace {
// Binds a value as Qt's SQLite driver binds it.
void bindSqlite(sqlite3_stmt* statement, int i, const QVariant& value)
{
    // A null of any type binds as SQL NULL before its type is looked at, so a null integer and a
    // null string bind alike.
    if (value.isNull()) {
        sqlite3_bind_null(statement, i);
        return;
    }
    // Booleans and every whole-number type bind as 64-bit integers, so true becomes 1; byte arrays
    // bind as blobs, and any other type binds as its text.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(statement, i, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(statement, i, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because bytes is a local
        // that is gone before the statement is stepped.
        sqlite3_bind_blob(statement, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString text = value.toString();
        // The size is in bytes, not characters: a 5-character string passes 10. The text is copied
        // for the same reason as the blob above.
        sqlite3_bind_text16(statement, i, text.utf16(), int(text.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
    }
    }
}

// A column of the current row as Qt's SQLite driver gives it: numbers as 64-bit integers or
// doubles, an empty value as a null text.
QVariant sqliteValue(sqlite3_stmt* statement, int i)
{
    // The conversion follows the type stored in this row's cell, not the column's declared type,
    // so one column can give an integer in one row and text in another.
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, i));
    case SQLITE_NULL:
        // A null comes back as a null QVariant typed QString, whatever the column holds, so IsNull
        // is true and typeId is QString.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, i)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        // The byte count is read after sqlite3_column_text, so it counts the UTF-8 form that call
        // returned.
        const int size = sqlite3_column_bytes(statement, i);
        // Empty but not null, shared rather than allocated.
        static const QString empty = QStringLiteral("");
        return QVariant(size == 0 ? empty : QString::fromUtf8(text, size));
    }
    }
}

// The server's type numbers (pg_type.oid) that Qt's driver reads otherwise than as text.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700
};

// A value bound as text, as the server reads the literal Qt's driver would write; false for a
// null.
bool serverParam(const QVariant& value, QByteArray& text)
{
    // A null returns false without touching text; readServer then leaves that parameter's pointer
    // null, which the server reads as SQL NULL.
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        text = value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        text = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        text = QByteArray::number(value.toULongLong());
        break;
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Doubles keep 17 significant digits, enough to give back the same double; NaN and the
        // infinities get spelled-out forms instead of digits.
        text = std::isnan(d) ? QByteArrayLiteral("NaN")
               : std::isinf(d)
                   ? (d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"))
                   : QByteArray::number(d, 'g', 17);
        break;
    }
    case QMetaType::QByteArray:
        // Bytes go in the server's hex form: the bytes 0x01 0xAB become "\x01ab".
        text = "\\x" + value.toByteArray().toHex();
        break;
    default:
        // Everything else, strings and dates included, goes as the UTF-8 of its text form.
        text = value.toString().toUtf8();
    }
    return true;
}

// A value of a server's row as Qt's driver gives it, by the column's type.
QVariant serverValue(const PGresult* result, int row, int column)
{
    const Oid type = PQftype(result, column);
    const bool null = PQgetisnull(result, row, column);
    // text points into the result and stays valid only while the result lives; the conversions
    // below copy what they return.
    const char* text = PQgetvalue(result, row, column);
    switch (type) {
    case BoolOid:
        // Only the first character decides, 't' for true; anything else reads as false.
        return null ? QVariant(QMetaType::fromType<bool>()) : QVariant(text[0] == 't');
    case Int8Oid:
        if (null)
            return QVariant(QMetaType::fromType<qlonglong>());
        // Qt's driver reads a value without a sign as unsigned.
        if (text[0] == '-')
            return QVariant(
                QByteArray::fromRawData(text, PQgetlength(result, row, column)).toLongLong());
        // "42" comes back as a qulonglong and "-42" as a qlonglong, so the type of a bigint value
        // depends on its sign.
        return QVariant(
            QByteArray::fromRawData(text, PQgetlength(result, row, column)).toULongLong());
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return null ? QVariant(QMetaType::fromType<int>()) : QVariant(std::atoi(text));
    case Float4Oid:
    case Float8Oid:
    case NumericOid: {
        if (null)
            return QVariant(QMetaType::fromType<double>());
        bool ok = false;
        const double d =
            QByteArray::fromRawData(text, PQgetlength(result, row, column)).toDouble(&ok);
        if (ok)
            return QVariant(d);
        if (qstricmp(text, "NaN") == 0)
            return QVariant(std::nan(""));
        if (qstricmp(text, "Infinity") == 0)
            return QVariant(HUGE_VAL);
        if (qstricmp(text, "-Infinity") == 0)
            return QVariant(-HUGE_VAL);
        // Text matching none of these gives an invalid QVariant, which IsNull also reports as
        // null.
        return QVariant();
    }
    case ByteaOid: {
        if (null)
            return QVariant(QMetaType::fromType<QByteArray>());
        std::size_t size = 0;
        // The library unescapes the server's text form into memory it allocated, so the bytes are
        // copied into value before PQfreemem releases them.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(value);
    }
    default:
        // Any other type, dates and text included, comes back as a string.
        return null ? QVariant(QMetaType::fromType<QString>())
                    : QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}
} // namespace

const QVariant& TVTNTable::RowValues::convert(int i) const
{
    // The first column converted sizes the cache for the whole row, so later columns only fill
    // their own slot.
    if (m_converted.empty()) {
        m_values.resize(m_count);
        m_converted.assign(static_cast<std::size_t>(m_count), false);
    }
    // m_first skips the identity columns that come before the values in the same result row: with
    // two identity columns, column 0 of Values reads result column 2.
    m_values[i] = serverValue(m_result.get(), m_row, m_first + i);
    m_converted[static_cast<std::size_t>(i)] = true;
    return m_values.at(i);
}

QVector<QVariant> TVTNTable::RowValues::All() const
{
    // A file's row already holds every value; a server's row converts each one not yet asked for,
    // so the vector returned is complete.
    if (m_result)
        for (int i = 0; i < m_count; ++i)
            if (m_converted.empty() || !m_converted[static_cast<std::size_t>(i)])
                convert(i);
    return m_values;
}

bool TVTNTable::RowValues::operator==(const RowValues& other) const
{
    // Rows of different widths are never equal; otherwise values are compared through operator[],
    // which converts each compared column of a server's row.
    if (m_count != other.m_count)
        return false;
    for (int i = 0; i < m_count; ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

TVTNTable::Row TVTNTable::rowFrom(const QSqlQuery& query) const
{
    Row row;
    // The select list puts the identity columns first (as many as m_ident holds), then every
    // column of m_columns in order, so query column i + n is table column i.
    const int n = static_cast<int>(m_ident.size());
    QVector<QVariant> ident;
    ident.reserve(n);
    for (int i = 0; i < n; ++i)
        ident.push_back(query.value(i));
    row.Ident = RowValues(std::move(ident));
    QVector<QVariant> values;
    values.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        values.push_back(query.value(i + n));
    row.Values = RowValues(std::move(values));
    return row;
}

std::vector<TVTNTable::Row> TVTNTable::read(QSqlQuery& q, const QVariantList& binds,
                                            int limit) const
{
    // The watched guard lives until the function returns, so it covers both the execution and the
    // fetching of every row.
    m_database.BeginRead();
    const TWatchedStatement watched = m_database.WatchStatement();
    int i = 0;
    // The bind order matches the statement's text: the filter's group first when filtered, then
    // the look-up's values, then the limit last.
    if (m_filtered)
        q.bindValue(i++, QVariant(static_cast<qlonglong>(m_filterGroup)));
    for (const QVariant& v : binds)
        q.bindValue(i++, v);
    q.bindValue(i, limit);
    if (!q.exec()) {
        // The error text is taken before finish; fail throws, so a failed read returns no rows.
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

TVTNTable::Row TVTNTable::rowFrom(sqlite3_stmt* statement) const
{
    Row row;
    const int n = static_cast<int>(m_ident.size());
    QVector<QVariant> ident;
    ident.reserve(n);
    for (int i = 0; i < n; ++i)
        ident.push_back(sqliteValue(statement, i));
    row.Ident = RowValues(std::move(ident));
    QVector<QVariant> values;
    values.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        values.push_back(sqliteValue(statement, i + n));
    row.Values = RowValues(std::move(values));
    return row;
}

std::vector<TVTNTable::Row> TVTNTable::read(sqlite3_stmt* statement, const QVariantList& binds,
                                            int limit) const
{
    m_database.BeginRead();
    const TWatchedStatement watched = m_database.WatchStatement();
    // SQLite numbers its parameters from 1, Qt from 0; the order is the same: group, values,
    // limit.
    int i = 1;
    if (m_filtered)
        sqlite3_bind_int64(statement, i++, m_filterGroup);
    for (const QVariant& v : binds)
        bindSqlite(statement, i++, v);
    sqlite3_bind_int(statement, i, limit);
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(limit));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        rows.push_back(rowFrom(statement));
    // Any end other than SQLITE_DONE is an error: the message is read before the reset, then fail
    // throws.
    if (step != SQLITE_DONE) {
        const QString failure = m_database.SqliteFailureText();
        sqlite3_reset(statement);
        fail(failure);
    }
    // A statement left unreset would keep SQLite's shared lock.
    sqlite3_reset(statement);
    return rows;
}

std::vector<TVTNTable::Row> TVTNTable::readServer(const QByteArray& statement,
                                                  const QVariantList& binds) const
{
    const bool alone = m_database.BeginReadAlone();
    const TWatchedStatement watched = m_database.WatchStatement();
    // The limit is not counted: the server's statement holds it. Only the group, when filtered,
    // and each bind are passed.
    const int count = static_cast<int>(binds.size()) + (m_filtered ? 1 : 0);
    QVarLengthArray<QByteArray, 8> texts(count);
    QVarLengthArray<const char*, 8> values(count);
    int i = 0;
    if (m_filtered)
        serverParam(QVariant(static_cast<qlonglong>(m_filterGroup)), texts[i++]);
    for (const QVariant& v : binds) {
        const bool set = serverParam(v, texts[i]);
        values[i] = set ? texts[i].constData() : nullptr;
        ++i;
    }
    // The loop starts past the group's slot, so the group's pointer is set here. texts is sized
    // once and never grows, so its constData pointers stay put.
    if (m_filtered)
        values[0] = texts[0].constData();
    PGconn* server = m_database.ServerHandle();
    // Shared by the rows read from it, which convert a value only when it is asked for.
    const std::shared_ptr<const PGresult> owned(
        PQexecPrepared(server, statement.constData(), count, values.data(), nullptr, nullptr, 0),
        &PQclear);
    const PGresult* result = owned.get();
    // A failed status throws; owned still frees the result as the exception unwinds.
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(m_database.ServerFailureText());
    std::vector<Row> rows;
    const int found = PQntuples(result);
    rows.reserve(static_cast<std::size_t>(found));
    const int n = static_cast<int>(m_ident.size());
    for (int r = 0; r < found; ++r) {
        Row row;
        // No values are copied: each row points at its row of the shared result, the identity at
        // columns 0 to n-1 and the values from n on.
        row.Ident = RowValues(owned, r, 0, n);
        row.Values = RowValues(owned, r, n, static_cast<int>(m_columns.size()));
        rows.push_back(std::move(row));
    }
    // When BeginReadAlone returned true, the result goes to the database with the texts bound and
    // which of them were null.
    if (alone) {
        std::vector<bool> nulls;
        for (int k = 0; k < count; ++k)
            nulls.push_back(values[k] == nullptr);
        m_database.KeepFirstRead(statement, std::vector<QByteArray>(texts.begin(), texts.end()),
                                 std::move(nulls), owned);
    }
    return rows;
}

bool TVTNTable::serverNative() const
{
    // Requires a server connection and no column that Qt reads by its own rules; otherwise the
    // server's look-ups go through Qt SQL.
    return m_database.ServerHandle() && !m_serverViaQt;
}

std::vector<TVTNTable::Row> TVTNTable::read(Lookup kind, const QVariantList& binds, int limit) const
{
    // A SQLite connection is checked first; a native server passes the limit into the statement it
    // prepares, while Qt's statement takes it as its last bind.
    if (m_database.SqliteHandle())
        return read(sqliteStatement(kind), binds, limit);
    if (serverNative())
        return readServer(serverStatement(kind, limit), binds);
    return read(statement(kind), binds, limit);
}

std::vector<TVTNTable::Row> TVTNTable::read(const QString& sql, const QVariantList& binds,
                                            int limit) const
{
    if (m_database.SqliteHandle())
        return read(sqliteStatement(sql), binds, limit);
    if (serverNative())
        return readServer(serverStatement(sql, limit), binds);
    return read(statement(sql), binds, limit);
}

std::int64_t TVTNTable::RecordCount() const
{
    checkActive();
    // Counts always run through Qt SQL, even on SQLite or a native server; the filter's group is
    // the only bind.
    QSqlQuery& q = statement(LookCount);
    m_database.BeginRead();
    const TWatchedStatement watched = m_database.WatchStatement();
    if (m_filtered)
        q.bindValue(0, QVariant(static_cast<qlonglong>(m_filterGroup)));
    // A count that returns no row is a failure as well.
    if (!q.exec() || !q.next()) {
        const QString failure = m_database.FailureText(q.lastError());
        q.finish();
        fail(failure);
    }
    // The value is read before finish releases the result.
    const std::int64_t count = q.value(0).toLongLong();
    q.finish();
    return count;
}

std::int64_t TVTNTable::CountWhere(const std::string& field, const QVariant& value) const
{
    // fieldIndex throws for an unknown field before any SQL is built. The count ignores the filter
    // and prepares a fresh statement on each call; only the value is bound, and the column name
    // comes quoted from m_columns.
    const int i = fieldIndex(field);
    m_database.BeginRead();
    const TWatchedStatement watched = m_database.WatchStatement();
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

QVariant TVTNTable::Value(const std::string& field) const
{
    const int i = fieldIndex(field);
    // While inserting or editing, values come from the edit buffer, and a field beyond it gives an
    // invalid QVariant.
    if (m_state != TVTNTableState::Browse)
        return i < m_edit.size() ? m_edit[i] : QVariant();
    // In browse with no current row the result is invalid too, which IsNull counts as null.
    return m_hasRow && i < m_current.Values.size() ? m_current.Values[i] : QVariant();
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
    const QVariant value = Value(field);
    // A whole number is taken as it is; the names, made only for a value that may not be one,
    // cost more than the look-up of the field.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        // Any other type, null and text included, goes to VariantToInteger with the field's and
        // the table's names.
        return VariantToInteger(value, ToQ(field), ToQ(m_fileName));
    }
}

bool TVTNTable::AsBoolean(const std::string& field) const
{
    return VariantToBoolean(Value(field), ToQ(field), ToQ(m_fileName));
}
