// The data module's opening, a walk and the indexed look-ups on generated sites: 20,000 authors and
// 10,000 or 100,000 files (the benchmark's first argument), in an SQLite file (second argument 0)
// or on a PostgreSQL server (1). The server runs are made when WYR_BENCH_PG holds a server's
// address without a database (postgresql://user@host:port/, the password in PGPASSWORD or
// ~/.pgpass), for example the test server of scripts/pg-test-server.sh; otherwise they are
// skipped.
#include "Codec.h"
#include "DataModule.h"
#include "Prompts.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <libpq-fe.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Builds generated sites once per run, in a temporary SQLite file or a freshly created PostgreSQL
// database, and times opening the data module, walking its files and three look-ups on them.
// siteFile caches each site by file count and engine, so every benchmark with the same arguments
// reuses one site, and site() turns a missing server address into a skipped run. Each look-up runs
// once through the data module and once through the engine's own client library, with matching SQL
// and the same seeded keys, so both sides ask for the same rows. On the server, TServerCpu adds
// the backend process's CPU time per look-up as a counter.
constexpr int AuthorCount = 20000;

// Sixteen lowercase syllables; authorName and nearestPrefix both draw from them, so look-up
// prefixes land among the generated names.
const QStringList Syllables{
    QStringLiteral("an"),  QStringLiteral("ber"), QStringLiteral("cor"), QStringLiteral("dal"),
    QStringLiteral("en"),  QStringLiteral("fis"), QStringLiteral("gor"), QStringLiteral("hal"),
    QStringLiteral("ist"), QStringLiteral("jon"), QStringLiteral("kel"), QStringLiteral("lum"),
    QStringLiteral("mor"), QStringLiteral("nov"), QStringLiteral("ost"), QStringLiteral("per")};

// Three syllables with the first letter raised, a space, then one more: draws 1, 2, 3, 0 give
// "Bercordal an". It takes four values from the caller's generator, so changing the draws here
// shifts every later random value of siteFile.
QString authorName(std::mt19937& random)
{
    QString name;
    for (int i = 0; i < 3; ++i)
        name += Syllables[int(random() % Syllables.size())];
    name[0] = name[0].toUpper();
    return name + QLatin1Char(' ') + Syllables[int(random() % Syllables.size())];
}

