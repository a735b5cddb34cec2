// Posting descriptions into the site database: a table of descriptions (new uploads, replaced
// ones, known and new authors, every refusal), dry runs, and two connections posting at once.
// Run on SQLite files and again on the throwaway PostgreSQL server (WYR_TEST_SITE_ENGINE).
#include "GeneratedSite.h"
#include "SiteFixture.h"

#include "Codec.h"
#include "InfoClass.h"
#include "SitePost.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using TEdit = std::function<void(TVTNInfoBaseClass&)>;

QStringList dump(QSqlDatabase db)
{
    return DumpSiteTables(db);
}

QVariant value(QSqlDatabase db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    return q.next() ? q.value(0) : QVariant();
}

TVTNAuthor& addAuthor(TVTNInfoBaseClass& info, const std::string& name, bool update)
{
    TVTNAuthor& a = info.Authors->Items(info.Authors->Add());
    a.Name = name;
    a.UpdateVTN = update;
    return a;
}

TVTNCompilerBase& compiler(TVTNInfoBaseClass& info, const std::string& id)
{
    return info.Compilers->FindByID(id);
}

// A new Component/Code upload by a known author (linked as he is) and a new one.
void newUpload(TVTNInfoBaseClass& info)
{
    info.Clear();
    info.FileName = "newcomp.zip";
    info.Group = "Component/Code";
    info.Category = "Buttons";
    info.Freeware = false;
    info.FullSource = true;
    info.Description = {"NewComp: a component.", "Second line."};
    info.Note = "Shareware";
    info.Version = "1.2";
    info.AdditionalInfo = "Text file ( extension txt )";
    compiler(info, "d30").SetCompatible(true);
    compiler(info, "d10").SetOtherVersion("/systray.zip");                        // FileID 1008
    compiler(info, "k10").SetOtherVersion("http://www.example.com/breakpoi.zip"); // 1046
    addAuthor(info, "Anna Novak", false);
    TVTNAuthor& n = addAuthor(info, "Nina Neu", true);
    n.EMail = "nina@example.org";
    n.Section = "Student";
    n.Details = {"Writes grids.", "Lives in Bern."};
}

