#pragma once
// Running the maintainer's typed statement so that the engine itself keeps it to one statement
// that only reads, within a time, a row and a byte bound, on a connection of its own and off the
// window's thread, and stoppable at once.
#include "SiteTarget.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct TQueryLimits
{
    int TimeLimitMs = 30000;
    std::size_t RowLimit = 50000;      // rows beyond it are not read
    std::size_t ByteLimit = 64u << 20; // nor rows beyond what takes this much memory
};

enum class TQueryCut { None, Rows, Bytes };

struct TQueryResult
{
    QStringList Columns;
    std::vector<QVector<QVariant>> Rows;
    TQueryCut Cut = TQueryCut::None; // the statement gave more than a bound lets through
};

// What one value of a result takes in memory, as the byte bound counts it.
std::size_t QueryValueBytes(const QVariant& value);

// The maintainer's query's own connection to the site database, which can only read: an SQLite
// file opened read only, with whatever a read of the site needs none of switched off, or a server
// connection on which every transaction reads only. A statement runs on a thread of its own; the
// connection serves one statement at a time.
//
// On a server the text goes as one statement of the extended query protocol (the server refuses a
// text of two) inside a read-only transaction that is rolled back afterwards, and the server's
// plan of it must call no function outside those a read of the site uses. SQLite prepares one
// statement and refuses a text with another after it; an authorizer lets only reads and the
// harmless functions through, and lengths are bounded so that no single call runs long.
class TQueryConnection
{
public:
    explicit TQueryConnection(const TSiteTarget& target);
    // Stops a running statement and waits for its thread.
    ~TQueryConnection();
    TQueryConnection(const TQueryConnection&) = delete;
    TQueryConnection& operator=(const TQueryConnection&) = delete;

    const TSiteTarget& Target() const;
    // Starts the statement; `finished` is called on the statement's thread when it has ended.
    // Throws EVTNError when one is still running.
    void Start(const QString& sql, const TQueryLimits& limits, std::function<void()> finished = {});
    // A statement was started and Wait has not taken its end yet.
    bool Running() const;
    // Stops the running statement at once; callable from any thread, returns at once. Wait then
    // throws EVTNAbort.
    void Cancel();
    // Waits for the statement's end and gives its result; throws EVTNError with the engine's
    // message, or saying that the time limit stopped it or that the server stopped answering.
    TQueryResult Wait();
    TQueryResult Run(const QString& sql, const TQueryLimits& limits)
    {
        Start(sql, limits);
        return Wait();
    }

    struct TImpl;

private:
    std::unique_ptr<TImpl> m;
};

// The message of a query stopped by its time limit.
QString QueryTimeText(int timeLimitMs);
// The message of a connection the program closed because the server did not answer.
QString ServerSilentText(int seconds);
