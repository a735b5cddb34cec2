#pragma once
// What the parts of the Paradox import share among themselves (not for users of the import).
#include "ParadoxImport.h"

#include <QDir>
#include <QSqlError>
#include <QSqlField>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace ParadoxDetail {

[[noreturn]] void fail(const QString& message);
QString engineText(const QSqlError& error);
// The database table of each Paradox table: the part of the file name before the dot.
QString sqlTable(const QString& fileName);
// A file of the folder by name, without regard to letter case.
std::optional<QString> findFile(const QDir& dir, const QString& name);
bool isBlobType(int type);
bool isTextType(int type);

// Refuses, naming the table, a file whose header or block list does not follow the format.
void CheckParadoxFile(const QString& path, const QString& name);

struct TParadoxField
{
    QString Name;
    int Type = 0;
    int Length = 0;
};

// A table as the reader gave it: its fields and every record's values (null, qint64, bool,
// double, QString or QByteArray), with the field index of text the code page cannot hold.
struct TParadoxData
{
    QString Name;
    std::vector<TParadoxField> FieldList;
    int Page = 1252;
    std::vector<std::vector<QVariant>> Records;
    std::vector<int> BadText;

    const std::vector<TParadoxField>& Fields() const { return FieldList; }
    int RecordCount() const { return int(Records.size()); }
    int CodePage() const { return Page; }
    void Read(int record, std::vector<QVariant>& values, int& badText) const
    {
        values = Records[std::size_t(record)];
        badText = BadText[std::size_t(record)];
    }
};

// One table of the folder with its memo file, read whole in this process.
TParadoxData readTable(const QDir& dir, const QString& name);
// Every table of the site, read in a process of its own within the limits.
std::vector<TParadoxData> readGuarded(const QDir& dir, const TParadoxLimits& limits);

// What a column of the site database takes.
enum class TKind { Integer, Boolean, Real, Text, Bytes };

struct TColumn
{
    QString Name;
    TKind Kind = TKind::Text;
    bool Required = false; // a key column, or NOT NULL without a default
    QVariant Default;      // for a null of a NOT NULL column with a default
    int Source = -1;       // the Paradox field, -1 for none
};

TKind kindOf(const QSqlField& field);
QVariant parseDefault(const QVariant& reported);
QString describe(const QVariant& value);
std::optional<QVariant> fit(const QVariant& value, const TColumn& column, QString& reason);
QString columnType(const TParadoxField& field, bool compilerText, bool postgres);
bool plainName(const QString& name);

} // namespace ParadoxDetail
