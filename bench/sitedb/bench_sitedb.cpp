// The data module's opening and the indexed lookups on generated sites: 20,000 authors and
// 10,000 or 100,000 files (the benchmark's first argument), in an SQLite file (second argument 0)
// or on a PostgreSQL server (1). The server runs are made when WYR_BENCH_PG holds a server's
// address without a database (postgresql://user@host:port/, the password in PGPASSWORD or
// ~/.pgpass), for example the test server of scripts/pg-test-server.sh; otherwise they are
// skipped.
#include "Codec.h"
#include "DataModule.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <random>

namespace {
constexpr int AuthorCount = 20000;

const QStringList Syllables{
    QStringLiteral("an"),  QStringLiteral("ber"), QStringLiteral("cor"), QStringLiteral("dal"),
    QStringLiteral("en"),  QStringLiteral("fis"), QStringLiteral("gor"), QStringLiteral("hal"),
    QStringLiteral("ist"), QStringLiteral("jon"), QStringLiteral("kel"), QStringLiteral("lum"),
    QStringLiteral("mor"), QStringLiteral("nov"), QStringLiteral("ost"), QStringLiteral("per")};

QString authorName(std::mt19937& random)
{
    QString name;
    for (int i = 0; i < 3; ++i)
        name += Syllables[int(random() % Syllables.size())];
    name[0] = name[0].toUpper();
    return name + QLatin1Char(' ') + Syllables[int(random() % Syllables.size())];
}

void execOrDie(QSqlQuery& q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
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

// The generated site for a number of files on an engine, made once per run.
QString siteFile(int files, int engine = 0)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, QString> made;
    if (auto it = made.find({files, engine}); it != made.end())
        return it->second;
    QString file = dir.filePath(QStringLiteral("site%1.db").arg(files));
    if (engine == 1) {
        const QString name = QStringLiteral("wyrbench_%1").arg(files);
        runOn(serverAddress() + QStringLiteral("postgres"),
              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE DATABASE %1")
                  .arg(name));
        file = serverAddress() + name;
    }
    MakeSiteDatabase(file, {QStringLiteral(WYR_SITE_SCHEMA)});
    {
        QSqlDatabase db = OpenSiteTarget(file, QStringLiteral("gen"), false);
        RunSqlScript(db, QStringLiteral("PRAGMA synchronous = OFF; BEGIN"));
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
            q.addBindValue(1 + i % 6);
            q.addBindValue(1 + i % 17);
            q.addBindValue(
                QStringLiteral("A file of the generated site, number %1.\r\nSecond line.").arg(i));
            q.addBindValue(i % 2);
            q.addBindValue(i % 3 == 0 ? 1 : 0);
            q.addBindValue(i % 3 == 0 ? QStringLiteral("") : QString::number(1 + (i * 7) % files));
            execOrDie(q);
        }
        q.prepare(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"));
        for (int i = 1; i <= files; ++i) {
            q.addBindValue(i);
            q.addBindValue(1 + int(random() % AuthorCount));
            execOrDie(q);
        }
        RunSqlScript(db, QStringLiteral("COMMIT"));
        FinishSiteData(db);
        if (engine == 1)
            RunSqlScript(db, QStringLiteral("ANALYZE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    made[{files, engine}] = file;
    return file;
}

// The site of the benchmark's arguments, or none when its engine is not at hand.
bool site(benchmark::State& state, QString& target)
{
    if (state.range(1) == 1 && serverAddress().isEmpty()) {
        state.SkipWithError("WYR_BENCH_PG names no PostgreSQL server");
        return false;
    }
    target = siteFile(int(state.range(0)), int(state.range(1)));
    return true;
}

void BM_OpenDataModule(benchmark::State& state)
{
    QString file;
    if (!site(state, file))
        return;
    for (auto _ : state) {
        TDM dm;
        if (state.range(1) == 1)
            dm.VTNDatabase.UseEngine(TSiteEngine::PostgreSQL);
        dm.OpenSite(FromQ(file));
        benchmark::DoNotOptimize(dm.TblFilesAut.Active());
        state.PauseTiming();
        dm.DMDestroy();
        state.ResumeTiming();
    }
}

void BM_FindFileByKey(benchmark::State& state)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file))
        return;
    TDM dm;
    dm.OpenSite(FromQ(file));
    std::mt19937 random(3);
    std::int64_t found = 0;
    for (auto _ : state)
        found += dm.TblFiles.FindKey(std::int64_t(1 + random() % files)) ? 1 : 0;
    if (found != std::int64_t(state.iterations()))
        state.SkipWithError("a key was not found");
}

void BM_FindAuthorsOfFile(benchmark::State& state)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file))
        return;
    TDM dm;
    dm.OpenSite(FromQ(file));
    dm.TblFilesAut.SetIndexName("ByFileID");
    std::mt19937 random(5);
    for (auto _ : state) {
        const std::int64_t id = 1 + random() % files;
        int n = 0;
        for (dm.TblFilesAut.FindKey(id);
             !dm.TblFilesAut.Eof() && dm.TblFilesAut.AsInteger("FileID") == id;
             dm.TblFilesAut.Next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_FindNearestAuthor(benchmark::State& state)
{
    QString file;
    if (!site(state, file))
        return;
    TDM dm;
    dm.OpenSite(FromQ(file));
    std::mt19937 random(9);
    for (auto _ : state) {
        const QString prefix = Syllables[int(random() % Syllables.size())] +
                               Syllables[int(random() % Syllables.size())];
        benchmark::DoNotOptimize(dm.TblAuthors.FindNearest(FromQ(prefix)));
    }
}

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
BENCHMARK(BM_OpenDataModule)->SITES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFileByKey)->SITES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAuthorsOfFile)->SITES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNearestAuthor)->SITES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkFiles)->SITES->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
