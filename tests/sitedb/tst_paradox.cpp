// The import of a site kept in Paradox tables: tables written here with pxlib's writer, imported,
// and read back through the program's own site readers and its import of an upload.
#include "AppTestSupport.h"
#include "ParadoxFixture.h"

#include "AppFiles.h"
#include "Authors.h"
#include "Compilers.h"
#include "DataModule.h"
#include "ParadoxImport.h"
#include "Paths.h"
#include "SiteFixture.h"
#include "TextLines.h"
#include "VTNErrors.h"
#include "VTNQuery.h"
#include "VTNTable.h"
#include "Wyr_dlg1.h"

#include <QDirIterator>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The uploader's name passed to uploaderFile when componentUploadAsTyped sets up the wizard's
// uploader.dat.
const char* const Me = "Me Myself";
// A default-made cell stands for an empty field; filesReadBack and authorsReadBack check which of
// these come back as nulls and which as the schema's empty value.
const TPxCell Null{};

// The bytes are handed over as a std::string holding exactly those bytes, so escapes such as \xE9
// reach the table as single bytes in its code page.
TPxCell txt(const char* bytes)
{
    return TPxCell{std::string(bytes)};
}
// Used for long, short and time fields alike; the negative-time row of badInput relies on it
// taking any long value, negative ones included.
TPxCell num(long n)
{
    return TPxCell{n};
}
// yes(false) is a stored false, unlike Null, which is no value at all; filesReadBack tells the two
// apart.
TPxCell yes(bool b)
{
    return TPxCell{b};
}

// A memo longer than the 2 kB a memo file's small blocks hold, in lines.
std::string longMemo()
{
    // Each line is 40 bytes plus its number's digits, so the 150 lines and the closing "End" come
    // to 6343 bytes, about three times a small block, which makes the memo span several blocks.
    std::string s;
    for (int i = 0; i < 150; ++i)
        s += "Line " + std::to_string(i) + " of a long text about components.\r\n";
    return s + "End";
}

// A small site: four compilers (z10 unknown to the sample site), three groups, authors with and
// without a category, a Component/Code upload with versions for other compilers, files of other
// groups with empty fields, and memos with line breaks and code-page letters.
std::map<QString, TPxTable> siteTables()
{
    // The map keeps the tables in name order, the order writeSite writes them in; the import reads
    // them in an order of its own, as initTestCase shows.
    std::map<QString, TPxTable> t;
    // A table is its fields (name, Paradox type, size in bytes) followed by its records, each a
    // list of cells in field order.
    t[QStringLiteral("VTNCOMP.DB")] = {
        {{"CompilerID", pxfAlpha, 5}, {"Compilername", pxfAlpha, 30}},
        {{txt("d10"), txt("Delphi 1.0")},
         {txt("d30"), txt("Delphi 3.0")},
         {txt("c10"), txt("C++Builder 1.0")},
         {txt("z10"), txt("Zeta 1.0")}}};
    // Group 1 leaves its folder empty; groups 2 and 3 name the folders tools and docs, which the
    // wizard test later puts before file names.
    t[QStringLiteral("FILESGRP.DB")] = {
        {{"FileGrpID", pxfLong, 4}, {"FileGrpName", pxfAlpha, 40}, {"VTNDir", pxfAlpha, 40}},
        {{num(1), txt("Component/Code"), Null},
         {num(2), txt("Tools"), txt("tools")},
         {num(3), txt("Documents"), txt("docs")}}};
    // One logical column per compiler of VTNCOMP.DB, named after its ID, z10 included; FileGrpID
    // is a short here while FILES.DB holds it as a long. Categories 2 to 4 leave some or all of
    // these empty.
    t[QStringLiteral("FILESCAT.DB")] = {
        {{"FileCatID", pxfLong, 4},
         {"FileCatName", pxfAlpha, 40},
         {"FileGrpID", pxfShort, 2},
         {"d10", pxfLogical, 1},
         {"d30", pxfLogical, 1},
         {"c10", pxfLogical, 1},
         {"z10", pxfLogical, 1}},
        {{num(1), txt("Buttons"), num(1), yes(true), yes(true), yes(false), yes(true)},
         {num(2), txt("Grids"), num(1), yes(false), yes(true), Null, Null},
         {num(3), txt("Editors"), num(2), Null, Null, Null, Null},
         {num(4), txt("Articles"), num(3), Null, Null, Null, Null}}};
    t[QStringLiteral("FILESPLT.DB")] = {
        {{"PlatformID", pxfLong, 4}, {"PlatformName", pxfAlpha, 30}},
        {{num(1), txt("Linux")}, {num(2), txt("Win 95/98/NT")}}};
    t[QStringLiteral("SITESCAT.DB")] = {{{"SiteCatID", pxfLong, 4}, {"Description", pxfAlpha, 40}},
                                        {{num(1), txt("Freelance")}, {num(2), txt("Company")}}};
    // Author 100 fills every field and has a two-line CRLF memo; 101 has only a name; 102 has a
    // contact, category 2 and the several-block memo. The literals are split before "e" because a
    // hex escape takes every hex digit after it, so "\xDFe" would be one escape.
    t[QStringLiteral("AUTHORS.DB")] = {
        {{"AuthorID", pxfLong, 4},
         {"AuthorName", pxfAlpha, 40},
         {"Contact", pxfAlpha, 60},
         {"Email", pxfAlpha, 60},
         {"URL", pxfAlpha, 80},
         {"SiteCatID", pxfLong, 4},
         {"Property", pxfMemoBLOb, 20}},
        {{num(100), txt("Anna Nov\xE1k"), txt("Nov\xE1k Software"), txt("anna@example.org"),
          txt("http://example.org/anna"), num(1),
          txt("Premi\xE8re ligne \xE9t\xE9\r\nZweite Zeile mit \xDF")},
         {num(101), txt("Bo Berg"), Null, Null, Null, Null, Null},
         {num(102),
          txt("J\xF6rg Stra\xDF"
              "e"),
          txt("Stra\xDF"
              "e 1"),
          Null, Null, num(2), TPxCell{longMemo()}}}};
    // Kept in a variable so the badInput rows can index a record's cells: index 0 is FileID, index
    // 3 FileGrpID. Each compiler has a logical column and a text column named with an "a" after
    // its ID.
    const std::vector<TPxField> files{
        {"FileID", pxfLong, 4},           {"FileName", pxfAlpha, 80},
        {"VTNDir", pxfAlpha, 40},         {"FileGrpID", pxfLong, 4},
        {"FileCatID", pxfLong, 4},        {"PlatformID", pxfLong, 4},
        {"Free", pxfLogical, 1},          {"WithSource", pxfLogical, 1},
        {"Description", pxfMemoBLOb, 30}, {"Condition", pxfAlpha, 60},
        {"FileVersion", pxfAlpha, 10},    {"ExtDescFile", pxfAlpha, 40},
        {"d10", pxfLogical, 1},           {"d10a", pxfAlpha, 80},
        {"d30", pxfLogical, 1},           {"d30a", pxfAlpha, 80},
        {"c10", pxfLogical, 1},           {"c10a", pxfAlpha, 80},
        {"z10", pxfLogical, 1},           {"z10a", pxfAlpha, 80}};
    // Record 2001 is the Component/Code upload: d10 set, d30 and z10 clear but naming 2002 and
    // 2003 as their other versions, c10 clear with nothing. 2002 has mostly empty fields, 2003
    // only its keys, group, category and platform.
    t[QStringLiteral("FILES.DB")] = {files,
                                     {{num(2001),
                                       txt("mycomp.zip"),
                                       txt("d10free"),
                                       num(1),
                                       num(1),
                                       num(2),
                                       yes(true),
                                       yes(true),
                                       txt("Line one\r\nLine two \xE9\r\nLine three \xDF"),
                                       txt("Free for all"),
                                       txt("2.5"),
                                       txt("HtmlDesc.htm"),
                                       yes(true),
                                       Null,
                                       yes(false),
                                       txt("2002"),
                                       yes(false),
                                       Null,
                                       yes(false),
                                       txt("2003")},
                                      {num(2002),
                                       txt("aliasman.zip"),
                                       txt("tools"),
                                       num(2),
                                       num(3),
                                       Null,
                                       yes(false),
                                       yes(false),
                                       txt("Alias manager"),
                                       Null,
                                       txt("1.0"),
                                       Null,
                                       Null,
                                       Null,
                                       Null,
                                       Null,
                                       Null,
                                       Null,
                                       Null,
                                       Null},
                                      {num(2003),   txt("article.txt"),
                                       txt("docs"), num(3),
                                       num(4),      num(1),
                                       Null,        Null,
                                       Null,        Null,
                                       Null,        Null,
                                       Null,        Null,
                                       Null,        Null,
                                       Null,        Null,
                                       Null,        Null}}};
    // File 2001 has two authors and 2002 one; 2003 has none.
    t[QStringLiteral("FILESAUT.DB")] = {
        {{"FileID", pxfLong, 4}, {"AuthorID", pxfLong, 4}},
        {{num(2001), num(100)}, {num(2001), num(101)}, {num(2002), num(102)}}};
    return t;
}

