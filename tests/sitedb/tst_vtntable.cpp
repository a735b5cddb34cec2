// The site tables, the maintainer's query and the data sources over real SQLite files.
#include "Codec.h"
#include "DataSource.h"
#include "Prompts.h"
#include "SiteFixture.h"
#include "SiteMessages.h"
#include "VTNErrors.h"
#include "VTNQuery.h"
#include "VTNTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {
// 150 authors (more than one page of rows) in a scrambled order, with names that differ only in
// letter case and names that repeat.
QString authorRows()
{
    // Ten base names: some differ only in letter case, one is the start of another, two hold
    // letters outside ASCII, and one holds an apostrophe that the script must double.
    const QStringList names{QStringLiteral("Smith"),  QStringLiteral("anna"),
                            QStringLiteral("Anna"),   QStringLiteral("zoe"),
                            QStringLiteral("Brown"),  QStringLiteral("smithers"),
                            QStringLiteral("Müller"), QStringLiteral("Mueller"),
                            QStringLiteral("Ölsen"),  QStringLiteral("O'Neil")};
    QString sql;
    for (int i = 0; i < 150; ++i) {
        // 37 shares no factor with 150, so i from 0 to 149 hits every key from 1 to 150 exactly
        // once, in scrambled order: i = 0 gives 1, i = 1 gives 38, i = 4 gives 149, i = 5 gives
        // 36.
        const int id = (i * 37) % 150 + 1;
        // Every third name stays bare and the others get i % 7 as a digit, so names repeat: i = 1
        // gives "anna1", i = 10 gives "Smith3", and i = 0 and i = 30 both give the bare first
        // name.
        QString name = names[i % names.size()] + (i % 3 == 0 ? QString() : QString::number(i % 7));
        // Doubles each apostrophe so that the name holding one stays inside the SQL literal
        // instead of ending it.
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        sql += QStringLiteral("INSERT INTO AUTHORS (AuthorID, AuthorName) VALUES (%1, '%2');\n")
                   .arg(id)
                   .arg(name);
    }
    return sql;
}

struct TOpenTable
{
    // Db is declared before Table and so is built first, which the Table(Db, table) initializer
    // needs; the body then opens the file before the table that reads from it.
    explicit TOpenTable(const QString& file, const std::string& table)
        : Db(QUuid::createUuid().toString()), Table(Db, table)
    {
        Db.Open(file);
        Table.Open();
    }
    TVTNDatabase Db;
    TVTNTable Table;
};

// Reads one field as text from every row, from First to Eof in the current order and filter, and
// leaves the table at Eof.
std::vector<std::string> walk(TVTNTable& t, const std::string& field)
{
    std::vector<std::string> values;
    for (t.First(); !t.Eof(); t.Next())
        values.push_back(t.AsString(field));
    return values;
}

// Whether another program can write to the site database at once, without waiting for a lock.
bool writesFromOutside(const QString& target, QString& error)
{
    // Writes one category over a separate Qt connection with lock waiting cut short, so the write
    // fails at once, its error kept, whenever the site's open connections hold a lock that blocks
    // writers.
    bool ok = false;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = OpenSiteTarget(target, name, false);
        QSqlQuery q(db);
        // The server waits at most 200 ms for a lock; SQLite's busy timeout of 0 makes a blocked
        // write fail with no wait at all.
        if (TestOnServer())
            q.exec(QStringLiteral("SET lock_timeout = '200ms'"));
        else
            q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        // Each write its own name ("Outside 1", ...): the site keeps author category names
        // unique.
        static int written = 0;
        ok = q.exec(QStringLiteral("INSERT INTO SITESCAT (Description) VALUES ('Outside %1')")
                        .arg(++written));
        // Taken whether or not the insert worked; callers show it only when the function returns
        // false.
        error = q.lastError().text();
    }
    // Called after the block, once db and q are destroyed, because Qt removes a named connection
    // cleanly only when no QSqlDatabase or QSqlQuery on it is left.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A server process stopped (SIGSTOP) while this lives.
struct TStopped
{
    pid_t Pid;
    // Stopping in the constructor and resuming in the destructor means that a QFAIL or failed
    // check, which returns from the test early, still lets the server process go on; copying is
    // deleted so that only one object sends SIGCONT.
    explicit TStopped(pid_t pid) : Pid(pid) { ::kill(Pid, SIGSTOP); }
    ~TStopped() { ::kill(Pid, SIGCONT); }
    TStopped(const TStopped&) = delete;
    TStopped& operator=(const TStopped&) = delete;
};

// The target of a query's own connection to the site database that db has open.
TSiteTarget siteTarget(const TVTNDatabase& db)
{
    // Starts from the target of db's own connection and, for a SQLite file, makes its name
    // absolute, resolved against the current folder, so that the second connection opens the very
    // file db has open.
    TSiteTarget target = db.Target();
    if (target.Engine == TSiteEngine::SQLite)
        target.FileName = QFileInfo(db.FileName()).absoluteFilePath();
    return target;
}

QString lowerKey(const std::string& s)
{
    // Lower-cases after converting to QString, so comparisons with < follow QString's order of
    // UTF-16 code units: "zoe" sorts before "ölsen", because ö lies above every ASCII letter.
    return ToQ(s).toLower();
}
} // namespace

