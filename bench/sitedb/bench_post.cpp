// Posting 10,000 generated .wyr descriptions into a generated site of 100,000 files, as
// `wyrtool post *.wyr` does (one transaction per file: the site opened, its reference lists read,
// then each file read, checked and written), side by side with inserting the same rows with
// plain prepared statements in the same transactions (the floor). Each repetition starts from a
// fresh copy of the site, which is not timed. On an SQLite file (argument 0) in /dev/shm when
// there is one, so that the disc's syncs do not drown the work; and on a PostgreSQL server (1)
// when WYR_BENCH_PG holds a server's address without a database (postgresql://user@host:port/,
// the password in PGPASSWORD or ~/.pgpass), for example the test server of
// scripts/pg-test-server.sh.
#include "Codec.h"
#include "InfoClass.h"
#include "Paths.h"
#include "SitePost.h"
#include "SqlScript.h"
#include "VTNDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {
// WYR_BENCH_POST_DIVIDE=N makes the site and the batch N times smaller, for a run under callgrind.
int divisor()
{
    static const int d = std::max(1, qEnvironmentVariableIntValue("WYR_BENCH_POST_DIVIDE"));
    return d;
}
const int SiteFiles = 100000 / divisor();
const int SiteAuthors = 30000 / divisor();
const int Posts = 10000 / divisor();

const char* const Groups[] = {"Component/Code", "Tools", "Applications",
                              "Documents",      "Demos", "Database Utilities"};
const char* const Dirs[] = {"", "tools", "apps", "docs", "demos", "dbutil"};
const int FirstCategory[] = {1, 8, 11, 13, 15, 16};
const int Categories[] = {7, 3, 2, 2, 1, 2};
const char* const CategoryNames[] = {
    "Buttons",   "Grids",    "Dialogs",    "Database-aware", "Internet",  "Graphics",
    "System",    "Editors",  "Installers", "Debuggers",      "Games",     "Utilities",
    "Tutorials", "Articles", "Samples",    "BDE Tools",      "Converters"};

void execOrDie(QSqlQuery& q)
{
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

QString serverAddress()
{
    return QString::fromLocal8Bit(qgetenv("WYR_BENCH_PG"));
}

QString workFolder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/wyrbench-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/wyrbench-XXXXXX"));
    return dir.path();
}

