// Fits the values read from Paradox tables into the site database's columns.
#include "ParadoxParts.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QVariant>

// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <optional>

namespace ParadoxDetail {

TKind kindOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return TKind::Integer;
    case QMetaType::Bool:
        return TKind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return TKind::Real;
    case QMetaType::QByteArray:
        return TKind::Bytes;
    default:
        return TKind::Text;
    }
}

// A column default as the engine reports it: '' or 'text' (with a cast behind it on some
// engines), or a number.
QVariant parseDefault(const QVariant& reported)
{
    if (reported.isNull())
        return QVariant();
    QString text = reported.toString().trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (text.startsWith(QLatin1Char('\''))) {
        const qsizetype end = text.lastIndexOf(QLatin1Char('\''));
        QString inner = text.mid(1, end - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
        // A null string would be bound as NULL.
        return QVariant(inner.isNull() ? QStringLiteral("") : inner);
    }
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return QVariant(qint64(n));
    const double d = text.toDouble(&ok);
    if (ok)
        return QVariant(d);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QVariant(true);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QVariant(false);
    return QVariant(text);
}

QString describe(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::number(value.toByteArray().size()) + QStringLiteral(" bytes of data");
    return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

// The value as the column takes it, or the reason it does not fit.
std::optional<QVariant> fit(const QVariant& value, const TColumn& column, QString& reason)
{
    if (value.isNull()) {
        if (!column.Default.isNull())
            return column.Default;
        if (column.Required) {
            reason = column.Name + QStringLiteral(" is empty");
            return std::nullopt;
        }
        return QVariant();
    }
    const int type = value.typeId();
    const bool number = type == QMetaType::LongLong || type == QMetaType::Bool;
    switch (column.Kind) {
    case TKind::Integer:
        if (number)
            return QVariant(value.toLongLong());
        if (type == QMetaType::Double) {
            const double d = value.toDouble();
            if (d >= -9.2e18 && d <= 9.2e18 && d == double(qint64(d)))
                return QVariant(qint64(d));
        } else if (type == QMetaType::QString) {
            bool ok = false;
            const qlonglong n = value.toString().trimmed().toLongLong(&ok);
            if (ok)
                return QVariant(qint64(n));
        }
        reason = column.Name + QStringLiteral(": ") + describe(value) +
                 QStringLiteral(" is not a whole number");
        return std::nullopt;
    case TKind::Boolean:
        if (type == QMetaType::Bool)
            return value;
        if (type == QMetaType::LongLong && (value.toLongLong() == 0 || value.toLongLong() == 1))
            return QVariant(value.toLongLong() == 1);
        reason = column.Name + QStringLiteral(": ") + describe(value) +
                 QStringLiteral(" is not a yes/no value");
        return std::nullopt;
    case TKind::Real:
        if (number || type == QMetaType::Double)
            return QVariant(value.toDouble());
        reason = column.Name + QStringLiteral(": ") + describe(value) +
                 QStringLiteral(" is not a number");
        return std::nullopt;
    case TKind::Text:
        if (type == QMetaType::QByteArray) {
            reason = column.Name + QStringLiteral(": ") + describe(value) +
                     QStringLiteral(" is not text");
            return std::nullopt;
        }
        if (type == QMetaType::Bool)
            return QVariant(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        if (type == QMetaType::Double)
            return QVariant(QString::number(value.toDouble(), 'g', 17));
        return QVariant(value.toString().isNull() ? QStringLiteral("") : value.toString());
    case TKind::Bytes:
        return QVariant(value.toByteArray());
    }
    return value;
}

// The column type a field the schema lacks gets. A compiler's pair in FILES (x, a yes/no, and
// xa, its other version) takes the shape the schema gives the compilers it knows.
QString columnType(const TParadoxField& field, bool compilerText, bool postgres)
{
    switch (field.Type) {
    case pxfLogical:
        return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return QStringLiteral("INTEGER");
    case pxfNumber:
    case pxfCurrency:
        return QStringLiteral("DOUBLE PRECISION");
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic:
    case pxfBytes:
        return postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    default:
        return compilerText ? QStringLiteral("TEXT NOT NULL DEFAULT ''") : QStringLiteral("TEXT");
    }
}

// A Paradox field name that may become a column: plain letters, digits and underscores, so the
// name can never change what a statement does.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

} // namespace ParadoxDetail