// Posts the two records at once, each on a connection of its own in a thread of its own, both
// starting when both are ready.
void postAtOnce(const QString& site, const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b,
                TSitePostReport (&reports)[2])
{
    std::atomic<int> ready{0};
    auto poster = [&](int k, const TVTNInfoBaseClass* info) {
        const QString name = QStringLiteral("race-%1").arg(k);
        {
            QSqlDatabase c = OpenSiteTarget(site, name, false);
            TSitePost post(c);
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            try {
                reports[k] = post.Post(*info, false);
            } catch (const EVTNError& e) {
                reports[k].Refusals << QString::fromUtf8(e.what());
            }
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::thread t0(poster, 0, &a), t1(poster, 1, &b);
    t0.join();
    t1.join();
}

struct TPosted
{
    QString Sql;
    QVariant Expected;
};
using TChecks = QList<TPosted>;

// Runs the built wyrtool; gives its exit status, with what it printed in output.
int wyrtool(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(WYRTOOL_PATH), args);
    if (!p.waitForFinished(-1))
        qFatal("wyrtool did not run");
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

Q_DECLARE_METATYPE(TEdit)
Q_DECLARE_METATYPE(TPosted)

class TestPost : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_site;
    std::unique_ptr<TVTNDatabase> m_db;
    std::unique_ptr<TVTNInfoClass> m_info;

    void open(const QString& extraSql = QString(), const QString& schemaEdit = QString())
    {
        close();
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("post%1.db").arg(++n));
        if (schemaEdit.isEmpty()) {
            m_site = MakeTestDatabase(file, true, extraSql);
        } else {
            // The schema with a column given a declared size, as a site may have it.
            QFile schema(QStringLiteral(WYR_SITE_SCHEMA));
            QVERIFY(schema.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(schema.readAll());
            const QStringList edit = schemaEdit.split(QLatin1Char('|'));
            QVERIFY(text.contains(edit[0]));
            text.replace(edit[0], edit[1]);
            const QString edited = m_dir.filePath(QStringLiteral("schema%1.sql").arg(n));
            QFile out(edited);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
            out.close();
            m_site = file;
            if (TestOnServer()) {
                const QString database = TestDatabaseName(QStringLiteral("post_sized%1").arg(n));
                RunOnTestDatabase(TestServerAddress() + QStringLiteral("postgres"),
                                  QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); "
                                                 "CREATE DATABASE %1")
                                      .arg(database));
                m_site = TestServerAddress() + database;
            }
            MakeSiteDatabase(m_site, {edited, QStringLiteral(WYR_SITE_SAMPLE)}, !TestOnServer());
        }
        m_db = std::make_unique<TVTNDatabase>(QStringLiteral("post-test"));
        m_db->Open(m_site);
        m_info = std::make_unique<TVTNInfoClass>();
        LoadSiteReference(*m_db, *m_info);
    }

    void close()
    {
        m_info.reset();
        if (m_db)
            m_db->Close();
        m_db.reset();
    }

    QSqlDatabase db() { return m_db->Database(); }

    // wyrtool export of every upload, then wyrtool post of every file written: no row of the
    // eight tables changes (the unique index on FileName that a first post makes aside).
    void exportThenPostBack(const QString& extraSql, int uploads)
    {
        close();
        static int n = 0;
        const QString site = MakeTestDatabase(
            m_dir.filePath(QStringLiteral("export%1.db").arg(++n)), true, extraSql);
        QStringList before;
        {
            TVTNDatabase db(QStringLiteral("export-before"));
            db.Open(site);
            before = dump(db.Database());
            db.Close();
        }
        const QString out = m_dir.filePath(QStringLiteral("export%1").arg(n));
        QVERIFY(QDir().mkpath(out));
        QElapsedTimer clock;
        clock.start();
        QString printed;
        QCOMPARE(wyrtool({QStringLiteral("export"), QStringLiteral("--site"), site,
                          QStringLiteral("--out"), out},
                         &printed),
                 0);
        const qint64 exported = clock.restart();
        QStringList files;
        for (const QString& f : QDir(out).entryList({QStringLiteral("*.wyr")}, QDir::Files))
            files << QDir(out).filePath(f);
        QCOMPARE(files.size(), uploads);
        const int status = wyrtool(QStringList{QStringLiteral("post"), QStringLiteral("--site"),
                                               site, QStringLiteral("--json")} +
                                       files,
                                   &printed);
        QVERIFY2(status == 0, qPrintable(printed.left(4000)));
        const qint64 posted = clock.elapsed();
        TVTNDatabase db(QStringLiteral("export-after"));
        db.Open(site);
        const QStringList after = dump(db.Database());
        db.Close();
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after, before);
        qInfo("%d uploads, %lld rows of 8 tables compared: export %lld ms, post %lld ms", uploads,
              static_cast<long long>(before.size()), static_cast<long long>(exported),
              static_cast<long long>(posted));
    }

