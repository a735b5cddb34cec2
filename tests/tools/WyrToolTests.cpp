/*
 * Runs a copy of wyrtool as a child process for each command (dump, import-inf, authors,
 * reference, rewrite, convert, preview, check, post and export) on small CR LF reference and
 * description files, and checks its exit status, its standard output (often JSON) and its standard
 * error. The WyrTool fixture gives each test a temporary root holding a bin folder, with the
 * copied tool and its reference data, and a work folder that serves as the tool's working
 * directory. TearDown then requires that bin holds exactly the names the test placed there.
 * Parameterized fixtures built on it cover lossy reads, how values and paths are printed, and exit
 * statuses. WyrToolPost adds a writable copy of the sample SQLite site for post, export and check
 * --site, and one test calls the save functions from AppFiles.h directly in a forked child.
 */
#include "AppFiles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lines joined with CR LF, as the system's files are written.
std::string crlf(const std::vector<std::string>& lines)
{
    // Each line, the last included, gets its own CR LF, so an empty vector gives an empty string
    // and {"a", "b"} gives "a\r\nb\r\n".
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// The compiler list of the reference data, as count=7 followed by ID,Name entries. The tests rely
// on this order: index 0 has ID d10, index 2 has ID d30 and index 3 has ID c10. compilerKeys lists
// the same names in the same order.
const std::string Compilers = "[Component/Code]\r\ncount=7\r\n1=d10,Delphi 1.0\r\n"
                              "2=d20,Delphi 2.0\r\n3=d30,Delphi 3.0\r\n4=c10,C++Builder 1.0\r\n"
                              "5=d40,Delphi 4.0\r\n6=c30,C++Builder 3.0\r\n7=j10,JBuilder 1.0\r\n";
// Three groups, of which only Tools and Documents name a Directory, followed by category lists in
// sections named after compilers. The third compiler's list offers Buttons, which no list but its
// own holds. With this data the tests expect a Freeware legacy file whose compatible compiler is
// d30 to land in the group Component/Code with the site directory d30free.
const std::string Groups =
    crlf({"[VTN File Group]", "count=3",         "1=Component/Code", "2=Tools",      "3=Documents",
          "[Tools]",          "Directory=tools", "count=2",          "1=Editors",    "2=Installers",
          "[Documents]",      "Directory=docs",  "count=1",          "1=FAQ",        "[Delphi 3.0]",
          "count=2",          "1=Grids",         "2=Buttons",        "[Delphi 1.0]", "count=1",
          "1=Grids"});
// The second section name begins with an underscore, and reference must still list it as written.
const std::string Sections =
    crlf({"[Author Section]", "count=2", "1=Component Writers", "2=_Do Not Create Author Page!"});
const std::string Platforms = crlf({"[Platform]", "count=3", "1=Windows 95", "2=Linux", "3=DOS"});
// The full reference data that SetUp places beside the tool. WyrToolExit cases drop or replace
// parts of it to reach the reference-data errors, which end with exit 1 or 2.
const std::string Reference = Compilers + Groups + Sections + Platforms;

// The compiler keys of a WYR file: the given one "Y", the others "N".
std::string compilerKeys(const std::string& compatible)
{
    // Each name is compared with `compatible` as a std::string, so an empty argument marks every
    // compiler N. Because the names follow the order of Compilers, the i-th key matches index i of
    // the compiler list.
    std::string keys;
    for (const char* name : {"Delphi 1.0", "Delphi 2.0", "Delphi 3.0", "C++Builder 1.0",
                             "Delphi 4.0", "C++Builder 3.0", "JBuilder 1.0"})
        keys += std::string(name) + "=" + (name == compatible ? "Y" : "N") + "\r\n";
    return keys;
}

// A complete description; the arguments replace the fields that the checks look at.
std::string wyr(const std::string& group, const std::string& category, const std::string& platform,
                const std::string& compatible = "", const std::string& version = "1.0")
{
    // The description holds seven compiler keys, a description of two lines (count=2), one
    // other-version line for the first compiler, and one uploader with no detail lines (count=0).
    // File Status=Shareware is why dump reports Freeware false. The second description line and
    // the author name each contain the byte 0xFC, a single code-page byte. An empty `platform` or
    // `version` still writes its key, with an empty value.
    return crlf({"[VTN upload]", "File Name=x.zip", "Replace File=old.zip", "File Status=Shareware",
                 "Full Source Included=Y"}) +
           compilerKeys(compatible) +
           crlf({"Version=" + version,
                 "count=2",
                 "1=First line",
                 "2=M\xFCller's tool",
                 "Note=",
                 "Additional info=",
                 "Category=" + category,
                 "Platform=" + platform,
                 "Group=" + group,
                 "[Versions available]",
                 "Delphi 1.0=d1/x1.zip",
                 "[VTN Support]",
                 "VTN Support=Y",
                 "[Uploader_1]",
                 "Author name=J\xFCrgen M\xFCller",
                 "Contact=",
                 "Author E-mail=jm@example.org",
                 "Author URL=",
                 "count=0",
                 "Author Section=Component Writers",
                 "UpdateVTN=N"});
}

// A legacy description whose FileURL and Filename together form the FileName that import-inf and
// convert report. It has one Description line, a compatible compiler named by its name, and an
// [Uploader] section without a number. It names no group and no full-source key, but the tests
// expect Component/Code, d30free and full source for it.
const std::string Inf = crlf(
    {"[VTN upload]", "FileURL=http://mirror.example/pub/", "Filename=grid.zip",
     "File Status=Freeware", "Version=2.0", "Description=A grid", "Delphi 3.0=Y", "Delphi 1.0=N",
     "[Versions available]", "Delphi 1.0=grid1.zip", "[Uploader]", "Author name=Ann Example"});

// What one run of the tool gave. Out and Err hold the whole of each stream.
struct TRun
{
    // Stays -1 when QProcess reports that the child crashed. No test expects -1, so a crash never
    // passes for a real exit status.
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

// Parses all of standard output as one JSON document and records a non-fatal failure if parsing
// fails. An array stays an array and anything else is returned as its object, so unparsable output
// becomes an empty object and the caller's later checks fail on its missing keys.
QJsonValue json(const QByteArray& out)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

std::string str(const QJsonValue& v)
{
    // A missing key, a number or a null all come out as an empty string, so these checks cannot
    // tell a missing field from an empty one.
    return v.toString().toStdString();
}

// A program folder holding a copy of wyrtool and its own reference data, and a work folder
// beside it for the files the tool reads and writes.
class WyrTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before anything is copied if no temporary folder could be made.
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkdir(QStringLiteral("bin"));
        QDir(m_root.path()).mkdir(QStringLiteral("work"));
        // The tool runs from this copy, so it finds this test's reference data beside itself.
        // m_placed already holds "wyrtool", so the copy passes TearDown's check.
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(WYRTOOL_PATH), tool()));
        placeBeside("wyrbuild.dat", Reference);
    }

    // Nothing is ever written beside the program.
    void TearDown() override
    {
        // The listing includes folders and hidden entries, so a hidden backup, a temporary file or
        // a folder left in bin by the tool fails the test.
        std::set<std::string> found;
        for (const auto& name :
             QDir(bin()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            found.insert(name.toStdString());
        EXPECT_EQ(found, m_placed);
    }

    QString bin() const { return m_root.path() + QStringLiteral("/bin"); }
    QString tool() const { return bin() + QStringLiteral("/wyrtool"); }
    std::string work(const std::string& name) const
    {
        // QString::toStdString gives UTF-8, so a work path with non-ASCII letters, as in
        // WyrToolShown, reaches the tool's arguments unchanged.
        return (m_root.path() + QStringLiteral("/work/")).toStdString() + name;
    }

    // Truncates any existing file, so writing a fixture file again in the same test replaces its
    // content. A failed ASSERT here returns only from this helper, and the calling test goes on.
    static void write(const std::string& path, const std::string& bytes)
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A file that cannot be opened records a non-fatal failure and gives an empty string.
    static std::string read(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        return f.readAll().toStdString();
    }

    void placeBeside(const std::string& name, const std::string& bytes)
    {
        // Records the name in m_placed, so TearDown accepts it.
        write(bin().toStdString() + "/" + name, bytes);
        m_placed.insert(name);
    }

    void removeBeside(const std::string& name)
    {
        // Dropping the name from m_placed makes TearDown also require that the tool did not create
        // the file again.
        QFile::remove(bin() + QStringLiteral("/") + QString::fromStdString(name));
        m_placed.erase(name);
    }

    // `locale`, when given, is the LC_ALL the tool runs under.
    TRun run(const std::vector<std::string>& args, const QString& locale = QString()) const
    {
        // Without a locale the child inherits the test's environment unchanged. The working
        // directory is the work folder, so relative arguments such as "a.wyr" resolve there and
        // the tool's messages show them as given.
        QStringList list;
        for (const auto& a : args)
            list << QString::fromStdString(a);
        QProcess p;
        if (!locale.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), locale);
            p.setProcessEnvironment(env);
        }
        p.setWorkingDirectory(m_root.path() + QStringLiteral("/work"));
        p.start(tool(), list);
        // Waits at most 30 seconds. If the child is still running then, the EXPECT fails, and
        // whatever the child printed so far is still read below.
        EXPECT_TRUE(p.waitForFinished(30000));
        TRun r;
        r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Standard output and standard error are read separately, and only after the end, so each
        // field holds the whole of its stream.
        r.Out = p.readAllStandardOutput();
        r.Err = p.readAllStandardError();
        return r;
    }

