#pragma once
// Brings a site kept in Paradox tables (FILES.DB, AUTHORS.DB, ... with their .MB memo files)
// over into a new site database, whole or not at all.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The site's tables, in the order they are brought over.
const std::vector<QString>& ParadoxSiteTables();

struct TParadoxRefusal
{
    long Record = 0; // 1 for the table's first record
    QString Reason;
};

struct TParadoxTableReport
{
    QString Table; // "FILES.DB"
    long Read = 0;
    long Written = 0;
    std::vector<TParadoxRefusal> Refused;
};

struct TParadoxImportReport
{
    std::vector<TParadoxTableReport> Tables;
    // Every record arrived.
    bool Complete() const;
    // One line per table, each refused record below its table, and a closing line when
    // nothing was written.
    QStringList Lines() const;
};

// Reads the eight tables from the folder (file names match without regard to letter case) and
// makes a complete site database at target, the schema first and then every record, in one
// transaction. The target is a new SQLite file (a file that exists and is not empty is refused,
// never replaced), or an existing, empty database on a PostgreSQL server named by a
// postgresql:// address. Fields the schema lacks (compilers the schema does not know, say)
// become columns of their own.
//
// When any record is refused nothing is written, and the report says which and why.
// Throws EVTNError for a missing table, a file that is no readable Paradox table (or is cut
// short), a refused target or a database failure; nothing is written then either.
//
// The tables are read by pxlib in the reader program (wyrparadoxread, beside this program),
// within the limits: a table that makes the reader fail or run past them, or a reader that is
// missing or killed, is refused with an error naming the table. The time limit counts the time
// spent waiting for the reader, the memory limit its address space. The records are handed over
// as they are read, so the import's memory does not grow with the site; progress, when given,
// is told of each record as it arrives (the table, and the record's number from 1).
struct TParadoxLimits
{
    int TimeLimitMs = 120000;
    long long MemoryBytes = 2LL << 30;
};
using TParadoxProgress = std::function<void(const QString& table, long record)>;
TParadoxImportReport ImportParadoxSite(const QString& folder, const QString& target,
                                       const TParadoxLimits& limits = TParadoxLimits(),
                                       const TParadoxProgress& progress = TParadoxProgress());

// Reads one table of the folder (and its memo file) in this process, as the import's reader
// does, and gives its number of records; throws EVTNError. For the fuzz target.
int ReadParadoxTable(const QString& folder, const QString& fileName);
