/*
 * Turns the server's text-form result cells into typed Qt values, and rewrites a statement's "?"
 * placeholders into the numbered form the server expects. The two functions share no state.
 */
#include "ServerText.h"

#include "Libpq.h"

QVariant ServerValue(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case 16: // bool
        // A truth value comes as "t" or "f", so only the first character is looked at.
        return QVariant(text[0] == 't');
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        // toLongLong gives 0 for text it cannot parse, without an error.
        return QVariant(QByteArray(text).toLongLong());
    case 700: // float4
    case 701: // float8
        return QVariant(QByteArray(text).toDouble());
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

QByteArray NumberedParameters(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    // Each quote closes at the next quote of its own kind. A doubled quote closes and reopens, so
    // a "?" inside stays. Example: "a = ? AND b = 'it''s ?'" becomes "a = $1 AND b = 'it''s ?'".
    char quote = 0;
    int n = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}