private:
    // Removed with both folders and all their content when the fixture is destroyed.
    QTemporaryDir m_root;
    // Starts with the tool's copy, which SetUp makes without placeBeside.
    std::set<std::string> m_placed = {"wyrtool"};
};

TEST_F(WyrTool, DumpPrintsTheRecordDecodedFromTheCodePage)
{
    // Only the third compiler is marked compatible, and the group Tools has a directory in the
    // reference data.
    write(work("a.wyr"), wyr("Tools", "Editors", "Linux", "Delphi 3.0"));
    const TRun r = run({"dump", work("a.wyr")});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.isEmpty());
    const QJsonObject o = json(r.Out).toObject();
    // Fifteen top-level keys, so the test also fails if dump adds or drops a field, not only when
    // a checked value changes.
    EXPECT_EQ(o.keys().size(), 15);
    EXPECT_EQ(str(o[QLatin1String("FileName")]), "x.zip");
    EXPECT_EQ(str(o[QLatin1String("ReplaceFile")]), "old.zip");
    EXPECT_EQ(o[QLatin1String("Description")].toArray(),
              QJsonArray({QStringLiteral("First line"), QStringLiteral("M\u00fcller's tool")}));
    EXPECT_FALSE(o[QLatin1String("Freeware")].toBool());
    EXPECT_TRUE(o[QLatin1String("FullSource")].toBool());
    EXPECT_TRUE(o[QLatin1String("Support")].toBool());
    EXPECT_EQ(str(o[QLatin1String("Group")]), "Tools");
    // SiteDir is the Directory of the group Tools in the reference data; the description itself
    // holds no directory.
    EXPECT_EQ(str(o[QLatin1String("SiteDir")]), "tools");
    EXPECT_EQ(str(o[QLatin1String("Platform")]), "Linux");
    const QJsonObject author = o[QLatin1String("Authors")].toArray().at(0).toObject();
    EXPECT_EQ(author[QLatin1String("Name")].toString(), QStringLiteral("J\u00fcrgen M\u00fcller"));
    EXPECT_EQ(author[QLatin1String("Details")].toArray().size(), 0);
    EXPECT_FALSE(author[QLatin1String("UpdateVTN")].toBool());
    // The description carries no author ID, and dump reports -1 for it.
    EXPECT_EQ(author[QLatin1String("AuthorID")].toInt(), -1);
    const QJsonArray compilers = o[QLatin1String("Compilers")].toArray();
    ASSERT_EQ(compilers.size(), 7);
    // Entries keep the reference order. Index 0 (d10) takes its OtherVersion from the [Versions
    // available] line keyed by its name, and index 2 is the only compiler marked Y.
    EXPECT_EQ(str(compilers.at(0)[QLatin1String("ID")]), "d10");
    EXPECT_FALSE(compilers.at(0)[QLatin1String("Compatible")].toBool());
    EXPECT_EQ(str(compilers.at(0)[QLatin1String("OtherVersion")]), "d1/x1.zip");
    EXPECT_EQ(str(compilers.at(2)[QLatin1String("Name")]), "Delphi 3.0");
    EXPECT_TRUE(compilers.at(2)[QLatin1String("Compatible")].toBool());
}

TEST_F(WyrTool, DumpAfterAnErrorPrintsWhatWasReadAndTheMessage)
{
    // The group Nope is not in the reference data and the platform is empty. Standard error holds
    // only the group's message, so dump reports no platform problem.
    write(work("a.wyr"), wyr("Nope", "Editors", ""));
    const TRun r = run({"dump", work("a.wyr")});
    // Exit 1, but the partly read record still reaches standard output as JSON, with SiteDir
    // empty.
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Err.toStdString(), "Couldn't locate directory for group: \"Nope\".\n");
    const QJsonObject o = json(r.Out).toObject();
    EXPECT_EQ(str(o[QLatin1String("FileName")]), "x.zip");
    EXPECT_EQ(str(o[QLatin1String("Group")]), "Nope");
    EXPECT_EQ(str(o[QLatin1String("SiteDir")]), "");
}

TEST_F(WyrTool, ImportInfReadsTheLegacyFile)
{
    write(work("old.inf"), Inf);
    const TRun r = run({"import-inf", work("old.inf")});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QJsonObject o = json(r.Out).toObject();
    // The expected FileName is FileURL followed directly by Filename.
    EXPECT_EQ(str(o[QLatin1String("FileName")]), "http://mirror.example/pub/grid.zip");
    EXPECT_EQ(str(o[QLatin1String("Group")]), "Component/Code");
    EXPECT_EQ(str(o[QLatin1String("SiteDir")]), "d30free");
    // Full source is expected true although the legacy file has no key for it.
    EXPECT_TRUE(o[QLatin1String("FullSource")].toBool());
    EXPECT_EQ(o[QLatin1String("Description")].toArray(), QJsonArray({QStringLiteral("A grid")}));
    EXPECT_EQ(str(o[QLatin1String("Authors")].toArray().at(0)[QLatin1String("Name")]),
              "Ann Example");
    const QJsonArray compilers = o[QLatin1String("Compilers")].toArray();
    // The [Versions available] line keyed by the first compiler's name becomes that compiler's
    // OtherVersion.
    EXPECT_EQ(str(compilers.at(0)[QLatin1String("OtherVersion")]), "grid1.zip");
    EXPECT_TRUE(compilers.at(2)[QLatin1String("Compatible")].toBool());
}

TEST_F(WyrTool, AuthorsNeedsNoReferenceData)
{
    // authors must succeed without wyrbuild.dat beside the tool. removeBeside also makes TearDown
    // require that the tool did not create one.
    removeBeside("wyrbuild.dat");
    // There is no Uploader_3, and the expected array holds only two entries, so Uploader_4, which
    // comes after the gap, is not read.
    write(work("uploaders.dat"),
          crlf({"[Uploader_1]", "Author name=Acme Ltd", "Contact=Jane Roe",
                "Author E-mail=jane@acme.example", "Author URL=http://acme.example/", "count=2",
                "1=Grids", "2=Charts", "Author Section=Component Writers", "UpdateVTN=Y",
                "[Uploader_2]", "Author name=John Doe", "[Uploader_4]", "Author name=Lost"}));
    const TRun r = run({"authors", work("uploaders.dat")});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QJsonArray a = json(r.Out).toArray();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(str(a.at(0)[QLatin1String("Contact")]), "Jane Roe");
    EXPECT_EQ(str(a.at(0)[QLatin1String("EMail")]), "jane@acme.example");
    EXPECT_EQ(str(a.at(0)[QLatin1String("URL")]), "http://acme.example/");
    EXPECT_EQ(a.at(0)[QLatin1String("Details")].toArray(),
              QJsonArray({QStringLiteral("Grids"), QStringLiteral("Charts")}));
    EXPECT_EQ(str(a.at(0)[QLatin1String("Section")]), "Component Writers");
    // The second uploader has no UpdateVTN key and is expected true. The first says Y explicitly.
    EXPECT_TRUE(a.at(1)[QLatin1String("UpdateVTN")].toBool());
    EXPECT_EQ(str(a.at(1)[QLatin1String("Name")]), "John Doe");
}

