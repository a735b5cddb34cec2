// The model's readers of site rows (authors, platforms, groups, compilers, file records) on real
// site databases.
#include "Authors.h"
#include "Codec.h"
#include "Compilers.h"
#include "FileLists.h"
#include "SiteFixture.h"
#include "VTNErrors.h"
#include "VTNTable.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Opens one site file on a connection of its own: the database takes a name made from a new UUID,
// so TSite objects alive at once never share a name.
struct TSite
{
    explicit TSite(const QString& file) : Db(QUuid::createUuid().toString()) { Db.Open(file); }
    TVTNDatabase Db;
};

// Authors with every null the table allows, and a category that SITESCAT lacks.
// The text with a line break is written with its CR LF inside the quotes, as both engines take it.
const char* const AuthorRows =
    "\n"
    "INSERT INTO SITESCAT (SiteCatID, Description) VALUES (1, 'Freelance'), (2, 'Company');\n"
    "INSERT INTO AUTHORS VALUES (1, 'Anna Novak', 'Novak Software', 'anna@example.org', "
    "'http://example.org/anna', 2, 'First line\r\nSecond line');"
    R"(
INSERT INTO AUTHORS VALUES (2, 'Bo Berg', NULL, NULL, NULL, NULL, NULL);
INSERT INTO AUTHORS VALUES (3, 'Carl Keller', '', '', '', 77, '');
INSERT INTO AUTHORS VALUES (4, 'Jørgen Müller', 'Ærø', NULL, NULL, 1, 'Only line');
)";
} // namespace

