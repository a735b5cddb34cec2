// The import of a site kept in Paradox tables of 100,000 and 1,000,000 files (with 20,000 authors
// and a link row per file), beside its peers: pxlib's own read of the same tables, and writing the
// same file and link rows, already in memory, into a new site database (what the database alone
// costs of the import). Each import also gives its peak memory: the largest resident size of the
// importing process (peak_MB) and of the reader program (reader_peak_MB), in separate runs per
// size (the peak is the run's whole).
//
// The 1,000,000-file site is generated only when its rows are asked for, and the generated tables
// are kept between runs in $WYR_BENCH_CACHE (by default bench-cache beside this program): it
// takes a few minutes to write. The server rows ("_pg") run when WYR_BENCH_PG names a PostgreSQL
// server without a database (postgresql://user@host:port/, the password in PGPASSWORD), as in
// bench_sitedb.
#include "AppFiles.h"
#include "ParadoxFixture.h"
#include "ParadoxImport.h"
#include "ParadoxParts.h"
#include "Paths.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {
constexpr int AuthorCount = 20000;

TPxCell num(long n)
{
    return TPxCell{n};
}
TPxCell txt(std::string s)
{
    return TPxCell{std::move(s)};
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString cacheFolder()
{
    const QByteArray set = qgetenv("WYR_BENCH_CACHE");
    return set.isEmpty() ? PathToQ(ApplicationDir()) + QStringLiteral("bench-cache")
                         : QFile::decodeName(set);
}

const char* const Compilers[] = {"d10", "d20", "d30", "c10", "d40", "c30", "j10"};

// The generated site of that many files, written once and kept: a folder counts as made once its
// stamp file is written, after every table.
QString siteFolder(long files)
{
    const QString folder = cacheFolder() + QStringLiteral("/paradox-%1").arg(files);
    const QString stamp = folder + QStringLiteral("/made");
    if (QFile::exists(stamp))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    auto write = [&](const char* name, const TPxTable& t) {
        if (!WriteParadoxTable(folder, QString::fromLatin1(name), t))
            qFatal("cannot write %s", name);
    };
    auto writeRows = [&](const char* name, const std::vector<TPxField>& fields, long count,
                         const std::function<void(long, TPxRecord&)>& fill) {
        if (!WriteParadoxRows(folder, QString::fromLatin1(name), fields, count, fill))
            qFatal("cannot write %s", name);
    };
    TPxTable comp{{{"CompilerID", pxfAlpha, 5}, {"Compilername", pxfAlpha, 30}}, {}};
    for (const char* c : Compilers)
        comp.Records.push_back({txt(c), txt(std::string("Compiler ") + c)});
    write("VTNCOMP.DB", comp);
    write("FILESGRP.DB",
          {{{"FileGrpID", pxfLong, 4}, {"FileGrpName", pxfAlpha, 40}, {"VTNDir", pxfAlpha, 40}},
           {{num(1), txt("Component/Code"), txt("")}, {num(2), txt("Tools"), txt("tools")}}});
    write("FILESCAT.DB",
          {{{"FileCatID", pxfLong, 4}, {"FileCatName", pxfAlpha, 40}, {"FileGrpID", pxfLong, 4}},
           {{num(1), txt("Buttons"), num(1)}, {num(2), txt("Editors"), num(2)}}});
    write("FILESPLT.DB",
          {{{"PlatformID", pxfLong, 4}, {"PlatformName", pxfAlpha, 30}}, {{num(1), txt("Linux")}}});
    write("SITESCAT.DB", {{{"SiteCatID", pxfLong, 4}, {"Description", pxfAlpha, 40}},
                          {{num(1), txt("Freelance")}}});
    writeRows("AUTHORS.DB",
              {{"AuthorID", pxfLong, 4},
               {"AuthorName", pxfAlpha, 40},
               {"Email", pxfAlpha, 60},
               {"SiteCatID", pxfLong, 4},
               {"Property", pxfMemoBLOb, 20}},
              AuthorCount, [](long i, TPxRecord& r) {
                  r = {num(i + 1), txt("Author " + std::to_string(i)),
                       txt("a" + std::to_string(i) + "@example.org"), num(1),
                       txt("Writes components.\r\nAnswers mail.")};
              });
    std::vector<TPxField> fileFields{
        {"FileID", pxfLong, 4},           {"FileName", pxfAlpha, 60},
        {"VTNDir", pxfAlpha, 20},         {"FileGrpID", pxfLong, 4},
        {"FileCatID", pxfLong, 4},        {"PlatformID", pxfLong, 4},
        {"Free", pxfLogical, 1},          {"WithSource", pxfLogical, 1},
        {"Description", pxfMemoBLOb, 20}, {"Condition", pxfAlpha, 40},
        {"FileVersion", pxfAlpha, 10}};
    std::vector<std::string> names;
    for (const char* c : Compilers) {
        names.push_back(c);
        names.push_back(std::string(c) + "a");
    }
    for (std::size_t c = 0; c < names.size(); c += 2) {
        fileFields.push_back({names[c].c_str(), pxfLogical, 1});
        fileFields.push_back({names[c + 1].c_str(), pxfAlpha, 20});
    }
    writeRows("FILES.DB", fileFields, files, [](long i, TPxRecord& r) {
        r = {num(i + 1),
             txt("file" + std::to_string(i) + ".zip"),
             txt("d10free"),
             num(1 + i % 2),
             num(1 + i % 2),
             i % 3 ? num(1) : TPxCell{},
             TPxCell{i % 2 == 0},
             TPxCell{i % 3 == 0},
             txt("File " + std::to_string(i) + ": a component.\r\nWith demo."),
             txt("Freeware"),
             txt("1." + std::to_string(i % 10))};
        for (int c = 0; c < 7; ++c) {
            r.emplace_back(std::in_place_type<bool>, (i + c) % 2 == 0);
            r.emplace_back(std::in_place_type<std::string>,
                           c == 2 && i > 0 ? std::to_string(i) : std::string());
        }
    });
    writeRows("FILESAUT.DB", {{"FileID", pxfLong, 4}, {"AuthorID", pxfLong, 4}}, files,
              [](long i, TPxRecord& r) {
                  r = {num(i + 1), num(1 + i % AuthorCount)};
              });
    QFile made(stamp);
    if (!made.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(stamp));
    return folder;
}

long rowsPerSite(long files)
{
    return files * 2 + AuthorCount + 7 + 2 + 2 + 1 + 1;
}

QString serverAddress()
{
    return QString::fromLocal8Bit(qgetenv("WYR_BENCH_PG"));
}

void runOn(const QString& target, const QString& sql)
{
    {
        QSqlDatabase db = OpenSiteTarget(target, QStringLiteral("admin"), false);
        RunSqlScript(db, sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

// A new, empty target for a run: a file name in the work folder, or a new database on the server.
QString newTarget(int engine, const char* what, int run)
{
    if (engine == 0)
        return workDir().filePath(QStringLiteral("%1%2.db").arg(QLatin1String(what)).arg(run));
    const QString name = QStringLiteral("wyrbench_%1").arg(QLatin1String(what));
    runOn(serverAddress() + QStringLiteral("postgres"),
          QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE DATABASE %1").arg(name));
    return serverAddress() + name;
}

void dropTarget(int engine, const QString& target)
{
    if (engine == 0)
        QFile::remove(target);
}

bool engineReady(benchmark::State& state, int engine)
{
    if (engine == 1 && serverAddress().isEmpty()) {
        state.SkipWithError("WYR_BENCH_PG names no PostgreSQL server");
        return false;
    }
    return true;
}

// CPU seconds of this process and of its children that ended (the reader program), user and
// system.
double cpuSeconds()
{
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

// The CPU time of an iteration, the reader's included (cpu_ms), with the rows per CPU second.
void cpuCounters(benchmark::State& state, double start, long rows)
{
    const double used =
        (cpuSeconds() - start) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms"] = used * 1000.0;
    state.counters["rows_per_cpu_s"] = used > 0 ? double(rows) / used : 0.0;
}

void peakCounters(benchmark::State& state)
{
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["peak_MB"] = double(self.ru_maxrss) / 1024.0;
    state.counters["reader_peak_MB"] = double(children.ru_maxrss) / 1024.0;
}

// The whole import: the reader program, the checks and the database.
void ImportParadoxSite(benchmark::State& state, int engine)
{
    if (!engineReady(state, engine))
        return;
    const long files = state.range(0);
    const QString folder = siteFolder(files);
    int run = 0;
    const double start = cpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = newTarget(engine, "import", ++run);
        state.ResumeTiming();
        const TParadoxImportReport report = ImportParadoxSite(folder, target);
        if (!report.Complete())
            state.SkipWithError("records refused");
        state.PauseTiming();
        dropTarget(engine, target);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rowsPerSite(files)),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    cpuCounters(state, start, rowsPerSite(files));
    peakCounters(state);
}
BENCHMARK_CAPTURE(ImportParadoxSite, sqlite, 0)
    ->Name("import:ours")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ImportParadoxSite, pg, 1)
    ->Name("import_pg:ours")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// pxlib's own read of every table: each record retrieved and its values freed, nothing kept.
void PxlibRead(benchmark::State& state)
{
    const long files = state.range(0);
    const QString folder = siteFolder(files);
    // Opening a memo file goes through the import's guard against pxlib's fault there.
    const double start = cpuSeconds();
    for (auto _ : state) {
        for (const QString& name : ParadoxSiteTables()) {
            pxdoc_t* px = PX_new();
            const QString base =
                folder + QLatin1Char('/') + name.left(name.indexOf(QLatin1Char('.')));
            if (PX_open_file(px, QFile::encodeName(folder + QLatin1Char('/') + name).constData()) <
                0)
                qFatal("cannot open %s", qPrintable(name));
            if (QFile::exists(base + QStringLiteral(".MB")))
                ParadoxDetail::SetBlobFileGuarded(
                    px, QFile::encodeName(base + QStringLiteral(".MB")).constData());
            const int fields = px->px_head->px_numfields;
            const int count = px->px_head->px_numrecords;
            for (int r = 0; r < count; ++r) {
                pxval_t** values = PX_retrieve_record(px, r);
                if (!values)
                    qFatal("cannot read %s", qPrintable(name));
                for (int f = 0; f < fields; ++f) {
                    pxval_t* v = values[f];
                    const int t = v->type;
                    if (!v->isnull &&
                        (t == pxfAlpha || t == pxfMemoBLOb || t == pxfBLOb || t == pxfFmtMemoBLOb ||
                         t == pxfOLE || t == pxfGraphic || t == pxfBytes || t == pxfBCD))
                        px->free(px, v->value.str.val);
                    px->free(px, v);
                }
                px->free(px, values);
            }
            PX_close(px);
            PX_delete(px);
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(rowsPerSite(files)),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    cpuCounters(state, start, rowsPerSite(files));
}
BENCHMARK(PxlibRead)
    ->Name("import:pxlib_read")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same file and link rows, already in memory, written by prepared statements into a new site
// database in one transaction, a row per statement: the database's share of the import.
void InsertRowsOnly(benchmark::State& state, int engine)
{
    if (!engineReady(state, engine))
        return;
    const long files = state.range(0);
    int run = 0;
    const double start = cpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = newTarget(engine, "insert", ++run);
        state.ResumeTiming();
        {
            QSqlDatabase db = OpenSiteTarget(target, QStringLiteral("insert"), engine == 0);
            if (engine == 0)
                QSqlQuery(QStringLiteral("PRAGMA synchronous = OFF"), db);
            QSqlQuery(QStringLiteral("BEGIN"), db);
            CreateSiteSchema(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, "
                "Free, WithSource, Description, Condition, FileVersion, d10, d10a, d20, d20a, d30, "
                "d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (long i = 0; i < files; ++i) {
                int k = 0;
                q.bindValue(k++, qint64(i + 1));
                q.bindValue(k++, QStringLiteral("file%1.zip").arg(i));
                q.bindValue(k++, QStringLiteral("d10free"));
                q.bindValue(k++, qint64(1 + i % 2));
                q.bindValue(k++, qint64(1 + i % 2));
                q.bindValue(k++, i % 3 ? QVariant(qint64(1)) : QVariant());
                // Yes/no as the schema keeps it on both engines: a small whole number.
                q.bindValue(k++, qint64(i % 2 == 0));
                q.bindValue(k++, qint64(i % 3 == 0));
                q.bindValue(k++, QStringLiteral("File %1: a component.\r\nWith demo.").arg(i));
                q.bindValue(k++, QStringLiteral("Freeware"));
                q.bindValue(k++, QStringLiteral("1.%1").arg(i % 10));
                for (int c = 0; c < 7; ++c) {
                    q.bindValue(k++, qint64((i + c) % 2 == 0));
                    q.bindValue(k++, c == 2 && i > 0 ? QString::number(i) : QStringLiteral(""));
                }
                if (!q.exec())
                    qFatal("%s", qPrintable(q.lastError().text()));
            }
            QSqlQuery links(db);
            links.prepare(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"));
            for (long i = 0; i < files; ++i) {
                links.bindValue(0, qint64(i + 1));
                links.bindValue(1, qint64(1 + i % AuthorCount));
                if (!links.exec())
                    qFatal("%s", qPrintable(links.lastError().text()));
            }
            QSqlQuery(QStringLiteral("COMMIT"), db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("insert"));
        state.PauseTiming();
        dropTarget(engine, target);
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(files) * 2, benchmark::Counter::kIsIterationInvariantRate);
    cpuCounters(state, start, files * 2);
}
BENCHMARK_CAPTURE(InsertRowsOnly, sqlite, 0)
    ->Name("import:insert_only")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(InsertRowsOnly, pg, 1)
    ->Name("import_pg:insert_only")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