TEST_F(WyrTool, ReferencePrintsTheListsInFileOrder)
{
    // reference takes no argument and reads only the data beside the tool.
    const TRun r = run({"reference"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QJsonObject o = json(r.Out).toObject();
    const QJsonArray compilers = o[QLatin1String("Compilers")].toArray();
    ASSERT_EQ(compilers.size(), 7);
    EXPECT_EQ(str(compilers.at(3)[QLatin1String("Name")]), "C++Builder 1.0");
    EXPECT_EQ(str(compilers.at(3)[QLatin1String("ID")]), "c10");
    const QJsonArray groups = o[QLatin1String("Groups")].toArray();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(str(groups.at(0)[QLatin1String("Name")]), "Component/Code");
    // The first group has no section with a Directory key, so its directory is empty.
    EXPECT_EQ(str(groups.at(0)[QLatin1String("Directory")]), "");
    EXPECT_EQ(str(groups.at(2)[QLatin1String("Directory")]), "docs");
    // The reference data gives groups no ID, so -1 is expected.
    EXPECT_EQ(groups.at(2)[QLatin1String("ID")].toInt(), -1);
    const QJsonArray platforms = o[QLatin1String("Platforms")].toArray();
    ASSERT_EQ(platforms.size(), 3);
    EXPECT_EQ(str(platforms.at(1)[QLatin1String("Name")]), "Linux");
    // Author sections come out as plain strings in file order, the underscore entry included.
    EXPECT_EQ(o[QLatin1String("AuthorSections")].toArray(),
              QJsonArray({QStringLiteral("Component Writers"),
                          QStringLiteral("_Do Not Create Author Page!")}));
}

TEST_F(WyrTool, RewriteReplacesTheOutputWithTheRecordAsRead)
{
    write(work("in.wyr"), wyr("Tools", "Editors", "Linux", "Delphi 3.0"));
    // out.wyr already exists, holding a section and an uploader number that the input lacks. Any
    // merge of the old and new content would leave them behind.
    write(work("out.wyr"), crlf({"[Stale]", "Key=old", "[Uploader_7]", "Author name=Old"}));
    const TRun r = run({"rewrite", work("in.wyr"), work("out.wyr")});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.isEmpty());
    const std::string out = read(work("out.wyr"));
    EXPECT_EQ(out.find("Stale"), std::string::npos);
    EXPECT_EQ(out.find("Uploader_7"), std::string::npos);
    // rfind with position 0 checks that the output starts with these three lines.
    EXPECT_EQ(out.rfind("[VTN upload]\r\nFile Name=x.zip\r\nReplace File=old.zip\r\n", 0), 0u);
    // The author's name is written back as the same single code-page bytes it was read from.
    EXPECT_NE(out.find("Author name=J\xFCrgen M\xFCller\r\n"), std::string::npos);
    // Dumping the output must give exactly the JSON of the input, so writing neither loses nor
    // changes anything that was read.
    EXPECT_EQ(run({"dump", work("out.wyr")}).Out, run({"dump", work("in.wyr")}).Out);
}

TEST_F(WyrTool, ConvertWritesTheLegacyFileAsADescription)
{
    write(work("old.inf"), Inf);
    // The result is judged by dumping the written file. It must therefore read back as a
    // description with the same derived fields as import-inf gives.
    const TRun r = run({"convert", work("old.inf"), work("new.wyr")});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QJsonObject o = json(run({"dump", work("new.wyr")}).Out).toObject();
    EXPECT_EQ(str(o[QLatin1String("FileName")]), "http://mirror.example/pub/grid.zip");
    EXPECT_EQ(str(o[QLatin1String("Group")]), "Component/Code");
    EXPECT_EQ(str(o[QLatin1String("SiteDir")]), "d30free");
    EXPECT_EQ(str(o[QLatin1String("Compilers")].toArray().at(0)[QLatin1String("OtherVersion")]),
              "grid1.zip");
    EXPECT_EQ(str(o[QLatin1String("Authors")].toArray().at(0)[QLatin1String("Name")]),
              "Ann Example");
}

TEST_F(WyrTool, PreviewWritesThePageWithTheGivenDateAndTheConfiguredAddress)
{
    write(work("a.wyr"), wyr("Tools", "Editors", "Linux"));
    // --date gives the date text as is, so the page can be matched exactly.
    TRun r = run({"preview", work("a.wyr"), work("check.htm"), "--date", "01.02.2003"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    std::string page = read(work("check.htm"));
    EXPECT_NE(page.find("\r\n&nbsp;<B>01.02.2003</B>\r\n"), std::string::npos);
    // With no settings.ini beside the tool, the link is made of the default base address, the
    // group's directory tools and the file name.
    EXPECT_NE(page.find("\r\n<A HREF=\"http://www.vantorin.example/ftp/tools/x.zip\"><B>x.zip</B>"
                        "</A>\r\n"),
              std::string::npos);
    // The author's name reaches the page as the same code-page bytes.
    EXPECT_NE(page.find("\r\n<b>J\xFCrgen M\xFCller</b>\r\n"), std::string::npos);

    // From here on settings.ini supplies the download base, and placeBeside keeps TearDown content
    // with the new file.
    placeBeside("settings.ini",
                crlf({"[Settings]", "DownloadBaseUrl=http://mirror.example/files/"}));
    // Today's date with the separator of the locale, as the wizard's preview writes it: the C
    // locale's format has none and keeps "/"; a German one has a dot.
    for (const auto& [locale, format] :
         {std::pair{QStringLiteral("C"), QStringLiteral("dd/MM/yyyy")},
          std::pair{QStringLiteral("de_DE.UTF-8"), QStringLiteral("dd.MM.yyyy")}}) {
        SCOPED_TRACE(locale.toStdString());
        // The date is taken both before and after the run and either one is accepted, so a run
        // that crosses midnight still passes.
        const std::string before = QDate::currentDate().toString(format).toStdString();
        r = run({"preview", work("a.wyr"), work("check.htm")}, locale);
        const std::string after = QDate::currentDate().toString(format).toStdString();
        ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
        page = read(work("check.htm"));
        EXPECT_NE(page.find("\"http://mirror.example/files/tools/x.zip\""), std::string::npos);
        EXPECT_TRUE(page.find("&nbsp;<B>" + before + "</B>") != std::string::npos ||
                    page.find("&nbsp;<B>" + after + "</B>") != std::string::npos);
    }
}

// An in-place save of the file that was cut off between writing and cutting: check names the
// file and the copy of its old bytes, and rewrite passes nothing of the mixed text on.
TEST_F(WyrTool, CheckAndRewriteTellASaveThatWasCutOff)
{
    const std::string file = work("cut.wyr");
    write(file, wyr("Tools", "Editors", "Linux", "Delphi 3.0"));
    // The child of fork has its own copy of memory, so the hooks it sets do not reach this test
    // process or the later runs of the tool.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SaveTestHooks().WriteInPlace = true;
        // The callback ignores its step name and ends the child with status 9 at the first step it
        // is called for. _exit skips exit handlers and gtest's teardown in the child.
        SaveTestHooks().AtStep = [](const char*) { ::_exit(9); };
        WriteFileAtomically(file, "[VTN upload]\r\nFile Name=cut.zip\r\n");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Status 9 shows that the hook fired. A status of 0 would mean the write finished without
    // reaching a step.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    // Exactly one record of the unfinished save is required. Its Copy names the copy of the old
    // bytes, which check must print.
    const std::vector<TUnfinishedSave> saves = FindUnfinishedSaves(file);
    ASSERT_EQ(saves.size(), 1U);

    const TRun c = run({"check", file});
    // check exits 1 and reports this on standard output, not on standard error.
    EXPECT_EQ(c.Exit, 1);
    EXPECT_NE(c.Out.toStdString().find(file +
                                       ": the save of this file did not finish: it may hold "
                                       "a mix of the new text and the old; its earlier "
                                       "content is kept in " +
                                       saves[0].Copy),
              std::string::npos)
        << c.Out.toStdString();
    const TRun r = run({"rewrite", file, work("out.wyr")});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.toStdString().find("did not finish"), std::string::npos) << r.Err.toStdString();
    EXPECT_NE(r.Err.toStdString().find("nothing was written"), std::string::npos);
    // After the refusal, rewrite must not have created the output at all.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work("out.wyr"))));
    // Clears the record this test made, after both commands have seen it.
    ForgetUnfinishedSave(saves[0]);
}

TEST_F(WyrTool, CheckReportsEveryRefusedOrUnknownField)
{
    struct TFile
    {
        std::string Name;
        std::string Content; // empty: the file is not made
        std::vector<std::string> Problems;
    };
    // Problems are expected in this order within a file, and files in argument order, so the whole
    // output is compared as one string.
    const std::vector<TFile> files = {
        {"tools.wyr", wyr("Tools", "Editors", "Linux"), {}},
        {"component.wyr", wyr("Component/Code", "grids", "", "Delphi 3.0"), {}},
        {"empty.wyr",
         "\r\n",
         {"no author with a name", "file name is empty", "description is empty", "group is empty",
          "category is empty", "version is empty"}},
        {"nocompiler.wyr", wyr("Component/Code", "Grids", ""), {"no compatible compiler"}},
        {"unknown.wyr",
         wyr("Tools", "Games", "Amiga", "", ""),
         {"unknown category \"Games\" for the group \"Tools\"", "unknown platform \"Amiga\"",
          "version is empty"}},
        {"noplatform.wyr", wyr("Tools", "Editors", ""), {"platform is empty"}},
        {"group.wyr", wyr("tools", "Editors", "Linux"), {"unknown group \"tools\""}},
        // A category of another compiler's list is kept, as the pages keep it; one that no
        // compiler offers is unknown.
        {"base.wyr", wyr("Component/Code", "Buttons", "", "Delphi 1.0"), {}},
        {"nowhere.wyr",
         wyr("Component/Code", "Charts", "", "Delphi 1.0"),
         {"unknown category \"Charts\" for the group \"Component/Code\""}},
        {"missing.wyr", "", {"no such file"}},
    };
    std::vector<std::string> args = {"check"};
    std::string expected;
    for (const auto& f : files) {
        // An empty Content writes no file, which is how missing.wyr stays absent.
        if (!f.Content.empty())
            write(work(f.Name), f.Content);
        args.push_back(f.Name); // relative to the working folder, and reported as given
        for (const auto& p : f.Problems)
            expected += f.Name + ": " + p + "\n";
    }
    // One run checks every file. It exits 1 because some files have problems, and standard error
    // stays empty even for the missing file.
    const TRun r = run(args);
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(r.Out.toStdString(), expected);
    EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();

    // The three files without problems pass together, with exit 0 and no output.
    const TRun pass = run({"check", "tools.wyr", "component.wyr", "base.wyr"});
    EXPECT_EQ(pass.Exit, 0);
    EXPECT_TRUE(pass.Out.isEmpty());
}

// Every command that reads an input stops on a missing or unreadable one instead of taking it
// for an empty description, and writes nothing.
TEST_F(WyrTool, MissingOrUnreadableInputIsAnError)
{
    write(work("a.wyr"), wyr("Tools", "Editors", "Linux"));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(work("folder.wyr"))));
    // Three ways a path can fail: it does not exist, it is a folder, or it passes through a
    // regular file as if that file were a folder.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"missing.wyr", "no such file"},
        {"folder.wyr", "is a directory"},
        {"a.wyr/x.wyr", "not a directory"},
    };
    for (const auto& [input, reason] : inputs) {
        // Each reading command runs on each input, eighteen runs in all.
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"dump", input},
                                                   {"import-inf", input},
                                                   {"authors", input},
                                                   {"rewrite", input, "out.wyr"},
                                                   {"convert", input, "out.wyr"},
                                                   {"preview", input, "out.htm"}}) {
            SCOPED_TRACE(args[0] + " " + input);
            const TRun r = run(args);
            EXPECT_EQ(r.Exit, 1);
            // The message is the path as given, a colon, the reason and a full stop, and nothing
            // else.
            EXPECT_EQ(r.Err.toStdString(), input + ": " + reason + ".\n");
            EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
            // Both outputs are checked after every run, so a command that writes before it reads
            // its input fails.
            EXPECT_FALSE(QFile::exists(QString::fromStdString(work("out.wyr"))));
            EXPECT_FALSE(QFile::exists(QString::fromStdString(work("out.htm"))));
        }
    }
}

