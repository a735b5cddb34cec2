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

// The site of the benchmark's files on an engine, or none when the engine is not at hand.
bool site(benchmark::State& state, QString& target, int engine)
{
    if (engine == 1 && serverAddress().isEmpty()) {
        state.SkipWithError("WYR_BENCH_PG names no PostgreSQL server");
        return false;
    }
    target = siteFile(int(state.range(0)), engine);
    return true;
}

bool site(benchmark::State& state, QString& target)
{
    return site(state, target, int(state.range(1)));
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

// The side-by-side look-ups: "ours" goes through the data module's tables, each look-up one user
// action as the program runs it; the peer runs the same look-up with a statement prepared once,
// inside one read transaction held for the whole run, on a connection of its own.
enum class TLookup { FileByKey, AuthorsOfFile, NearestAuthor };

QString nearestPrefix(std::mt19937& random)
{
    return Syllables[int(random() % Syllables.size())] +
           Syllables[int(random() % Syllables.size())];
}

void lookupOurs(benchmark::State& state, TLookup lookup, int engine)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file, engine))
        return;
    TDM dm;
    if (engine == 1)
        dm.VTNDatabase.UseEngine(TSiteEngine::PostgreSQL);
    dm.OpenSite(FromQ(file));
    dm.TblFilesAut.SetIndexName("ByFileID");
    std::mt19937 random(3);
    std::int64_t rows = 0;
    for (auto _ : state) {
        TUserAction action;
        switch (lookup) {
        case TLookup::FileByKey:
            rows += dm.TblFiles.FindKey(std::int64_t(1 + random() % files)) ? 1 : 0;
            break;
        case TLookup::AuthorsOfFile: {
            const std::int64_t id = 1 + random() % files;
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
    if (lookup != TLookup::NearestAuthor && rows != std::int64_t(state.iterations()))
        state.SkipWithError("a look-up found no row");
}

void lookupPeer(benchmark::State& state, TLookup lookup, int engine)
{
    const int files = int(state.range(0));
    QString file;
    if (!site(state, file, engine))
        return;
    const bool server = engine == 1;
    // What the tables read: the row's identity, then every column.
    const QString ident = server ? QString() : QStringLiteral("rowid, ");
    QString sql;
    switch (lookup) {
    case TLookup::FileByKey:
        sql = QStringLiteral("SELECT %1* FROM FILES WHERE FileID = ?").arg(ident);
        break;
    case TLookup::AuthorsOfFile:
        sql =
            QStringLiteral("SELECT %1* FROM FILESAUT WHERE FileID = ? ORDER BY %2")
                .arg(ident, server ? QStringLiteral("FileID, AuthorID") : QStringLiteral("rowid"));
        break;
    case TLookup::NearestAuthor:
        sql = server ? QStringLiteral("SELECT * FROM AUTHORS WHERE lower(AuthorName) >= lower(?) "
                                      "ORDER BY lower(AuthorName), AuthorID LIMIT 1")
                     : QStringLiteral("SELECT rowid, * FROM AUTHORS WHERE AuthorName COLLATE "
                                      "NOCASE >= ? ORDER BY AuthorName COLLATE NOCASE, rowid "
                                      "LIMIT 1");
        break;
    }
    {
        QSqlDatabase db = OpenSiteTarget(file, QStringLiteral("peer"), false);
        if (!db.transaction())
            qFatal("%s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
        std::mt19937 random(3);
        std::int64_t rows = 0;
        QVector<QVariant> values;
        for (auto _ : state) {
            if (lookup == TLookup::NearestAuthor)
                q.bindValue(0, nearestPrefix(random));
            else
                q.bindValue(0, qlonglong(1 + random() % files));
            execOrDie(q);
            while (q.next()) {
                const int n = q.record().count();
                values.resize(n);
                for (int i = 0; i < n; ++i)
                    values[i] = q.value(i);
                ++rows;
            }
            benchmark::DoNotOptimize(values);
        }
        if (lookup != TLookup::NearestAuthor && rows != std::int64_t(state.iterations()))
            state.SkipWithError("a look-up found no row");
        q = QSqlQuery();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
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
BENCHMARK(BM_WalkFiles)->SITES->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Rows "look-up:side/files", a row of its own on the server.
    const std::pair<const char*, TLookup> lookups[] = {{"file_by_key", TLookup::FileByKey},
                                                       {"authors_of_file", TLookup::AuthorsOfFile},
                                                       {"nearest_author", TLookup::NearestAuthor}};
    for (const auto& [name, lookup] : lookups) {
        for (int engine : {0, 1}) {
            const std::string row = std::string(name) + (engine == 1 ? "_pg" : "");
            auto* ours = benchmark::RegisterBenchmark(
                (row + ":ours").c_str(),
                [lookup, engine](benchmark::State& s) { lookupOurs(s, lookup, engine); });
            auto* peer = benchmark::RegisterBenchmark(
                (row + ":peer").c_str(),
                [lookup, engine](benchmark::State& s) { lookupPeer(s, lookup, engine); });
            for (auto* b : {ours, peer}) {
                if (engine == 0)
                    b->Arg(10000);
                b->Arg(100000)->Unit(benchmark::kMicrosecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
