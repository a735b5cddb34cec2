// The import of a site kept in Paradox tables at 100,000 files (with 20,000 authors and a link
// row per file), beside writing the same file and link rows, already in memory, into a new site
// database: what the database alone costs of the import.
#include "ParadoxFixture.h"
#include "ParadoxImport.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int FileCount = 100000;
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

// The generated site, written once per run.
QString siteFolder()
{
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    folder = workDir().filePath(QStringLiteral("site"));
    QDir().mkpath(folder);
    auto write = [](const char* name, const TPxTable& t) {
        if (!WriteParadoxTable(siteFolder(), QString::fromLatin1(name), t))
            qFatal("cannot write %s", name);
    };
    const char* const compilers[] = {"d10", "d20", "d30", "c10", "d40", "c30", "j10"};
    TPxTable comp{{{"CompilerID", pxfAlpha, 5}, {"Compilername", pxfAlpha, 30}}, {}};
    for (const char* c : compilers)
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
    TPxTable authors{{{"AuthorID", pxfLong, 4},
                      {"AuthorName", pxfAlpha, 40},
                      {"Email", pxfAlpha, 60},
                      {"SiteCatID", pxfLong, 4},
                      {"Property", pxfMemoBLOb, 20}},
                     {}};
    for (int i = 0; i < AuthorCount; ++i)
        authors.Records.push_back({num(i + 1), txt("Author " + std::to_string(i)),
                                   txt("a" + std::to_string(i) + "@example.org"), num(1),
                                   txt("Writes components.\r\nAnswers mail.")});
    write("AUTHORS.DB", authors);
    std::vector<TPxField> fileFields{
        {"FileID", pxfLong, 4},           {"FileName", pxfAlpha, 60},
        {"VTNDir", pxfAlpha, 20},         {"FileGrpID", pxfLong, 4},
        {"FileCatID", pxfLong, 4},        {"PlatformID", pxfLong, 4},
        {"Free", pxfLogical, 1},          {"WithSource", pxfLogical, 1},
        {"Description", pxfMemoBLOb, 20}, {"Condition", pxfAlpha, 40},
        {"FileVersion", pxfAlpha, 10}};
    for (const char* c : compilers) {
        fileFields.push_back({strdup(c), pxfLogical, 1});
        fileFields.push_back({strdup((std::string(c) + "a").c_str()), pxfAlpha, 20});
    }
    TPxTable files{fileFields, {}};
    TPxTable links{{{"FileID", pxfLong, 4}, {"AuthorID", pxfLong, 4}}, {}};
    for (int i = 0; i < FileCount; ++i) {
        TPxRecord r{num(i + 1),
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
        files.Records.push_back(std::move(r));
        links.Records.push_back({num(i + 1), num(1 + i % AuthorCount)});
    }
    write("FILES.DB", files);
    write("FILESAUT.DB", links);
    return folder;
}

constexpr long RowsPerSite = FileCount * 2L + AuthorCount + 7 + 2 + 2 + 1 + 1;

void BM_ImportParadoxSite(benchmark::State& state)
{
    const QString folder = siteFolder();
    int run = 0;
    for (auto _ : state) {
        const QString target = workDir().filePath(QStringLiteral("import%1.db").arg(++run));
        const TParadoxImportReport report = ImportParadoxSite(folder, target);
        if (!report.Complete())
            state.SkipWithError("records refused");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(RowsPerSite), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportParadoxSite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows, already in memory, written by prepared statements into a new site database in
// one transaction: the database's share of the import.
void BM_InsertRowsOnly(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        const QString target = workDir().filePath(QStringLiteral("insert%1.db").arg(++run));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("insert"));
            db.setDatabaseName(target);
            db.open();
            QSqlQuery(QStringLiteral("BEGIN"), db);
            CreateSiteSchema(db);
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, "
                "Free, WithSource, Description, Condition, FileVersion, d10, d10a, d20, d20a, d30, "
                "d30a, c10, c10a, d40, d40a, c30, c30a, j10, j10a) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < FileCount; ++i) {
                int k = 0;
                q.bindValue(k++, qint64(i + 1));
                q.bindValue(k++, QStringLiteral("file%1.zip").arg(i));
                q.bindValue(k++, QStringLiteral("d10free"));
                q.bindValue(k++, qint64(1 + i % 2));
                q.bindValue(k++, qint64(1 + i % 2));
                q.bindValue(k++, i % 3 ? QVariant(qint64(1)) : QVariant());
                q.bindValue(k++, i % 2 == 0);
                q.bindValue(k++, i % 3 == 0);
                q.bindValue(k++, QStringLiteral("File %1: a component.\r\nWith demo.").arg(i));
                q.bindValue(k++, QStringLiteral("Freeware"));
                q.bindValue(k++, QStringLiteral("1.%1").arg(i % 10));
                for (int c = 0; c < 7; ++c) {
                    q.bindValue(k++, (i + c) % 2 == 0);
                    q.bindValue(k++, c == 2 && i > 0 ? QString::number(i) : QStringLiteral(""));
                }
                if (!q.exec())
                    qFatal("%s", qPrintable(q.lastError().text()));
            }
            QSqlQuery links(db);
            links.prepare(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"));
            for (int i = 0; i < FileCount; ++i) {
                links.bindValue(0, qint64(i + 1));
                links.bindValue(1, qint64(1 + i % AuthorCount));
                links.exec();
            }
            QSqlQuery(QStringLiteral("COMMIT"), db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("insert"));
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(FileCount) * 2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InsertRowsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