// The two databases made in initTestCase are only read by the tests; filesRecord and
// filesRecordWithoutColumn build databases of their own in the same temporary folder.
class TestReaders : public QObject
{
    Q_OBJECT

private:
    // QTemporaryDir removes the folder and every database made in it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_sample;
    // Made with false and the AuthorRows script, so the four authors and two categories that
    // authorFromDataSet looks up come from that script.
    QString m_authors;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = MakeTestDatabase(m_dir.filePath(QStringLiteral("sample.db")), true);
        // Read with fromUtf8, so the accented letters in the script reach the database as letters,
        // not as separate bytes.
        m_authors = MakeTestDatabase(m_dir.filePath(QStringLiteral("authors.db")), false,
                                     QString::fromUtf8(AuthorRows));
    }

    // A null column, an empty string and a category key that SITESCAT lacks all read as empty
    // text, and as no detail lines at all.
    void authorFromDataSet_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("contact");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("section");
        // Row 1's details split at the CR LF into two lines; the null and empty details of authors
        // 2 and 3 give an empty list, not one empty line.
        QTest::addColumn<QList<QByteArray>>("details");
        QTest::newRow("every column")
            << 1 << QByteArray("Anna Novak") << QByteArray("Novak Software")
            << QByteArray("anna@example.org") << QByteArray("http://example.org/anna")
            << QByteArray("Company") << QList<QByteArray>{"First line", "Second line"};
        QTest::newRow("nulls") << 2 << QByteArray("Bo Berg") << QByteArray() << QByteArray()
                               << QByteArray() << QByteArray() << QList<QByteArray>{};
        // Author 3 has SiteCatID 77 while SITESCAT holds only 1 and 2, so the section stays empty
        // rather than failing.
        QTest::newRow("unknown category, empty texts")
            << 3 << QByteArray("Carl Keller") << QByteArray() << QByteArray() << QByteArray()
            << QByteArray() << QList<QByteArray>{};
        // Expected as single-byte code page text rather than the UTF-8 the database stores, so the
        // reader converts each text it takes; category 1 gives the first SITESCAT description.
        QTest::newRow("code page text")
            << 4 << QByteArray("J\xF8rgen M\xFCller") << QByteArray("\xC6r\xF8") << QByteArray()
            << QByteArray() << QByteArray("Freelance") << QList<QByteArray>{"Only line"};
    }
    void authorFromDataSet()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, contact);
        QFETCH(QByteArray, email);
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, section);
        QFETCH(QList<QByteArray>, details);
        TSite site(m_authors);
        TVTNTable authors(site.Db, "AUTHORS.DB");
        TVTNTable categories(site.Db, "SITESCAT.DB");
        authors.Open();
        categories.Open();
        categories.SetIndexName("byDescription"); // the reader must not rely on the order left
        QVERIFY(authors.FindKey(std::int64_t(id)));
        TVTNAuthor author;
        // The stale values show that LoadFromDataSet replaces Section and Details even when the
        // row leaves them empty.
        author.Section = "stale";
        author.Details = {"stale"};
        // Reads the current authors row and resolves its category key to a description in
        // categories.
        author.LoadFromDataSet(authors, categories);
        QCOMPARE(author.AuthorID, id);
        QCOMPARE(QByteArray::fromStdString(author.Name), name);
        QCOMPARE(QByteArray::fromStdString(author.Contact), contact);
        QCOMPARE(QByteArray::fromStdString(author.EMail), email);
        QCOMPARE(QByteArray::fromStdString(author.URL), url);
        QCOMPARE(QByteArray::fromStdString(author.Section), section);
        QList<QByteArray> lines;
        for (const std::string& l : author.Details)
            lines << QByteArray::fromStdString(l);
        QCOMPARE(lines, details);
        QCOMPARE(author.UpdateVTN, false);
        // The authors table keeps its row.
        QCOMPARE(authors.AsInteger("AuthorID"), id);
    }

    void platformsAndGroups_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("key order") << QString();
        QTest::newRow("name order") << QStringLiteral("ByFileGrpName");
    }
    void platformsAndGroups()
    {
        QFETCH(QString, order);
        TSite site(m_sample);
        TVTNTable groups(site.Db, "FILESGRP.DB");
        TVTNTable platforms(site.Db, "FILESPLT.DB");
        groups.SetIndexName(FromQ(order)); // before opening: the reader opens the table
        TVTNFileGroupList groupList;
        // The reader opens the table itself, as the Active check confirms, and keeps whichever
        // order was set before the call.
        groupList.LoadFromDataSet(groups);
        QVERIFY(groups.Active());
        QCOMPARE(std::int64_t(groupList.Count()), groups.RecordCount());
        int i = 0;
        // Row i of the walk must match item i, so the list holds the rows in the table's order.
        for (groups.First(); !groups.Eof(); groups.Next(), ++i) {
            const TVTNFileGroup& g = groupList.Items(i);
            QCOMPARE(g.ID, groups.AsInteger("FileGrpID"));
            QCOMPARE(g.Name, groups.AsString("FileGrpName"));
            QCOMPARE(g.Directory, groups.AsString("VTNDir"));
        }
        QCOMPARE(groupList.DirectoryOf("Tools"), std::string("tools"));
        // The list holds this group (item 0 in key order), yet its directory reads as an empty
        // string.
        QCOMPARE(groupList.DirectoryOf("Component/Code"), std::string());
        if (order.isEmpty())
            QCOMPARE(groupList.Items(0).Name, std::string("Component/Code"));

        // A platform with a quote, and the list in key order.
        platforms.Open();
        TVTNFilePlatformList platformList;
        platformList.LoadFromDataSet(platforms);
        QCOMPARE(std::int64_t(platformList.Count()), platforms.RecordCount());
        // The IDs rise strictly, so the platforms load in key order and no key appears twice.
        for (int k = 1; k < platformList.Count(); ++k)
            QVERIFY(platformList.Items(k - 1).ID < platformList.Items(k).ID);
        QVERIFY(platforms.FindKey(std::int64_t(platformList.Items(2).ID)));
        QCOMPARE(platformList.Items(2).Name, platforms.AsString("PlatformName"));
    }

    void compilersFromTable()
    {
        TSite site(m_sample);
        TVTNTable compilers(site.Db, "VTNCOMP.DB");
        TVTNCompilerList list;
        list.LoadFromTable(compilers);
        QVERIFY(compilers.Active());
        // c10 follows d30 here, so the list is not in ID order; the check pins the exact sequence
        // in which the sample's ten compilers load.
        const std::vector<std::string> ids{"d10", "d20", "d30", "c10", "d40",
                                           "c30", "j10", "d50", "c40", "k10"};
        QCOMPARE(list.Count(), int(ids.size()));
        for (int i = 0; i < list.Count(); ++i)
            QCOMPARE(list.Items(i).ID, ids[std::size_t(i)]);
        QCOMPARE(list.FindByID("j10").Name, std::string("JBuilder 1.0"));
    }

    // The compiler columns of a file row: compatible ones, others with the version's place,
    // and a file whose compiler columns are all unset.
    void filesRecord_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("compatible"); // IDs
        QTest::addColumn<QString>("others");     // "id=value" pairs
        // Every row shares three compilers and a FILES row 5 with, per compiler, a flag column
        // (d10) and a text column (d10a); only those six values change from row to row.
        const QString head = QStringLiteral("INSERT INTO VTNCOMP VALUES ('d10', 'Delphi 1.0', 1), "
                                            "('d30', 'Delphi 3.0', 2), ('k10', 'Kylix 1.0', 3);"
                                            "INSERT INTO FILES (FileID, FileName, FileGrpID, "
                                            "FileCatID, d10, d10a, d30, d30a, k10, k10a) VALUES ");
        // The set flag makes d10 compatible; d30 and k10 have clear flags, so their texts become
        // their other versions.
        QTest::newRow("mixed")
            << head + QStringLiteral(
                          "(5, 'a.zip', 1, 1, 1, '', 0, '1044', 0, 'http://x.example/k.zip')")
            << "d10"
            << "d30=1044,k10=http://x.example/k.zip";
        // With d10 and d30 both compatible, only k10's text is checked, and its empty column must
        // replace the test's "before".
        QTest::newRow("compatible keeps its text")
            << head + QStringLiteral("(5, 'a.zip', 1, 1, 1, 'ignored', 1, '', 0, '')") << "d10,d30"
            << "k10=";
        QTest::newRow("nothing set")
            << head + QStringLiteral("(5, 'a.zip', 2, 1, 0, '', 0, '', 0, '')") << ""
            << "d10=,d30=,k10=";
    }
    void filesRecord()
    {
        QFETCH(QString, sql);
        QFETCH(QString, compatible);
        QFETCH(QString, others);
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("files.db")), false, sql);
        TSite site(file);
        TVTNTable compilers(site.Db, "VTNCOMP.DB");
        TVTNTable files(site.Db, "FILES.DB");
        files.Open();
        files.SetIndexName("ByFileID");
        QVERIFY(files.FindKey(std::int64_t(5)));
        TVTNCompilerList list;
        list.LoadFromTable(compilers);
        // Each compiler starts with "before", so a value that ReadAllFromFilesRecord left in place
        // would show below.
        for (int i = 0; i < list.Count(); ++i)
            list.Items(i).SetOtherVersion("before");
        list.ReadAllFromFilesRecord(files);
        const QStringList ids = compatible.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < list.Count(); ++i)
            QCOMPARE(list.Items(i).IsCompatible(), ids.contains(ToQ(list.Items(i).ID)));
        for (const QString& pair : others.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Splits at the first '=': "d30=1044" gives eq 3, the ID "d30" and the version "1044";
            // "k10=" expects an empty version.
            const int eq = pair.indexOf(QLatin1Char('='));
            QCOMPARE(ToQ(list.FindByID(FromQ(pair.left(eq))).GetOtherVersion()), pair.mid(eq + 1));
        }
        // The first compatible ID follows the list order d10, d30, k10; for an empty list value(0)
        // returns an empty string, matching no compatible compiler.
        QCOMPARE(ToQ(list.FirstCompatibleID()), ids.value(0));
    }

    // A file table without a compiler's columns: the reader stops with the engine's error.
    void filesRecordWithoutColumn()
    {
        // FILES has no columns for x99, so the reader finds no flag or text to read for it.
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("nocol.db")), true,
                             QStringLiteral("INSERT INTO VTNCOMP VALUES ('x99', 'Other 9.9', 99)"));
        TSite site(file);
        TVTNTable compilers(site.Db, "VTNCOMP.DB");
        TVTNTable files(site.Db, "FILES.DB");
        files.Open();
        TVTNCompilerList list;
        list.LoadFromTable(compilers);
        try {
            list.ReadAllFromFilesRecord(files);
            QFAIL("read");
        } catch (const EVTNError& e) {
            QCOMPARE(QString::fromLatin1(e.what()),
                     QStringLiteral("FILES.DB: Field 'x99' not found"));
        }
    }

    // Scripts of either engine split into the statements the engine takes.
    void scriptSplitting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Semicolons inside quotes, brackets and comments never end a statement, and the comments
        // do not appear in the statements returned.
        QTest::newRow("semicolons in quotes and comments")
            << "SELECT ';', \"a;b\", [c;d]; -- one; two\nSELECT 1 /* x; y */;"
            << QStringList{"SELECT ';', \"a;b\", [c;d]", "SELECT 1"};
        // Semicolons inside the trigger's BEGIN ... END body stay; the CASE's END does not close
        // the body, only the END after DELETE FROM C does.
        QTest::newRow("trigger body")
            << "CREATE TRIGGER t AFTER INSERT ON A BEGIN UPDATE B SET x = CASE WHEN 1 THEN 2 "
               "END; DELETE FROM C; END; SELECT 2"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON A BEGIN UPDATE B SET x = CASE WHEN "
                           "1 THEN 2 END; DELETE FROM C; END",
                           "SELECT 2"};
        // Lower-case keywords count, a TEMP trigger keeps its body, begin_at, ended and
        // trigger_log are names, and a bare BEGIN and END are statements of their own.
        QTest::newRow("temporary trigger, words that only look alike")
            << "create temp trigger t before delete on A begin select begin_at, ended; end;"
               "CREATE TABLE trigger_log (x); BEGIN; END"
            << QStringList{"create temp trigger t before delete on A begin select begin_at, "
                           "ended; end",
                           "CREATE TABLE trigger_log (x)", "BEGIN", "END"};
        // Quotes between $$ or $body$ tags keep their semicolons, while $1 and a$b are a parameter
        // and a name, not dollar quotes.
        QTest::newRow("dollar quotes")
            << "CREATE FUNCTION f() RETURNS trigger AS $$ BEGIN x := 'a;b'; END $$ LANGUAGE "
               "plpgsql; DO $body$ BEGIN PERFORM 1; END $body$; SELECT $1; SELECT a$b"
            << QStringList{"CREATE FUNCTION f() RETURNS trigger AS $$ BEGIN x := 'a;b'; END $$ "
                           "LANGUAGE plpgsql",
                           "DO $body$ BEGIN PERFORM 1; END $body$", "SELECT $1", "SELECT a$b"};
        // A trigger that calls a function has no body, so its first semicolon ends it.
        QTest::newRow("server trigger without a body")
            << "CREATE TRIGGER t BEFORE INSERT ON A FOR EACH ROW EXECUTE FUNCTION f(); SELECT 3"
            << QStringList{"CREATE TRIGGER t BEFORE INSERT ON A FOR EACH ROW EXECUTE FUNCTION f()",
                           "SELECT 3"};
    }

    void scriptSplitting()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(SplitSqlScript(script), statements);
    }

    // A script with a trigger, in the engine's own form, makes a trigger that works.
    void scriptWithTriggerRuns()
    {
        // Both engines' triggers write a text with a semicolon inside the body; a split at that
        // semicolon would leave no trigger and the description unchanged.
        const QString script =
            TestOnServer()
                ? QStringLiteral(
                      "CREATE FUNCTION mark() RETURNS trigger AS $$ BEGIN UPDATE SITESCAT SET "
                      "Description = 'marked; once' WHERE SiteCatID = NEW.SiteCatID; RETURN NEW; "
                      "END $$ LANGUAGE plpgsql;"
                      "CREATE TRIGGER mark AFTER INSERT ON SITESCAT FOR EACH ROW EXECUTE FUNCTION "
                      "mark();")
                : QStringLiteral("CREATE TRIGGER mark AFTER INSERT ON SITESCAT BEGIN UPDATE "
                                 "SITESCAT SET Description = 'marked; once' WHERE SiteCatID = "
                                 "NEW.SiteCatID; SELECT 1; END;");
        const QString site =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("trigger.db")), false, script);
        // The insert fires the trigger, which overwrites the 'x' just written.
        RunOnTestDatabase(site, QStringLiteral("INSERT INTO SITESCAT (SiteCatID, Description) "
                                               "VALUES (77, 'x')"));
        QCOMPARE(QueryValue(site, QStringLiteral("SELECT Description FROM SITESCAT WHERE "
                                                 "SiteCatID = 77"))
                     .toString(),
                 QStringLiteral("marked; once"));
    }
};

QTEST_MAIN(TestReaders)
#include "tst_readers.moc"