private slots:
    // An author named with UpdateVTN set, as the wizard writes a typed author, updates only the
    // values the description gives: an empty one leaves the site's, and the report says which.
    void emptyValuesLeaveTheSiteAuthorsOwn()
    {
        open();
        const QStringList before = dump(db());
        auto row = [&]() {
            return value(db(),
                         QStringLiteral("SELECT AuthorName || '|' || Contact || '|' || Email || "
                                        "'|' || URL || '|' || SiteCatID || '|' || Property FROM "
                                        "AUTHORS WHERE AuthorID = 100"))
                .toString();
        };
        const QString stored = row();
        newUpload(*m_info);
        m_info->Authors->Clear();
        TVTNAuthor& anna = addAuthor(*m_info, "Anna Novak", true);
        const TSitePostReport nameOnly = TSitePost(db()).Post(*m_info, false);
        QVERIFY2(nameOnly.Accepted(), qPrintable(nameOnly.Text()));
        QCOMPARE(row(), stored);
        QVERIFY2(nameOnly.Notes.contains(QStringLiteral(
                     "Author \"Anna Novak\": the site's Contact, Email, URL, SiteCatID, "
                     "Property kept, empty in the description")),
                 qPrintable(nameOnly.Text()));
        QVERIFY(dump(db()) != before);

        // A value given is written; the empty ones still keep the site's.
        m_info->FileName = "second.zip";
        anna.EMail = "anna@example.net";
        const TSitePostReport oneValue = TSitePost(db()).Post(*m_info, false);
        QVERIFY2(oneValue.Accepted(), qPrintable(oneValue.Text()));
        QCOMPARE(row(), QString(stored).replace(QStringLiteral("anna.0@example.org"),
                                                QStringLiteral("anna@example.net")));
        QVERIFY2(oneValue.Notes.contains(QStringLiteral(
                     "Author \"Anna Novak\": the site's Contact, URL, SiteCatID, Property kept, "
                     "empty in the description")),
                 qPrintable(oneValue.Text()));
    }

    void exportThenPostChangesNothing_data()
    {
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<int>("uploads");
        QTest::newRow("sample") << QString() << 80;
        QTest::newRow("generated") << GeneratedSite(240) << 320;
    }

    void exportThenPostChangesNothing()
    {
        QFETCH(QString, extraSql);
        QFETCH(int, uploads);
        exportThenPostBack(extraSql, uploads);
    }

    // 10,000 uploads more: run by the test labelled slow (WYR_SLOW_TESTS=1).
    void exportThenPostChangesNothingLarge()
    {
        if (qgetenv("WYR_SLOW_TESTS") != "1")
            QSKIP("a slow test: set WYR_SLOW_TESTS=1");
        exportThenPostBack(GeneratedSite(10000), 10080);
    }
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { close(); }

    void post_data()
    {
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<TEdit>("edit");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<TChecks>("checks");
        const QString newID = QStringLiteral("(SELECT FileID FROM FILES WHERE FileName = "
                                             "'newcomp.zip')");
        QTest::newRow("new upload")
            << QString() << TEdit(newUpload) << QStringList()
            << TChecks{
                   {QStringLiteral("SELECT count(*) FROM FILES"), 81},
                   {QStringLiteral("SELECT VTNDir || '|' || FileGrpID || '|' || FileCatID || '|' "
                                   "|| Free || '|' || WithSource || '|' || Condition || '|' || "
                                   "FileVersion || '|' || ExtDescFile || '|' || "
                                   "COALESCE(PlatformID, -1) FROM FILES WHERE FileID = ") +
                        newID,
                    QStringLiteral("|1|1|0|1|Shareware|1.2|Text file ( extension txt )|-1")},
                   {QStringLiteral("SELECT Description FROM FILES WHERE FileID = ") + newID,
                    QStringLiteral("NewComp: a component.\r\nSecond line.")},
                   {QStringLiteral("SELECT d30 || '|' || d30a || '|' || d10 || '|' || d10a || "
                                   "'|' || k10a || '|' || d20 || '|' || d20a FROM FILES WHERE "
                                   "FileID = ") +
                        newID,
                    QStringLiteral("1||0|1008|1046|0|")},
                   {QStringLiteral("SELECT count(*) FROM FILESAUT WHERE FileID = ") + newID, 2},
                   {QStringLiteral("SELECT count(*) FROM FILESAUT WHERE AuthorID = 100 AND "
                                   "FileID = ") +
                        newID,
                    1},
                   {QStringLiteral("SELECT Email || '|' || SiteCatID || '|' || Property || '|' "
                                   "|| COALESCE(Contact, 'NULL') FROM AUTHORS WHERE AuthorName "
                                   "= 'Nina Neu'"),
                    QStringLiteral("nina@example.org|3|Writes grids.\r\nLives in Bern.|NULL")},
                   {QStringLiteral("SELECT count(*) FROM AUTHORS"), 33}};
        QTest::newRow("replaced upload keeps its FileID")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   i.ReplaceFile = "/rxbuttons.zip";
                   i.FileName = "rxbuttons2.zip";
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT count(*) FROM FILES"), 80},
                       {QStringLiteral("SELECT FileName || FileVersion FROM FILES WHERE FileID "
                                       "= 1001"),
                        QStringLiteral("rxbuttons2.zip1.2")},
                       // The platform the wizard cannot give a Component/Code upload stays.
                       {QStringLiteral("SELECT PlatformID FROM FILES WHERE FileID = 1001"), 1},
                       // The links follow the record: Anna and Nina only.
                       {QStringLiteral("SELECT count(*) FROM FILESAUT WHERE FileID = 1001"), 2},
                       {QStringLiteral("SELECT count(*) FROM FILESAUT WHERE FileID = 1001 AND "
                                       "AuthorID = 100"),
                        1},
                       // The record's compiler state replaces the row's.
                       {QStringLiteral("SELECT d30 || '|' || d40a FROM FILES WHERE FileID = 1001"),
                        QStringLiteral("1|")}};
        QTest::newRow("replaced upload may keep its own name")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   i.FileName = "rxbuttons.zip";
                   i.ReplaceFile = "/rxbuttons.zip";
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT FileVersion FROM FILES WHERE FileID = 1001"),
                        QStringLiteral("1.2")}};
        QTest::newRow("known author updated with UpdateVTN")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   TVTNAuthor& b = addAuthor(i, "Boris Berg", true);
                   b.EMail = "boris@new.example.org";
                   b.URL = "http://www.example.org/~1";
                   b.Section = "Company";
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT Email || '|' || COALESCE(Contact, 'NULL') || '|' "
                                       "|| COALESCE(Property, 'NULL') FROM AUTHORS WHERE AuthorID "
                                       "= 101"),
                        QStringLiteral("boris@new.example.org|NULL|NULL")},
                       {QStringLiteral("SELECT count(*) FROM FILESAUT WHERE AuthorID = 101 AND "
                                       "FileID = ") +
                            newID,
                        1}};
        QTest::newRow("known author without UpdateVTN is linked as he is")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   TVTNAuthor& b = addAuthor(i, "boris BERG", false);
                   b.EMail = "ignored@example.org";
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT Email || AuthorName FROM AUTHORS WHERE AuthorID "
                                       "= 101"),
                        QStringLiteral("boris.1@example.orgBoris Berg")},
                       {QStringLiteral("SELECT count(*) FROM AUTHORS"), 33},
                       {QStringLiteral("SELECT count(*) FROM FILESAUT WHERE AuthorID = 101 AND "
                                       "FileID = ") +
                            newID,
                        1}};
        QTest::newRow("known author by AuthorID, whatever his name")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   addAuthor(i, "Somebody Else", false).AuthorID = 102;
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT count(*) FROM FILESAUT WHERE AuthorID = 102 AND "
                                       "FileID = ") +
                            newID,
                        1},
                       {QStringLiteral("SELECT count(*) FROM AUTHORS"), 33}};
        QTest::newRow("a name read with a character the code page lacks finds its author")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   addAuthor(i, "Hanne Dvo?\xE1k", false);
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT count(*) FROM FILESAUT WHERE AuthorID = 107 AND "
                                       "FileID = ") +
                            newID,
                        1},
                       {QStringLiteral("SELECT count(*) FROM AUTHORS"), 33}};
        QTest::newRow("another group: no compilers, the group's folder, a platform")
            << QString() << TEdit([](TVTNInfoBaseClass& i) {
                   newUpload(i);
                   i.Group = "Tools";
                   i.Category = "editors";
                   i.Platform = "linux";
               })
            << QStringList()
            << TChecks{{QStringLiteral("SELECT VTNDir || FileCatID || '|' || PlatformID || '|' "
                                       "|| d30 || d10a FROM FILES WHERE FileID = ") +
                            newID,
                        QStringLiteral("tools8|5|0")}};

        auto refused = [&](const char* name, const QString& extra, TEdit edit,
                           const QStringList& reasons) {
            QTest::newRow(name) << extra << edit << reasons << TChecks{};
        };
        refused("unknown group", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Group = "Toolz";
                },
                {"Unknown group \"Toolz\""});
        refused("unknown category", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Category = "Widgets";
                },
                {"Unknown category \"Widgets\" in the group \"Component/Code\""});
        refused("category of another group", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Category = "Editors";
                },
                {"Category \"Editors\" belongs to the group \"Tools\", not to \"Component/Code\""});
        refused("unknown platform", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Platform = "BeOS";
                },
                {"Unknown platform \"BeOS\""});
        refused("compiler without a column",
                "INSERT INTO VTNCOMP (CompilerID, Compilername, SortOrder) VALUES ('z10', "
                "'Zeta 1.0', 11)",
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    compiler(i, "z10").SetCompatible(true);
                },
                {"Compiler \"Zeta 1.0\" (z10): FILES has no column z10",
                 "Compiler \"Zeta 1.0\" (z10): FILES has no column z10a"});
        refused("replaced file not in the site", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.ReplaceFile = "tools/nothere.zip";
                },
                {"Replaced file \"tools/nothere.zip\" is not in FILES"});
        refused("FileName of another upload", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.FileName = "systray.zip";
                },
                {"FileName \"systray.zip\" is already taken by FileID 1008 (/systray.zip)"});
        refused("FileName of another upload than the replaced one", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.FileName = "systray.zip";
                    i.ReplaceFile = "/rxbuttons.zip";
                },
                {"FileName \"systray.zip\" is already taken by FileID 1008 (/systray.zip)"});
        refused("other version not in the site", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    compiler(i, "d20").SetOtherVersion("d20free/gone.zip");
                },
                {"Other version for \"Delphi 2.0\": \"d20free/gone.zip\" is not in FILES"});
        refused("text the code page cannot hold", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Note = "Free\x81";
                    i.Authors->Items(1).Contact = std::string("A\0B", 3);
                },
                {"[Uploader_2] Contact holds a control character (byte 0x00)",
                 "FILES.Condition holds a character the site's code page cannot hold (byte 0x81)",
                 "Author \"Nina Neu\": AUTHORS.Contact holds a character the site's code page "
                 "cannot hold (byte 0x00)"});
        refused("AuthorID the site lacks", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    addAuthor(i, "Ghost", false).AuthorID = 4711;
                },
                {"Author \"Ghost\": AuthorID 4711 is not in AUTHORS"});
        refused("author named twice in the site",
                "INSERT INTO AUTHORS (AuthorID, AuthorName) VALUES (900, 'Twin Name');"
                "INSERT INTO AUTHORS (AuthorID, AuthorName) VALUES (901, 'twin name')",
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    addAuthor(i, "TWIN NAME", false);
                },
                {"Author \"TWIN NAME\" matches several authors of the site (AuthorID 900, 901)"});
        refused("unknown author category", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Authors->Items(1).Section = "Astronaut";
                },
                {"Author \"Nina Neu\": unknown author category \"Astronaut\""});
        refused("no author", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.Authors->Clear();
                    addAuthor(i, "", true);
                },
                {"The description names no author"});
        refused("every reason at once", QString(),
                [](TVTNInfoBaseClass& i) {
                    newUpload(i);
                    i.FileName.clear();
                    i.Group = "Toolz";
                    i.Platform = "BeOS";
                    i.ReplaceFile = "/nothere.zip";
                },
                {"The description has no file name", "Unknown group \"Toolz\"",
                 "Unknown platform \"BeOS\"", "Replaced file \"/nothere.zip\" is not in FILES"});
    }

    // Each description is posted dry first, then for real: the dry run writes nothing and says
    // what the real run then does.
    void post()
    {
        QFETCH(QString, extraSql);
        QFETCH(TEdit, edit);
        QFETCH(QStringList, refusals);
        QFETCH(TChecks, checks);
        open(extraSql);
        edit(*m_info);
        const QStringList before = dump(db());
        TSitePost post(db());
        const TSitePostReport dry = post.Post(*m_info, true);
        QCOMPARE(dump(db()), before);
        QCOMPARE(dry.Refusals, refusals);
        const TSitePostReport real = post.Post(*m_info, false);
        QCOMPARE(real.Refusals, refusals);
        if (!refusals.isEmpty()) {
            QCOMPARE(dump(db()), before);
            QVERIFY(real.Changes.empty());
            QCOMPARE(real.FileID, std::int64_t(-1));
            QVERIFY(real.Text().contains(QLatin1String(": refused, nothing was written:\n  ") +
                                         refusals.join(QStringLiteral("\n  "))));
            return;
        }
        QVERIFY(real.FileID > 0);
        QCOMPARE(value(db(), QStringLiteral("SELECT FileName FROM FILES WHERE FileID = ?"),
                       {qlonglong(real.FileID)})
                     .toString(),
                 ToQ(m_info->FileName));
        for (const TPosted& c : checks)
            QCOMPARE(value(db(), c.Sql).toString(), c.Expected.toString());
        // The same changes, said the same way, but for the keys that only the real run gives.
        QCOMPARE(dry.Changes.size(), real.Changes.size());
        for (std::size_t k = 0; k < dry.Changes.size(); ++k) {
            QCOMPARE(dry.Changes[k].Table, real.Changes[k].Table);
            QCOMPARE(int(dry.Changes[k].Action), int(real.Changes[k].Action));
            QCOMPARE(dry.Changes[k].Columns.size(), real.Changes[k].Columns.size());
            if (dry.Changes[k].Key >= 0)
                QCOMPARE(dry.Changes[k].Key, real.Changes[k].Key);
        }
        QVERIFY(dry.Text().contains(QLatin1String("would ")));
        QVERIFY(!real.Text().contains(QLatin1String("would ")));
        QCOMPARE(QString::fromStdString(real.Json().Member("Outcome")->TextValue()),
                 QStringLiteral("posted"));
        QCOMPARE(QString::fromStdString(dry.Json().Member("Outcome")->TextValue()),
                 QStringLiteral("would post"));
        // Posted again over itself, it changes nothing.
        m_info->ReplaceFile = m_info->FileName;
        for (int i = 0; i < m_info->Authors->Count(); ++i)
            m_info->Authors->Items(i).UpdateVTN = false;
        const QStringList after = dump(db());
        const TSitePostReport again = post.Post(*m_info, false);
        QCOMPARE(again.Refusals, QStringList());
        QCOMPARE(dump(db()), after);
        QCOMPARE(again.FileID, real.FileID);
    }

    // A value longer than its column's declared size is refused on both engines (a server
    // would refuse the row itself).
    void valueLongerThanItsColumn()
    {
        open(QString(), QStringLiteral("FileVersion TEXT NOT NULL DEFAULT ''|FileVersion "
                                       "VARCHAR(8) NOT NULL DEFAULT ''"));
        newUpload(*m_info);
        m_info->Version = "1.2.3.4.5";
        TSitePost post(db());
        const QStringList before = dump(db());
        QCOMPARE(post.Post(*m_info, false).Refusals,
                 QStringList{"FILES.FileVersion holds 9 characters, more than the column's 8"});
        QCOMPARE(dump(db()), before);
        m_info->Version = "1.2.3.4";
        QCOMPARE(post.Post(*m_info, false).Refusals, QStringList());
    }

    // A site that already holds one FileName twice cannot be given the unique index: every post
    // is refused, saying which names, until the maintainer has cleaned up.
    void duplicateNamesInTheSite()
    {
        open(QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID) "
                            "VALUES (5000, 'systray.zip', 'tools', 2, 8)"));
        newUpload(*m_info);
        TSitePost post(db());
        const QStringList before = dump(db());
        const QString refusal = QStringLiteral(
            "FILES holds one FileName in several rows, so the site cannot keep file names "
            "unique; remove the duplicates first: \"systray.zip\" (FileID 1008, 5000)");
        for (bool dry : {true, false}) {
            const TSitePostReport r = post.Post(*m_info, dry);
            QCOMPARE(r.Refusals, QStringList{refusal});
        }
        QCOMPARE(dump(db()), before);
    }

    // The first real post makes FileName unique in FILES; a dry run only says it would, and a
    // refused post writes nothing, not even the index.
    void firstPostMakesFileNamesUnique()
    {
        open();
        newUpload(*m_info);
        {
            m_info->Group = "Toolz";
            const TSitePostReport refused = TSitePost(db()).Post(*m_info, false);
            QVERIFY(refused.Refused());
            QCOMPARE(refused.Notes, QStringList());
            m_info->Group = "Component/Code";
        }
        {
            TSitePost dry(db());
            QCOMPARE(dry.Post(*m_info, true).Notes,
                     QStringList{"FILES gets the unique index UniqueFileName on FileName"});
        }
        TSitePost post(db());
        QCOMPARE(post.Post(*m_info, false).Notes,
                 QStringList{"FILES gets the unique index UniqueFileName on FileName"});
        QSqlQuery q(db());
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO FILES (FileName, FileGrpID, FileCatID) "
                                       "VALUES ('newcomp.zip', 1, 1)")));
        TSitePost next(db());
        m_info->FileName = "other.zip";
        QCOMPARE(next.Post(*m_info, false).Notes, QStringList());
    }

    // Two maintainers post at once, each on a connection of his own: the same FileName makes one
    // row, the other post is refused with a clear message; a new author both name is made once
    // and both uploads keep their links.
    void twoConnectionsAtOnce()
    {
        open();
        {
            // The unique index is in place, as after any first post.
            TVTNInfoClass first;
            LoadSiteReference(*m_db, first);
            newUpload(first);
            first.FileName = "first.zip";
            QCOMPARE(TSitePost(db()).Post(first, false).Refusals, QStringList());
        }
        for (const bool sameName : {true, false}) {
            TVTNInfoClass a, b;
            LoadSiteReference(*m_db, a);
            LoadSiteReference(*m_db, b);
            for (TVTNInfoClass* i : {&a, &b}) {
                newUpload(*i);
                i->Authors->Items(1).Name = sameName ? "Both New" : "Both Newer";
            }
            a.FileName = sameName ? "race.zip" : "racea.zip";
            b.FileName = sameName ? "race.zip" : "raceb.zip";
            TSitePostReport reports[2];
            postAtOnce(m_site, a, b, reports);
            const QString author =
                sameName ? QStringLiteral("Both New") : QStringLiteral("Both Newer");
            QCOMPARE(value(db(),
                           QStringLiteral("SELECT count(*) FROM AUTHORS WHERE AuthorName = ?"),
                           {author})
                         .toInt(),
                     1);
            if (sameName) {
                QCOMPARE(int(reports[0].Accepted()) + int(reports[1].Accepted()), 1);
                const TSitePostReport& lost = reports[0].Refused() ? reports[0] : reports[1];
                const TSitePostReport& won = reports[0].Refused() ? reports[1] : reports[0];
                QCOMPARE(lost.Refusals.size(), 1);
                QVERIFY2(lost.Refusals[0].startsWith(
                             QLatin1String("FileName \"race.zip\" is already taken by FileID ")) ||
                             lost.Refusals[0].startsWith(
                                 QLatin1String("Another post took the FileName \"race.zip\"")),
                         qPrintable(lost.Refusals[0]));
                QCOMPARE(value(db(), QStringLiteral("SELECT count(*) FROM FILES WHERE FileName = "
                                                    "'race.zip'"))
                             .toInt(),
                         1);
                QCOMPARE(value(db(),
                               QStringLiteral("SELECT count(*) FROM FILESAUT WHERE FileID = ?"),
                               {qlonglong(won.FileID)})
                             .toInt(),
                         2);
            } else {
                QCOMPARE(reports[0].Refusals, QStringList());
                QCOMPARE(reports[1].Refusals, QStringList());
                for (const auto& r : reports)
                    QCOMPARE(value(db(),
                                   QStringLiteral("SELECT count(*) FROM FILESAUT f JOIN AUTHORS a "
                                                  "ON a.AuthorID = f.AuthorID WHERE f.FileID = ? "
                                                  "AND a.AuthorName = ?"),
                                   {qlonglong(r.FileID), author})
                                 .toInt(),
                             1);
            }
        }
    }

    // Two maintainers replace one upload at once with other authors: both are taken, one after
    // the other, and the upload ends with the links of one of them, whole.
    void twoReplacementsOfOneUploadAtOnce()
    {
        open();
        TVTNInfoClass a, b;
        LoadSiteReference(*m_db, a);
        LoadSiteReference(*m_db, b);
        for (TVTNInfoClass* i : {&a, &b}) {
            newUpload(*i);
            i->FileName = "rxbuttons.zip";
            i->ReplaceFile = "/rxbuttons.zip";
            i->Authors->Clear();
        }
        addAuthor(a, "Boris Berg", false);
        addAuthor(a, "Carl Lindqvist", false);
        addAuthor(b, "Dana O'Brien", false);
        addAuthor(b, "Erik Keller", false);
        addAuthor(b, "Fiona Moreau", false);
        TSitePostReport reports[2];
        postAtOnce(m_site, a, b, reports);
        QCOMPARE(reports[0].Refusals, QStringList());
        QCOMPARE(reports[1].Refusals, QStringList());
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("SELECT AuthorID FROM FILESAUT WHERE FileID = 1001 ORDER BY "
                                      "AuthorID")));
        QList<qlonglong> links;
        while (q.next())
            links << q.value(0).toLongLong();
        QVERIFY2(links == QList<qlonglong>({101, 102}) ||
                     links == QList<qlonglong>({103, 104, 105}),
                 qPrintable(QString::number(links.size())));
        QCOMPARE(value(db(), QStringLiteral("SELECT count(*) FROM FILES")).toInt(), 80);
    }

    // A row of the same name written by another program, not yet committed while the post
    // checks: the database keeps the name unique and the post says why it was refused.
    void uncommittedRowOfTheSameName()
    {
        open();
        newUpload(*m_info);
        m_info->FileName = "first.zip";
        QCOMPARE(TSitePost(db()).Post(*m_info, false).Refusals, QStringList());
        m_info->FileName = "held.zip";
        const QString holder = QStringLiteral("holder");
        {
            QSqlDatabase h = OpenSiteTarget(m_site, holder, false);
            QSqlQuery q(h);
            QVERIFY(q.exec(TestOnServer() ? QStringLiteral("BEGIN")
                                          : QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO FILES (FileID, FileName, FileGrpID, "
                                          "FileCatID) VALUES (6000, 'held.zip', 2, 8)")));
            TSitePostReport report;
            std::atomic<bool> started = false;
            std::thread poster([&]() {
                {
                    QSqlDatabase c = OpenSiteTarget(m_site, QStringLiteral("late"), false);
                    TSitePost post(c);
                    started = true;
                    report = post.Post(*m_info, false);
                }
                QSqlDatabase::removeDatabase(QStringLiteral("late"));
            });
            // The row is committed once the post waits for it: on the server while the post's
            // statement waits on the row's lock. A file's writer waits in SQLite's busy handler,
            // which shows nowhere; there the post checks only once the holder has committed, so
            // any moment after its start will do.
            if (TestOnServer())
                QTRY_VERIFY_WITH_TIMEOUT(
                    QueryValue(m_site, QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                                      "WHERE datname = current_database() AND "
                                                      "wait_event_type = 'Lock'"))
                            .toInt() > 0,
                    20000);
            else
                QTRY_VERIFY(started);
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            poster.join();
            QCOMPARE(report.Refusals.size(), 1);
            QVERIFY2(report.Refusals[0] ==
                             QStringLiteral("Another post took the FileName \"held.zip\" at the "
                                            "same time (FileID 6000); nothing was written") ||
                         report.Refusals[0] ==
                             QStringLiteral("FileName \"held.zip\" is already taken by FileID "
                                            "6000 (/held.zip)"),
                     qPrintable(report.Refusals[0]));
        }
        QSqlDatabase::removeDatabase(holder);
        QCOMPARE(value(db(), QStringLiteral("SELECT count(*) FROM FILES WHERE FileName = "
                                            "'held.zip'"))
                     .toInt(),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestPost)
#include "tst_post.moc"