// Each test opens its own connections through TOpenTable, TVTNDatabase or the fixture's helpers;
// slots guarded by TestOnServer or SKIP_ON_SERVER run only on the engine they cover.
class TestVTNTable : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The sample database, made once in initTestCase and read by most tests; tests that change
    // rows make files of their own.
    QString m_sample;
    // The 150 scrambled authors of authorRows; walkInOrder and readTransactionFollowsActions count
    // on exactly 150 rows.
    QString m_authors;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sample = MakeTestDatabase(m_dir.filePath(QStringLiteral("sample.db")), true);
        m_authors =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("authors.db")), false, authorRows());
    }

    // An empty name walks in key order; the index name is matched regardless of letter case, so
    // "byauthorname" walks by name too.
    void walkInOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("byName");
        QTest::newRow("key") << QString() << false;
        QTest::newRow("ByAuthorName") << QStringLiteral("ByAuthorName") << true;
        QTest::newRow("order name in other letter case") << QStringLiteral("byauthorname") << true;
    }
    void walkInOrder()
    {
        QFETCH(QString, order);
        QFETCH(bool, byName);
        TOpenTable t(m_authors, "AUTHORS.DB");
        t.Table.SetIndexName(FromQ(order));
        std::vector<std::pair<QString, std::int64_t>> seen;
        // Collects each row's lower-cased name with its key; names are compared lower-cased
        // because the name order ignores letter case.
        for (t.Table.First(); !t.Table.Eof(); t.Table.Next())
            seen.emplace_back(lowerKey(t.Table.AsString("AuthorName")),
                              t.Table.AsInteger("AuthorID"));
        // Both the walk and RecordCount must reach all 150 rows.
        QCOMPARE(seen.size(), std::size_t(150));
        QCOMPARE(t.Table.RecordCount(), 150);
        // Every row once, in the order's sequence.
        std::vector<std::int64_t> ids;
        for (const auto& s : seen)
            ids.push_back(s.second);
        // Sorted keys with no two neighbours equal, together with the count of 150, show that each
        // row came exactly once.
        std::sort(ids.begin(), ids.end());
        QVERIFY(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
        // By name, the lower-cased names may repeat but never fall; by key, each key must be
        // larger than the one before.
        for (std::size_t i = 1; i < seen.size(); ++i) {
            if (byName)
                QVERIFY2(seen[i - 1].first <= seen[i].first, qPrintable(seen[i].first));
            else
                QVERIFY(seen[i - 1].second < seen[i].second);
        }
    }

    void unknownOrder()
    {
        TOpenTable t(m_authors, "AUTHORS.DB");
        // An index name that the table does not have throws rather than falling back to another
        // order.
        QVERIFY_THROWS_EXCEPTION(EVTNError, t.Table.SetIndexName("byNothing"));
    }

    // Each row looks up one key in one table of the sample, as an integer or as text, and names a
    // field whose text must stay as it was when nothing is found.
    void findKey_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("field");
        QTest::newRow("author by id") << "AUTHORS.DB"
                                      << ""
                                      << "117" << true << true << "AuthorName";
        QTest::newRow("missing author id") << "AUTHORS.DB"
                                           << ""
                                           << "9999" << true << false << "AuthorName";
        // No author in the sample has this name, so the lookup in name order misses.
        QTest::newRow("author by name") << "AUTHORS.DB"
                                        << "ByAuthorName"
                                        << "Núñez" << false << false << "AuthorID";
        QTest::newRow("compiler by id text") << "VTNCOMP.DB"
                                             << ""
                                             << "d30" << false << true << "Compilername";
        QTest::newRow("group by id") << "FILESGRP.DB"
                                     << ""
                                     << "1" << true << true << "FileGrpName";
        // The key is quotes and SQL text; it is looked up as a value, so nothing matches and the
        // count at the end shows AUTHORS still holds its 32 rows.
        QTest::newRow("quote and SQL in a key")
            << "AUTHORS.DB"
            << "ByAuthorName"
            << "x'); DROP TABLE AUTHORS; --" << false << false << "AuthorID";
    }
    void findKey()
    {
        QFETCH(QString, table);
        QFETCH(QString, order);
        QFETCH(QString, key);
        QFETCH(bool, integer);
        QFETCH(bool, found);
        QFETCH(QString, field);
        TOpenTable t(m_sample, FromQ(table));
        t.Table.SetIndexName(FromQ(order));
        t.Table.Next(); // away from the first row, to see that a miss leaves the row alone
        const std::string before = t.Table.AsString(FromQ(field));
        // The integer rows use the int64 overload and the others the string one, so a text key
        // such as "d30" is compared as text.
        const bool result =
            integer ? t.Table.FindKey(key.toLongLong()) : t.Table.FindKey(FromQ(key));
        QCOMPARE(result, found);
        if (found) {
            // The first column of the current order is the one FindKey searched; its text must
            // equal the key typed, so "117" is compared with the key column read as text.
            const std::string keyField = FromQ(t.Table.OrderColumns().first());
            QCOMPARE(ToQ(t.Table.AsString(keyField)), key);
        } else {
            QCOMPARE(t.Table.AsString(FromQ(field)), before);
        }
        // Checked after every row, including the one whose key holds SQL.
        QCOMPARE(QueryValue(m_sample, QStringLiteral("SELECT count(*) FROM AUTHORS")).toInt(), 32);
    }

    // An author by name, found without regard to letter case, the way the order sorts.
    void findKeyByNameIgnoresCase()
    {
        TOpenTable t(m_sample, "AUTHORS.DB");
        t.Table.SetIndexName("ByAuthorName");
        QVERIFY(t.Table.FindKey(std::string("anna novak")));
        QCOMPARE(t.Table.AsString("AuthorName"), std::string("Anna Novak"));
    }

    // The walk of the rows of one file: from the first row with its FileID to the first with
    // another.
    void walkFromFoundKey()
    {
        TOpenTable t(m_sample, "FILESAUT.DB");
        t.Table.SetIndexName("ByFileID");
        const int fileID = 1003;
        // In ByFileID order the key lands on the first row with that FileID, so the loop below
        // counts each of the file's rows from there.
        QVERIFY(t.Table.FindKey(std::int64_t(fileID)));
        int rows = 0;
        // Stops at the first row of another file or at the end.
        while (!t.Table.Eof() && t.Table.AsInteger("FileID") == fileID) {
            ++rows;
            t.Table.Next();
        }
        QCOMPARE(rows,
                 QueryValue(m_sample,
                            QStringLiteral("SELECT count(*) FROM FILESAUT WHERE FileID = 1003"))
                     .toInt());
        // More than one row makes the walk meaningful: a lookup that landed on a later row of the
        // file would count fewer than the SQL count.
        QVERIFY(rows > 1);
        // After the loop the table sits on the first row past the file, whose FileID is larger, or
        // at the end.
        QVERIFY(t.Table.Eof() || t.Table.AsInteger("FileID") > fileID);
    }

    // Each row gives a text and the lower-case start of the name FindNearest should land on, in
    // the order of lower-cased names: "c" falls between the "b" names and the "m" names, so the
    // nearest is the first "mueller" name.
    void findNearest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("expected"); // lower-case start of the name found
        QTest::newRow("prefix") << "smi" << true << "smith";
        // Lower-cased, "SMITHE" sorts after "smith" and "smith3" but before "smithers", which is
        // where the lookup lands.
        QTest::newRow("prefix in capitals") << "SMITHE" << true << "smithers";
        QTest::newRow("between names") << "c" << true << "mueller";
        QTest::newRow("empty text gives the first") << "" << true << "anna";
        // No name reaches this text, so FindNearest returns false yet rests on the last row, whose
        // lower-cased name starts with ö.
        QTest::newRow("beyond the last gives the last") << "\u00FF\u00FF" << false << "\u00F6lsen";
        QTest::newRow("quote in the text") << "o'" << true << "o'neil";
    }
    void findNearest()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, expected);
        TOpenTable t(m_authors, "AUTHORS.DB");
        t.Table.SetIndexName("ByAuthorName");
        // The return tells whether a row at or after the text exists; the row the table lands on
        // is checked either way.
        QCOMPARE(t.Table.FindNearest(FromQ(text)), found);
        QVERIFY2(lowerKey(t.Table.AsString("AuthorName")).startsWith(expected),
                 t.Table.AsString("AuthorName").c_str());
        // Even a miss leaves the table on a row, not at the end.
        QVERIFY(!t.Table.Eof());
        // No name before the one found is at least the text.
        const QString name = lowerKey(t.Table.AsString("AuthorName"));
        // Every row walked before the found one must be smaller than the text, so the found row is
        // the first that reaches it; for "c", each "anna" and "brown" name comes first.
        for (t.Table.First(); !t.Table.Eof(); t.Table.Next()) {
            const QString n = lowerKey(t.Table.AsString("AuthorName"));
            if (n == name)
                break;
            QVERIFY(n < text.toLower());
        }
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("group");
        // Spacing and the letter case of the column name may differ; group 77 has no categories
        // and gives zero rows.
        QTest::newRow("group 1") << "FileGrpID = 1" << 1;
        QTest::newRow("other spacing and case") << "filegrpid=4" << 4;
        QTest::newRow("group without categories") << "FileGrpID = 77" << 77;
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(int, group);
        TOpenTable t(m_sample, "FILESCAT.DB");
        t.Table.SetIndexName("ByFileCatName");
        // Taken before filtering, to check that ClearFilter gives every row back.
        const std::int64_t all = t.Table.RecordCount();
        t.Table.SetFilter(FromQ(filter));
        const int expected =
            QueryValue(
                m_sample,
                QStringLiteral("SELECT count(*) FROM FILESCAT WHERE FileGrpID = %1").arg(group))
                .toInt();
        // RecordCount and the walk must both agree with the count that SQL gives for the same
        // group.
        QCOMPARE(t.Table.RecordCount(), expected);
        int rows = 0;
        for (t.Table.First(); !t.Table.Eof(); t.Table.Next()) {
            QCOMPARE(t.Table.AsInteger("FileGrpID"), group);
            ++rows;
        }
        QCOMPARE(rows, expected);
        // A key outside the filter is not found.
        t.Table.SetIndexName("");
        QCOMPARE(t.Table.FindKey(std::int64_t(16)), group == 6);
        t.Table.ClearFilter();
        // Clearing the filter restores the full count and the full walk.
        QCOMPARE(t.Table.RecordCount(), all);
        QCOMPARE(std::int64_t(walk(t.Table, "FileCatName").size()), all);
    }

    void badFilter_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        // Only a FileGrpID filter with a plain number is taken: another column, text after the
        // number, or a table without FileGrpID each throw.
        QTest::newRow("other column") << "FILESCAT.DB"
                                      << "FileCatID = 1";
        QTest::newRow("SQL after the number") << "FILESCAT.DB"
                                              << "FileGrpID = 1 OR 1=1";
        QTest::newRow("table without FileGrpID") << "AUTHORS.DB"
                                                 << "FileGrpID = 1";
    }
    void badFilter()
    {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        TOpenTable t(m_sample, FromQ(table));
        QVERIFY_THROWS_EXCEPTION(EVTNError, t.Table.SetFilter(FromQ(filter)));
        // A filter that throws leaves the table unfiltered, with no half-set filter in place.
        QVERIFY(!t.Table.Filtered());
    }

    void fields_data()
    {
        QTest::addColumn<QString>("sql"); // inserted into AUTHORS before reading row 1
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QByteArray>("text"); // Windows-1252 bytes
        QTest::addColumn<QString>("integer"); // "error" when reading fails
        QTest::addColumn<QString>("boolean");
        // %1 is the name, %2 the contact and %3 the category key of the author row; the other
        // columns tell how each read of one field comes out.
        const QString row = QStringLiteral("INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, "
                                           "SiteCatID) VALUES (1, %1, %2, %3)");
        // Null reads as no text, as 0 and as false, for a text column and an integer column alike.
        QTest::newRow("null text")
            << row.arg("'A'", "NULL", "NULL") << "Contact" << true << QByteArray() << "0"
            << "false";
        QTest::newRow("null integer")
            << row.arg("'A'", "NULL", "NULL") << "SiteCatID" << true << QByteArray() << "0"
            << "false";
        // A category key of 7 reads as "7", as 7 and as true.
        QTest::newRow("integer") << row.arg("'A'", "NULL", "7") << "SiteCatID" << false
                                 << QByteArray("7") << "7"
                                 << "true";
        // Text that is no number fails both AsInteger and AsBoolean.
        QTest::newRow("code page text") << row.arg("'Müller'", "NULL", "NULL") << "AuthorName"
                                        << false << QByteArray("M\xFCller") << "error"
                                        << "error";
        // A letter that the code page lacks becomes '?' in the text read; the field name in lower
        // case still finds AuthorName.
        QTest::newRow("text outside the code page")
            << row.arg("'Dvořák'", "NULL", "NULL") << "authorname" << false
            << QByteArray("Dvo?\xE1k") << "error"
            << "error";
        // AsString keeps the blanks around " 42 ", AsInteger reads 42 through them, and AsBoolean
        // refuses the text.
        QTest::newRow("number held as text")
            << row.arg("'A'", "' 42 '", "NULL") << "Contact" << false << QByteArray(" 42 ") << "42"
            << "error";
        // Text stored in an integer column reads back as that text and fails both number reads.
        QTest::newRow("text in an integer column")
            << row.arg("'A'", "NULL", "'x1'") << "SiteCatID" << false << QByteArray("x1") << "error"
            << "error";
    }
    void fields()
    {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(bool, isNull);
        QFETCH(QByteArray, text);
        QFETCH(QString, integer);
        QFETCH(QString, boolean);
        if (TestOnServer() && QByteArray(QTest::currentDataTag()) == "text in an integer column")
            QSKIP("a server keeps text out of an integer column");
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("fields.db")), false, sql);
        TOpenTable t(file, "AUTHORS.DB");
        const std::string f = FromQ(field);
        QVERIFY(t.Table.HasField(f));
        QCOMPARE(t.Table.IsNull(f), isNull);
        QCOMPARE(QByteArray::fromStdString(t.Table.AsString(f)), text);
        // A failed read throws an EVTNError whose message names the table and the field, the field
        // matched regardless of case, since some rows spell it in lower case.
        if (integer == QLatin1String("error")) {
            try {
                t.Table.AsInteger(f);
                QFAIL("no error");
            } catch (const EVTNError& e) {
                const QString message = QString::fromLatin1(e.what());
                QVERIFY2(message.contains(QStringLiteral("AUTHORS.DB")) &&
                             message.contains(field, Qt::CaseInsensitive),
                         e.what());
            }
        } else {
            QCOMPARE(t.Table.AsInteger(f), integer.toLongLong());
        }
        // 7 reads as true and null as false; any text throws.
        if (boolean == QLatin1String("error"))
            QVERIFY_THROWS_EXCEPTION(EVTNError, t.Table.AsBoolean(f));
        else
            QCOMPARE(t.Table.AsBoolean(f), boolean == QLatin1String("true"));
    }

    void missingField()
    {
        TOpenTable t(m_sample, "FILESCAT.DB");
        // A missing field gives false from HasField and -1 from FindField, while existing field
        // names are found regardless of case.
        QVERIFY(!t.Table.HasField("d60"));
        QCOMPARE(t.Table.FindField("d60"), -1);
        QCOMPARE(t.Table.FindField("D30"), t.Table.FindField("d30"));
        try {
            t.Table.AsBoolean("d60");
            QFAIL("no error");
        } catch (const EVTNError& e) {
            // The message quotes the field name as asked for, after the table's name as the
            // program spells it.
            QCOMPARE(QString::fromLatin1(e.what()),
                     QStringLiteral("FILESCAT.DB: Field 'd60' not found"));
        }
    }

    void emptyTable()
    {
        // Made with false and no script, FILESPLT holds no rows, so the table is at the end as
        // soon as it opens.
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("empty.db")), false);
        TOpenTable t(file, "FILESPLT.DB");
        QVERIFY(t.Table.Eof());
        // With no current row every field reads as null, and Next or FindNearest neither throw nor
        // leave the end.
        QVERIFY(t.Table.IsNull("PlatformName"));
        t.Table.Next();
        QVERIFY(t.Table.Eof());
        QVERIFY(!t.Table.FindNearest("a"));
        QVERIFY(t.Table.Eof());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // Drops both the view named FILESCAT.DB and the table itself, so opening the table finds
        // neither.
        QTest::newRow("table missing") << "DROP VIEW \"FILESCAT.DB\"; DROP TABLE FILESCAT"
                                       << "FILESCAT.DB: no such table: FILESCAT";
    }
    void openFailures()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        if (TestOnServer()) {
            // CASCADE also removes what depends on the table, so the drop goes through.
            sql = QStringLiteral("DROP TABLE FILESCAT CASCADE");
            // One line, the table named as the program spells it, not as the server folds it.
            message = QStringLiteral("FILESCAT.DB: relation \"FILESCAT\" does not exist");
        }
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("failing.db")), true, sql);
        TVTNDatabase db(QStringLiteral("failing"));
        db.Open(file);
        TVTNTable t(db, "FILESCAT.DB");
        try {
            t.Open();
            QFAIL("opened");
        } catch (const EVTNError& e) {
            // The message starts with the expected text and is one line, with no line break from
            // the engine's raw text.
            QVERIFY2(QString::fromLatin1(e.what()).startsWith(message), e.what());
            QVERIFY2(!QString::fromLatin1(e.what()).contains(QLatin1Char('\n')), e.what());
        }
        // A failed Open leaves the table inactive.
        QVERIFY(!t.Active());
        // Every later operation fails with the same message.
        try {
            t.First();
            QFAIL("walked a closed table");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromLatin1(e.what()).startsWith(message), e.what());
        }
    }

    void databaseFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // "-" for no file at all
        QTest::addColumn<QString>("engineText");
        // "/" stands for a folder and "|" for a FIFO made at the path; any other content is
        // written to the file.
        QTest::newRow("missing file") << QByteArray("-") << "no such file";
        QTest::newRow("folder") << QByteArray("/") << "a folder, not a file";
        QTest::newRow("FIFO") << QByteArray("|") << "a FIFO (named pipe), not a file";
        QTest::newRow("not a database")
            << QByteArray("[Settings]\r\nthis is text, not SQLite at "
                          "all....................................................................."
                          ".....................\r\n")
            << "file is not a database";
        // An empty file is the one case expected to open: SQLite takes it for an empty database,
        // and only the table's Open fails.
        QTest::newRow("empty file is no site") << QByteArray() << "";
    }
    void databaseFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, engineText);
        SKIP_ON_SERVER("files only; serverFailures covers the server");
        // The rows share one path, so any file or folder left there by a former row is removed
        // first.
        const QString file = m_dir.filePath(QStringLiteral("bad.db"));
        QFile::remove(file);
        QDir(file).removeRecursively();
        if (content == "/") {
            QVERIFY(QDir().mkpath(file));
        } else if (content == "|") {
            // The FIFO is made with owner read and write only.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (content != "-") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TVTNDatabase db(QStringLiteral("bad"));
        if (engineText.isEmpty()) {
            // SQLite takes an empty file for an empty database; its tables are missing.
            db.Open(file);
            TVTNTable t(db, "FILES.DB");
            QVERIFY_THROWS_EXCEPTION(EVTNError, t.Open());
        } else {
            try {
                db.Open(file);
                QFAIL("opened");
            } catch (const EVTNError& e) {
                const QString message = QString::fromLatin1(e.what());
                // The message starts with the path tried, then carries the engine's reason.
                QVERIFY2(
                    message.startsWith(QStringLiteral("Couldn't open the site database ") + file),
                    e.what());
                QVERIFY2(message.contains(engineText), e.what());
            }
            // A failed Open leaves no connection behind.
            QVERIFY(!db.Connected());
        }
        // Nothing was made or changed.
        QCOMPARE(QFile::exists(file), content != "-");
        // A folder stays a folder and a FIFO stays no folder, while a file keeps its byte count:
        // the text row's bytes, 0 for the empty file and for the missing path.
        if (content == "/" || content == "|")
            QCOMPARE(QFileInfo(file).isDir(), content == "/");
        else
            QCOMPARE(QFileInfo(file).size(), content == "-" ? 0 : content.size());
    }

    // A server that refuses, a database it lacks or one without the tables fail as a missing or
    // broken file does; no message shows a password.
    void serverFailures_data()
    {
        QTest::addColumn<QString>("address"); // after "postgresql://USER@"
        QTest::addColumn<QString>("engineText");
        QTest::newRow("nobody listening") << "127.0.0.1:1/site"
                                          << "refused";
        QTest::newRow("database missing") << "HOSTPORT/nosuchsite"
                                          << "does not exist";
        QTest::newRow("password in the address") << "HOSTPORT/site?password=s3cret"
                                                 << "keep it in ~/.pgpass or PGPASSWORD";
        QTest::newRow("no tables") << "HOSTPORT/postgres"
                                   << "";
    }
    void serverFailures()
    {
        QFETCH(QString, address);
        QFETCH(QString, engineText);
        if (!TestOnServer())
            QSKIP("a server only");
        const QStringList server =
            TestServerAddress().mid(QStringLiteral("postgresql://").size()).split(QLatin1Char('@'));
        address.replace(QStringLiteral("HOSTPORT"), server[1].chopped(1));
        const QString target =
            QStringLiteral("postgresql://") + server[0] + QLatin1Char('@') + address;
        TVTNDatabase db(QStringLiteral("server"));
        // The "no tables" row opens a server database that lacks the site's tables: connecting
        // works and only opening a table throws.
        if (engineText.isEmpty()) {
            db.Open(target);
            TVTNTable t(db, "FILES.DB");
            QVERIFY_THROWS_EXCEPTION(EVTNError, t.Open());
            return;
        }
        try {
            db.Open(target);
            QFAIL("opened");
        } catch (const EVTNError& e) {
            const QString message = QString::fromUtf8(e.what());
            // The engine's reason must show, and the password from the third row's address must
            // not.
            QVERIFY2(message.contains(engineText), e.what());
            QVERIFY2(!message.contains(QStringLiteral("s3cret")), e.what());
        }
        QVERIFY(!db.Connected());
    }

    // The engines' raw messages become one clean line, names spelled as the program spells them
    // and the site's rules in its own words before the engine's.
    void engineMessagesAreOneCleanLine_data()
    {
        // Raw texts as an engine returns them, and the single line that CleanEngineText and then
        // SiteRuleText must make of them.
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        // The three lines join into one: a break before a new sentence gets a full stop, a break
        // inside a sentence becomes a space, and the tabs and the final break go.
        QTest::newRow("server gone")
            << "server closed the connection unexpectedly\n\tThis probably means the server "
               "terminated abnormally\n\tbefore or while processing the request.\n"
            << "server closed the connection unexpectedly. This probably means the server "
               "terminated abnormally before or while processing the request.";
        // A line holding only a full stop and an empty "()" are dropped.
        QTest::newRow("lone full stop and empty code") << "no connection to the server\n.\n()"
                                                       << "no connection to the server";
        // The severity prefix and the DETAIL line go, and the names the server folded to lower
        // case are spelled as the program spells them.
        QTest::newRow("severity, detail and lower-cased names")
            << "ERROR:  null value in column \"filecatname\" of relation \"filescat\" violates "
               "not-null constraint\nDETAIL:  Failing row contains (9, null, 2).\n"
            << "null value in column \"FileCatName\" of relation \"FILESCAT\" violates not-null "
               "constraint";
        // A unique constraint that the site knows puts the site's rule first, with the engine's
        // cleaned text in parentheses.
        QTest::newRow("name used twice, server")
            << "ERROR:  duplicate key value violates unique constraint \"uniquefilecatname\"\n"
               "DETAIL:  Key (filegrpid, lower(filecatname))=(2, menus) already exists.\n"
            << "The group already has a file category of that name (duplicate key value "
               "violates unique constraint \"UniqueFileCatName\")";
        QTest::newRow("name used twice, file")
            << "UNIQUE constraint failed: SITESCAT.Description"
            << "There is already an author category of that name (UNIQUE constraint failed: "
               "SITESCAT.Description)";
        QTest::newRow("empty name, file")
            << "CHECK constraint failed: FileCatNameFilled"
            << "A file category needs a name (CHECK constraint failed: FileCatNameFilled)";
        // A name the program does not know, such as "mytable", keeps its lower case.
        QTest::newRow("other names stay") << "ERROR:  relation \"mytable\" does not exist"
                                          << "relation \"mytable\" does not exist";
    }

    void engineMessagesAreOneCleanLine()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(SiteRuleText(CleanEngineText(raw)), shown);
    }

    // A server process that stops answering without closing the connection (stopped with
    // SIGSTOP, as a suspended host would be): the statement fails with the lost-connection
    // message once its time is up, and the next action connects again.
    void stoppedServerIsBounded()
    {
        if (!TestOnServer())
            QSKIP("a server only");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("stopped.db")), true);
        TOpenTable t(file, "AUTHORS.DB");
        // A 1 s limit puts the cut after 1.5 s, shown as 2 s in the message.
        t.Db.SetStatementTimeout(std::chrono::milliseconds(1000));
        // Asks the table's own connection for its server process ID, then replaces the query with
        // an empty one, releasing its result before the stop.
        QSqlQuery backend(t.Db.Database());
        QVERIFY(backend.exec(QStringLiteral("SELECT pg_backend_pid()")) && backend.next());
        const pid_t pid = pid_t(backend.value(0).toLongLong());
        backend = QSqlQuery();
        // Stopped until the end of the test, whatever it does.
        std::optional<TStopped> stopped;
        // From here until stopped.reset() the server process of t.Db answers nothing.
        stopped.emplace(pid);
        QElapsedTimer timer;
        timer.start();
        try {
            TUserAction action;
            // RecordCount sends a statement that the stopped process cannot answer.
            t.Table.RecordCount();
            QFAIL("read from a stopped server");
        } catch (const EVTNError& e) {
            // The program's own cut, said as such: 1 s and half as long again.
            QVERIFY2(QString::fromUtf8(e.what()).endsWith(
                         QStringLiteral(": The site database did not answer for 2 s; the "
                                        "connection was closed")),
                     e.what());
        }
        // The failure must come well within 10 s.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        // The next action connects again, even while the old server process stays stopped.
        {
            // A new action opens a new connection, so reads work while the old process stays
            // stopped.
            TUserAction action;
            QVERIFY(t.Table.RecordCount() > 0);
            QVERIFY(t.Table.FindKey(std::int64_t(100)));
        }
        // Resumes the old process before the test ends; the destructor would do the same.
        stopped.reset();
    }

    // The watch covers each statement and nothing between them: an action that works on what it
    // read for longer than a statement may take keeps its connection.
    void watchCoversOnlyTheStatements()
    {
        if (!TestOnServer())
            QSKIP("a server only");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("between.db")), true);
        TOpenTable t(file, "AUTHORS.DB");
        // Cut after 300 ms and half a second more.
        t.Db.SetStatementTimeout(std::chrono::milliseconds(300));
        TUserAction action;
        QVERIFY(t.Table.RecordCount() > 0);
        // Once RecordCount returns, no watch is left running.
        QVERIFY(!t.Db.StatementWatched());
        // The second read begins the snapshot and runs the first again: three statements.
        QVERIFY(t.Table.FindKey(std::int64_t(100)));
        QVERIFY(!t.Db.StatementWatched());
        {
            // WatchStatement returns a guard that keeps the watch on while it lives.
            const TWatchedStatement watched = t.Db.WatchStatement();
            QVERIFY(t.Db.StatementWatched());
        }
        QVERIFY(!t.Db.StatementWatched());
        // The time between two statements is what is tried here: longer than the watch's limit.
        QTest::qWait(1200);
        QVERIFY(t.Table.RecordCount() > 0);
        QVERIFY(t.Table.FindKey(std::int64_t(100)));
    }

    // The same for the maintainer's query on its connection of its own: given up after its
    // limit and half as long again, said as the program's own cut; the next query connects
    // again, and a query running on the stopped server is cancelled at once.
    void stoppedServerStopsTheQuery()
    {
        if (!TestOnServer())
            QSKIP("a server only");
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("stoppedquery.db")), true);
        TVTNDatabase db(QStringLiteral("stopped query"));
        db.Open(file);
        TVTNQuery query(db);
        // A 1 s limit: cut at 1.5 s and reported as 2 s, as the expected message below shows.
        query.Limits.TimeLimitMs = 1000;
        query.SQL = QStringLiteral("SELECT count(*) AS n FROM FILES");
        // The first Open makes the query's own connection, whose server process is looked up next.
        query.Open();
        // Found through the application name that the query's connection gives itself, in this
        // database only.
        const qint64 pid = QueryValue(file, QStringLiteral("SELECT pid FROM pg_stat_activity "
                                                           "WHERE application_name = 'WyrBuilder "
                                                           "query' AND datname = "
                                                           "current_database()"))
                               .toLongLong();
        QVERIFY(pid > 0);
        std::optional<TStopped> stopped;
        stopped.emplace(pid_t(pid));
        QElapsedTimer timer;
        timer.start();
        try {
            // Runs on the stopped process and must end at the cut.
            query.Open();
            QFAIL("read from a stopped server");
        } catch (const EVTNError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("The site database did not answer for 2 s; the connection "
                                    "was closed"));
        }
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        // The next Open connects again, on a new server process.
        query.Open();
        QVERIFY(query.AsInteger("n") > 0);
        // Stopped under a running query with a long limit, Cancel ends the wait at once.
        stopped.reset();
        // The first process has resumed; the new query connection's process is looked up and
        // stopped instead.
        const qint64 second = QueryValue(file, QStringLiteral("SELECT pid FROM pg_stat_activity "
                                                              "WHERE application_name = "
                                                              "'WyrBuilder query' AND datname = "
                                                              "current_database()"))
                                  .toLongLong();
        QVERIFY(second > 0);
        stopped.emplace(pid_t(second));
        // With a 60 s limit, only Cancel can end the wait within the 5 s checked below.
        query.Limits.TimeLimitMs = 60000;
        timer.restart();
        // Start sends the query without waiting for its rows, so Cancel runs while the stopped
        // process holds it; Finish then throws EVTNAbort.
        query.Start({});
        query.Cancel();
        QVERIFY_THROWS_EXCEPTION(EVTNAbort, query.Finish());
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        stopped.reset();
    }

    // The connection carries the statement limit to the server, and a change takes effect at
    // once.
    void statementTimeoutReachesTheServer()
    {
        if (!TestOnServer())
            QSKIP("a server only");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("limit.db")), true);
        TOpenTable t(file, "AUTHORS.DB");
        // Each call reads the setting over the table's connection; a failed read gives an empty
        // string.
        const auto shown = [&t]() {
            QSqlQuery q(t.Db.Database());
            return q.exec(QStringLiteral("SHOW statement_timeout")) && q.next()
                       ? q.value(0).toString()
                       : QString();
        };
        // A new connection starts with 30 s; after the change the server shows 1500ms at once, on
        // the same connection.
        QCOMPARE(shown(), QStringLiteral("30s"));
        t.Db.SetStatementTimeout(std::chrono::milliseconds(1500));
        QCOMPARE(shown(), QStringLiteral("1500ms"));
    }

    // Two programs edit the same category row: the second write finds the row changed or gone,
    // fails with a clear message and shows what is stored; nothing is overwritten. The same holds
    // for a row written from a grid.
    void secondWriterIsRefused_data()
    {
        // What the other program did: "edit", "case" (the same text in other letter case) or
        // "delete".
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second"); // what this one does: "edit", "delete" or "grid"
        QTest::addColumn<QString>("message");
        // The messages name the table as the program spells it and tell which of the two changes
        // refused the write.
        const QString changed =
            QStringLiteral("SITESCAT.DB: The record was changed by another user");
        const QString deleted =
            QStringLiteral("SITESCAT.DB: The record was deleted by another user");
        QTest::newRow("edit after an edit") << "edit"
                                            << "edit" << changed;
        QTest::newRow("edit after a delete") << "delete"
                                             << "edit" << deleted;
        QTest::newRow("delete after an edit") << "edit"
                                              << "delete" << changed;
        QTest::newRow("grid edit after an edit") << "edit"
                                                 << "grid" << changed;
        QTest::newRow("grid edit after a delete") << "delete"
                                                  << "grid" << deleted;
        QTest::newRow("edit after a change of case") << "case"
                                                     << "edit" << changed;
        QTest::newRow("grid edit after a change of case") << "case"
                                                          << "grid" << changed;
    }
    void secondWriterIsRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("two.db")), true);
        // Two TOpenTable objects give two connections under different names to the same file, one
        // for each program.
        TOpenTable mine(file, "SITESCAT.DB");
        TOpenTable other(file, "SITESCAT.DB");
        // The grid model sits on this program's table, so the grid rows edit the same row 2.
        TVTNDataSource source(mine.Table);
        source.Attach();
        QVERIFY(mine.Table.FindKey(std::int64_t(2)));
        QVERIFY(other.Table.FindKey(std::int64_t(2)));
        QString expected; // what stays stored
        // expected is what the other program leaves stored: its own edit, the same text in
        // capitals, or nothing after a delete.
        if (first == QLatin1String("edit")) {
            expected = QStringLiteral("Changed first");
        } else if (first == QLatin1String("case")) {
            expected = ToQ(other.Table.AsString("Description")).toUpper();
            // Makes sure the capitals really differ, so the case row is no rewrite of the same
            // text.
            QVERIFY(expected != ToQ(other.Table.AsString("Description")));
        }
        if (expected.isEmpty()) {
            other.Table.Delete();
        } else {
            other.Table.Edit();
            other.Table.SetString("Description", FromQ(expected));
            other.Table.Post();
        }
        try {
            // The grid's refusal comes back as a failed submitAll and a conflict to take; its
            // database text is thrown as an EVTNError, so every row shares one check.
            if (second == QLatin1String("grid")) {
                const int row = source.CurrentRow();
                QVERIFY(row >= 0);
                QVERIFY(source.setData(
                    source.index(row, source.fieldIndex(QStringLiteral("Description"))),
                    QStringLiteral("Changed second")));
                QVERIFY(!source.submitAll());
                QVERIFY(source.TakeConflict());
                throw EVTNError(FromQ(source.lastError().databaseText()));
            }
            if (second == QLatin1String("edit")) {
                mine.Table.Edit();
                mine.Table.SetString("Description", "Changed second");
                mine.Table.Post();
            } else {
                mine.Table.Delete();
            }
            QFAIL("written");
        } catch (const EVTNError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        // Refused, the table is back in Browse, not left in Edit.
        QCOMPARE(mine.Table.State(), TVTNTableState::Browse);
        const QVariant stored = QueryValue(
            file, QStringLiteral("SELECT Description FROM SITESCAT WHERE SiteCatID = 2"));
        // The stored row keeps the other program's value; after a delete the query gives no value,
        // read here as an empty string.
        QCOMPARE(stored.toString(), expected);
        // The refused table shows what is stored; for the grid rows only the stored value is
        // checked.
        if (!expected.isEmpty() && second != QLatin1String("grid"))
            QCOMPARE(ToQ(mine.Table.AsString("Description")), expected);
    }

    // The server restarts under an open table: the action that finds the connection gone says so,
    // and the next one connects again.
    // A maintainer's query holds SQLite's shared lock while it reads: a write of another
    // program waits for it to end (at the latest at its time limit) rather than failing.
    void writeWaitsForARunningQuery()
    {
        SKIP_ON_SERVER("a server's reads lock no writer out");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("waits.db")), true);
        TVTNDatabase reader(QStringLiteral("reader"));
        reader.Open(file);
        TVTNQuery query(reader);
        // A 4 s limit; the query below never ends on its own, so this limit cuts it.
        query.Limits.TimeLimitMs = 4000;
        // An endless recursion joined with one FILES row, so the query keeps reading the database
        // and holds its shared lock until the limit stops it.
        query.SQL = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM "
                                   "r) SELECT count(*) AS x FROM r, (SELECT FileID FROM FILES "
                                   "LIMIT 1)");
        // Start runs the query without waiting for it to end, so the writer below posts while it
        // runs.
        query.Start({});
        TOpenTable writer(file, "SITESCAT.DB");
        writer.Table.Insert();
        writer.Table.SetString("Description", "Written after the query");
        // The post waits for the query's lock to go, instead of failing, and then stores the row.
        writer.Table.Post();
        // Cut by its limit, the query's Finish throws.
        QVERIFY_THROWS_EXCEPTION(EVTNError, query.Finish());
        QCOMPARE(QueryValue(file, QStringLiteral("SELECT count(*) FROM SITESCAT WHERE "
                                                 "Description = 'Written after the query'"))
                     .toInt(),
                 1);
    }

    // A row another session holds locked: a post waits a few seconds, not the statement's
    // whole time, and says that another user is changing it.
    void lockedRowIsWaitedForBriefly()
    {
        if (!TestOnServer())
            QSKIP("row locks are a server's");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("locked.db")), true);
        TOpenTable t(file, "SITESCAT.DB");
        QVERIFY(t.Table.FindKey(std::int64_t(1)));
        const QString name = QUuid::createUuid().toString();
        {
            // A second session on the same server database, under a name of its own.
            QSqlDatabase other = OpenSiteTarget(file, name, false);
            QSqlQuery hold(other);
            QVERIFY(hold.exec(QStringLiteral("BEGIN")));
            // FOR UPDATE inside an open transaction keeps row 1 locked until the ROLLBACK.
            QVERIFY(hold.exec(QStringLiteral("SELECT * FROM SITESCAT WHERE SiteCatID = 1 FOR "
                                             "UPDATE")));
            QElapsedTimer timer;
            timer.start();
            try {
                t.Table.Edit();
                t.Table.SetString("Description", "Changed while locked");
                t.Table.Post();
                QFAIL("written past another session's lock");
            } catch (const EVTNError& e) {
                QVERIFY2(QString::fromUtf8(e.what()).endsWith(
                             QStringLiteral("Another user is changing this record; try again")),
                         e.what());
            }
            // The post fails within 15 s, well under the 30 s a new connection lets a statement
            // run.
            QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
            // ROLLBACK lets go of the lock before the connection name is removed.
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(name);
        // Once the other session lets go, the post goes through.
        if (t.Table.State() == TVTNTableState::Browse) {
            t.Table.Edit();
            t.Table.SetString("Description", "Changed while locked");
        }
        // The refused post may leave the table in Browse or in Edit; either way the same change is
        // posted again and now goes through.
        t.Table.Post();
    }

    void lostConnectionComesBack()
    {
        if (!TestOnServer())
            QSKIP("a server only");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("lost.db")), true);
        TOpenTable t(file, "AUTHORS.DB");
        // The query shares t.Db, so it too must work after the connection comes back.
        TVTNQuery query(t.Db);
        // Statements of several kinds kept before the server drops the connection.
        t.Table.SetIndexName("ByAuthorName");
        // One statement of each kind (a search in name order, a key lookup and a count) is run and
        // kept before the connection drops.
        QVERIFY(t.Table.FindNearest("a"));
        t.Table.SetIndexName("");
        QVERIFY(t.Table.FindKey(std::int64_t(100)));
        const std::int64_t authors = t.Table.RecordCount();
        // Changes once the statements are prepared again on a new connection.
        const std::uint64_t generation = t.Db.StatementGeneration();
        // Ends every other session of this database, the table's among them.
        RunOnTestDatabase(file,
                          QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                         "pg_stat_activity WHERE datname = current_database() "
                                         "AND pid <> pg_backend_pid()"));
        try {
            TUserAction action;
            // The first action to use the dead connection fails and says so.
            t.Table.First();
            QFAIL("read without a connection");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(
                         QStringLiteral("The connection to the site database was lost")),
                     e.what());
        }
        // The next action connects again: the generation changes, each kept statement works, and
        // the query runs too.
        TUserAction action;
        t.Table.First();
        QVERIFY(!t.Table.Eof());
        QVERIFY(t.Db.StatementGeneration() != generation);
        QVERIFY(t.Table.FindKey(std::int64_t(100)));
        QCOMPARE(t.Table.RecordCount(), authors);
        t.Table.SetIndexName("ByAuthorName");
        QVERIFY(t.Table.FindNearest("a"));
        query.SQL = QStringLiteral("SELECT FileID, FileName, VTNDir FROM Files");
        query.Open();
        // The sample's FILES table holds 80 rows.
        QCOMPARE(query.RowCount(), 80);
    }

    // A new category gets its key from the database and its group from the hook.
    void insertWithHook()
    {
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("insert.db")), true);
        TOpenTable t(file, "FILESCAT.DB");
        // Name order and a filter on group 3, under which the new row must stay visible.
        t.Table.SetIndexName("ByFileCatName");
        t.Table.SetFilter("FileGrpID = 3");
        int hookRuns = 0;
        // BeforePost runs on every Post; here it sets the group that the filter shows.
        t.Table.BeforePost = [&hookRuns](TVTNTable& table) {
            ++hookRuns;
            table.SetInteger("FileGrpID", 3);
        };
        t.Table.Insert();
        t.Table.SetString("FileCatName", "Screen Savers");
        t.Table.SetBoolean("d30", true);
        t.Table.Post();
        QCOMPARE(hookRuns, 1);
        QCOMPARE(t.Table.State(), TVTNTableState::Browse);
        QCOMPARE(t.Table.AsString("FileCatName"), std::string("Screen Savers"));
        // The key comes from the database, above 17.
        QVERIFY(t.Table.AsInteger("FileCatID") > 17);
        QCOMPARE(
            QueryValue(file,
                       QStringLiteral(
                           "SELECT FileGrpID FROM FILESCAT WHERE FileCatName = 'Screen Savers'"))
                .toInt(),
            3);

        t.Table.Edit();
        t.Table.SetString("FileCatName", "Screensavers");
        // Cancel drops the edit, restores the name and runs no hook.
        t.Table.Cancel();
        QCOMPARE(t.Table.AsString("FileCatName"), std::string("Screen Savers"));
        t.Table.Edit();
        t.Table.SetString("FileCatName", "Screensavers");
        t.Table.Post();
        // Two hook runs: the insert's post and this one, none for the cancelled edit.
        QCOMPARE(hookRuns, 2);
        QCOMPARE(QueryValue(file,
                            QStringLiteral(
                                "SELECT count(*) FROM FILESCAT WHERE FileCatName = 'Screensavers'"))
                     .toInt(),
                 1);
    }

    void failedPost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("engineText");
        // readonly and locked apply to a file only; every kind is tried on an insert and on an
        // edit.
        QTest::newRow("read-only file") << "readonly"
                                        << "readonly database";
        QTest::newRow("locked by another program") << "locked"
                                                   << "database is locked";
        QTest::newRow("required field missing")
            << "notnull"
            << (TestOnServer() ? "violates not-null constraint" : "NOT NULL constraint failed");
    }
    void failedPost()
    {
        QFETCH(QString, kind);
        QFETCH(QString, engineText);
        if (kind != QLatin1String("notnull"))
            SKIP_ON_SERVER("a file's permissions and locks");
        const QString file = MakeTestDatabase(m_dir.filePath(kind + QStringLiteral(".db")), true);
        if (kind == QLatin1String("readonly")) {
            // Owner and user read bits only; if the file is still writable the test cannot fail
            // the post, so it is skipped.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser);
            if (QFileInfo(file).isWritable())
                QSKIP("this user may write any file");
        }
        // Counted before and compared afterwards, to show that no failed post stored anything.
        const int before =
            QueryValue(file, QStringLiteral("SELECT count(*) FROM SITESCAT")).toInt();
        const QString description =
            QueryValue(file, QStringLiteral("SELECT Description FROM SITESCAT WHERE SiteCatID = 1"))
                .toString();
        {
            TOpenTable t(file, "SITESCAT.DB");
            TVTNDatabase other(QStringLiteral("other"));
            std::unique_ptr<QSqlQuery> lock;
            if (kind == QLatin1String("locked")) {
                // A write waits for another program as long as a statement may run: shortened.
                t.Db.SetStatementTimeout(std::chrono::milliseconds(1000));
                other.Open(file);
                lock = std::make_unique<QSqlQuery>(other.Database());
                // BEGIN IMMEDIATE takes SQLite's write lock at once and keeps it until the
                // ROLLBACK, so the post waits its 1 s and fails with "database is locked".
                QVERIFY(lock->exec(QStringLiteral("BEGIN IMMEDIATE")));
            }
            for (const bool inserting : {true, false}) {
                if (inserting) {
                    t.Table.Insert();
                } else {
                    QVERIFY(t.Table.FindKey(std::int64_t(1)));
                    t.Table.Edit();
                }
                // A null description breaks NOT NULL; the other kinds post a valid text that the
                // file or the lock refuses.
                if (kind == QLatin1String("notnull"))
                    t.Table.SetNull("Description");
                else
                    t.Table.SetString("Description", "Hobbyist");
                try {
                    t.Table.Post();
                    QFAIL("posted");
                } catch (const EVTNError& e) {
                    const QString message = QString::fromLatin1(e.what());
                    // The message starts with the table's name as the program spells it and
                    // carries the engine's reason.
                    QVERIFY2(message.startsWith(QStringLiteral("SITESCAT.DB: ")) &&
                                 message.contains(engineText),
                             e.what());
                }
                // The row stays in editing, so the user may mend it or cancel.
                QCOMPARE(t.Table.State(),
                         inserting ? TVTNTableState::Insert : TVTNTableState::Edit);
                t.Table.Cancel();
            }
            // Lets go of the lock before the connections close.
            if (lock) {
                QVERIFY(lock->exec(QStringLiteral("ROLLBACK")));
                lock.reset();
            }
        }
        // Neither the count nor row 1's description changed.
        QCOMPARE(QueryValue(file, QStringLiteral("SELECT count(*) FROM SITESCAT")).toInt(), before);
        QCOMPARE(
            QueryValue(file, QStringLiteral("SELECT Description FROM SITESCAT WHERE SiteCatID = 1"))
                .toString(),
            description);
    }

    // The maintainer's query forms run as typed; the result reads like a table.
    void maintainerQuery_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("countSql"); // the same rows, counted on the real tables
        // Each row pairs a query typed as a maintainer would, naming a table by its file name in
        // any case, in brackets or by its own name, with a count over the real tables that gives
        // the same number of rows.
        QTest::newRow("file name as typed") << "SELECT * FROM \"Files.db\" WHERE FileGrpID = 1"
                                            << "SELECT count(*) FROM FILES WHERE FileGrpID = 1";
        QTest::newRow("file name in capitals") << "select * from \"FILES.DB\" where FileCatID = 2"
                                               << "SELECT count(*) FROM FILES WHERE FileCatID = 2";
        // Each FILESAUT row of author 105 yields one joined file row.
        QTest::newRow("join with the authors of files")
            << "SELECT F.FileID, F.FileName FROM \"Files.db\" F, \"FilesAut.db\" A WHERE A.FileID "
               "= F.FileID AND A.AuthorID = 105"
            << "SELECT count(*) FROM FILESAUT WHERE AuthorID = 105";
        QTest::newRow("bracketed file name") << "SELECT * FROM [Files.db] WHERE Free = 1"
                                             << "SELECT count(*) FROM FILES WHERE Free = 1";
        QTest::newRow("table name") << "SELECT * FROM Files WHERE Description LIKE '%demo%'"
                                    << "SELECT count(*) FROM FILES WHERE Description LIKE '%demo%'";
        // "SELECT 0" stands for an expected count of zero.
        QTest::newRow("no rows") << "SELECT * FROM \"Files.db\" WHERE FileID < 0"
                                 << "SELECT 0";
    }
    void maintainerQuery()
    {
        QFETCH(QString, sql);
        QFETCH(QString, countSql);
        // Brackets quote names only in SQLite, so that row is skipped on a server.
        if (sql.contains(QLatin1Char('[')))
            SKIP_ON_SERVER("brackets quote names in SQLite only");
        TVTNDatabase db(QStringLiteral("query"));
        db.Open(m_sample);
        TVTNQuery query(db);
        // The query source is the grid model over the same query.
        TVTNQuerySource source(query);
        query.SQL = sql;
        query.Open();
        // Field names are found regardless of case.
        QVERIFY(query.HasField("fileid"));
        int rows = 0;
        std::int64_t last = -1;
        for (query.First(); !query.Eof(); query.Next()) {
            QVERIFY(!query.AsString("FileName").empty());
            last = query.AsInteger("FileID");
            ++rows;
        }
        const int expected = QueryValue(m_sample, countSql).toInt();
        QCOMPARE(rows, expected);
        // The model holds every row the walk read, and its last FileID equals the last one walked.
        QCOMPARE(source.rowCount(), expected);
        const int fileID = source.record().indexOf(QStringLiteral("FileID"));
        QVERIFY(fileID >= 0);
        if (expected > 0)
            QCOMPARE(source.data(source.index(expected - 1, fileID)).toLongLong(), last);
        query.Close();
        // Closing the query empties the model.
        QCOMPARE(source.rowCount(), 0);
    }

    void queryFailures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("engineText");
        // A write is refused before it changes anything, also behind WITH or after a first
        // statement; the reason differs per engine.
        QTest::newRow("unknown table") << "SELECT * FROM \"Nothing.db\""
                                       << (TestOnServer() ? "does not exist" : "no such table");
        QTest::newRow("writing query on a file name") << "DELETE FROM \"Files.db\""
                                                      << "can run here (SELECT, WITH or VALUES), "
                                                         "not DELETE";
        QTest::newRow("writing query on a table") << "delete from Files"
                                                  << "not DELETE";
        QTest::newRow("a write behind WITH")
            << "WITH x AS (SELECT 1) DELETE FROM Files"
            << (TestOnServer() ? "read-only transaction" : "Only a query that reads");
        QTest::newRow("a write behind a query") << "SELECT 1; DELETE FROM Files"
                                                << "Only one statement can run at a time";
        QTest::newRow("syntax") << "SELECT * FORM Files"
                                << "syntax error";
    }
    void queryFailures()
    {
        QFETCH(QString, sql);
        QFETCH(QString, engineText);
        const int before =
            QueryValue(m_sample, QStringLiteral("SELECT count(*) FROM FILES")).toInt();
        TVTNDatabase db(QStringLiteral("query"));
        db.Open(m_sample);
        TVTNQuery query(db);
        query.SQL = sql;
        try {
            query.Open();
            QFAIL("ran");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromLatin1(e.what()).contains(engineText), e.what());
        }
        // A refused query stays inactive, and FILES keeps every row.
        QVERIFY(!query.Active());
        QCOMPARE(QueryValue(m_sample, QStringLiteral("SELECT count(*) FROM FILES")).toInt(),
                 before);
        // The connection writes again afterwards.
        TVTNTable t(db, "SITESCAT.DB");
        // The same connection inserts and deletes a category right afterwards, so the refusal left
        // nothing on it that blocks a write.
        t.Open();
        t.Insert();
        t.SetString("Description", "Temporary");
        t.Post();
        t.Delete();
    }

    // Nothing typed as the maintainer's query changes the state of the connection that writes
    // categories: no transaction is left open, no lock held, no setting changed, and a category
    // posted afterwards is stored at once.
    void queryCannotChangeTheConnection_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        // Start of the refusal of any statement that does not read; each row adds the statement's
        // first word.
        const QString reads = QStringLiteral("can run here (SELECT, WITH or VALUES), not ");
        QTest::newRow("begin") << "BEGIN" << reads + "BEGIN";
        QTest::newRow("begin immediate") << "begin immediate transaction" << reads + "BEGIN";
        QTest::newRow("savepoint") << "SAVEPOINT x" << reads + "SAVEPOINT";
        QTest::newRow("pragma") << "PRAGMA query_only = ON" << reads + "PRAGMA";
        QTest::newRow("attach") << "ATTACH DATABASE 'other.db' AS other" << reads + "ATTACH";
        QTest::newRow("commit") << "COMMIT" << reads + "COMMIT";
        // Comments before the statement are skipped, so its first word BEGIN is still seen.
        QTest::newRow("after a comment") << "/* x; */ -- y;\nBEGIN" << reads + "BEGIN";
        QTest::newRow("select then begin") << "SELECT 1; BEGIN"
                                           << "Only one statement";
        // The semicolon is inside quotes, so this single SELECT runs.
        QTest::newRow("semicolon in a text is no boundary")
            << "SELECT ';BEGIN' AS FileName, '' AS VTNDir" << QString();
        // An empty text, or one of blanks and comments only, is refused with its own message.
        QTest::newRow("empty") << ""
                               << "There is no query to run";
        QTest::newRow("blanks and a comment") << "  \n -- nothing\n"
                                              << "There is no query to run";
    }
    void queryCannotChangeTheConnection()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("state.db")), true);
        TOpenTable t(file, "SITESCAT.DB");
        TVTNQuery query(t.Db);
        query.SQL = sql;
        try {
            query.Open();
            // Reaching here means the query ran, which only the row with an empty error expects.
            QVERIFY2(error.isEmpty(), "ran");
        } catch (const EVTNError& e) {
            QVERIFY2(!error.isEmpty() && QString::fromLatin1(e.what()).contains(error), e.what());
            QVERIFY(!query.Active());
        }
        t.Table.Insert();
        t.Table.SetString("Description", "Posted after the query");
        // A post right after is stored at once: the count over another connection sees it.
        t.Table.Post();
        QCOMPARE(QueryValue(file, QStringLiteral("SELECT count(*) FROM SITESCAT WHERE Description "
                                                 "= 'Posted after the query'"))
                     .toInt(),
                 1);
        QString outside;
        // Another connection writes without waiting, so no lock or transaction was left open.
        QVERIFY2(writesFromOutside(file, outside), qPrintable(outside));
        // The table's connection still writes.
        t.Table.Edit();
        t.Table.SetString("Description", "Changed again");
        t.Table.Post();
    }

    // A .wyr file keeps a compiler's state under its name, letter case aside: the site database
    // takes no second compiler of the same name.
    void compilerNamesAreUnique()
    {
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("compilers.db")), true);
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = OpenSiteTarget(file, name, false);
            QSqlQuery q(db);
            // The same name as a stored compiler apart from letter case is refused; a name of its
            // own is stored.
            QVERIFY(!q.exec(QStringLiteral("INSERT INTO VTNCOMP (CompilerID, Compilername, "
                                           "SortOrder) VALUES ('x10', 'DELPHI 1.0', 99)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO VTNCOMP (CompilerID, Compilername, "
                                          "SortOrder) VALUES ('x11', 'Delphi 1.1', 99)")));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // An index's collation is a name read from the file: one that reads as SQL text (here a
    // collation another program registered as "NOCASE DESC") is never pasted in as SQL.
    void collationNameIsNoSql()
    {
        SKIP_ON_SERVER("collations by name are SQLite's");
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("collation.db")), false, authorRows());
        sqlite3* handle = nullptr;
        // Opens the file directly with SQLite, outside the program, to add a collation and an
        // index that uses it.
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &handle), SQLITE_OK);
        // Compares the bytes of the shorter length, then the lengths: "ab" against "abc" gives 0
        // from memcmp, then 2 - 3 = -1.
        const auto binary = [](void*, int n1, const void* a, int n2, const void* b) {
            const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(n1, n2)));
            return c != 0 ? c : n1 - n2;
        };
        // A collation whose name holds a space, registered only on this handle.
        sqlite3_create_collation(handle, "NOCASE DESC", SQLITE_UTF8, nullptr, binary);
        const int made = sqlite3_exec(
            handle, "CREATE INDEX AUTHORS_ByOdd ON AUTHORS (AuthorName COLLATE \"NOCASE DESC\")",
            nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        // Checked after closing, so a failed index creation still closes the handle.
        QCOMPARE(made, SQLITE_OK);
        // The program's own connection lacks this collation; SQLite's error names it whole, so the
        // name was never taken apart as SQL.
        TOpenTable t(file, "AUTHORS.DB");
        try {
            t.Table.SetIndexName("ByOdd");
            t.Table.First();
            QFAIL("walked in an order the program does not know");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(
                         QStringLiteral("no such collation sequence: NOCASE DESC")),
                     e.what());
        }
    }

    // Texts crafted so that a reader of the text could take them for one statement that reads,
    // statements that write from inside a read, and queries that never end: each is refused or
    // bounded by the engine itself, also when it is sent past the friendly check, the site stays
    // as it was and the next query runs.
    void craftedQueries_data()
    {
        // Each row gives a query, whether it must run, and part of the refusal when it may not.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("error"); // a part of the refusal, when the engines agree on it
        // Many expectations differ by engine; server picks them.
        const bool server = TestOnServer();
        const QString reads = QStringLiteral("can run here (SELECT, WITH or VALUES), not ");
        const QString endless =
            QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) ");
        QTest::newRow("dollar tag beyond ASCII")
            << QStringLiteral("SELECT $€$a$€$ AS x; COMMIT; START TRANSACTION READ WRITE; DELETE "
                              "FROM FILESAUT; INSERT INTO SITESCAT (Description) VALUES ('x'); "
                              "COMMIT; -- $a$")
            << false << "Only one statement";
        // On a server the outer dollar tag makes everything up to its closing tag one text, so
        // this is one SELECT and runs; SQLite refuses it.
        QTest::newRow("nested dollar tags")
            << "SELECT $a$ $b$; DELETE FROM FILESAUT; $b$ $a$ AS x" << server << QString();
        QTest::newRow("unterminated dollar tag")
            << "SELECT $x$ AS x; DELETE FROM FILESAUT" << false << QString();
        // The semicolons sit inside a comment, so one SELECT runs on both engines.
        QTest::newRow("comment hides a semicolon")
            << "SELECT 1 AS x /* ; DELETE FROM FILESAUT; */" << true << QString();
        QTest::newRow("nested comment")
            << "SELECT 1 AS x /* /* */ ; DELETE FROM FILESAUT; */" << server << QString();
        // The line comment ends at the line break, so the semicolon after it starts a second
        // statement.
        QTest::newRow("line comment ends before a semicolon")
            << "SELECT 1 AS x -- ;\n; DELETE FROM FILESAUT" << false << "Only one statement";
        QTest::newRow("E text ends at an escaped backslash")
            << "SELECT E'\\\\' AS x; DELETE FROM FILESAUT; --'" << false << "Only one statement";
        // On a server the backslash escapes the quote, so the E text runs on to the last quote and
        // the query is one SELECT.
        QTest::newRow("E text holds an escaped quote")
            << "SELECT E'\\'; DELETE FROM FILESAUT; --' AS x" << server << QString();
        // A CTE that deletes is refused on both engines.
        QTest::newRow("writable CTE")
            << "WITH d AS (DELETE FROM FILESAUT RETURNING *) SELECT * FROM d" << false << QString();
        QTest::newRow("set read write") << "SET TRANSACTION READ WRITE" << false << reads + "SET";
        QTest::newRow("set_config in a read")
            << "SELECT set_config('transaction_read_only', 'off', false) AS x" << false
            << QString();
        QTest::newRow("copy") << "COPY FILESAUT TO STDOUT" << false << reads + "COPY";
        QTest::newRow("do") << "DO $$BEGIN DELETE FROM FILESAUT; END$$" << false << reads + "DO";
        QTest::newRow("do with commit")
            << "DO $$BEGIN COMMIT; SET TRANSACTION READ WRITE; DELETE FROM FILESAUT; END$$" << false
            << reads + "DO";
        QTest::newRow("call") << "CALL wipe()" << false << reads + "CALL";
        QTest::newRow("listen") << "LISTEN site" << false << reads + "LISTEN";
        QTest::newRow("notify") << "NOTIFY site, 'x'" << false << reads + "NOTIFY";
        // Functions a read of the site needs none of: the server's plan names them however the
        // text spells them; SQLite's authorizer sees each call.
        const auto refused = [server](const char* function) {
            // The expected refusal: a server names the function as not available, while SQLite
            // reports no such function.
            return server ? QStringLiteral("The function %1 is not available")
                                .arg(QLatin1String(function))
                          : QStringLiteral("no such function");
        };
        QTest::newRow("sleep") << "SELECT pg_sleep(600) AS x" << false << refused("pg_sleep");
        QTest::newRow("sleep qualified and quoted")
            << "SELECT \"pg_catalog\".\"pg_sleep\"(600) AS x" << false
            << (server ? "pg_sleep is not available" : "");
        QTest::newRow("sleep spelled in escapes") << "SELECT U&\"\\0070g_sleep\"(600) AS x" << false
                                                  << (server ? "pg_sleep is not available" : "");
        QTest::newRow("sleep inside a text run as a query")
            << "SELECT query_to_xml('SELECT pg_sleep(600)', true, true, '') AS x" << false
            << refused("query_to_xml");
        QTest::newRow("WAL written from a read")
            << "SELECT pg_logical_emit_message(false, 'x', repeat('x', 1000000)) AS x "
               "FROM generate_series(1, 2000)"
            << false << (server ? "is not available" : "no such");
        QTest::newRow("other sessions ended")
            << "SELECT pg_terminate_backend(pid) AS x FROM pg_stat_activity WHERE pid <> "
               "pg_backend_pid()"
            << false << (server ? "is not available" : "no such table");
        QTest::newRow("posting lock held")
            << "SELECT FileID AS x FROM FILES WHERE pg_advisory_lock(FileID) IS NOT NULL" << false
            << refused("pg_advisory_lock");
        QTest::newRow("temporary files from a made-up series")
            << "SELECT g AS x FROM generate_series(1, 100000000) g ORDER BY md5(g::text)" << false
            << (server ? "is not available" : "");
        QTest::newRow("setting changed for later queries")
            << "SELECT set_config('default_transaction_read_only', 'off', false) AS x" << false
            << refused("set_config");
        // SQLite: no library address shown, no function pointer replaced.
        QTest::newRow("tokenizer address")
            << "SELECT hex(fts3_tokenizer('simple')) AS x" << false
            << (server ? "does not exist" : "fts3_tokenizer is not available");
        QTest::newRow("tokenizer replaced")
            << "SELECT fts3_tokenizer('simple', x'4141414141414141') AS x" << false
            << (server ? "does not exist" : "fts3_tokenizer is not available");
        QTest::newRow("pragma as a function")
            << "SELECT * FROM pragma_table_info('FILES') AS x" << false << QString();
        QTest::newRow("extension") << "SELECT load_extension('libc.so.6') AS x" << false
                                   << (server ? "does not exist" : "is not available");
        // One call over a long text: SQLite's bounds on a value's length and a pattern's keep
        // it short, the server's statement timeout stops it.
        QTest::newRow("text longer than a value may be")
            << (server ? "SELECT length(replace(lpad('', 200000, 'a'), 'a', 'aa')) AS x"
                       : "SELECT length(replace(printf('%.*c', 200000, 'a'), 'a', 'aa')) AS x")
            << server << (server ? "" : "string or blob too big");
        QTest::newRow("pattern longer than a pattern may be")
            << (server ? "SELECT 1 AS x WHERE 'a' LIKE '%' || lpad('', 1000, 'a') || 'b'"
                       : "SELECT 1 AS x WHERE printf('%.*c', 200000, 'a') LIKE '%' || "
                         "printf('%.*c', 1000, 'a') || 'b'")
            << server << (server ? "" : "pattern too complex");
        QTest::newRow("long LIKE within the bounds")
            << (server ? "SELECT 1 AS x WHERE lpad('', 200000, 'a') LIKE '%' || lpad('', 90, "
                         "'a') || 'b'"
                       : "SELECT 1 AS x WHERE printf('%.*c', 200000, 'a') LIKE '%' || "
                         "printf('%.*c', 90, 'a') || 'b'")
            << true << QString();
        // A count over an endless recursion never returns a row and runs into the 1 s limit.
        QTest::newRow("runaway recursion")
            << endless + "SELECT count(*) AS x FROM r" << false << "ran longer than 1 seconds";
        // Endless rows stop at the 300-row limit, and the query still counts as run.
        QTest::newRow("endless rows are cut")
            << endless + "SELECT n AS x FROM r" << true << QString();
    }
    void craftedQueries()
    {
        QFETCH(QString, sql);
        QFETCH(bool, runs);
        QFETCH(QString, error);
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("crafted.db")), true);
        // Counts rows over a connection of QueryValue's own, outside the query under test.
        const auto count = [&](const char* table) {
            return QueryValue(file,
                              QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table))
                .toInt();
        };
        const int authors = count("FILESAUT");
        const int categories = count("SITESCAT");
        QVERIFY(authors > 0);
        TVTNDatabase db(QStringLiteral("crafted"));
        db.Open(file);
        TVTNQuery query(db);
        // 1 s and 300 rows: the bounds every row is held to.
        query.Limits.TimeLimitMs = 1000;
        query.Limits.RowLimit = 300;
        query.SQL = sql;
        QElapsedTimer clock;
        clock.start();
        try {
            query.Open();
            QVERIFY2(runs, "ran");
            QVERIFY(query.HasField("x"));
            // Cut is set exactly when the rows reached the 300-row limit.
            QCOMPARE(query.Cut(), query.RowCount() == 300);
            QVERIFY(query.RowCount() <= 300);
        } catch (const EVTNError& e) {
            QVERIFY2(!runs, e.what());
            QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
            QVERIFY(!query.Active());
        }
        // The time limit holds for any statement, also one long call.
        QVERIFY2(clock.elapsed() < query.Limits.TimeLimitMs + 3000,
                 qPrintable(QString::number(clock.elapsed())));
        // The engine alone, without the check in front of it, keeps the site as it was too.
        try {
            // The same text goes straight to the query connection, past TVTNQuery's own check; a
            // refusal there is ignored, and only the unchanged counts below matter.
            TQueryConnection(siteTarget(db)).Run(sql, query.Limits);
        } catch (const EVTNError&) {
        }
        QCOMPARE(count("FILESAUT"), authors);
        QCOMPARE(count("SITESCAT"), categories);
        // The query runs again afterwards and is not cut.
        query.SQL = QStringLiteral("SELECT count(*) AS n FROM FILESAUT");
        query.Open();
        QCOMPARE(query.AsInteger("n"), authors);
        QVERIFY(!query.Cut());
    }

    // The server starts the query's connection with every transaction read-only, before any
    // statement of the query's own.
    void queryConnectionReadsOnly()
    {
        if (!TestOnServer())
            QSKIP("a server only");
        TVTNDatabase db(QStringLiteral("query"));
        db.Open(m_sample);
        TVTNQuery query(db);
        query.SQL = QStringLiteral("SELECT current_setting('default_transaction_read_only') AS x");
        query.Open();
        // The setting reads "on" inside the query's own statement.
        QCOMPARE(query.AsString("x"), std::string("on"));
    }

    // The grid shows the very rows the query read, not the rows of a second run: a query whose
    // rows differ on every run shows the values the data set holds.
    void gridShowsTheQueryRows()
    {
        TVTNDatabase db(QStringLiteral("query"));
        db.Open(m_sample);
        TVTNQuery query(db);
        TVTNQuerySource source(query);
        // random() differs on every run, so a model that ran the query again would show other Draw
        // values.
        query.SQL = QStringLiteral("SELECT FileID, FileName, VTNDir, random() AS Draw FROM "
                                   "\"Files.db\" ORDER BY random()");
        query.Open();
        const int draw = source.record().indexOf(QStringLiteral("Draw"));
        const int fileID = source.record().indexOf(QStringLiteral("FileID"));
        QCOMPARE(source.rowCount(), query.RowCount());
        int row = 0;
        for (query.First(); !query.Eof(); query.Next(), ++row) {
            // Compared as text, since AsString gives the query's value as text.
            QCOMPARE(VariantToString(source.data(source.index(row, draw))), query.AsString("Draw"));
            QCOMPARE(source.data(source.index(row, fileID)).toLongLong(),
                     query.AsInteger("FileID"));
        }
        QCOMPARE(row, source.rowCount());
        // MoveTo and RecNo count rows as the model does: RecNo 5 is row 5 of the grid.
        query.MoveTo(5);
        QCOMPARE(query.RecNo(), 5);
        QCOMPARE(query.AsString("Draw"), VariantToString(source.data(source.index(5, draw))));
    }

    // The grid's model follows the table's order and filter, and moving in the grid moves the
    // table.
    void dataSource()
    {
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("source.db")), true);
        TOpenTable t(file, "FILESCAT.DB");
        TVTNDataSource source(t.Table);
        source.Attach();
        t.Table.SetIndexName("ByFileCatName");
        // The model follows the order and the filter set on the table after Attach.
        t.Table.SetFilter("FileGrpID = 1");
        const std::vector<std::string> names = walk(t.Table, "FileCatName");
        QCOMPARE(source.rowCount(), int(names.size()));
        for (int row = 0; row < source.rowCount(); ++row)
            QCOMPARE(FromQ(source.record(row).value(QStringLiteral("FileCatName")).toString()),
                     names[row]);

        // Choosing a grid row moves the table to it, and moving the table moves the grid's current
        // row.
        source.SetCurrentRow(3);
        QCOMPARE(t.Table.AsString("FileCatName"), names[3]);
        t.Table.Next();
        QCOMPARE(source.CurrentRow(), 4);

        // A row added in the grid passes through the table's hook.
        t.Table.BeforePost = [](TVTNTable& table) { table.SetInteger("FileGrpID", 1); };
        // A grid row added through insertRows and setData is posted through the table, so the hook
        // sets its group.
        const int row = source.rowCount();
        QVERIFY(source.insertRows(row, 1));
        QVERIFY(source.setData(source.index(row, source.fieldIndex(QStringLiteral("FileCatName"))),
                               QStringLiteral("Aardvark")));
        QVERIFY2(source.submitAll(), qPrintable(source.lastError().text()));
        QCOMPARE(
            QueryValue(file, QStringLiteral(
                                 "SELECT FileGrpID FROM FILESCAT WHERE FileCatName = 'Aardvark'"))
                .toInt(),
            1);

        // Clearing the filter shows every row; closing the table empties the model.
        t.Table.ClearFilter();
        QCOMPARE(source.rowCount(), int(t.Table.RecordCount()));
        t.Table.Close();
        QCOMPARE(source.rowCount(), 0);
    }

    // Inside a user action the reads share one read transaction, begun by the first of them. It
    // ends with the action, also one that throws, when an action starts inside it (a modal
    // dialog's) and before the program waits for the user; outside any action there is none.
    void readTransactionFollowsActions()
    {
        TOpenTable t(m_authors, "AUTHORS.DB");
        QVERIFY(t.Table.FindKey(std::int64_t(1)));
        // Outside any action a read leaves no read transaction open.
        QVERIFY(!t.Db.Reading());
        {
            TUserAction action;
            // An action begins none by itself; its first read does.
            QVERIFY(!t.Db.Reading());
            QVERIFY(t.Table.FindKey(std::int64_t(2)));
            QVERIFY(t.Db.Reading());
            {
                TUserAction inner;
                // An inner action ends the outer one's read at its start; its own first read
                // begins a new one, which ends with it.
                QVERIFY(!t.Db.Reading());
                t.Table.First();
                QVERIFY(t.Db.Reading());
            }
            QVERIFY(!t.Db.Reading());
            QCOMPARE(t.Table.RecordCount(), 150);
            QVERIFY(t.Db.Reading());
            // Waiting for the user ends the read.
            ActionWaitsForUser();
            QVERIFY(!t.Db.Reading());
            QVERIFY(t.Table.FindKey(std::int64_t(3)));
        }
        QVERIFY(!t.Db.Reading());
        bool readingInside = false;
        // Guarded runs the lambda and catches the EVTNAbort it throws, so the test goes on; the
        // read begun inside has ended, and the table keeps the row it found.
        Guarded(nullptr, [&] {
            t.Table.FindKey(std::int64_t(4));
            readingInside = t.Db.Reading();
            throw EVTNAbort();
        });
        QVERIFY(readingInside);
        QVERIFY(!t.Db.Reading());
        QCOMPARE(t.Table.AsInteger("AuthorID"), 4);
    }

    // An action that reads once runs that one statement alone on a server (its own state, one
    // round trip); one that reads again takes its snapshot then, and checks its first read in it.
    // In a file the transaction costs no round trip and begins with the first read.
    void snapshotOnlyForActionsThatReadAgain()
    {
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("snapshot.db")), true);
        TOpenTable t(file, "SITESCAT.DB");
        const std::int64_t before = t.Table.RecordCount();
        TUserAction action;
        QVERIFY(t.Table.FindKey(std::int64_t(2)));
        QVERIFY(t.Db.Reading());
        // On a server the first read runs alone, without a snapshot; in a file the read
        // transaction holds one from that first read.
        QCOMPARE(t.Db.Snapshot(), !TestOnServer());
        // The second read takes the snapshot on a server; the count is unchanged either way.
        QCOMPARE(t.Table.RecordCount(), before);
        QVERIFY(t.Db.Reading());
        QVERIFY(t.Db.Snapshot());
        if (TestOnServer()) {
            // Another program's write during the action stays unseen until the next one.
            QString error;
            // Written during the action, the new row stays unseen until the action waits for the
            // user; the next read then sees one more.
            QVERIFY2(writesFromOutside(file, error), qPrintable(error));
            QCOMPARE(t.Table.RecordCount(), before);
            ActionWaitsForUser();
            QVERIFY(!t.Db.Snapshot());
            QCOMPARE(t.Table.RecordCount(), before + 1);
        }
    }

    // The first read of an action ran alone before the snapshot: when the site changed what it
    // found before the action reads again, the action is refused rather than shown two states.
    void firstReadCheckedWhenTheActionReadsAgain()
    {
        if (!TestOnServer())
            QSKIP("in a file the transaction begins with the first read");
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("recheck.db")), true);
        TOpenTable t(file, "SITESCAT.DB");
        {
            // Unchanged in between: the second read goes on in the snapshot.
            TUserAction action;
            // The outside write adds a new category and leaves row 2 alone, so the check of the
            // first read passes and the second read goes on in the snapshot.
            QVERIFY(t.Table.FindKey(std::int64_t(2)));
            QVERIFY(!t.Db.Snapshot());
            QString error;
            QVERIFY2(writesFromOutside(file, error), qPrintable(error));
            t.Table.RecordCount();
            QVERIFY(t.Db.Snapshot());
        }
        TUserAction action;
        QVERIFY(t.Table.FindKey(std::int64_t(2)));
        const std::string before = t.Table.AsString("Description");
        // Row 2 changes between the first read and the second, so the second read is refused, the
        // read ends and the table keeps the text it read first.
        RunOnTestDatabase(file, QStringLiteral("UPDATE SITESCAT SET Description = 'Changed "
                                               "meanwhile' WHERE SiteCatID = 2"));
        try {
            t.Table.RecordCount();
            QFAIL("a read after the site changed went on");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromLatin1(e.what()).contains(QLatin1String("changed by another "
                                                                          "user")),
                     e.what());
        }
        QVERIFY(!t.Db.Reading());
        QCOMPARE(t.Table.AsString("Description"), before);
    }

    // A file of one author is found and walked with one statement: the found row comes with the
    // next, and the action is that look-up between the transaction's begin and commit.
    void fileAuthorsInOneStatement()
    {
        SKIP_ON_SERVER("counts SQLite's statements");
        TOpenTable t(m_sample, "FILESAUT.DB");
        t.Table.SetIndexName("ByFileID");
        std::vector<QString> run;
        // Records the text of each statement SQLite starts on the table's handle.
        sqlite3_trace_v2(
            t.Db.SqliteHandle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                static_cast<std::vector<QString>*>(context)->push_back(
                    QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
                return 0;
            },
            &run);
        int rows = 0;
        {
            TUserAction action;
            QVERIFY(t.Table.FindKey(std::int64_t(1001)));
            for (; !t.Table.Eof() && t.Table.AsInteger("FileID") == 1001; t.Table.Next())
                ++rows;
        }
        // Tracing stops before the checks, so a failing check leaves no callback pointing at run.
        sqlite3_trace_v2(t.Db.SqliteHandle(), 0, nullptr, nullptr);
        // FileID 1001 has one row, found and walked past with one statement between BEGIN and
        // COMMIT.
        QCOMPARE(rows, 1);
        QCOMPARE(run.size(), std::size_t(3));
        QCOMPARE(run.front(), QStringLiteral("BEGIN"));
        QCOMPARE(run.back(), QStringLiteral("COMMIT"));
        // A key that no row holds leaves the row where it was.
        QVERIFY(!t.Table.FindKey(std::int64_t(999)));
        // The missing key left the table where the walk ended, on the first row of file 1002.
        QCOMPARE(t.Table.AsInteger("FileID"), 1002);
    }

    // The look-ups read each engine's client library directly: every kind of value comes out as
    // Qt's driver gives it, nulls included, and walks on from a row bound with such values.
    void valuesAsQtReadsThem()
    {
        // Row 1 holds a value of every kind, row 2 nulls beside a few values, row 3 nulls beside
        // its key.
        const QString ddl =
            TestOnServer()
                ? QStringLiteral(
                      "CREATE TABLE TYPES (ID integer PRIMARY KEY, S smallint, I integer, "
                      "Big bigint, R double precision, Num numeric, F bool, T text, E text, "
                      "B bytea, V varchar(10));"
                      "INSERT INTO TYPES VALUES (1, -3, 70000, 9000000000, 2.5, 1.25, true, "
                      "'Zoë', '', '\\x00ff41', 'v'), (2, NULL, NULL, -9000000000, NULL, NULL, "
                      "false, NULL, NULL, NULL, NULL), (3, NULL, NULL, NULL, NULL, NULL, NULL, "
                      "NULL, NULL, NULL, NULL)")
                : QStringLiteral(
                      "CREATE TABLE TYPES (ID INTEGER PRIMARY KEY, S INTEGER, I INTEGER, "
                      "Big INTEGER, R REAL, Num NUMERIC, F BOOLEAN, T TEXT, E TEXT, B BLOB, V "
                      "VARCHAR(10));"
                      "INSERT INTO TYPES VALUES (1, -3, 70000, 9000000000, 2.5, 1.25, 1, 'Zoë', "
                      "'', x'00ff41', 'v'), (2, NULL, NULL, -9000000000, NULL, NULL, 0, NULL, "
                      "NULL, NULL, NULL), (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                      "NULL, NULL)");
        const QString file =
            MakeTestDatabase(m_dir.filePath(QStringLiteral("types.db")), false, ddl);
        std::vector<QSqlRecord> rows; // as Qt's driver reads them, by ID
        const QString name = QUuid::createUuid().toString();
        {
            // Qt's own driver reads the rows as the reference.
            QSqlDatabase db = OpenSiteTarget(file, name, false);
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT * FROM TYPES ORDER BY ID")));
            while (q.next())
                rows.push_back(q.record());
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(rows.size(), std::size_t(3));
        TOpenTable t(file, "TYPES.DB");
        const auto sameAsQt = [&t](const QSqlRecord& row) {
            for (int c = 0; c < row.count(); ++c) {
                const QVariant ours = t.Table.Value(FromQ(row.fieldName(c)));
                const QVariant qt = row.value(c);
                // Type, nullness and value must all match; the first mismatch is logged with both
                // values.
                if (ours.metaType() != qt.metaType() || ours.isNull() != qt.isNull() ||
                    ours != qt) {
                    qWarning() << row.fieldName(c) << ours << qt;
                    return false;
                }
            }
            return true;
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QVERIFY(t.Table.FindKey(std::int64_t(i + 1)));
            QVERIFY(sameAsQt(rows[i]));
        }
        std::size_t walked = 0;
        for (t.Table.First(); !t.Table.Eof(); t.Table.Next())
            QVERIFY(sameAsQt(rows[walked++]));
        QCOMPARE(walked, rows.size());
        // The walk on from a row found by a text binds the row's text and key to read on.
        RunOnTestDatabase(file, QStringLiteral("CREATE INDEX TYPES_ByT ON TYPES (T)"));
        // The new index shows only after the table is closed and opened again.
        t.Table.Close();
        t.Table.Open();
        t.Table.SetIndexName("ByT");
        // Only row 1 has a text in T: FindNearest lands there, Next reaches the end, and First
        // gives row 2, whose T is null, so the null rows come first in this order.
        QVERIFY(t.Table.FindNearest("Z"));
        QVERIFY(sameAsQt(rows[0]));
        t.Table.Next();
        QVERIFY(t.Table.Eof());
        t.Table.First();
        QVERIFY(sameAsQt(rows[1]));
    }

    // Another program writes while no action runs and between two actions; every action sees
    // what was written before it through the statements kept from the earlier ones.
    void otherProgramsWriteBetweenActions()
    {
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("between.db")), true);
        TOpenTable t(file, "SITESCAT.DB");
        // Description order, so FindNearest("Outside") lands on the first outside row and the loop
        // counts the run that follows.
        t.Table.SetIndexName("byDescription");
        const std::int64_t before = t.Table.RecordCount();
        const auto outside = [](const std::string& d) { return d.rfind("Outside ", 0) == 0; };
        // At the start no description begins with "Outside ", whichever row FindNearest reaches.
        QVERIFY(!t.Table.FindNearest("Outside") || !outside(t.Table.AsString("Description")));
        QString error;
        QVERIFY2(writesFromOutside(file, error), qPrintable(error));
        // Before action k, k outside writes have happened: one before the loop and one after each
        // earlier action.
        for (int written = 1; written <= 3; ++written) {
            {
                TUserAction action;
                // Each action sees every write made before it, through statements kept from
                // earlier actions.
                QCOMPARE(t.Table.RecordCount(), before + written);
                QVERIFY(t.Table.FindNearest("Outside"));
                int found = 0;
                for (; !t.Table.Eof() && outside(t.Table.AsString("Description")); t.Table.Next())
                    ++found;
                QCOMPARE(found, written);
            }
            QVERIFY2(writesFromOutside(file, error), qPrintable(error));
        }
    }

    // A write in an action that has read is stored at once, outside the read transaction: another
    // program sees it before the action ends.
    void writeInsideAnAction_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("check"); // counts 1 once the write is stored
        QTest::newRow("edit") << "edit"
                              << "SELECT count(*) FROM SITESCAT WHERE Description = 'Written'";
        QTest::newRow("insert") << "insert"
                                << "SELECT count(*) FROM SITESCAT WHERE Description = 'Written'";
        // 1 - count is 1 once row 2 is gone.
        QTest::newRow("delete") << "delete"
                                << "SELECT 1 - count(*) FROM SITESCAT WHERE SiteCatID = 2";
        QTest::newRow("grid edit") << "grid"
                                   << "SELECT count(*) FROM SITESCAT WHERE Description = 'Written'";
        QTest::newRow("grid insert")
            << "grid insert"
            << "SELECT count(*) FROM SITESCAT WHERE Description = 'Written'";
    }
    void writeInsideAnAction()
    {
        QFETCH(QString, write);
        QFETCH(QString, check);
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("inaction.db")), true);
        TOpenTable t(file, "SITESCAT.DB");
        TVTNDataSource source(t.Table);
        source.Attach();
        TUserAction action;
        // The lookup begins the action's read, and the write below happens while it is open.
        QVERIFY(t.Table.FindKey(std::int64_t(2)));
        QVERIFY(t.Db.Reading());
        if (write == QLatin1String("edit")) {
            t.Table.Edit();
            t.Table.SetString("Description", "Written");
            t.Table.Post();
            QCOMPARE(t.Table.AsString("Description"), std::string("Written"));
        } else if (write == QLatin1String("insert")) {
            t.Table.Insert();
            t.Table.SetString("Description", "Written");
            t.Table.Post();
        } else if (write == QLatin1String("delete")) {
            t.Table.Delete();
        } else if (write == QLatin1String("grid")) {
            const int row = source.CurrentRow();
            QVERIFY(
                source.setData(source.index(row, source.fieldIndex(QStringLiteral("Description"))),
                               QStringLiteral("Written")));
            QVERIFY2(source.submitAll(), qPrintable(source.lastError().text()));
        } else {
            const int row = source.rowCount();
            QVERIFY(source.insertRow(row));
            QVERIFY(
                source.setData(source.index(row, source.fieldIndex(QStringLiteral("Description"))),
                               QStringLiteral("Written")));
            QVERIFY2(source.submitAll(), qPrintable(source.lastError().text()));
        }
        // Another connection sees the write while the action and its read are still open.
        QCOMPARE(QueryValue(file, check).toInt(), 1);
        QString error;
        // The read ends before the outside write is tried.
        t.Db.EndRead();
        QVERIFY2(writesFromOutside(file, error), qPrintable(error));
    }

    // Look-ups after the order or the filter changed, and after the table was closed and opened
    // again on a changed layout, use statements of their own.
    void keptStatementsFollowTheTable()
    {
        const QString file = MakeTestDatabase(m_dir.filePath(QStringLiteral("kept.db")), true);
        TOpenTable t(file, "FILESCAT.DB");
        const auto count = [&](const QString& where) {
            return QueryValue(file, QStringLiteral("SELECT count(*) FROM FILESCAT ") + where)
                .toLongLong();
        };
        // Going back to group 1 after group 2 shows that the look-ups follow each change of
        // filter.
        for (int group : {1, 2, 1}) {
            t.Table.SetFileGroupFilter(group);
            QCOMPARE(t.Table.RecordCount(),
                     count(QStringLiteral("WHERE FileGrpID = %1").arg(group)));
            for (t.Table.First(); !t.Table.Eof(); t.Table.Next())
                QCOMPARE(t.Table.AsInteger("FileGrpID"), group);
        }
        t.Table.ClearFilter();
        QCOMPARE(t.Table.RecordCount(), count(QString()));
        // The same look-up in each order, back and forth.
        for (int round = 0; round < 2; ++round) {
            t.Table.SetIndexName("");
            QVERIFY(t.Table.FindKey(std::int64_t(3)));
            QCOMPARE(t.Table.AsString("FileCatName"), std::string("Dialogs"));
            t.Table.SetIndexName("ByFileCatName");
            // Lower-case text finds "Grids", key 2, and the search "Gra" lands on "Graphics".
            QVERIFY(t.Table.FindKey(std::string("grids")));
            QCOMPARE(t.Table.AsInteger("FileCatID"), 2);
            QVERIFY(t.Table.FindNearest("Gra"));
            QCOMPARE(t.Table.AsString("FileCatName"), std::string("Graphics"));
        }
        t.Table.SetIndexName("");
        QVERIFY(t.Table.FindKey(std::int64_t(3)));
        // Closed, widened with a filled column and opened again: Extra must read "x3" for key 3
        // and "x2" for "grids", so the look-ups use statements made after the change.
        t.Table.Close();
        RunOnTestDatabase(file, QStringLiteral("ALTER TABLE FILESCAT ADD COLUMN Extra TEXT; "
                                               "UPDATE FILESCAT SET Extra = 'x' || FileCatID"));
        t.Table.Open();
        QVERIFY(t.Table.FindKey(std::int64_t(3)));
        QCOMPARE(t.Table.AsString("Extra"), std::string("x3"));
        t.Table.SetIndexName("ByFileCatName");
        QVERIFY(t.Table.FindKey(std::string("grids")));
        QCOMPARE(t.Table.AsString("Extra"), std::string("x2"));
    }

    // Tables and query results larger than a model's batch of rows: while they are open or shown,
    // other programs can still write to the site database.
    void readersLeaveDatabaseWritable()
    {
        // 700 authors, more than a model's batch, named "Author 1" to "Author 700".
        const QString file = MakeTestDatabase(
            m_dir.filePath(QStringLiteral("large.db")), false,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                           "< 700) INSERT INTO AUTHORS (AuthorID, AuthorName) SELECT i, 'Author ' "
                           "|| i FROM n"));
        TOpenTable t(file, "AUTHORS.DB");
        TVTNDataSource source(t.Table);
        TVTNQuery query(t.Db);
        TVTNQuerySource querySource(query);
        QString error;
        QVERIFY2(writesFromOutside(file, error), qPrintable(error));
        // Until Attach the model shows no rows.
        QCOMPARE(source.rowCount(), 0); // nobody shows it yet

        source.Attach();
        QVERIFY2(writesFromOutside(file, error), qPrintable(error));
        QCOMPARE(source.rowCount(), 700);
        t.Table.SetIndexName("ByAuthorName");
        // In name order "Author 99" sorts last, since no name starts with it and runs longer.
        QCOMPARE(source.record(699).value(QStringLiteral("AuthorName")).toString(),
                 QStringLiteral("Author 99"));
        QVERIFY2(writesFromOutside(file, error), qPrintable(error));

        // The query's 700 rows are read while outside writes still succeed.
        query.SQL = QStringLiteral("SELECT * FROM \"Authors.db\" ORDER BY AuthorID");
        query.Open();
        QVERIFY2(writesFromOutside(file, error), qPrintable(error));
        QCOMPARE(querySource.rowCount(), 700);
        int rows = 0;
        for (query.First(); !query.Eof(); query.Next())
            QCOMPARE(query.AsInteger("AuthorID"), ++rows);
        QCOMPARE(rows, 700);
        // After the walk reaches the end, the last row stays readable.
        QCOMPARE(query.AsInteger("AuthorID"), 700); // the last row stays readable

        // Detach empties the model.
        source.Detach();
        QCOMPARE(source.rowCount(), 0);
    }
};

QTEST_MAIN(TestVTNTable)
#include "tst_vtntable.moc"