void runOn(const QString& target, const QString& sql)
{
    {
        QSqlDatabase db = OpenSiteTarget(target, QStringLiteral("admin"), false);
        RunSqlScript(db, sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

// One description of the batch, and the rows it becomes.
struct TDescription
{
    QString File;  // the .wyr file
    int Group = 0; // index into Groups
    int Category = 0;
    QString FileName;
    QString Description;
    QString Version;
    int Known = 0;        // AuthorID of a known author (by name in the file)
    QString NewAuthor;    // an author the site does not know yet, or empty
    int OtherVersion = 0; // FileID the d10 compiler's other version names, for Component/Code
};

std::vector<TDescription>& descriptions()
{
    static std::vector<TDescription> list;
    return list;
}

QString authorName(int id)
{
    return QStringLiteral("Author %1 Gen").arg(id);
}

// The base site: the schema, the sample's reference tables, 100,000 files with their authors,
// and the unique index on FileName that the first post makes.
void fillSite(const QString& target)
{
    MakeSiteDatabase(target, {QStringLiteral(WYR_SITE_SCHEMA)});
    QSqlDatabase db = OpenSiteTarget(target, QStringLiteral("gen"), false);
    {
        QFile sample(QStringLiteral(WYR_SITE_SAMPLE));
        if (!sample.open(QIODevice::ReadOnly))
            qFatal("no sample");
        // Only the reference tables of the sample: its files would be one more hundred rows.
        QStringList keep;
        for (const QString& s : SplitSqlScript(QString::fromUtf8(sample.readAll())))
            if (s.contains(QLatin1String("INTO VTNCOMP")) ||
                s.contains(QLatin1String("INTO FILESGRP")) ||
                s.contains(QLatin1String("INTO FILESCAT")) ||
                s.contains(QLatin1String("INTO FILESPLT")) ||
                s.contains(QLatin1String("INTO SITESCAT")))
                keep << s;
        RunSqlScript(db, keep.join(QStringLiteral(";\n")));
    }
    const bool server = db.driverName() == QLatin1String("QPSQL");
    RunSqlScript(db, server ? QStringLiteral("BEGIN")
                            : QStringLiteral("PRAGMA synchronous = OFF; BEGIN"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO AUTHORS (AuthorID, AuthorName, Email, SiteCatID) "
                             "VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= SiteAuthors; ++i) {
        q.addBindValue(i);
        q.addBindValue(authorName(i));
        q.addBindValue(QStringLiteral("a%1@example.org").arg(i));
        q.addBindValue(1 + i % 5);
        execOrDie(q);
    }
    q.prepare(QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, "
                             "Description, FileVersion, d30) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= SiteFiles; ++i) {
        const int g = i % 6;
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("file%1.zip").arg(i));
        q.addBindValue(QString::fromLatin1(Dirs[g]));
        q.addBindValue(g + 1);
        q.addBindValue(FirstCategory[g] + i % Categories[g]);
        q.addBindValue(
            QStringLiteral("A file of the generated site, number %1.\r\nSecond line.").arg(i));
        q.addBindValue(QStringLiteral("1.%1").arg(i % 10));
        q.addBindValue(g == 0 ? 1 : 0);
        execOrDie(q);
    }
    q.prepare(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"));
    for (int i = 1; i <= SiteFiles; ++i) {
        q.addBindValue(i);
        q.addBindValue(1 + (i * 7) % SiteAuthors);
        execOrDie(q);
    }
    RunSqlScript(db, QStringLiteral("COMMIT"));
    FinishSiteData(db);
    RunSqlScript(db, QStringLiteral("CREATE UNIQUE INDEX UniqueFileName ON FILES (FileName)"));
    db.close();
}

// The .wyr files of the batch, written by the model as the wizard saves them.
void writeDescriptions(TVTNDatabase& site)
{
    TVTNInfoClass info;
    LoadSiteReference(site, info);
    const QString folder = workFolder() + QStringLiteral("/wyr");
    QDir().mkpath(folder);
    std::mt19937 random(5);
    for (int k = 0; k < Posts; ++k) {
        TDescription d;
        d.Group = k % 6;
        d.Category = FirstCategory[d.Group] + int(random() % unsigned(Categories[d.Group]));
        d.FileName = QStringLiteral("upload%1.zip").arg(k);
        d.Description = QStringLiteral("Upload %1 of the batch.\r\nIts second line.").arg(k);
        d.Version = QStringLiteral("2.%1").arg(k % 10);
        d.Known = 1 + int(random() % SiteAuthors);
        if (k % 4 == 0)
            d.NewAuthor = QStringLiteral("New Author %1").arg(k);
        if (d.Group == 0)
            d.OtherVersion = 6 * (1 + int(random() % (SiteFiles / 6 - 1)));
        d.File = folder + QStringLiteral("/upload%1.wyr").arg(k, 5, 10, QLatin1Char('0'));

        info.Clear();
        info.FileName = FromQ(d.FileName);
        info.Group = Groups[d.Group];
        info.Category = CategoryNames[d.Category - 1];
        info.Description = {FromQ(QStringLiteral("Upload %1 of the batch.").arg(k)),
                            "Its second line."};
        info.Version = FromQ(d.Version);
        info.Note = "Freeware";
        if (d.Group == 0) {
            info.Compilers->FindByID("d30").SetCompatible(true);
            info.Compilers->FindByID("d10").SetOtherVersion(
                FromQ(QStringLiteral("/file%1.zip").arg(d.OtherVersion)));
        }
        TVTNAuthor& known = info.Authors->Items(info.Authors->Add());
        known.Name = FromQ(authorName(d.Known));
        known.UpdateVTN = false;
        if (!d.NewAuthor.isEmpty()) {
            TVTNAuthor& fresh = info.Authors->Items(info.Authors->Add());
            fresh.Name = FromQ(d.NewAuthor);
            fresh.EMail = "new@example.org";
        }
        info.SaveToFile(PathFromQ(d.File));
        descriptions().push_back(d);
    }
}

// The base site of an engine, made once per run; gives the target a repetition copies.
QString baseSite(int engine)
{
    static QString made[2];
    if (!made[engine].isEmpty())
        return made[engine];
    QString target = workFolder() + QStringLiteral("/base.db");
    if (engine == 1) {
        runOn(serverAddress() + QStringLiteral("postgres"),
              QStringLiteral("DROP DATABASE IF EXISTS wyrbench_post_base WITH (FORCE); CREATE "
                             "DATABASE wyrbench_post_base"));
        target = serverAddress() + QStringLiteral("wyrbench_post_base");
    }
    fillSite(target);
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    if (descriptions().empty()) {
        TVTNDatabase site(QStringLiteral("describe"));
        site.Open(target);
        writeDescriptions(site);
        site.Close();
    }
    made[engine] = target;
    return target;
}

// A fresh copy of the base site to post into.
QString freshSite(int engine)
{
    const QString base = baseSite(engine);
    if (engine == 1) {
        runOn(serverAddress() + QStringLiteral("postgres"),
              QStringLiteral("DROP DATABASE IF EXISTS wyrbench_post WITH (FORCE); CREATE "
                             "DATABASE wyrbench_post TEMPLATE wyrbench_post_base"));
        return serverAddress() + QStringLiteral("wyrbench_post");
    }
    const QString work = workFolder() + QStringLiteral("/work.db");
    QFile::remove(work);
    if (!QFile::copy(base, work))
        qFatal("cannot copy the site");
    return work;
}

bool skipped(benchmark::State& state)
{
    if (state.range(0) == 1 && serverAddress().isEmpty()) {
        state.SkipWithError("WYR_BENCH_PG is not set");
        return true;
    }
    return false;
}

void BM_PostOurs(benchmark::State& state)
{
    if (skipped(state))
        return;
    const int engine = int(state.range(0));
    long long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString site = freshSite(engine);
        state.ResumeTiming();
        int posted = 0;
        {
            TVTNDatabase database(QStringLiteral("post"));
            database.Open(site);
            TVTNInfoClass info;
            LoadSiteReference(database, info);
            TSitePost post(database.Database());
            for (const TDescription& d : descriptions())
                posted += PostDescriptionFile(post, info, PathFromQ(d.File), false).Accepted();
            statements = post.StatementsRun();
        }
        if (posted != Posts)
            state.SkipWithError("a description was refused");
    }
    state.counters["descriptions_per_s"] =
        benchmark::Counter(Posts, benchmark::Counter::kIsIterationInvariantRate);
    // Those of one batch, transaction control included; the floor runs 4.5.
    state.counters["statements_per_post"] = double(statements) / Posts;
}

void BM_PostPlain(benchmark::State& state)
{
    if (skipped(state))
        return;
    const int engine = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString site = freshSite(engine);
        state.ResumeTiming();
        {
            QSqlDatabase db = OpenSiteTarget(site, QStringLiteral("plain"), false);
            // Transaction control is run as text: a server prepares no BEGIN.
            QSqlQuery control(db), file(db), author(db), link(db);
            file.prepare(QStringLiteral(
                "INSERT INTO FILES (FileName, VTNDir, FileGrpID, FileCatID, Free, WithSource, "
                "Description, Condition, FileVersion, d10, d10a, d30, d30a) VALUES (?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING FileID"));
            author.prepare(QStringLiteral(
                "INSERT INTO AUTHORS (AuthorName, Email) VALUES (?, ?) RETURNING AuthorID"));
            link.prepare(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"));
            for (const TDescription& d : descriptions()) {
                if (!control.exec(QStringLiteral("BEGIN")))
                    qFatal("BEGIN failed");
                const bool component = d.Group == 0;
                file.addBindValue(d.FileName);
                file.addBindValue(QString::fromLatin1(Dirs[d.Group]));
                file.addBindValue(d.Group + 1);
                file.addBindValue(d.Category);
                file.addBindValue(1);
                file.addBindValue(0);
                file.addBindValue(d.Description);
                file.addBindValue(QStringLiteral("Freeware"));
                file.addBindValue(d.Version);
                file.addBindValue(0);
                file.addBindValue(component ? QString::number(d.OtherVersion) : QStringLiteral(""));
                file.addBindValue(component ? 1 : 0);
                file.addBindValue(QStringLiteral(""));
                execOrDie(file);
                file.next();
                const qlonglong fileID = file.value(0).toLongLong();
                file.finish();
                link.addBindValue(fileID);
                link.addBindValue(d.Known);
                execOrDie(link);
                if (!d.NewAuthor.isEmpty()) {
                    author.addBindValue(d.NewAuthor);
                    author.addBindValue(QStringLiteral("new@example.org"));
                    execOrDie(author);
                    author.next();
                    const qlonglong authorID = author.value(0).toLongLong();
                    author.finish();
                    link.addBindValue(fileID);
                    link.addBindValue(authorID);
                    execOrDie(link);
                }
                if (!control.exec(QStringLiteral("COMMIT")))
                    qFatal("COMMIT failed");
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    }
    state.counters["descriptions_per_s"] =
        benchmark::Counter(Posts, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_PostOurs)
    ->Name("post:ours")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PostPlain)
    ->Name("post:plain")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