// Stops at the first table the writer refuses and reports false; tables already written stay in
// the folder.
bool writeSite(const QString& folder, const std::map<QString, TPxTable>& tables)
{
    QDir().mkpath(folder);
    for (const auto& [name, table] : tables)
        if (!WriteParadoxTable(folder, name, table))
            return false;
    return true;
}

QStringList filesIn(const QString& folder)
{
    // Hidden entries are listed so the dot-named work files of an import are seen; the list is
    // sorted by name, which the expected lists of the tests follow.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The running reader programs this process started (pid and state letter from /proc).
std::vector<std::pair<pid_t, char>> readerProcesses()
{
    // Each pair holds a pid and the state letter from /proc's stat line.
    std::vector<std::pair<pid_t, char>> found;
    // Only entries whose names are whole numbers are processes; the rest are skipped below.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& e : entries) {
        bool number = false;
        const pid_t pid = pid_t(e.toInt(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/") + e + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...
        const qsizetype close = line.lastIndexOf(')');
        // The name lies between the first '(' and the last ')', because a command name may itself
        // hold parentheses or blanks.
        const qsizetype open = line.indexOf('(');
        if (open < 0 || close < 0)
            continue;
        const QByteArray comm = line.mid(open + 1, close - open - 1);
        // Two bytes past ')' skip it and the blank after it, so rest[0] is the state and rest[1]
        // the parent's pid.
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        // Only children of this test process count, so readers started by other runs on the same
        // machine are left out.
        if (comm == "wyrparadoxread" && rest.size() > 1 && rest[1].toInt() == ::getpid())
            found.emplace_back(pid, rest[0].isEmpty() ? '?' : rest[0][0]);
    }
    return found;
}

// The small site with as many links more as make FILESAUT.DB far larger than a pipe holds.
QString largeLinkSite(const QString& folder, long links)
{
    // Every added link goes to author 100 with a FileID from 100000 up; with 10000 links the table
    // holds 10003 records.
    std::map<QString, TPxTable> t = siteTables();
    for (long i = 0; i < links; ++i)
        t[QStringLiteral("FILESAUT.DB")].Records.push_back({num(100000 + i), num(100)});
    // An empty string tells the caller the tables could not be written.
    return writeSite(folder, t) ? folder : QString();
}

void truncateFile(const QString& path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Resizing below the current size cuts the file; badInput uses it for tables and memo files
    // that end early.
    QVERIFY(f.resize(size));
}

// Bytes of a file overwritten in place: a table's header as another program might leave it.
void patchFile(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The bytes replace those at the offset; the file keeps its length.
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), bytes.size());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct TSite
{
    // Each TSite opens its own connection under a fresh UUID name, so several can be open at once
    // and none reuses another's connection.
    explicit TSite(const QString& file) : Db(QUuid::createUuid().toString()) { Db.Open(file); }
    TVTNDatabase Db;
};

QList<QByteArray> bytes(const std::vector<std::string>& lines)
{
    // Turns the reader's std::string lines into QByteArrays so QCOMPARE can print both sides of a
    // mismatch.
    QList<QByteArray> out;
    for (const std::string& l : lines)
        out << QByteArray::fromStdString(l);
    return out;
}

} // namespace

class TestParadox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_site;   // the Paradox tables of siteTables()
    QString m_target; // their import