// An output that is a pipe or a device ("/dev/stdout") is written into, never replaced.
TEST_F(WyrTool, RewriteIntoStandardOutput)
{
    write(work("a.wyr"), wyr("Tools", "Editors", "Linux"));
    // A rewrite into a regular file gives the bytes that the rewrite into /dev/stdout must
    // reproduce.
    ASSERT_EQ(run({"rewrite", "a.wyr", "out.wyr"}).Exit, 0);
    // In the child, /dev/stdout is QProcess's pipe, so the written bytes arrive in Out.
    const TRun r = run({"rewrite", "a.wyr", "/dev/stdout"});
    EXPECT_EQ(r.Exit, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.toStdString(), read(work("out.wyr")));
    struct stat st = {};
    // lstat does not follow a symbolic link, so the check fails only when a regular file now
    // stands at the name itself.
    ASSERT_EQ(::lstat("/dev/stdout", &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << "the device's name now holds a regular file";
}

// A legacy note of 1,023 characters with backslashes is longer once written, and would come
// back cut: the tool writes nothing and says which value.
TEST_F(WyrTool, ConvertRefusesWhatWouldNotReadBackWhole)
{
    std::string note;
    // The loop ends at i = 1023, with a note of 1,023 characters. Every sixth position below 816
    // holds a backslash, 136 in all, and every other position holds 'a'.
    for (int i = 0; note.size() < 1023; ++i)
        note += i % 6 == 0 && i < 6 * 136 ? '\\' : 'a';
    std::string inf = Inf;
    // The note goes into [VTN upload] just before its Version line.
    inf.insert(inf.find("Version="), "Note=" + note + "\r\n");
    write(work("long.inf"), inf);
    const TRun r = run({"convert", "long.inf", "out.wyr"});
    EXPECT_EQ(r.Exit, 1);
    // The message names the field, Note, not its value.
    EXPECT_EQ(r.Err.toStdString(), "long.inf: longer than 1023 characters as written, so not "
                                   "read back whole: Note.\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work("out.wyr"))));
}

// What reading cuts or drops: check names it, rewrite refuses it and writes nothing.
struct TLossCase
{
    // Used as the test's name by the printer and by the name generator below.
    std::string Name;
    std::string From; // a line of the description, replaced by To
    std::string To;
    // The text expected after "not read whole: ", the same for check and for rewrite.
    std::string Loss;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const TLossCase& c)
{
    return os << c.Name;
}

// Combines the fixture's folders with the parameter, so each case runs in its own temporary root.
class WyrToolLoss : public WyrTool, public ::testing::WithParamInterface<TLossCase>
{
};

TEST_P(WyrToolLoss, CheckNamesItAndRewriteRefuses)
{
    const TLossCase& c = GetParam();
    std::string text = wyr("Tools", "Editors", "Linux");
    // Only the first occurrence of From is replaced. For "count=2" that is the description's
    // count, which comes before the uploader's count=0.
    text.replace(text.find(c.From), c.From.size(), c.To);
    write(work("a.wyr"), text);
    const TRun checked = run({"check", "a.wyr"});
    EXPECT_EQ(checked.Exit, 1);
    EXPECT_NE(checked.Out.toStdString().find("a.wyr: not read whole: " + c.Loss + "\n"),
              std::string::npos)
        << checked.Out.toStdString();
    const TRun rewritten = run({"rewrite", "a.wyr", "out.wyr"});
    EXPECT_EQ(rewritten.Exit, 1);
    // rewrite prints check's message plus "; nothing was written." and sends it to standard error.
    EXPECT_EQ(rewritten.Err.toStdString(),
              "a.wyr: not read whole: " + c.Loss + "; nothing was written.\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work("out.wyr"))));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, WyrToolLoss,
    ::testing::Values(
        TLossCase{"ValueOverTheBound", "Version=1.0", "Version=" + std::string(1500, '9'),
                  "[VTN upload] Version: longer than 1023 characters, cut when read"},
        TLossCase{"CountBeyondAnyNumber", "count=2", "count=99999999999",
                  "[VTN upload] count=99999999999: not a number of lines, so the section's lines "
                  "were not read"}),
    [](const ::testing::TestParamInfo<TLossCase>& info) { return info.param.Name; });

// What the tool prints of a value and of a path: the value "\xC3\xA4" of a description is "Ã¤"
// in the code page (its bytes would also read as UTF-8 "ä"), the folder "Ωmega" has a letter the
// code page lacks; both come out as they are, also in one line.
struct TShownCase
{
    std::string Name;
    std::string From; // a line of the description, replaced by To
    std::string To;
    std::vector<std::string> Args; // "FILE" stands for the description's path
    // Selects Err instead of Out as the stream that must hold Line.
    bool OnStandardError;
    std::string Line; // "FILE" stands for the path
};

std::ostream& operator<<(std::ostream& os, const TShownCase& c)
{
    return os << c.Name;
}

class WyrToolShown : public WyrTool, public ::testing::WithParamInterface<TShownCase>
{
};

TEST_P(WyrToolShown, ValuesAndPathsAsTheyAre)
{
    const TShownCase& c = GetParam();
    // A path relative to the work folder, under a folder whose name is non-ASCII UTF-8.
    const std::string file = "\xCE\xA9mega/a.wyr";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(work("\xCE\xA9mega"))));
    std::string text = wyr("Tools", "Editors", "Linux");
    text.replace(text.find(c.From), c.From.size(), c.To);
    write(work(file), text);
    // Replaces every FILE in the string, in the arguments and in the expected line alike. Each
    // search starts again from the beginning, which ends only because the path itself contains no
    // FILE.
    const auto withFile = [&](std::string s) {
        for (std::size_t at; (at = s.find("FILE")) != std::string::npos;)
            s.replace(at, 4, file);
        return s;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.Args)
        args.push_back(withFile(a));
    const TRun r = run(args);
    EXPECT_EQ(r.Exit, 1);
    const std::string shown = (c.OnStandardError ? r.Err : r.Out).toStdString();
    // The expected line only has to occur somewhere in the stream, so other output around it does
    // not matter.
    EXPECT_NE(shown.find(withFile(c.Line)), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Tool, WyrToolShown,
    ::testing::Values(
        TShownCase{"ValueInAnError",
                   "Group=Tools",
                   "Group=\xC3\xA4",
                   {"dump", "FILE"},
                   true,
                   "Couldn't locate directory for group: \"\xC3\x83\xC2\xA4\".\n"},
        TShownCase{"ValueAndPathInAnError",
                   "count=2",
                   "count=\xC3\xA4",
                   {"rewrite", "FILE", "out.wyr"},
                   true,
                   "FILE: not read whole: [VTN upload] count=\xC3\x83\xC2\xA4: not a number of "
                   "lines, so the section's lines were not read; nothing was written.\n"},
        TShownCase{"ValueAndPathInACheck",
                   "Group=Tools",
                   "Group=\xC3\xA4",
                   {"check", "FILE"},
                   false,
                   "FILE: unknown group \"\xC3\x83\xC2\xA4\"\n"},
        TShownCase{"PathInAnError",
                   "Group=Tools",
                   "Group=Tools",
                   {"dump", "FILE/x"},
                   true,
                   "FILE/x: not a directory.\n"}),
    [](const ::testing::TestParamInfo<TShownCase>& info) { return info.param.Name; });

// One way the tool ends: the reference data beside it, the arguments, and what it must give.
struct TExitCase
{
    std::string Name;
    // Written as wyrbuild.dat beside the tool before the run.
    std::string ReferenceData;
    std::vector<std::string> Args;
    int Exit;
    // Must occur in standard error. The empty string of the Success case always matches.
    std::string ErrContains;
};

std::ostream& operator<<(std::ostream& os, const TExitCase& c)
{
    return os << c.Name;
}

class WyrToolExit : public WyrTool, public ::testing::WithParamInterface<TExitCase>
{
};

TEST_P(WyrToolExit, EndsWithTheStatusAndMessage)
{
    const TExitCase& c = GetParam();
    // Overwrites the copy that SetUp wrote, and the name is already in m_placed.
    placeBeside("wyrbuild.dat", c.ReferenceData);
    write(work("a.wyr"), wyr("Tools", "Editors", "Linux"));
    write(work("old.inf"), Inf);
    const TRun r = run(c.Args);
    EXPECT_EQ(r.Exit, c.Exit) << r.Err.toStdString();
    const std::string err = r.Err.toStdString();
    EXPECT_NE(err.find(c.ErrContains), std::string::npos) << err;
    // Status 2 is an error of missing reference data and must be exactly one line, with nothing on
    // standard output.
    if (c.Exit == 2) {
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // Status 64 is a usage error, and nothing may reach standard output.
    if (c.Exit == 64) {
        EXPECT_TRUE(r.Out.isEmpty());
    }
}

const std::string InvalidPlatform = crlf({"[Platform]", "count=2", "1=Linux", "2=!"});

// Exit 0 for success and 64 for each wrong command line: a missing or empty value, a repeated
// option, an option of another command or an unknown one. Exit 1 is for a failure of the command
// or a bad entry in the reference data, and 2 for reference data that lacks a whole list.
INSTANTIATE_TEST_SUITE_P(
    Tool, WyrToolExit,
    ::testing::Values(
        TExitCase{"Success", Reference, {"check", "a.wyr"}, 0, ""},
        TExitCase{"NoCommand", Reference, {}, 64, "usage: wyrtool"},
        TExitCase{"UnknownCommand", Reference, {"frobnicate", "a.wyr"}, 64, "usage: wyrtool"},
        TExitCase{"MissingArgument", Reference, {"rewrite", "a.wyr"}, 64, "usage: wyrtool"},
        TExitCase{"ExtraArgument", Reference, {"dump", "a.wyr", "b.wyr"}, 64, "usage: wyrtool"},
        TExitCase{"ArgumentToReference", Reference, {"reference", "a.wyr"}, 64, "usage"},
        TExitCase{
            "DateWithoutText", Reference, {"preview", "a.wyr", "p.htm", "--date"}, 64, "usage"},
        TExitCase{
            "DateForAnotherCommand", Reference, {"dump", "a.wyr", "--date", "x"}, 64, "usage"},
        TExitCase{"CheckWithoutFiles", Reference, {"check"}, 64, "usage"},
        TExitCase{"PostWithoutFiles", Reference, {"post", "--dry-run"}, 64, "usage"},
        TExitCase{"PostSiteWithoutValue", Reference, {"post", "a.wyr", "--site"}, 64, "usage"},
        TExitCase{"PostEmptySite", Reference, {"post", "a.wyr", "--site="}, 64, "usage"},
        TExitCase{"PostSiteTwice",
                  Reference,
                  {"post", "a.wyr", "--site", "x.db", "--site=y.db"},
                  64,
                  "usage"},
        TExitCase{
            "PostDryRunTwice", Reference, {"post", "a.wyr", "--dry-run", "--dry-run"}, 64, "usage"},
        TExitCase{"PostUnknownOption", Reference, {"post", "a.wyr", "--force"}, 64, "usage"},
        TExitCase{
            "SiteForAnotherCommand", Reference, {"dump", "a.wyr", "--site", "x"}, 64, "usage"},
        TExitCase{"ExportOutWithoutFolder", Reference, {"export", "--out"}, 64, "usage"},
        TExitCase{"CheckEmptySite", Reference, {"check", "a.wyr", "--site="}, 64, "usage"},
        TExitCase{"CheckSiteTwice", Reference, {"check", "--site", "--site", "a.wyr"}, 64, "usage"},
        TExitCase{"ExportUnknownOption", Reference, {"export", "--dry-run"}, 64, "usage"},
        TExitCase{"PostWithoutTheAlias",
                  Reference,
                  {"post", "a.wyr"},
                  1,
                  "has no alias \"Vantorin\" in section [Database Aliases]; name one with "
                  "--site.\n"},
        TExitCase{"PostToAMissingSite",
                  Reference,
                  {"post", "a.wyr", "--site", "missing.db"},
                  1,
                  "missing.db"},
        TExitCase{"ErrorInTheReferenceData",
                  Compilers + Groups + InvalidPlatform,
                  {"dump", "a.wyr"},
                  1,
                  "Invalid entry in section [Platform]\nLine : 2\nFile: "},
        TExitCase{"ErrorOfTheCommand",
                  Reference,
                  {"rewrite", "a.wyr", "no-folder/b.wyr"},
                  1,
                  "Unable to write to no-folder/b.wyr: no such folder.\n"},
        TExitCase{"UnknownLegacyCompiler",
                  "[Component/Code]\r\ncount=1\r\n1=d30,Delphi 3.0\r\n" + Groups + Platforms,
                  {"import-inf", "old.inf"},
                  1,
                  "Undefined copiler ID : d10.\n"},
        TExitCase{"NoCompilers",
                  "[Component/Code]\r\ncount=0\r\n" + Groups + Platforms,
                  {"dump", "a.wyr"},
                  2,
                  "compiler list"},
        TExitCase{"NoPlatforms", Compilers + Groups, {"check", "a.wyr"}, 2, "platforms"},
        TExitCase{"NoAuthorSections",
                  Compilers + Groups + Platforms,
                  {"reference"},
                  2,
                  "author categories"}),
    [](const ::testing::TestParamInfo<TExitCase>& info) { return info.param.Name; });

// wyrtool post on a copy of the sample site.
class WyrToolPost : public WyrTool
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the tool and the reference data are in place.
        WyrTool::SetUp();
        // Each test posts into its own copy of the sample site, so inserts made in one test never
        // reach another.
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(WYR_SAMPLE_SITE), QString::fromStdString(work("site.db"))));
        // Owner read and write are set, so the site can be written to even if the sample file is
        // read-only.
        QFile(QString::fromStdString(work("site.db")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A Tools upload by a known author of the sample site.
    static std::string upload(const std::string& fileName, const std::string& group = "Tools",
                              const std::string& more = "")
    {
        // The upload has no compiler keys and no [Versions available] section. Its one description
        // line contains the byte 0xFC, which the UTF-8 tests replace. `more` is appended to
        // Additional info, so a value starting with CR LF adds lines of its own after it.
        return crlf({"[VTN upload]", "File Name=" + fileName,
                     "Replace File=", "File Status=Freeware", "Full Source Included=N",
                     "Version=1.0", "count=1", "1=An editor for M\xFCller's files",
                     "Note=", "Additional info=" + more, "Category=Editors", "Platform=Linux",
                     "Group=" + group, "[VTN Support]", "VTN Support=N", "[Uploader_1]",
                     "Author name=Anna Novak", "count=0", "UpdateVTN=N"});
    }
};

TEST_F(WyrToolPost, DryRunWritesNothingAndTheRealRunDoesWhatItSaid)
{
    write(work("new.wyr"), upload("newtool.zip"));
    // The site file is compared whole before and after, so the dry run must not change a single
    // byte.
    const std::string before = read(work("site.db"));
    const TRun dry = run({"post", "new.wyr", "--site", "site.db", "--dry-run"});
    ASSERT_EQ(dry.Exit, 0) << dry.Err.toStdString();
    EXPECT_EQ(read(work("site.db")), before);
    const std::string said = dry.Out.toStdString();
    EXPECT_EQ(said.rfind("new.wyr: would be posted as a new upload\n", 0), 0u) << said;
    // The plan resolves names to the sample site's IDs: group 2, category 8, platform 5 and
    // AuthorID 100.
    EXPECT_NE(said.find("  would insert FILES (new FileID) \"newtool.zip\": FileName "
                        "\"newtool.zip\", VTNDir \"tools\", FileGrpID 2, FileCatID 8, "
                        "PlatformID 5,"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("  would link as is AUTHORS 100 \"Anna Novak\"\n"), std::string::npos);
    EXPECT_NE(said.find("  would link FILESAUT AuthorID 100 \"Anna Novak\"\n"), std::string::npos);

    // --site=value is accepted as well as --site followed by the value.
    const TRun real = run({"post", "new.wyr", "--site=site.db"});
    ASSERT_EQ(real.Exit, 0) << real.Err.toStdString();
    const std::string done = real.Out.toStdString();
    // The real run reports the new FileID, 1081, which the dry run left open.
    EXPECT_EQ(done.rfind("new.wyr: posted as FileID 1081 (a new upload)\n", 0), 0u) << done;
    EXPECT_NE(done.find("  inserted FILES 1081 \"newtool.zip\""), std::string::npos);
    EXPECT_NE(done.find("  linked FILESAUT AuthorID 100 \"Anna Novak\"\n"), std::string::npos);

    // Posting the same file again is refused, because its FileName now belongs to 1081. The report
    // shows that upload's directory and file.
    const TRun again = run({"post", "new.wyr", "--site", "site.db"});
    EXPECT_EQ(again.Exit, 1);
    EXPECT_EQ(again.Out.toStdString(),
              "new.wyr: refused, nothing was written:\n"
              "  FileName \"newtool.zip\" is already taken by FileID 1081 (tools/newtool.zip)\n");
}

TEST_F(WyrToolPost, JsonGivesOneReportPerFileInOneArray)
{
    write(work("a.wyr"), upload("a.zip"));
    // The group Toolz does not exist, so the second file is refused while the first is posted. The
    // run exits 1 because one file failed.
    write(work("b.wyr"), upload("b.zip", "Toolz"));
    // Options may come before the files (--json) as well as after them (--site).
    const TRun r = run({"post", "--json", "a.wyr", "b.wyr", "--site", "site.db"});
    EXPECT_EQ(r.Exit, 1) << r.Err.toStdString();
    // The keys in the report's own order, as every other command's JSON keeps its record's.
    EXPECT_EQ(r.Out.toStdString().rfind("[\n  {\n    \"Source\": \"a.wyr\",\n    \"FileName\": "
                                        "\"a.zip\",\n    \"DryRun\": false,\n    \"Outcome\": "
                                        "\"posted\",\n    \"FileID\": 1081,\n",
                                        0),
              0u)
        << r.Out.toStdString();
    const QJsonArray reports = json(r.Out).toArray();
    ASSERT_EQ(reports.size(), 2);
    const QJsonObject a = reports.at(0).toObject();
    EXPECT_EQ(str(a[QLatin1String("Outcome")]), "posted");
    EXPECT_EQ(str(a[QLatin1String("Source")]), "a.wyr");
    EXPECT_EQ(a[QLatin1String("FileID")].toInt(), 1081);
    EXPECT_TRUE(a[QLatin1String("NewFile")].toBool());
    const QJsonObject file = a[QLatin1String("Changes")].toArray().at(0).toObject();
    EXPECT_EQ(str(file[QLatin1String("Table")]), "FILES");
    EXPECT_EQ(str(file[QLatin1String("Action")]), "insert");
    QJsonObject description;
    // The Description column is found by its name rather than by its position in Columns.
    for (const QJsonValue& column : file[QLatin1String("Columns")].toArray())
        if (column.toObject()[QLatin1String("Column")] == QLatin1String("Description"))
            description = column.toObject();
    EXPECT_EQ(description[QLatin1String("New")].toString(),
              QStringLiteral("An editor for M\u00fcller's files"));
    const QJsonObject b = reports.at(1).toObject();
    EXPECT_EQ(str(b[QLatin1String("Outcome")]), "refused");
    // A refused report still has a FileID key, with null as its value, and an empty Changes array.
    EXPECT_TRUE(b[QLatin1String("FileID")].isNull());
    EXPECT_EQ(b[QLatin1String("Refusals")].toArray(),
              QJsonArray({QStringLiteral("Unknown group \"Toolz\"")}));
    EXPECT_TRUE(b[QLatin1String("Changes")].toArray().isEmpty());
}

TEST_F(WyrToolPost, TheSiteIsFoundByItsAlias)
{
    const QString site = QString::fromStdString(work("site.db"));
    // Two aliases lead to the same copy, so files posted under either land in one site.
    placeBeside("settings.ini", crlf({"[Database Aliases]", "Vantorin=" + site.toStdString(),
                                      "Other=" + site.toStdString()}));
    write(work("a.wyr"), upload("a.zip"));
    write(work("b.wyr"), upload("b.zip"));
    // Without --site, post takes the site from an alias in settings.ini.
    const TRun byDefault = run({"post", "a.wyr"});
    EXPECT_EQ(byDefault.Exit, 0) << byDefault.Err.toStdString();
    // The alias is matched without regard to case: "other" and "OTHER" both reach the entry Other.
    const TRun byName = run({"post", "b.wyr", "--site", "other"});
    EXPECT_EQ(byName.Exit, 0) << byName.Err.toStdString();
    // Both files are already on the site from the two runs above, so the dry run refuses each.
    // This shows that both runs wrote into the same file.
    EXPECT_EQ(run({"post", "a.wyr", "b.wyr", "--site", "OTHER", "--dry-run"}).Out.toStdString(),
              "a.wyr: refused, nothing was written:\n"
              "  FileName \"a.zip\" is already taken by FileID 1081 (tools/a.zip)\n"
              "b.wyr: refused, nothing was written:\n"
              "  FileName \"b.zip\" is already taken by FileID 1082 (tools/b.zip)\n");
}

// Qt's PostgreSQL driver is a package of its own; without it the tool names that package. The
// copy's qt.conf points it at a plug-in folder that holds SQLite's driver alone.
TEST_F(WyrToolPost, AServerWithoutQtsDriverNamesThePackage)
{
    const QString plugins = QString::fromStdString(work("plugins"));
    ASSERT_TRUE(QDir().mkpath(plugins + QStringLiteral("/sqldrivers")));
    // A symbolic link to the installed SQLite plug-in, so this folder lacks the PostgreSQL driver
    // whether or not the system has it.
    ASSERT_TRUE(QFile::link(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                QStringLiteral("/sqldrivers/libqsqlite.so"),
                            plugins + QStringLiteral("/sqldrivers/libqsqlite.so")));
    // qt.conf beside the tool redirects its plug-in path. placeBeside keeps TearDown content with
    // the file.
    placeBeside("qt.conf", crlf({"[Paths]", "Plugins=" + plugins.toStdString()}));
    write(work("a.wyr"), upload("a.zip"));
    // The site is a PostgreSQL URL, so the tool needs the driver that the plug-in folder lacks.
    const TRun r = run({"post", "a.wyr", "--site", "postgresql://maint@127.0.0.1:1/vtn"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.toStdString().find(
                  "Qt's PostgreSQL driver (package libqt6sql6-psql) is not installed"),
              std::string::npos)
        << r.Err.toStdString();
}

TEST_F(WyrToolPost, AFileThatCannotBeTakenIsRefusedWithEveryReason)
{
    // Marked as UTF-8, with a letter the code page lacks; a compiler the site does not know; a
    // missing file among the others.
    std::string utf8 = upload("a.zip", "Tools", "\r\nZeta 1.0=Y\r\nNote=Dvo\xC5\x99\xC3\xA1k");
    // The description's single code-page byte becomes its two-byte UTF-8 form, so the whole text
    // is UTF-8.
    utf8.replace(utf8.find('\xFC'), 1, "\xC3\xBC");
    // Prefixed with the UTF-8 byte order mark.
    write(work("a.wyr"), "\xEF\xBB\xBF" + utf8);
    write(work("b.wyr"), upload("b.zip"));
    const std::string before = read(work("site.db"));
    // b.wyr is written but not named in the run, and missing.wyr does not exist.
    const TRun r = run({"post", "a.wyr", "missing.wyr", "--site", "site.db"});
    EXPECT_EQ(r.Exit, 1);
    // Both of a.wyr's reasons are listed in one report, the compiler first, and the missing file's
    // report follows in argument order.
    EXPECT_EQ(r.Out.toStdString(),
              "a.wyr: refused, nothing was written:\n"
              "  Compiler \"Zeta 1.0\" is not one of the site's (VTNCOMP), so FILES has no column "
              "for it\n"
              "  The file is UTF-8 text with characters the site's code page cannot hold: "
              "\xC5\x99\n"
              "missing.wyr: refused, nothing was written:\n"
              "  missing.wyr: no such file\n");
    // Refusing every file must leave the site's bytes unchanged.
    EXPECT_EQ(read(work("site.db")), before);
}

// wyrtool export names uploads by FileID or FileName, writes each once, never over a file that
// exists, and says which it could not write; the exit status tells.
TEST_F(WyrToolPost, ExportWritesTheNamedUploadsAndReplacesNothing)
{
    // The output folder has to exist before the export.
    QDir(QString::fromStdString(work(""))).mkdir(QStringLiteral("out"));
    // FileID 1001 is named twice but written once, and aliasman.zip gives the second file, two in
    // all.
    const TRun r =
        run({"export", "1001", "aliasman.zip", "1001", "--site", "site.db", "--out", "out"});
    EXPECT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QStringList written =
        QDir(QString::fromStdString(work("out"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 2) << r.Out.toStdString();
    EXPECT_NE(r.Out.toStdString().find("FileID 1001: out/"), std::string::npos);
    // As the wizard saves an imported upload: it replaces itself, its authors are the site's
    // and are not to be updated from the file.
    const std::string aliasman = read(work("out/aliasman.wyr"));
    EXPECT_NE(aliasman.find("Replace File=dbutil/aliasman.zip\r\n"), std::string::npos) << aliasman;
    EXPECT_NE(aliasman.find("[Uploader_1]\r\nAuthor name=Erik Keller\r\n"), std::string::npos);
    EXPECT_EQ(aliasman.find("UpdateVTN=Y"), std::string::npos);

    // The existing export is overwritten with other bytes, which the second export must leave as
    // they are.
    write(work("out/aliasman.wyr"), "mine");
    const TRun again = run({"export", "aliasman.zip", "4711", "--site", "site.db", "--out=out"});
    EXPECT_EQ(again.Exit, 1);
    EXPECT_EQ(read(work("out/aliasman.wyr")), "mine");
    const std::string err = again.Err.toStdString();
    EXPECT_NE(err.find("aliasman.wyr exists; it was not replaced."), std::string::npos) << err;
    // 4711 matches no upload, neither as a FileID nor as a FileName.
    EXPECT_NE(err.find("No upload of the site has the FileID or FileName 4711."), std::string::npos)
        << err;
    // An output folder that does not exist fails with exit 1, even when no upload is named.
    EXPECT_EQ(run({"export", "--site", "site.db", "--out", "nowhere"}).Exit, 1);
}

// Text saved as UTF-8 without its mark would reach the site as other letters: post refuses it,
// check reports it, against the reference data and against the site.
TEST_F(WyrToolPost, Utf8WithoutItsMarkIsRefusedAndReported)
{
    std::string text = upload("a.zip");
    // Turns the single code-page byte into its two-byte UTF-8 form, with no byte order mark in
    // front.
    text.replace(text.find('\xFC'), 1, "\xC3\xBC");
    write(work("a.wyr"), text);
    const std::string before = read(work("site.db"));
    const TRun post = run({"post", "a.wyr", "--site", "site.db"});
    EXPECT_EQ(post.Exit, 1);
    EXPECT_EQ(post.Out.toStdString(),
              "a.wyr: refused, nothing was written:\n"
              "  a.wyr looks like UTF-8 text without its mark: M\xC3\xBCller's; save it as "
              "Windows-1252\n");
    // The refusal must leave the site's bytes unchanged.
    EXPECT_EQ(read(work("site.db")), before);
    // check must report the same problem both without --site and with it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "a.wyr"},
          std::vector<std::string>{"check", "--site", "site.db", "a.wyr"}}) {
        const TRun check = run(args);
        EXPECT_EQ(check.Exit, 1);
        EXPECT_NE(check.Out.toStdString().find(
                      "looks like UTF-8 text without its mark: M\xC3\xBCller's; save it as "
                      "Windows-1252\n"),
                  std::string::npos)
            << check.Out.toStdString();
    }
    // The same letters in Windows-1252 pass.
    write(work("b.wyr"), upload("b.zip"));
    // With --site and a file in the code page, check prints nothing at all.
    EXPECT_EQ(run({"check", "--site", "site.db", "b.wyr"}).Out.toStdString(), "");
}

// Control characters are refused in a description's values and escaped in what the tools print.
TEST_F(WyrToolPost, ControlCharactersAreRefusedAndNeverPrinted)
{
    // The file name holds a tab, and the replacement below adds an escape sequence to the version.
    // 11 is the length of "Version=1.0".
    std::string text = upload("a\tb.zip");
    text.replace(text.find("Version=1.0"), 11, "Version=1.0\x1B[2J");
    write(work("a.wyr"), text);
    const TRun post = run({"post", "a.wyr", "--site", "site.db"});
    EXPECT_EQ(post.Exit, 1);
    EXPECT_EQ(post.Out.toStdString(),
              "a.wyr: refused, nothing was written:\n"
              "  [VTN upload] File Name holds a control character (byte 0x09)\n"
              "  [VTN upload] Version holds a control character (byte 0x1B)\n");
    const TRun check = run({"check", "a.wyr"});
    EXPECT_EQ(check.Exit, 1);
    EXPECT_NE(check.Out.toStdString().find(
                  "a.wyr: [VTN upload] Version holds a control character (byte 0x1B)\n"),
              std::string::npos)
        << check.Out.toStdString();
    // A value that reaches the terminal shows its control characters escaped.
    const TRun dump = run({"post", "a.wyr", "--site", "site.db", "--dry-run"});
    // None of the three outputs may hold the escape byte itself.
    for (const TRun* r : {&post, &check, &dump})
        EXPECT_EQ(r->Out.indexOf('\x1B'), -1);
    // A group holding an escape and a bell byte gives an unknown group, whose name is printed.
    write(work("c.wyr"), upload("c.zip", "Tools\x1B]0;title\x07"));
    const TRun unknown = run({"post", "c.wyr", "--site", "site.db"});
    EXPECT_EQ(unknown.Out.indexOf('\x1B'), -1);
    EXPECT_EQ(unknown.Out.indexOf('\x07'), -1);
    // The expected message shows each byte as a backslash, x and two hex digits.
    EXPECT_NE(unknown.Out.toStdString().find("Unknown group \"Tools\\x1B]0;title\\x07\""),
              std::string::npos)
        << unknown.Out.toStdString();
}

// check --site judges with the site's own lists and the post's texts: a category that the
// reference data lacks but the site has passes, and one the site lacks is named as the post
// names it; without a name the site is the alias Vantorin.
TEST_F(WyrToolPost, CheckAgainstTheSiteUsesItsListsAndThePostsTexts)
{
    std::string known = upload("a.zip");
    // 16 is the length of "Category=Editors".
    known.replace(known.find("Category=Editors"), 16, "Category=Debuggers");
    write(work("a.wyr"), known);
    std::string unknown = upload("b.zip");
    unknown.replace(unknown.find("Category=Editors"), 16, "Category=Buttons");
    write(work("b.wyr"), unknown);
    // A plain check knows only the reference data, so it calls Debuggers unknown.
    const TRun plain = run({"check", "a.wyr"});
    EXPECT_NE(plain.Out.toStdString().find("a.wyr: unknown category \"Debuggers\""),
              std::string::npos)
        << plain.Out.toStdString();
    const TRun site = run({"check", "a.wyr", "b.wyr", "--site", "site.db"});
    EXPECT_EQ(site.Exit, 1) << site.Err.toStdString();
    // Only b.wyr's problem is printed, because a.wyr passes against the site.
    EXPECT_EQ(site.Out.toStdString(),
              "b.wyr: Category \"Buttons\" belongs to the group \"Component/Code\", not to "
              "\"Tools\"\n");
    placeBeside("settings.ini", crlf({"[Database Aliases]", "Vantorin=" + work("site.db")}));
    // --site followed directly by a file does not take the file as the site's name. The alias from
    // settings.ini is used instead.
    EXPECT_EQ(run({"check", "--site", "a.wyr"}).Exit, 0);
    // Through the alias, check gives exactly the output it gave with the site named.
    EXPECT_EQ(run({"check", "--site", "b.wyr"}).Out, site.Out);
}

// A FIFO, a folder or a loop of symbolic links among the files of a batch is refused with its
// real cause, at once, and the batch goes on; wyrtool check says the same.
TEST_F(WyrToolPost, SpecialFilesAreRefusedAndTheBatchGoesOn)
{
    write(work("a.wyr"), upload("a.zip"));
    ASSERT_EQ(::mkfifo(work("pipe.wyr").c_str(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(work("folder.wyr"))));
    // The link points at itself, so resolving it loops.
    ASSERT_EQ(::symlink("loop.wyr", work("loop.wyr").c_str()), 0);
    write(work("b.wyr"), upload("b.zip"));
    // The special files sit between the good ones. Each is reported, and posting goes on, so the
    // two good files get 1081 and 1082 in argument order.
    const TRun r =
        run({"post", "pipe.wyr", "a.wyr", "folder.wyr", "loop.wyr", "b.wyr", "--site", "site.db"});
    EXPECT_EQ(r.Exit, 1);
    const std::string out = r.Out.toStdString();
    EXPECT_NE(out.find("pipe.wyr: refused, nothing was written:\n"
                       "  pipe.wyr: a FIFO (named pipe), not a file\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  folder.wyr: a folder, not a file\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  loop.wyr: a loop of symbolic links, not a file\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("a.wyr: posted as FileID 1081"), std::string::npos) << out;
    EXPECT_NE(out.find("b.wyr: posted as FileID 1082"), std::string::npos) << out;

    // check reports the same causes, one line per file.
    const TRun check = run({"check", "pipe.wyr", "folder.wyr"});
    EXPECT_EQ(check.Exit, 1);
    EXPECT_EQ(check.Out.toStdString(),
              "pipe.wyr: a FIFO (named pipe), not a file\nfolder.wyr: a folder, not a file\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The application object lives for the whole test run. InitGoogleTest then removes gtest's own
    // flags from argc and argv.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
