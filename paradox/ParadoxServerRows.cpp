/*
 * Sends an import's rows to the server over a libpq connection. Prepare registers one statement
 * per batch row count under a process-wide unique name, and Statement finds it again. Clear, then
 * Add, fill the batch's parameters as text before Insert runs them, and Savepoint wraps each
 * batch. Forget, also run by the destructor, deallocates every prepared statement while the
 * connection is up.
 */
#include "ParadoxServerRows.h"

#include "ParadoxParts.h"

#include "Libpq.h"
#include "ServerText.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <memory>

namespace ParadoxDetail {
namespace {
using TResult = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// The engine's text of a failed statement as Qt's driver gives it.
QString serverError(PGconn* connection, const PGresult* result)
{
    // The connection's last error message, followed by the SQLSTATE in parentheses when the result
    // carries one; a null result gives the message alone.
    QString text = QString::fromUtf8(PQerrorMessage(connection));
    if (const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr)
        text += QLatin1Char('(') + QString::fromLatin1(state) + QLatin1Char(')');
    return text;
}

// A value as the text the server reads for the literal Qt's driver would write; false for a
// null.
bool serverText(const QVariant& v, QByteArray& text)
{
    // Returning false leaves text untouched and makes Add pass a null pointer, which libpq sends
    // as SQL NULL; a null QString or QByteArray inside a valid variant counts as null too.
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString* s = static_cast<const QString*>(v.constData());
        if (s->isNull())
            return false;
        text = s->toUtf8();
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
        if (bytes->isNull())
            return false;
        // Bytes go in the server's hex bytea form: the two bytes 0x01 0xAB become "\x01ab".
        text = "\\x" + bytes->toHex();
        return true;
    }
    case QMetaType::Bool:
        text = v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
        text = QByteArray::number(v.toLongLong());
        return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // NaN and the infinities get the spellings the server accepts as floating-point input; any
        // finite value is Qt's own text of the number.
        text = std::isnan(d) ? QByteArrayLiteral("NaN")
               : std::isinf(d)
                   ? (d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"))
                   : v.toString().toLatin1();
        return true;
    }
    default:
        text = v.toString().toUtf8();
        return true;
    }
}
} // namespace

void TServerRows::Savepoint(const char* what)
{
    // The word given goes before a savepoint name that every batch shares, so "RELEASE" sends
    // "RELEASE SAVEPOINT paradox_rows".
    const QByteArray sql = QByteArray(what) + " SAVEPOINT paradox_rows";
    const TResult result(PQexec(m_pg, sql.constData()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        fail(serverError(m_pg, result.get()));
}

const QByteArray* TServerRows::Statement(int rows) const
{
    const auto found = m_statements.find(rows);
    return found == m_statements.end() ? nullptr : &found->second;
}

const QByteArray& TServerRows::Prepare(int rows, const QString& sql, const QString& table)
{
    // The counter is shared by every instance, so each statement prepared in the process gets a
    // new name.
    static std::uint64_t names = 0;
    const QByteArray name = "wyr_import_" + QByteArray::number(++names);
    const TResult result(
        PQprepare(m_pg, name.constData(), NumberedParameters(sql).constData(), 0, nullptr),
        &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        fail(table + QStringLiteral(": ") + serverError(m_pg, result.get()));
    // A later Prepare for the same row count replaces the map's entry; the reference returned
    // lives in the map node.
    return m_statements.insert_or_assign(rows, name).first->second;
}

void TServerRows::Add(const QVariant& value)
{
    // The buffers only grow: after Clear, earlier slots are rewritten, so m_count, not the
    // vectors' sizes, says how many parameters the batch has.
    if (m_count == m_texts.size()) {
        m_texts.emplace_back();
        m_params.push_back(nullptr);
    }
    m_params[m_count] =
        serverText(value, m_texts[m_count]) ? m_texts[m_count].constData() : nullptr;
    ++m_count;
}

long TServerRows::Insert(const QByteArray& statement, std::size_t keyCount,
                         QHash<QString, int>& inserted, QString& error)
{
    const TResult result(PQexecPrepared(m_pg, statement.constData(), int(m_count), m_params.data(),
                                        nullptr, nullptr, 0),
                         &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        error = serverError(m_pg, result.get());
        return -1;
    }
    const int got = PQntuples(result.get());
    for (int r = 0; r < got; ++r) {
        QStringList parts;
        for (std::size_t k = 0; k < keyCount; ++k)
            parts << ServerValue(result.get(), r, int(k)).toString();
        // Each returned row is counted under its first keyCount columns joined by 0x1F, so key
        // values 7 and "A" count under "7", 0x1F, "A".
        ++inserted[parts.join(QChar(0x1f))];
    }
    return got;
}

void TServerRows::Forget() noexcept
{
    // All DEALLOCATEs go in one request whose result is dropped; the map is emptied even when the
    // connection is down.
    if (!m_statements.empty() && PQstatus(m_pg) == CONNECTION_OK) {
        QByteArray sql;
        for (const auto& kept : m_statements)
            sql += "DEALLOCATE " + kept.second + ";";
        PQclear(PQexec(m_pg, sql.constData()));
    }
    m_statements.clear();
}

} // namespace ParadoxDetail