private slots:
    void initTestCase()
    {
        // The site is written and imported once here; every test reading m_target shares that one
        // import.
        QVERIFY(m_dir.isValid());
        m_site = m_dir.filePath(QStringLiteral("site"));
        QVERIFY(writeSite(m_site, siteTables()));
        m_target = m_dir.filePath(QStringLiteral("out/vtn.db"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
        const TParadoxImportReport report = ImportParadoxSite(m_site, m_target);
        // The report lists the tables in the import's order, not the name order they were written
        // in: each table comes after those whose IDs its records use, FILESAUT.DB after FILES.DB
        // and AUTHORS.DB for example.
        QCOMPARE(report.Lines(), QStringList({"VTNCOMP.DB: 4 read, 4 written, 0 refused",
                                              "FILESGRP.DB: 3 read, 3 written, 0 refused",
                                              "FILESCAT.DB: 4 read, 4 written, 0 refused",
                                              "FILESPLT.DB: 2 read, 2 written, 0 refused",
                                              "SITESCAT.DB: 2 read, 2 written, 0 refused",
                                              "AUTHORS.DB: 3 read, 3 written, 0 refused",
                                              "FILES.DB: 3 read, 3 written, 0 refused",
                                              "FILESAUT.DB: 3 read, 3 written, 0 refused"}));
        QVERIFY(report.Complete());
        // Only vtn.db is left in out once the import completes; its work file is gone.
        QCOMPARE(filesIn(m_dir.filePath(QStringLiteral("out"))), QStringList{"vtn.db"});
    }

    void authorsReadBack_data()
    {
        // An empty section means the author has no category; details are the memo's lines as the
        // author reader gives them.
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("contact");
        QTest::addColumn<bool>("emailNull");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QList<QByteArray>>("details");
        QTest::newRow("category, memo with code-page letters")
            << 100 << QByteArray("Anna Nov\xE1k") << QByteArray("Nov\xE1k Software") << false
            << QByteArray("Freelance")
            << QList<QByteArray>{"Premi\xE8re ligne \xE9t\xE9", "Zweite Zeile mit \xDF"};
        // Author 101 has only a name, so its contact comes back empty and Email and SiteCatID as
        // nulls.
        QTest::newRow("no category, nulls") << 101 << QByteArray("Bo Berg") << QByteArray() << true
                                            << QByteArray() << QList<QByteArray>{};
        // The expected lines are the memo split by SplitLines, so the row checks that the memo
        // arrives whole across its blocks rather than how lines are split.
        QList<QByteArray> lines;
        for (const std::string& l : SplitLines(longMemo()))
            lines << QByteArray::fromStdString(l);
        QTest::newRow("memo over several blocks") << 102
                                                  << QByteArray("J\xF6rg Stra\xDF"
                                                                "e")
                                                  << QByteArray("Stra\xDF"
                                                                "e 1")
                                                  << true << QByteArray("Company") << lines;
    }
    void authorsReadBack()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, contact);
        QFETCH(bool, emailNull);
        QFETCH(QByteArray, section);
        QFETCH(QList<QByteArray>, details);
        // Both tables share one connection because LoadFromDataSet turns the author's SiteCatID
        // into the category's name, 1 into Freelance here.
        TSite site(m_target);
        TVTNTable authors(site.Db, "AUTHORS.DB");
        TVTNTable categories(site.Db, "SITESCAT.DB");
        authors.Open();
        categories.Open();
        // FindKey moves the table to that author, so the IsNull checks and LoadFromDataSet below
        // read its record.
        QVERIFY(authors.FindKey(std::int64_t(id)));
        QCOMPARE(authors.IsNull("Email"), emailNull);
        QCOMPARE(authors.IsNull("SiteCatID"), section.isEmpty());
        TVTNAuthor author;
        author.LoadFromDataSet(authors, categories);
        QCOMPARE(QByteArray::fromStdString(author.Name), name);
        QCOMPARE(QByteArray::fromStdString(author.Contact), contact);
        QCOMPARE(QByteArray::fromStdString(author.Section), section);
        QCOMPARE(bytes(author.Details), details);
    }

    // Nulls stay nulls where the site allows them; elsewhere an empty field reads as the
    // schema's empty value.
    void filesReadBack()
    {
        TSite site(m_target);
        TVTNTable files(site.Db, "FILES.DB");
        files.Open();
        // Record 2002 tells a nullable field, kept null, from fields whose empty input reads as
        // empty text or false.
        QVERIFY(files.FindKey(std::int64_t(2002)));
        QVERIFY(files.IsNull("PlatformID"));
        QVERIFY(files.IsNull("ExtDescFile"));
        QVERIFY(!files.IsNull("Condition"));
        QCOMPARE(files.AsString("Condition"), std::string());
        QCOMPARE(files.AsInteger("FileCatID"), 3);
        QVERIFY(!files.IsNull("z10"));
        QCOMPARE(files.AsBoolean("z10"), false);
        // Record 2001's memo keeps its CRLF pairs and code-page bytes as one string, unlike an
        // author's memo, which comes back split into lines.
        QVERIFY(files.FindKey(std::int64_t(2001)));
        QCOMPARE(files.AsString("Description"),
                 std::string("Line one\r\nLine two \xE9\r\nLine three \xDF"));
        QCOMPARE(files.AsBoolean("Free"), true);
        QCOMPARE(files.AsInteger("PlatformID"), 2);

        // The compilers in the site's order, the unknown one among them, with their columns.
        TVTNTable compilerTable(site.Db, "VTNCOMP.DB");
        TVTNCompilerList compilers;
        compilers.LoadFromTable(compilerTable);
        QCOMPARE(compilers.Count(), 4);
        QCOMPARE(compilers.Items(3).ID, std::string("z10"));
        QCOMPARE(compilers.Items(3).Name, std::string("Zeta 1.0"));
        // Reads each compiler's columns from the current record, 2001: d10 is set, d30a names 2002
        // and z10a names 2003.
        compilers.ReadAllFromFilesRecord(files);
        QCOMPARE(compilers.FindByID("d10").IsCompatible(), true);
        QCOMPARE(compilers.FindByID("d30").GetOtherVersion(), std::string("2002"));
        QCOMPARE(compilers.FindByID("z10").GetOtherVersion(), std::string("2003"));

        TVTNTable categories(site.Db, "FILESCAT.DB");
        categories.Open();
        QVERIFY(categories.FindKey(std::int64_t(1)));
        // Category 1 sets z10 and clears c10; a stored false reads false like any other clear
        // value.
        QCOMPARE(categories.AsBoolean("z10"), true);
        QCOMPARE(categories.AsBoolean("c10"), false);
        QCOMPARE(categories.AsInteger("FileGrpID"), 1);
    }

    // A table in another code page arrives as the same letters.
    void codePageOfTheTable()
    {
        // A folder of its own keeps this site apart from m_site; only FILESPLT.DB is written in
        // code page 850.
        const QString folder = m_dir.filePath(QStringLiteral("cp850"));
        std::map<QString, TPxTable> tables = siteTables();
        TPxTable& platforms = tables[QStringLiteral("FILESPLT.DB")];
        platforms.CodePage = 850;
        platforms.Records.push_back({num(3), txt("Z\x81rich \xE1")}); // ü and ß in code page 850
        QVERIFY(writeSite(folder, tables));
        const QString target = folder + QStringLiteral("/vtn.db");
        QVERIFY(ImportParadoxSite(folder, target).Complete());
        TSite site(target);
        TVTNTable table(site.Db, "FILESPLT.DB");
        table.Open();
        QVERIFY(table.FindKey(std::int64_t(3)));
        QCOMPARE(table.AsString("PlatformName"), std::string("Z\xFCrich \xDF"));
    }

    // Bad input: a clear error or a refused record, and never a database at the target.
    void badInput_data()
    {
        // badInput calls each row's spoil function twice: with the tables before they are written
        // and with a null pointer after; a row acts in only one of the two calls.
        QTest::addColumn<std::function<void(const QString&, std::map<QString, TPxTable>*)>>(
            "spoil");
        QTest::addColumn<QString>("error");   // the error's text, or empty
        QTest::addColumn<QString>("refused"); // a report line, or empty
        using TSpoil = std::function<void(const QString&, std::map<QString, TPxTable>*)>;
        // A missing table makes the import throw before anything is written; the message is
        // checked as a prefix since it goes on with the folder's name.
        QTest::newRow("missing table") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                QFile::remove(f + QStringLiteral("/FILESGRP.DB"));
        }) << QStringLiteral("FILESGRP.DB is missing in ")
                                       << QString();
        QTest::newRow("missing memo file") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                QFile::remove(f + QStringLiteral("/AUTHORS.MB"));
        }) << QStringLiteral("AUTHORS.MB, the memo file of AUTHORS.DB, is missing in ")
                                           << QString();
        // 2048 + 300 = 2348 bytes keeps the header whole but drops records, so the message gives
        // both the size held and the size the header calls for.
        QTest::newRow("table cut short") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                truncateFile(f + QStringLiteral("/FILES.DB"), 2048 + 300);
        }) << QStringLiteral("FILES.DB is cut short: it holds 2348 bytes, its header calls for ")
                                         << QString();
        // 300 bytes end inside the header itself, so no size the header calls for is expected in
        // the message.
        QTest::newRow("table cut in its header") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                truncateFile(f + QStringLiteral("/FILESAUT.DB"), 300);
        }) << QStringLiteral("FILESAUT.DB is cut short: it holds 300 bytes")
                                                 << QString();
        // 4096 + 100 = 4196 bytes, the size the message quotes.
        QTest::newRow("memo file cut short") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                truncateFile(f + QStringLiteral("/AUTHORS.MB"), 4096 + 100);
        }) << QStringLiteral("AUTHORS.MB is cut short or is no memo file (4196 bytes)")
                                             << QString();
        // With 4096 bytes left the memo file has no blocks, so record 1's Description points past
        // its end; the error names the record and the field.
        QTest::newRow("memo file without its blocks")
            << TSpoil([](const QString& f, auto* before) {
                   if (!before)
                       truncateFile(f + QStringLiteral("/FILES.MB"), 4096);
               })
            << QStringLiteral("FILES.DB: record 1 cannot be read: its Description lies beyond "
                              "the end of the memo file")
            << QString();
        // Two lines of five and seven letters, each with CR and LF, make the 16 bytes the message
        // quotes.
        QTest::newRow("not a table, small") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                writeFile(f + QStringLiteral("/FILESPLT.DB"), "Linux\r\nWindows\r\n");
        }) << QStringLiteral("FILESPLT.DB is not a Paradox table (16 bytes)")
                                            << QString();
        // The 25-byte line repeated 400 times makes 10000 bytes; the message is checked as a
        // prefix only, so whatever follows it is not pinned here.
        QTest::newRow("not a table, large") << TSpoil([](const QString& f, auto* before) {
            if (!before)
                writeFile(f + QStringLiteral("/FILESPLT.DB"),
                          QByteArray("PlatformID;PlatformName\r\n").repeated(400));
        }) << QStringLiteral("FILESPLT.DB is not a Paradox table")
                                            << QString();
        // Headers that pxlib trusts: checked against the format before pxlib opens the table.
        // The field list of a table of this version starts at 0x78, two bytes (type, length)
        // a field; FILESGRP's second field is a 40-byte text.
        const auto header = [](const char* table, qint64 at, QByteArray bytes) {
            // Builds a spoil that overwrites bytes of one table's file after it is written; the
            // table pass does nothing.
            return TSpoil([=](const QString& f, auto* before) {
                if (!before)
                    patchFile(f + QLatin1Char('/') + QLatin1String(table), at, bytes);
            });
        };
        // The common middle of the damaged-header messages; each row appends its own reason.
        const QString damaged = QStringLiteral(" is not a Paradox table: its header is damaged (");
        // 0x78 + 2 is the type byte of field 2, FileGrpName, so these three rows keep its 40-byte
        // length and give it types 5, 6 and 21, which the check refuses at that length.
        QTest::newRow("40-byte currency field")
            << header("FILESGRP.DB", 0x7A, QByteArray("\x05", 1))
            << "FILESGRP.DB" + damaged + "field 2 of type 5 is 40 bytes long)" << QString();
        QTest::newRow("40-byte number field")
            << header("FILESGRP.DB", 0x7A, QByteArray("\x06", 1))
            << "FILESGRP.DB" + damaged + "field 2 of type 6 is 40 bytes long)" << QString();
        QTest::newRow("40-byte timestamp field")
            << header("FILESGRP.DB", 0x7A, QByteArray("\x15", 1))
            << "FILESGRP.DB" + damaged + "field 2 of type 21 is 40 bytes long)" << QString();
        // 0x80 is where field 5 starts, 0x78 + 4 × 2, and the six bytes rewrite fields 5 to 7: URL
        // grows from 80 to 95 bytes (0x5F) while the memo drops from 20 to 5, so the record length
        // stays the same.
        QTest::newRow("memo field of 5 bytes") // URL 15 bytes longer: the records stay filled
            << header("AUTHORS.DB", 0x80, QByteArray("\x01\x5F\x04\x04\x0C\x05", 6))
            << "AUTHORS.DB" + damaged + "field 7 of type 12 is 5 bytes long)" << QString();
        const QString encrypted = QStringLiteral(" is encrypted (protected by a password)");
        // Both encrypted rows write four bytes into FILESPLT.DB's header at different offsets and
        // expect the same message.
        QTest::newRow("encrypted") << header("FILESPLT.DB", 0x5C, QByteArray("\x01\x00\x00\x00", 4))
                                   << "FILESPLT.DB" + encrypted << QString();
        QTest::newRow("encrypted, older mark")
            << header("FILESPLT.DB", 0x25, QByteArray("\x34\x12\x00\x00", 4))
            << "FILESPLT.DB" + encrypted << QString();
        // Both field counts must be refused as a damaged header before pxlib opens the table.
        QTest::newRow("32767 fields") << header("FILESPLT.DB", 0x21, QByteArray("\xFF\x7F", 2))
                                      << "FILESPLT.DB" + damaged + "32767 fields)" << QString();
        QTest::newRow("65535 fields") << header("FILESPLT.DB", 0x21, QByteArray("\xFF\xFF", 2))
                                      << "FILESPLT.DB" + damaged + "65535 fields)" << QString();
        // 0x2A is written, and the message gives it as the decimal 42.
        QTest::newRow("unknown file version")
            << header("FILESPLT.DB", 0x39, QByteArray("\x2A", 1))
            << "FILESPLT.DB is not a Paradox table of a known version (version byte 42)"
            << QString();
        // pxlib writes a time outside of one day past its buffer when it makes text of it.
        QTest::newRow("negative time") << TSpoil([](const QString&,
                                                    std::map<QString, TPxTable>* t) {
            // This row changes the tables only; the file pass returns at once.
            if (!t)
                return;
            TPxTable& p = (*t)[QStringLiteral("FILESPLT.DB")];
            p.Fields.push_back({"Checked", pxfTime, 4});
            // Record 1's time lies within one day while record 2's negative one does not; the
            // import must refuse it with the record named.
            p.Records = {{num(1), txt("Linux"), num(3600000)}, {num(2), txt("Win"), num(-5000)}};
        }) << QStringLiteral("FILESPLT.DB: record 2: Checked holds no time of day")
                                       << QString();
        // Record 3 of FILES.DB takes record 1's FileID 2001; the duplicate is refused as a report
        // line, not thrown.
        QTest::newRow("duplicate key")
            << TSpoil([](const QString&, std::map<QString, TPxTable>* t) {
                   if (t)
                       (*t)[QStringLiteral("FILES.DB")].Records[2][0] = num(2001);
               })
            << QString() << QStringLiteral("  record 3: duplicate key FileID 2001");
        // Appending a copy of record 1 (2001, 100) makes record 4 repeat the two-field key.
        QTest::newRow("duplicate author link")
            << TSpoil([](const QString&, std::map<QString, TPxTable>* t) {
                   if (!t)
                       return;
                   auto& r = (*t)[QStringLiteral("FILESAUT.DB")].Records;
                   r.push_back(r[0]);
               })
            << QString() << QStringLiteral("  record 4: duplicate key FileID 2001, AuthorID 100");
        // Index 3 is FileGrpID, so record 2 (file 2002) loses its group.
        QTest::newRow("empty required field")
            << TSpoil([](const QString&, std::map<QString, TPxTable>* t) {
                   if (t)
                       (*t)[QStringLiteral("FILES.DB")].Records[1][3] = Null;
               })
            << QString() << QStringLiteral("  record 2: FileGrpID is empty");
        // PlatformID becomes an 8-byte text field; record 1's "1" is taken as a number while
        // record 2's "two" is refused.
        QTest::newRow("text where a number belongs")
            << TSpoil([](const QString&, std::map<QString, TPxTable>* t) {
                   if (!t)
                       return;
                   TPxTable& p = (*t)[QStringLiteral("FILESPLT.DB")];
                   p.Fields[0] = {"PlatformID", pxfAlpha, 8};
                   p.Records = {{txt("1"), txt("Linux")}, {txt("two"), txt("Win")}};
               })
            << QString() << QStringLiteral("  record 2: PlatformID: 'two' is not a whole number");
    }
    void badInput()
    {
        using TSpoil = std::function<void(const QString&, std::map<QString, TPxTable>*)>;
        QFETCH(TSpoil, spoil);
        QFETCH(QString, error);
        QFETCH(QString, refused);
        // Static so each row writes to its own folder, bad1, bad2 and so on, and no row sees
        // another's files.
        static int n = 0;
        const QString folder = m_dir.filePath(QStringLiteral("bad%1").arg(++n));
        const QString out = folder + QStringLiteral("/out");
        std::map<QString, TPxTable> tables = siteTables();
        // The table pass must come before writeSite and the file pass after it: the first changes
        // what is written, the second damages the written files.
        spoil(folder, &tables); // changes to the tables
        QVERIFY(writeSite(folder, tables));
        QDir().mkpath(out);
        spoil(folder, nullptr); // changes to the files
        // Each row expects one outcome: a thrown EVTNError when error is set, or a refusing report
        // when refused is set.
        try {
            const TParadoxImportReport report =
                ImportParadoxSite(folder, out + QStringLiteral("/vtn.db"));
            QVERIFY2(error.isEmpty(), "no error");
            QVERIFY(!report.Complete());
            QVERIFY2(report.Lines().contains(refused), qPrintable(report.Lines().join('\n')));
            // Each row refuses exactly one record, and then no table is written at all, as the
            // loop below checks table by table.
            QCOMPARE(report.Lines().last(), QStringLiteral("Nothing was written: 1 record was "
                                                           "refused."));
            for (const TParadoxTableReport& t : report.Tables)
                QCOMPARE(t.Written, 0);
        } catch (const EVTNError& e) {
            QVERIFY2(!error.isEmpty(), e.what());
            QVERIFY2(ToQ(e.what()).startsWith(error), e.what());
        }
        // Whichever way the import ends, nothing, not even a work file, remains in out.
        QCOMPARE(filesIn(out), QStringList());
    }

    // The reading runs in a program of its own within a time and a memory limit: a reader that
    // runs past one is stopped and the import refused, naming the table, leaving nothing at the
    // target.
    void readerLimits_data()
    {
        // Each row replaces one limit; the other keeps its TParadoxLimits default.
        QTest::addColumn<int>("timeMs");
        QTest::addColumn<qint64>("memoryBytes");
        QTest::addColumn<QString>("error");
        const TParadoxLimits defaults;
        // A 1 ms limit is overrun by whichever table comes first; the expected text starts after
        // the table's name so any table matches.
        QTest::newRow("time") << 1 << qint64(defaults.MemoryBytes)
                              << QStringLiteral(" cannot be read: reading it took longer than "
                                                "0.001 seconds");
        // 1 << 20 is 1048576 bytes, the 1 MB of the message; VTNCOMP.DB is the first table read,
        // so it is the one named.
        QTest::newRow("memory") << defaults.TimeLimitMs << qint64(1 << 20)
                                << QStringLiteral("VTNCOMP.DB cannot be read: reading it needs "
                                                  "more than 1 MB of memory");
    }
    void readerLimits()
    {
        QFETCH(int, timeMs);
        QFETCH(qint64, memoryBytes);
        QFETCH(QString, error);
#if defined(__SANITIZE_ADDRESS__)
        // Only the memory row is skipped under AddressSanitizer; the time row still runs.
        if (memoryBytes != TParadoxLimits().MemoryBytes)
            QSKIP("AddressSanitizer's reader runs without a memory limit");
#endif
        // The data tag names the folder, so the two rows write to different ones.
        const QString out = m_dir.filePath(QStringLiteral("limit") + QTest::currentDataTag());
        QDir().mkpath(out);
        TParadoxLimits limits;
        limits.TimeLimitMs = timeMs;
        limits.MemoryBytes = memoryBytes;
        try {
            // The import must throw; reaching QFAIL means it finished instead.
            ImportParadoxSite(m_site, out + QStringLiteral("/vtn.db"), limits);
            QFAIL("imported");
        } catch (const EVTNError& e) {
            QVERIFY2(ToQ(e.what()).contains(error), e.what());
        }
        QCOMPARE(filesIn(out), QStringList());
    }

    // The records reach the import while the reader is still reading their table (it waits on
    // the full pipe), rather than once every table has been read whole; a reader killed then
    // stops the import with an error naming that table, and nothing is left at the target.
    void recordsArriveWhileReading_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("read to the end") << false;
        QTest::newRow("reader killed") << true;
    }
    void recordsArriveWhileReading()
    {
        QFETCH(bool, kill);
        // 10000 links plus the three of siteTables make the 10003 records that Written and seen
        // are compared with.
        constexpr long Links = 10000;
        const QString site =
            largeLinkSite(m_dir.filePath(QStringLiteral("links%1").arg(int(kill))), Links);
        QVERIFY(!site.isEmpty());
        const QString out = m_dir.filePath(QStringLiteral("links-out%1").arg(int(kill)));
        QDir().mkpath(out);
        std::vector<std::pair<pid_t, char>> atFirst;
        long seen = 0;
        // Called for each record the import receives; record counts from 1 within its table, so
        // seen ends on the table's last record.
        const auto progress = [&](const QString& table, long record) {
            if (table != QLatin1String("FILESAUT.DB"))
                return;
            seen = record;
            if (record != 1)
                return;
            // At the first FILESAUT.DB record the readers are looked up; in the kill row one is
            // killed only when exactly one is found, so no other process is signalled.
            atFirst = readerProcesses();
            if (kill && atFirst.size() == 1)
                ::kill(atFirst[0].first, SIGKILL);
        };
        try {
            const TParadoxImportReport report = ImportParadoxSite(
                site, out + QStringLiteral("/vtn.db"), TParadoxLimits(), progress);
            // Reaching here in the kill row means the import finished despite the killed reader.
            QVERIFY2(!kill, "imported");
            QVERIFY(report.Complete());
            QCOMPARE(report.Tables.back().Written, Links + 3);
            QCOMPARE(seen, Links + 3);
            QCOMPARE(filesIn(out), QStringList{"vtn.db"});
        } catch (const EVTNError& e) {
            QVERIFY2(kill, e.what());
            QCOMPARE(ToQ(e.what()),
                     QStringLiteral("FILESAUT.DB cannot be read: the Paradox reader was killed "
                                    "while reading it"));
            // Fewer than 10000 records arrived, so the kill came while the table was still being
            // read.
            QVERIFY(seen < Links);
            QCOMPARE(filesIn(out), QStringList());
        }
        // At the table's first record the reader was alive, not yet done with the table.
        QCOMPARE(atFirst.size(), std::size_t(1));
        // 'Z' is the state /proc gives a process that has exited but not yet been waited for.
        QVERIFY(atFirst[0].second != 'Z');
        // Retried until the import has waited for its reader, so no child is left behind in either
        // row.
        QTRY_VERIFY(readerProcesses().empty());
    }

    // The reader program lives beside the importing one; without it the import stops before
    // anything is made, naming the program.
    void readerProgramMissing()
    {
        // The reader is looked for beside the running program, which here is the test itself.
        const QString reader = PathToQ(ApplicationDir()) + QStringLiteral("wyrparadoxread");
        const QString aside = reader + QStringLiteral(".aside");
        QVERIFY(QFile::rename(reader, aside));
        // The guard puts the reader back when the test returns, even after a failed check, so
        // later tests still find it.
        const auto back = qScopeGuard([&] { QFile::rename(aside, reader); });
        const QString out = m_dir.filePath(QStringLiteral("noreader"));
        QDir().mkpath(out);
        try {
            ImportParadoxSite(m_site, out + QStringLiteral("/vtn.db"));
            QFAIL("imported");
        } catch (const EVTNError& e) {
            // VTNCOMP.DB is named because it is the first table the import would read.
            QCOMPARE(ToQ(e.what()),
                     QStringLiteral("VTNCOMP.DB cannot be read: the Paradox reader ") + reader +
                         QStringLiteral(" is missing (it belongs beside this "
                                        "program)"));
        }
        QCOMPARE(filesIn(out), QStringList());
    }

    // Work files of an import that was killed are removed by the next import to that target;
    // those of an import still running are left alone.
    void staleWorkFilesRemoved()
    {
        const QString out = m_dir.filePath(QStringLiteral("stale"));
        QDir().mkpath(out);
        QProcess gone;
        // A short-lived process gives the pid of a run that has ended, the case of an import
        // killed outright.
        gone.start(QStringLiteral("true"), QStringList());
        QVERIFY(gone.waitForStarted());
        const QString dead = QString::number(gone.processId());
        QVERIFY(gone.waitForFinished());
        const QString stale = QStringLiteral(".vtn.db.") + dead + QStringLiteral(".aB3xYz");
        // PID 1 belongs to a process that keeps running, so this name stands for an import still
        // at work and must survive.
        const QString running = QStringLiteral(".vtn.db.1.Qr5tUv");
        for (const QString& name : {stale, stale + QStringLiteral("-journal"), running})
            writeFile(out + QLatin1Char('/') + name, "half a site");
        // The journal beside the stale work file goes with it.
        QVERIFY(ImportParadoxSite(m_site, out + QStringLiteral("/vtn.db")).Complete());
        QCOMPARE(filesIn(out), (QStringList{running, QStringLiteral("vtn.db")}));
    }

    // The new site gets a new file's mode (not its temporary's 0600) under the user's umask.
    void targetHasANewFilesMode()
    {
        const QString out = m_dir.filePath(QStringLiteral("mode"));
        QDir().mkpath(out);
        // The umask is set just before the import and restored before any check, so a failed
        // QVERIFY cannot leave it changed for later tests.
        const mode_t old = ::umask(022);
        const bool complete = ImportParadoxSite(m_site, out + QStringLiteral("/vtn.db")).Complete();
        ::umask(old);
        QVERIFY(complete);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/vtn.db")).constData(), &st), 0);
        // A new file's 0666 under umask 022 gives 0644.
        QCOMPARE(int(st.st_mode & 0777), 0644);
        QCOMPARE(filesIn(out), QStringList{"vtn.db"});
    }

    // An existing site database is never replaced; an empty file may be filled.
    void existingTarget()
    {
        const QString out = m_dir.filePath(QStringLiteral("existing"));
        QDir().mkpath(out);
        const QString target = out + QStringLiteral("/vtn.db");
        writeFile(target, "keep me");
        // "keep me" is not a site database, so the import throws and the bytes stay as they were.
        QVERIFY_THROWS_EXCEPTION(EVTNError, ImportParadoxSite(m_site, target));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        f.close();
        QCOMPARE(filesIn(out), QStringList{"vtn.db"});
        // An empty file counts as no site yet, and the import fills it.
        writeFile(target, QByteArray());
        QVERIFY(ImportParadoxSite(m_site, target).Complete());
        // The three records of FILES.DB are there.
        QCOMPARE(QueryCount(target), 3);
    }

    // The command's report and exit status.
    void commandLine()
    {
        const QString out = m_dir.filePath(QStringLiteral("cmd"));
        QDir().mkpath(out);
        QProcess p;
        // A target name with a blank must arrive as one file name.
        p.start(QStringLiteral(WYR_MAKESITEDB),
                {QStringLiteral("--from-paradox"), m_site, out + QStringLiteral("/site db.db")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        const QByteArray report = p.readAllStandardOutput();
        // The report goes to standard output, one line per table.
        QVERIFY2(report.contains("FILES.DB: 3 read, 3 written, 0 refused\n"), report.constData());

        std::map<QString, TPxTable> tables = siteTables();
        // A second SiteCatID 1 becomes record 3 of SITESCAT.DB, so that table is refused.
        tables[QStringLiteral("SITESCAT.DB")].Records.push_back({num(1), txt("Again")});
        const QString bad = m_dir.filePath(QStringLiteral("cmdbad"));
        QVERIFY(writeSite(bad, tables));
        p.start(QStringLiteral(WYR_MAKESITEDB),
                {QStringLiteral("--from-paradox"), bad, out + QStringLiteral("/other.db")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardOutput().contains(
            "SITESCAT.DB: 3 read, 0 written, 1 refused\n  record 3: duplicate key SiteCatID 1\n"));
        // other.db was never made; only the first command's site is in out.
        QCOMPARE(filesIn(out), QStringList{"site db.db"});

        // The folder none does not exist; standard error begins with the program's name.
        p.start(QStringLiteral(WYR_MAKESITEDB),
                {QStringLiteral("--from-paradox"), m_dir.filePath(QStringLiteral("none")),
                 out + QStringLiteral("/other.db")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().startsWith("wyrmakesitedb: The folder "));

        // pxlib prints its own complaints (here: a header that counts 5 records where the
        // blocks hold 2): none of its lines reaches the user, only the import's report.
        const QString counted = m_dir.filePath(QStringLiteral("cmdcount"));
        QVERIFY(writeSite(counted, siteTables()));
        patchFile(counted + QStringLiteral("/FILESPLT.DB"), 6, QByteArray("\x05", 1));
        p.start(QStringLiteral(WYR_MAKESITEDB),
                {QStringLiteral("--from-paradox"), counted, out + QStringLiteral("/counted.db")});
        QVERIFY(p.waitForFinished());
        const QByteArray errors = p.readAllStandardError();
        const QByteArray lines = p.readAllStandardOutput();
        // The words "Number of records" must appear in neither stream, while the exit status still
        // shows the import failed.
        QVERIFY2(!errors.contains("Number of records") && !lines.contains("Number of records"),
                 (errors + lines).constData());
        QVERIFY2(p.exitCode() == 1, (errors + lines).constData());
    }

    // On a server the whole import is one transaction too, the tables included: on the test
    // server, or on an empty database named by a postgresql:// address in WYR_TEST_POSTGRES.
    void serverTarget()
    {
        // An address in WYR_TEST_POSTGRES is used as given; otherwise a fresh database is made on
        // the test server, dropping any one left by an earlier run.
        QString uri = qEnvironmentVariable("WYR_TEST_POSTGRES");
        if (uri.isEmpty() && TestOnServer()) {
            const QString database = TestDatabaseName(QStringLiteral("paradox"));
            RunOnTestDatabase(TestServerAddress() + QStringLiteral("postgres"),
                              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE "
                                             "DATABASE %1")
                                  .arg(database));
            uri = TestServerAddress() + database;
        }
        // Without either, there is no server to import into.
        if (uri.isEmpty())
            QSKIP("no server to import into");
        std::map<QString, TPxTable> tables = siteTables();
        // Record 3 of FILES.DB repeats FileID 2001, a duplicate the import itself reports.
        tables[QStringLiteral("FILES.DB")].Records[2][0] = num(2001);
        const QString bad = m_dir.filePath(QStringLiteral("serverbad"));
        QVERIFY(writeSite(bad, tables));
        const TParadoxImportReport refused = ImportParadoxSite(bad, uri);
        QVERIFY(!refused.Complete());
        // Columns are named as the schema spells them, though the server folds them.
        QVERIFY2(refused.Lines().contains(QStringLiteral("  record 3: duplicate key FileID 2001")),
                 qPrintable(refused.Lines().join(QLatin1Char('\n'))));
        {
            // A refused import leaves no table on the server, since the tables are made in the
            // same transaction.
            TSite site(uri);
            QCOMPARE(site.Db.Database().tables(QSql::Tables), QStringList());
        }
        // A row the server itself refuses (a compiler's name twice) fails its batch; the rows are
        // then tried one by one, the one refused is named with the server's text, and the
        // tables after it still go in as far as the end (no other record is refused).
        std::map<QString, TPxTable> twice = siteTables();
        // Record 4 of VTNCOMP.DB, z10, gets record 1's name; it is a name, not a key, so only the
        // server refuses it.
        twice[QStringLiteral("VTNCOMP.DB")].Records[3][1] = txt("Delphi 1.0");
        const QString sameName = m_dir.filePath(QStringLiteral("servertwice"));
        QVERIFY(writeSite(sameName, twice));
        const TParadoxImportReport engine = ImportParadoxSite(sameName, uri);
        const QStringList lines = engine.Lines();
        QVERIFY(!engine.Complete());
        QVERIFY2(lines.contains(QStringLiteral("VTNCOMP.DB: 4 read, 0 written, 1 refused")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.contains(QStringLiteral("Nothing was written: 1 record was refused.")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // Exactly one line names record 4; 23505 is PostgreSQL's SQLSTATE for a unique violation.
        const QStringList named = lines.filter(QStringLiteral("  record 4: "));
        QCOMPARE(named.size(), 1);
        // The server's message with its error code, as Qt's driver reports a failed statement.
        QVERIFY2(named[0].contains(QStringLiteral("unique")) &&
                     named[0].endsWith(QStringLiteral("(23505)")),
                 qPrintable(named[0]));
        {
            TSite site(uri);
            QCOMPARE(site.Db.Database().tables(QSql::Tables), QStringList());
        }
        // After two refused imports the same database takes the good site.
        QVERIFY(ImportParadoxSite(m_site, uri).Complete());
        {
            TSite site(uri);
            TVTNTable files(site.Db, "FILES.DB");
            files.Open();
            QVERIFY(files.FindKey(std::int64_t(2001)));
            QCOMPARE(files.AsString("Description"),
                     std::string("Line one\r\nLine two \xE9\r\nLine three \xDF"));
            TVTNTable compilerTable(site.Db, "VTNCOMP.DB");
            TVTNCompilerList compilers;
            compilers.LoadFromTable(compilerTable);
            compilers.ReadAllFromFilesRecord(files);
            QCOMPARE(compilers.FindByID("z10").GetOtherVersion(), std::string("2003"));
            TVTNTable authors(site.Db, "AUTHORS.DB");
            authors.Open();
            QVERIFY(authors.FindKey(std::int64_t(101)));
            QVERIFY(authors.IsNull("SiteCatID"));
            // The maintainer's queries see the new compiler's columns.
            TVTNQuery query(site.Db);
            // The table is named in quotes and mixed case, as a user's query writes it.
            query.SQL = QStringLiteral("SELECT z10a FROM \"Files.db\" WHERE FileID = 2001");
            query.Open();
            QCOMPARE(query.AsString("z10a"), std::string("2003"));
        }
        // A database that now holds the site is not imported into again.
        QVERIFY_THROWS_EXCEPTION(EVTNError, ImportParadoxSite(m_site, uri));
    }

    // The imported site serves the wizard: its import of the Component/Code upload gives the
    // same description as the upload typed in by hand.
    void componentUploadAsTyped()
    {
        // The program folder is emptied first, so only the files written here lie beside the
        // program.
        cleanProgramFolder();
        removeBeside("vtn.db");
        // The import is copied, so m_target stays as initTestCase left it.
        QVERIFY(QFile::copy(m_target, beside("vtn.db")));
        // settings.ini maps the alias Vantorin to the copied vtn.db, with CRLF lines.
        writeBeside("settings.ini", crlf({"[Database Aliases]", "Vantorin=vtn.db"}));
        writeBeside("uploader.dat", uploaderFile(Me));
        // The prompts answer dialogs and file questions from the queues filled below, and collect
        // errors and unexpected prompts that the test checks.
        auto prompts = std::make_unique<TScriptedPrompts>();

        // The data module must exist before the form; DatabaseMode shows it opened the site.
        CreateDataModule();
        QVERIFY(DM->DatabaseMode);
        auto w = std::make_unique<TFormVTNMain>();
        // The dialog that lists the site's files picks 2001, the Component/Code upload.
        prompts->DialogHandlers.push_back(pickFile(selectFile(2001)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        // The next file question is answered with imported.wyr, where IniSaveBtnClick saves the
        // upload.
        prompts->FileAnswers.push_back(beside("imported.wyr"));
        w->IniSaveBtnClick();
        // The first form is destroyed before the second is made.
        w.reset();

        // The same upload typed in a fresh window.
        w = std::make_unique<TFormVTNMain>();
        // The fields below mirror record 2001 and its authors: version 2.5, condition as
        // additional note, category Buttons (1), platform Win 95/98/NT (2), source included.
        TFormVTNMain& t = *w;
        click(t, TListNavigateBtn::ADD);
        control<QLineEdit>(t, "AuthorName")->setText(QStringLiteral("Anna Nov\u00E1k"));
        control<QLineEdit>(t, "AuthorContact")->setText(QStringLiteral("Nov\u00E1k Software"));
        control<QLineEdit>(t, "AuthorEMail")->setText(QStringLiteral("anna@example.org"));
        control<QLineEdit>(t, "AuthorURL")->setText(QStringLiteral("http://example.org/anna"));
        userPick(control<TWyrComboBox>(t, "AuthorGroupCB"), "Freelance");
        control<TWyrMemo>(t, "AuthorInfo")
            ->setPlainText(
                QStringLiteral("Premi\u00E8re ligne \u00E9t\u00E9\nZweite Zeile mit \u00DF"));
        // Both are the site's authors already: nothing of theirs to send.
        control<QCheckBox>(t, "AuthorUpdateVTN")->setChecked(false);
        click(t, TListNavigateBtn::APPLY);
        click(t, TListNavigateBtn::ADD);
        control<QLineEdit>(t, "AuthorName")->setText(QStringLiteral("Bo Berg"));
        control<QCheckBox>(t, "AuthorUpdateVTN")->setChecked(false);
        click(t, TListNavigateBtn::APPLY);
        Guarded(w.get(), [&]() { t.NextBtnClick(); });
        Guarded(w.get(), [&]() { t.NextBtnClick(); });
        // page() confirms each Next was accepted; a refused step would leave the earlier page.
        QCOMPARE(page(t), 2);
        control<QLineEdit>(t, "FName")->setText(QStringLiteral("mycomp.zip"));
        control<TWyrMemo>(t, "Description")
            ->setPlainText(QStringLiteral("Line one\nLine two \u00E9\nLine three \u00DF"));
        userPick(control<TWyrComboBox>(t, "GroupCB"), "Component/Code");
        pick(control<TWyrComboBox>(t, "FileStatusCB"), "Freeware");
        // VTNDir d10free joined with the file name, as the imported upload gives it.
        control<QLineEdit>(t, "ReplaceFile")->setText(QStringLiteral("d10free/mycomp.zip"));
        Guarded(w.get(), [&]() { t.NextBtnClick(); });
        QCOMPARE(page(t), 3);
        // The compiler rows follow the site's order: 0 is d10, set compatible by the click; 1 is
        // d30 and 3 is z10, whose other versions 2002 and 2003 are given as those files' folder
        // and name.
        TVTNCompilerListEx& compilers = t.Info->CompilersEx();
        compilers.ItemsEx(0).CheckBox->click();
        compilers.ItemsEx(1).Edit->setText(QStringLiteral("tools/aliasman.zip"));
        compilers.ItemsEx(3).Edit->setText(QStringLiteral("docs/article.txt"));
        Guarded(w.get(), [&]() { t.NextBtnClick(); });
        QCOMPARE(page(t), 4);
        pick(control<TWyrComboBox>(t, "CategoryCB"), "Buttons");
        pick(control<TWyrComboBox>(t, "PlatformCB"), "Win 95/98/NT");
        control<QLineEdit>(t, "FileVersion")->setText(QStringLiteral("2.5"));
        control<QCheckBox>(t, "FullSource")->setChecked(true);
        control<TWyrMemo>(t, "AdditionalNote")->setPlainText(QStringLiteral("Free for all"));
        pick(control<TWyrComboBox>(t, "DescrFile"), "HTML file ( extension htm )");
        Guarded(w.get(), [&]() { t.NextBtnClick(); });
        Guarded(w.get(), [&]() { t.NextBtnClick(); });
        // Two Next clicks pass page 5 and reach the last page, 6.
        QCOMPARE(page(t), 6);
        QCOMPARE(prompts->Errors, QStringList());
        prompts->FileAnswers.push_back(beside("typed.wyr"));
        t.IniSaveBtnClick();
        w.reset();
        // The data module goes only after the last form.
        DestroyDataModule();
        QCOMPARE(prompts->Unexpected, QStringList());

        const QByteArray imported = readBeside("imported.wyr");
        // z10's other version, file 2003, comes out as docs/article.txt, and memo lines end in
        // CRLF in the saved file.
        QVERIFY(imported.contains("Zeta 1.0=docs/article.txt\r\n"));
        QVERIFY(imported.contains("2=Zweite Zeile mit \xDF\r\n"));
        // The two saved uploads must match byte for byte.
        COMPARE_BYTES(imported, readBeside("typed.wyr"));
        for (const char* f : {"vtn.db", "imported.wyr", "typed.wyr"})
            removeBeside(f);
        cleanProgramFolder();
    }

private:
    // Opens the file with Qt's SQLite driver directly, not through the program's classes; -1 means
    // it could not be opened or queried.
    static int QueryCount(const QString& file)
    {
        int count = -1;
        const QString name = QUuid::createUuid().toString();
        {
            // The inner scope ends the db and query handles so none is still in use when the
            // connection is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM FILES"), db);
            if (q.next())
                count = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    }
};

QTEST_MAIN(TestParadox)
#include "tst_paradox.moc"
