#pragma once
// The server's text forms, read and written the one way: a value as its column's type gives it,
// and a statement's "?" marks as the server numbers them.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <libpq-fe.h>

// A value of the server's text form, typed by its column's type as Qt's driver does for the types
// the site uses (truth values, whole numbers, floating point); any other type stays text.
QVariant ServerValue(const PGresult* result, int row, int column);

// Each "?" outside quoted text becomes $1, $2 and so on, as the server numbers its parameters.
QByteArray NumberedParameters(const QString& sql);
