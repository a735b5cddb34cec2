#pragma once
// What the parts of the Paradox import share among themselves (not for users of the import).
#include "ParadoxImport.h"

#include <QDataStream>
#include <QDir>
#include <QSqlError>
#include <QSqlField>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct px_doc;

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

// A table's head as the reader hands it over, before its records.
struct TParadoxHead
{
    QString Name;
    std::vector<TParadoxField> FieldList;
    int Page = 1252;
    qint64 Count = 0;

    const std::vector<TParadoxField>& Fields() const { return FieldList; }
    int CodePage() const { return Page; }
};

class TParadoxTable;

// One table of the folder with its memo file, opened (its header and memo file checked) for
// reading record by record in this process.
class TParadoxSource
{
public:
    TParadoxSource(const QDir& dir, const QString& name);
    ~TParadoxSource();
    TParadoxSource(const TParadoxSource&) = delete;
    TParadoxSource& operator=(const TParadoxSource&) = delete;

    TParadoxHead Head() const;
    int RecordCount() const;
    // The record's values (null, qint64, bool, double, QString or QByteArray), with the field
    // index of text the code page cannot hold in badText (-1 for none).
    void Read(int record, std::vector<QVariant>& values, int& badText);

private:
    QString m_name;
    std::unique_ptr<TParadoxTable> m_table;
};

// The site's tables as the reader program reads them, in a process of its own within the
// limits, handed over record by record as they arrive through a pipe of bounded size. The
// constructor returns once the reader has opened and checked every table; any failure of the
// reader (a damaged table, a limit, its death, a missing program) throws EVTNError naming the
// table it was reading.
class TParadoxStream
{
public:
    TParadoxStream(const QDir& dir, const TParadoxLimits& limits);
    // Stops the reader when it has not finished.
    ~TParadoxStream();
    TParadoxStream(const TParadoxStream&) = delete;
    TParadoxStream& operator=(const TParadoxStream&) = delete;

    // The next table's head; false once every table has been read.
    bool NextTable(TParadoxHead& head);
    // The current table's next record; false at its end.
    bool NextRecord(std::vector<QVariant>& values, int& badText);

private:
    bool readFrame();
    [[noreturn]] void readerFailed();
    void stop();

    TParadoxLimits m_limits;
    int m_fd = -1;
    int m_pid = -1;
    // Counted in microseconds: many waits shorter than a millisecond each still add up.
    qint64 m_waitedUs = 0;
    QString m_current; // the table being read, for errors
    QByteArray m_frame;
    quint8 m_kind = 0;
    std::unique_ptr<QDataStream> m_in;
    quint32 m_left = 0; // records left in the frame
    int m_fieldCount = 0;
    bool m_inTable = false;
    bool m_done = false;
};

// pxlib's PX_set_blob_file behind the guard against its fault in opening a memo file, for a
// program that calls pxlib itself (the benchmark's peer).
int SetBlobFileGuarded(px_doc* doc, const char* path);

// The reader program's main: reads the tables of the folder given as its first argument and
// writes them to descriptor 3. For the program beside the others.
int ParadoxReaderMain(int argc, char* argv[]);
// The reader program's name, beside the program that imports.
const char* ParadoxReaderName();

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