// Any failed statement ends the whole run with the driver's message; a half-built site would make
// every timing meaningless.
void execOrDie(QSqlQuery& q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

QString serverAddress()
{
    return QString::fromLocal8Bit(qgetenv("WYR_BENCH_PG"));
}

// The inner block drops the QSqlDatabase handle before removeDatabase, which Qt requires so that
// no copy of the connection is still in use.
void runOn(const QString& target, const QString& sql)
{
    {
        QSqlDatabase db = OpenSiteTarget(target, QStringLiteral("admin"), false);
        RunSqlScript(db, sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

// The generated site for a number of files on an engine, made once per run.
QString siteFile(int files, int engine = 0)
{
    // Static, so the SQLite sites outlive each benchmark and are removed only when the program
    // exits.
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, QString> made;
    if (auto it = made.find({files, engine}); it != made.end())
        return it->second;
    // SQLite files are named by file count alone; for the server this path is replaced below.
    QString file = dir.filePath(QStringLiteral("site%1.db").arg(files));
    if (engine == 1) {
        // For example wyrbench_100000; the drop with FORCE also clears a database left by an
        // earlier run, even while it has connections.
        const QString name = QStringLiteral("wyrbench_%1").arg(files);
        runOn(serverAddress() + QStringLiteral("postgres"),
              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE DATABASE %1")
                  .arg(name));
        file = serverAddress() + name;
    }
    MakeSiteDatabase(file, {QStringLiteral(WYR_SITE_SCHEMA)});
    {
        QSqlDatabase db = OpenSiteTarget(file, QStringLiteral("gen"), false);
        // All generated rows go in one transaction, committed after the three loops; synchronous =
        // OFF spares the SQLite file its syncs.
        RunSqlScript(db, QStringLiteral("PRAGMA synchronous = OFF; BEGIN"));
        // A fixed seed, so every run builds the same authors and links.
        std::mt19937 random(17);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO AUTHORS (AuthorID, AuthorName, SiteCatID) VALUES (?, ?, ?)"));
        for (int i = 1; i <= AuthorCount; ++i) {
            q.addBindValue(i);
            q.addBindValue(authorName(random));
            q.addBindValue(int(random() % 5));
            execOrDie(q);
        }
        q.prepare(QStringLiteral("INSERT INTO FILES (FileID, FileName, FileGrpID, FileCatID, "
                                 "Description, d30, d40, d40a) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= files; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("file%1.zip").arg(i));
            // Group 1 to 6 and category 1 to 17 cycle with the file number: file 10 gets group 5
            // and category 11.
            q.addBindValue(1 + i % 6);
            q.addBindValue(1 + i % 17);
            q.addBindValue(
                QStringLiteral("A file of the generated site, number %1.\r\nSecond line.").arg(i));
            // Odd files get d30 = 1; every third file sets d40 and leaves d40a empty, the others
            // name file 1 + (i * 7) % files, e.g. file 1 of 10,000 names "8".
            q.addBindValue(i % 2);
            q.addBindValue(i % 3 == 0 ? 1 : 0);
            q.addBindValue(i % 3 == 0 ? QStringLiteral("") : QString::number(1 + (i * 7) % files));
            execOrDie(q);
        }
        q.prepare(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"));
        // Exactly one link per file, to a random author; the look-ups below rely on this count.
        for (int i = 1; i <= files; ++i) {
            q.addBindValue(i);
            q.addBindValue(1 + int(random() % AuthorCount));
            execOrDie(q);
        }
        RunSqlScript(db, QStringLiteral("COMMIT"));
        FinishSiteData(db);
        // Only the server gets statistics of the fresh rows, so its planner picks the indexes from
        // the first look-up on.
        if (engine == 1)
            RunSqlScript(db, QStringLiteral("ANALYZE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    // Cached only once the site is complete, so a site that failed to build is never returned.
    made[{files, engine}] = file;
    return file;
}

// The site of the benchmark's files on an engine, or none when the engine is not at hand.
bool site(benchmark::State& state, QString& target, int engine)
{
    // Server runs need WYR_BENCH_PG; without it they are skipped rather than failed.
    if (engine == 1 && serverAddress().isEmpty()) {
        state.SkipWithError("WYR_BENCH_PG names no PostgreSQL server");
        return false;
    }
    target = siteFile(int(state.range(0)), engine);
    return true;
}

// For benchmarks registered with SITES, whose second argument picks the engine.
bool site(benchmark::State& state, QString& target)
{
    return site(state, target, int(state.range(1)));
}

void BM_OpenDataModule(benchmark::State& state)
{
    QString file;
    if (!site(state, file))
        return;
    // Each iteration opens a new data module, so the timing includes a full open; only its
    // teardown is left out by the pause.
    for (auto _ : state) {
        TDM dm;
        if (state.range(1) == 1)
            dm.VTNDatabase.UseEngine(TSiteEngine::PostgreSQL);
        dm.OpenSite(FromQ(file));
        // Reading Active keeps the compiler from dropping the open as unused.
        benchmark::DoNotOptimize(dm.TblFilesAut.Active());
        state.PauseTiming();
        dm.DMDestroy();
        state.ResumeTiming();
    }
}

// The side-by-side look-ups: "ours" goes through the data module's tables, each look-up one user
// action as the program runs it; the peers run the same look-up in each engine's own client library
// on a connection of their own, with a statement prepared once and every value read: SQLite's
// inside a transaction of its own per look-up (what an action of one read costs there at least),
// PostgreSQL's as one statement.
enum class TLookup { FileByKey, AuthorsOfFile, NearestAuthor };

// Two lowercase syllables, e.g. draws 0 and 1 give "anber"; names start in upper case, so every
// nearest search compares case-insensitively.
QString nearestPrefix(std::mt19937& random)
{
    return Syllables[int(random() % Syllables.size())] +
           Syllables[int(random() % Syllables.size())];
}

// The CPU time the server's process for a connection has used, in microseconds (the server runs
// on this machine); -1 when it cannot be read.
double serverCpuMicros(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces or parentheses itself, so the fields are split only
    // after its last closing one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // close + 2 skips ") ", leaving the state field first.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // utime and stime are the 14th and 15th fields; the state (3rd) comes first after the name.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stod(field);
    return ticks * 1e6 / double(sysconf(_SC_CLK_TCK));
}

// Reports the server's CPU per look-up for the connection served by the process pid.
struct TServerCpu
{
    benchmark::State& State;
    long Pid;
    double Start;
    TServerCpu(benchmark::State& state, long pid)
        : State(state), Pid(pid), Start(pid > 0 ? serverCpuMicros(pid) : -1)
    {
    }
    ~TServerCpu()
    {
        if (Start < 0 || State.iterations() == 0)
            return;
        State.counters["server_us"] = (serverCpuMicros(Pid) - Start) / double(State.iterations());
    }
};

void lookupOurs(benchmark::State& state, TLookup lookup, int engine)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file, engine))
        return;
    // The data module is opened once, outside the loop, so only the look-ups are timed.
    TDM dm;
    if (engine == 1)
        dm.VTNDatabase.UseEngine(TSiteEngine::PostgreSQL);
    dm.OpenSite(FromQ(file));
    // Orders the link table by FileID, so FindKey lands on a file's first link and Next walks only
    // that file's links.
    dm.TblFilesAut.SetIndexName("ByFileID");
    long pid = 0;
    // The backend pid of the data module's own connection, for TServerCpu.
    if (engine == 1) {
        QSqlQuery q(dm.VTNDatabase.Database());
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            pid = q.value(0).toLongLong();
    }
    // Seed 3, the same as the peers, so both sides look up the same keys in the same order.
    std::mt19937 random(3);
    std::int64_t rows = 0;
    {
        TServerCpu server(state, pid);
        for (auto _ : state) {
            TUserAction action;
            switch (lookup) {
            case TLookup::FileByKey:
                // Keys run from 1 to files, which all exist, so each look-up should find exactly
                // one row.
                rows += dm.TblFiles.FindKey(std::int64_t(1 + random() % files)) ? 1 : 0;
                break;
            case TLookup::AuthorsOfFile: {
                const std::int64_t id = 1 + random() % files;
                // Counts links until the FileID changes or the table ends; with one link per file
                // each look-up adds 1.
                for (dm.TblFilesAut.FindKey(id);
                     !dm.TblFilesAut.Eof() && dm.TblFilesAut.AsInteger("FileID") == id;
                     dm.TblFilesAut.Next())
                    ++rows;
                break;
            }
            case TLookup::NearestAuthor:
                rows += dm.TblAuthors.FindNearest(FromQ(nearestPrefix(random))) ? 1 : 0;
                break;
            }
        }
    }
    // Nearest searches are left out of the check, since a prefix sorting after every name finds
    // none.
    if (lookup != TLookup::NearestAuthor && rows != std::int64_t(state.iterations()))
        state.SkipWithError("a look-up found no row");
}

// The SQL of a peer's look-up: the row's identity, then every column.
std::string peerSql(TLookup lookup, bool server)
{
    switch (lookup) {
    case TLookup::FileByKey:
        return server ? "SELECT * FROM FILES WHERE FileID = $1"
                      : "SELECT rowid, * FROM FILES WHERE FileID = ?";
    case TLookup::AuthorsOfFile:
        return server ? "SELECT * FROM FILESAUT WHERE FileID = $1 ORDER BY FileID, AuthorID"
                      : "SELECT rowid, * FROM FILESAUT WHERE FileID = ? ORDER BY rowid";
    case TLookup::NearestAuthor:
        break;
    }
    // Case-insensitive on both engines, lower() on the server and NOCASE in SQLite, with AuthorID
    // or rowid breaking ties so both return the same first row.
    return server ? "SELECT * FROM AUTHORS WHERE lower(AuthorName) >= lower($1) "
                    "ORDER BY lower(AuthorName), AuthorID LIMIT 1"
                  : "SELECT rowid, * FROM AUTHORS WHERE AuthorName COLLATE NOCASE >= ? "
                    "ORDER BY AuthorName COLLATE NOCASE, rowid LIMIT 1";
}

// A row's values as a program in C keeps them: numbers as numbers, texts in buffers kept.
struct TPeerRow
{
    std::vector<std::int64_t> Numbers;
    std::vector<std::string> Texts;
    void size(int n)
    {
        Numbers.resize(std::size_t(n));
        Texts.resize(std::size_t(n));
    }
};

void sqliteOrDie(int rc, sqlite3* db)
{
    // SQLITE_DONE and SQLITE_ROW are the normal results of a step, not errors.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("%s", sqlite3_errmsg(db));
}

void lookupSqlite(benchmark::State& state, TLookup lookup)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file, 0))
        return;
    sqlite3* db = nullptr;
    sqliteOrDie(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                db);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* look = nullptr;
    sqliteOrDie(sqlite3_prepare_v3(db, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr),
                db);
    sqliteOrDie(sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr),
                db);
    sqliteOrDie(sqlite3_prepare_v3(db, peerSql(lookup, false).c_str(), -1,
                                   SQLITE_PREPARE_PERSISTENT, &look, nullptr),
                db);
    std::mt19937 random(3);
    std::int64_t rows = 0;
    TPeerRow row;
    // Sized once from the prepared statement, as its column count never changes.
    row.size(sqlite3_column_count(look));
    for (auto _ : state) {
        // Each look-up runs in its own BEGIN and COMMIT; every statement is reset after its step
        // so that it can be stepped again.
        sqliteOrDie(sqlite3_step(begin), db);
        sqlite3_reset(begin);
        if (lookup == TLookup::NearestAuthor) {
            const QByteArray prefix = nearestPrefix(random).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the prefix, whose bytes are freed at the end of
            // this branch.
            sqlite3_bind_text(look, 1, prefix.constData(), int(prefix.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(look, 1, std::int64_t(1 + random() % files));
        }
        int rc;
        while ((rc = sqlite3_step(look)) == SQLITE_ROW) {
            for (int i = 0; i < int(row.Texts.size()); ++i) {
                // Integers go to Numbers; any other type, NULL included, is read as text, a NULL
                // becoming an empty string.
                if (sqlite3_column_type(look, i) == SQLITE_INTEGER) {
                    row.Numbers[std::size_t(i)] = sqlite3_column_int64(look, i);
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(look, i));
                    row.Texts[std::size_t(i)].assign(text ? text : "",
                                                     std::size_t(sqlite3_column_bytes(look, i)));
                }
            }
            ++rows;
        }
        // After the rows the step must end in SQLITE_DONE; anything else aborts.
        sqliteOrDie(rc, db);
        // Reset before the commit, so the read is finished and the next iteration can bind a new
        // key.
        sqlite3_reset(look);
        sqliteOrDie(sqlite3_step(commit), db);
        sqlite3_reset(commit);
        benchmark::DoNotOptimize(row);
    }
    if (lookup != TLookup::NearestAuthor && rows != std::int64_t(state.iterations()))
        state.SkipWithError("a look-up found no row");
    sqlite3_finalize(look);
    sqlite3_finalize(commit);
    sqlite3_finalize(begin);
    sqlite3_close(db);
}

void lookupLibpq(benchmark::State& state, TLookup lookup)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file, 1))
        return;
    // The address names the database; the password comes from PGPASSWORD or ~/.pgpass.
    PGconn* conn = PQconnectdb(file.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("%s", PQerrorMessage(conn));
    // One parameter with its type left to the server to infer; prepared once per benchmark.
    PGresult* prepared = PQprepare(conn, "look", peerSql(lookup, true).c_str(), 1, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        qFatal("%s", PQerrorMessage(conn));
    PQclear(prepared);
    long pid = PQbackendPID(conn);
    std::mt19937 random(3);
    std::int64_t rows = 0;
    TPeerRow row;
    std::string value;
    {
        TServerCpu server(state, pid);
        for (auto _ : state) {
            if (lookup == TLookup::NearestAuthor)
                value = nearestPrefix(random).toStdString();
            else
                value = std::to_string(1 + random() % files);
            const char* values[] = {value.c_str()};
            // Parameters and results both in text form, so numbers are parsed with atoll below.
            PGresult* result = PQexecPrepared(conn, "look", 1, values, nullptr, nullptr, 0);
            if (PQresultStatus(result) != PGRES_TUPLES_OK)
                qFatal("%s", PQerrorMessage(conn));
            const int n = PQnfields(result);
            row.size(n);
            for (int r = 0; r < PQntuples(result); ++r) {
                for (int i = 0; i < n; ++i) {
                    if (PQftype(result, i) == 20 || PQftype(result, i) == 23) // int8, int4
                        row.Numbers[std::size_t(i)] = std::atoll(PQgetvalue(result, r, i));
                    else
                        row.Texts[std::size_t(i)].assign(PQgetvalue(result, r, i),
                                                         std::size_t(PQgetlength(result, r, i)));
                }
                ++rows;
            }
            PQclear(result);
            benchmark::DoNotOptimize(row);
        }
    }
    if (lookup != TLookup::NearestAuthor && rows != std::int64_t(state.iterations()))
        state.SkipWithError("a look-up found no row");
    PQfinish(conn);
}

// Walks the whole files table on each iteration; SetItemsProcessed turns the total into rows per
// second.
void BM_WalkFiles(benchmark::State& state)
{
    QString file;
    if (!site(state, file))
        return;
    TDM dm;
    dm.OpenSite(FromQ(file));
    std::int64_t rows = 0;
    for (auto _ : state) {
        for (dm.TblFiles.First(); !dm.TblFiles.Eof(); dm.TblFiles.Next())
            ++rows;
    }
    state.SetItemsProcessed(rows);
}
} // namespace

// Files, engine (0 SQLite, 1 PostgreSQL): the server beside the file at 100,000 files.
#define SITES Args({10000, 0})->Args({100000, 0})->Args({100000, 1})
// The SITES arguments give each benchmark three runs: 10,000 and 100,000 files on SQLite, and
// 100,000 on the server.
BENCHMARK(BM_OpenDataModule)->SITES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkFiles)->SITES->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Rows "look-up:side/files", a row of its own on the server.
    const std::pair<const char*, TLookup> lookups[] = {{"file_by_key", TLookup::FileByKey},
                                                       {"authors_of_file", TLookup::AuthorsOfFile},
                                                       {"nearest_author", TLookup::NearestAuthor}};
    // Registered at run time: three look-ups on two engines, each with the data module's side and
    // a peer, twelve benchmarks named like "file_by_key_pg:libpq".
    for (const auto& [name, lookup] : lookups) {
        for (int engine : {0, 1}) {
            const std::string row = std::string(name) + (engine == 1 ? "_pg" : "");
            auto* ours = benchmark::RegisterBenchmark(
                (row + ":ours").c_str(),
                [lookup, engine](benchmark::State& s) { lookupOurs(s, lookup, engine); });
            auto* peer = engine == 1 ? benchmark::RegisterBenchmark((row + ":libpq").c_str(),
                                                                    [lookup](benchmark::State& s) {
                                                                        lookupLibpq(s, lookup);
                                                                    })
                                     : benchmark::RegisterBenchmark((row + ":sqlite3").c_str(),
                                                                    [lookup](benchmark::State& s) {
                                                                        lookupSqlite(s, lookup);
                                                                    });
            for (auto* b : {ours, peer}) {
                // SQLite runs at both sizes, the server only at 100,000 files; the size becomes
                // range(0).
                if (engine == 0)
                    b->Arg(10000);
                b->Arg(100000)->Unit(benchmark::kMicrosecond);
            }
        }
    }
    // Called after registration, so command-line filters also see the look-up benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
