// wyrmakesitedb's script form as the maintainer runs it: an existing file is never touched unless
// --replace asks for it, and then only once the new site is complete; a failed or interrupted run
// leaves nothing behind; all scripts of one call are one transaction, on a server too; options
// it does not know are usage errors, never file names.
#include "SiteFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct TRun
{
    int ExitCode = -1;
    bool Crashed = false;
    QByteArray Err;
};

TRun runTool(const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(WYR_MAKESITEDB), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, p.readAllStandardError()};
}

QByteArray fileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Everything in the folder, hidden files included.
QStringList folderEntries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

int fileCount(const QString& target)
{
    return QueryValue(target, QStringLiteral("SELECT count(*) FROM FILES")).toInt();
}

const QString Schema = QStringLiteral(WYR_SITE_SCHEMA);
const QString Sample = QStringLiteral(WYR_SITE_SAMPLE);
} // namespace

// The processor time a running process has used, in clock ticks (user and system), from
// /proc/PID/stat; -1 when it cannot be read.
long long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

class TestMakeSiteDb : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_bad; // a script whose second statement fails

    // An empty database of the server, or a file name in the test's folder.
    QString freshTarget(const QString& name)
    {
        if (!TestOnServer())
            return m_folder + QLatin1Char('/') + name;
        const QString database =
            TestDatabaseName(QStringLiteral("make_") + QFileInfo(name).completeBaseName());
        RunOnTestDatabase(TestServerAddress() + QStringLiteral("postgres"),
                          QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE); CREATE "
                                         "DATABASE %1")
                              .arg(database));
        return TestServerAddress() + database;
    }

    int tableCount(const QString& target)
    {
        const QString sql =
            TestOnServer() ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                            "table_schema = current_schema()")
                           : QStringLiteral("SELECT count(*) FROM sqlite_master");
        return QueryValue(target, sql).toInt();
    }

private slots:
    void init()
    {
        m_folder = m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128));
        QVERIFY(QDir().mkpath(m_folder));
        m_bad = m_dir.filePath(QStringLiteral("bad.sql"));
        writeFile(m_bad, "INSERT INTO SITESCAT (SiteCatID, Description) VALUES (1, 'One');\n"
                         "INSERT INTO no_such_table VALUES (1);\n");
    }

    // An existing file is left exactly as it was: without --replace always, with it when it is
    // write protected or no site database at all.
    void existingTargetIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("message");
        QTest::newRow("a site") << "site" << false << "already exists";
        QTest::newRow("a write protected site") << "readonly" << false << "already exists";
        QTest::newRow("a write protected site, --replace")
            << "readonly" << true << "is write protected";
        QTest::newRow("a text file") << "text" << false << "already exists";
        QTest::newRow("a text file, --replace") << "text" << true << "is not an SQLite database";
        QTest::newRow("a folder") << "folder" << false << "is not a file";
    }

    void existingTargetIsLeftAlone()
    {
        SKIP_ON_SERVER("a file target");
        QFETCH(QString, kind);
        QFETCH(bool, replace);
        QFETCH(QString, message);
        const QString target = m_folder + QStringLiteral("/vtn.db");
        if (kind == QLatin1String("text")) {
            writeFile(target, "my notes\n");
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(target));
        } else {
            QCOMPARE(runTool({target, Schema, Sample}, m_folder).ExitCode, 0);
            if (kind == QLatin1String("readonly"))
                QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup |
                                                          QFile::ReadOther));
        }
        const QByteArray before = fileBytes(target);
        const QStringList entries = folderEntries(m_folder);
        QStringList args{target, Schema};
        if (replace)
            args.prepend(QStringLiteral("--replace"));
        const TRun run = runTool(args, m_folder);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(message.toUtf8()), run.Err.constData());
        QCOMPARE(fileBytes(target), before);
        QCOMPARE(folderEntries(m_folder), entries);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }

    // --replace swaps a site for the new one only once every script ran; a failing script keeps
    // the old site whole. An empty file is taken without --replace.
    void replaceOnlyWhenComplete()
    {
        SKIP_ON_SERVER("a file target");
        const QString target = m_folder + QStringLiteral("/vtn.db");
        QCOMPARE(runTool({target, Schema, Sample}, m_folder).ExitCode, 0);
        const int files = fileCount(target);
        QVERIFY(files > 0);
        const QByteArray before = fileBytes(target);
        TRun run = runTool({QStringLiteral("--replace"), target, Schema, m_bad}, m_folder);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains("no_such_table"), run.Err.constData());
        QCOMPARE(fileBytes(target), before);
        QCOMPARE(folderEntries(m_folder), QStringList{"vtn.db"});
        run = runTool({QStringLiteral("--replace"), target, Schema}, m_folder);
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(fileCount(target), 0);
        QCOMPARE(folderEntries(m_folder), QStringList{"vtn.db"});

        const QString empty = m_folder + QStringLiteral("/empty.db");
        writeFile(empty, QByteArray());
        QCOMPARE(runTool({empty, Schema, Sample}, m_folder).ExitCode, 0);
        QCOMPARE(fileCount(empty), files);
    }

    // All scripts of one call are one transaction: a failing one leaves the database as it was
    // (no file; on a server no tables), and the same call can run again. A script's own BEGIN
    // and COMMIT (the sample's) fold into it.
    void oneTransactionPerCall()
    {
        const QString target = freshTarget(QStringLiteral("once.db"));
        TRun run = runTool({target, Schema, m_bad}, m_folder);
        QCOMPARE(run.ExitCode, 1);
        if (TestOnServer())
            QCOMPARE(tableCount(target), 0);
        QCOMPARE(folderEntries(m_folder), QStringList());
        run = runTool({target, Schema, Sample}, m_folder);
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(fileCount(target) > 0);
        // A made site is never filled again.
        run = runTool({target, Schema}, m_folder);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(TestOnServer() ? "already holds tables" : "already exists"),
                 run.Err.constData());
    }

    // Anything beginning with "-" that the usage does not name is refused with the status of
    // every wrong usage (64, as wyrtool's and WyrBuilder's), and no database is made; "./-name"
    // names such a file.
    void unknownOptionsAreUsageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--help with a script") << QStringList{"--help", Schema};
        QTest::newRow("--version with a script") << QStringList{"--version", Schema};
        QTest::newRow("an unknown long option") << QStringList{"--foo", "x.db", Schema};
        QTest::newRow("an unknown short option") << QStringList{"-x", Schema};
        QTest::newRow("--replace after the target") << QStringList{"new.db", "--replace", Schema};
        QTest::newRow("a target beginning with -") << QStringList{"-site.db", Schema};
        QTest::newRow("no script") << QStringList{"new.db"};
        QTest::newRow("--replace with --from-paradox")
            << QStringList{"--replace", "--from-paradox", "folder", "new.db"};
        QTest::newRow("--from-paradox without a target") << QStringList{"--from-paradox", "folder"};
        QTest::newRow("--replace twice") << QStringList{"--replace", "--replace", "new.db", Schema};
    }

    void unknownOptionsAreUsageErrors()
    {
        SKIP_ON_SERVER("names of files");
        QFETCH(QStringList, args);
        const TRun run = runTool(args, m_folder);
        QCOMPARE(run.ExitCode, 64);
        QVERIFY2(run.Err.contains("usage: wyrmakesitedb"), run.Err.constData());
        QCOMPARE(folderEntries(m_folder), QStringList());
    }

    void dashNameWithDotSlash()
    {
        SKIP_ON_SERVER("names of files");
        QCOMPARE(runTool({QStringLiteral("./-site.db"), Schema}, m_folder).ExitCode, 0);
        QCOMPARE(folderEntries(m_folder), QStringList{"-site.db"});
    }

    // SIGINT and SIGTERM during a build take its temporary with them; one left by a run killed
    // outright is removed by the next run, while a running build's is kept.
    void interruptedBuildLeavesNothing_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }

    void interruptedBuildLeavesNothing()
    {
        SKIP_ON_SERVER("a file target");
        QFETCH(int, signal);
        const QString slow = m_dir.filePath(QStringLiteral("slow.sql"));
        writeFile(slow, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                        "2000000000) SELECT count(*) FROM c;\n");
        const QString target = m_folder + QStringLiteral("/vtn.db");
        QProcess p;
        p.setWorkingDirectory(m_folder);
        p.start(QStringLiteral(WYR_MAKESITEDB), {target, Schema, slow});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!folderEntries(m_folder).isEmpty(), 20000);
        QCOMPARE(folderEntries(m_folder).size(), 1);
        QVERIFY(folderEntries(m_folder).front().startsWith(QLatin1String(".vtn.db.")));
        // The signal comes inside the slow statement: once the build has used a tenth of a
        // second of processor time, far more than the schema takes.
        QTRY_VERIFY_WITH_TIMEOUT(cpuTicks(p.processId()) >= 10, 20000);
        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(folderEntries(m_folder), QStringList());
    }

    // A script that ends, starts again or undoes part of the transaction itself never leaves
    // tables or rows behind a later failure: start and end fold into the call's transaction, the
    // rest is refused; on SQLite as on a server.
    void scriptsTransactionControl_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("error");
        const QString insert =
            QStringLiteral("INSERT INTO SITESCAT (SiteCatID, Description) VALUES (7, 'Seven');\n");
        const QString fail = QStringLiteral("INSERT INTO no_such_table VALUES (1);\n");
        QTest::newRow("COMMIT WORK")
            << "COMMIT WORK;\n" + insert + fail << false << "no_such_table";
        QTest::newRow("END WORK") << insert + "END WORK;\n" + fail << false << "no_such_table";
        QTest::newRow("START TRANSACTION")
            << "COMMIT;\nSTART TRANSACTION ISOLATION LEVEL SERIALIZABLE;\n" + insert + fail << false
            << "no_such_table";
        QTest::newRow("ROLLBACK") << insert + "ROLLBACK;\n" + fail << false
                                  << "may not end or undo part of the transaction";
        QTest::newRow("ABORT") << insert + "ABORT;\n" + fail << false
                               << "may not end or undo part of the transaction";
        QTest::newRow("savepoint after a comment")
            << "/* keep */ -- this\nSAVEPOINT a;\n" + insert + "RELEASE SAVEPOINT a;\n"
            << false << "may not end or undo part of the transaction";
        QTest::newRow("rollback to a savepoint")
            << insert + "ROLLBACK TO SAVEPOINT a;\n"
            << false << "may not end or undo part of the transaction";
        QTest::newRow("begin and commit of its own fold")
            << "BEGIN TRANSACTION;\n" + insert + "COMMIT TRANSACTION;\n"
            << true << QString();
        QTest::newRow("no statement") << "-- nothing here\n/* nor here */\n"
                                      << false << "holds no SQL statement";
        QTest::newRow("only its own control") << "BEGIN;\nCOMMIT;\n"
                                              << false << "holds no SQL statement";
    }
    void scriptsTransactionControl()
    {
        QFETCH(QString, script);
        QFETCH(bool, made);
        QFETCH(QString, error);
        const QString file = m_dir.filePath(QStringLiteral("control.sql"));
        writeFile(file, script.toUtf8());
        const QString target = freshTarget(QStringLiteral("control.db"));
        const TRun run = runTool({target, Schema, file}, m_folder);
        QCOMPARE(run.ExitCode, made ? 0 : 1);
        QVERIFY2(run.Err.contains(error.toUtf8()), run.Err.constData());
        QVERIFY2(!run.Err.contains("no transaction in progress"), run.Err.constData());
        if (made) {
            QCOMPARE(QueryValue(target, QStringLiteral("SELECT count(*) FROM SITESCAT")).toInt(),
                     1);
        } else {
            if (TestOnServer())
                QCOMPARE(tableCount(target), 0);
            QCOMPARE(folderEntries(m_folder), QStringList());
        }
    }

    // Anything that is not a regular file is refused as a script, with the reason, before it is
    // read: a FIFO would keep the program waiting for ever.
    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("FIFO") << "fifo"
                              << "a FIFO (named pipe), not a file";
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("missing") << "missing"
                                 << "no such file";
        QTest::newRow("link loop") << "loop"
                                   << "a loop of symbolic links";
    }
    void specialFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        const QString script = m_dir.filePath(QStringLiteral("special-") + kind);
        const QByteArray name = QFile::encodeName(script);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(script));
        else if (kind == QLatin1String("loop"))
            QCOMPARE(::symlink(name.constData(), name.constData()), 0);
        QElapsedTimer timer;
        timer.start();
        const TRun run =
            runTool({freshTarget(QStringLiteral("special.db")), Schema, script}, m_folder);
        QVERIFY(timer.elapsed() < 30000);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(error.toUtf8()), run.Err.constData());
        QCOMPARE(folderEntries(m_folder), QStringList());
    }

    // --replace through a symbolic link replaces the file the link names; the link stays.
    void replaceThroughALink()
    {
        SKIP_ON_SERVER("a file target");
        const QString real = m_folder + QStringLiteral("/real.db");
        QCOMPARE(runTool({real, Schema, Sample}, m_folder).ExitCode, 0);
        const QString link = m_folder + QStringLiteral("/vtn.db");
        QVERIFY(QFile::link(QStringLiteral("real.db"), link));
        const TRun run = runTool({QStringLiteral("--replace"), link, Schema}, m_folder);
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileCount(real), 0);
        QCOMPARE(folderEntries(m_folder), QStringList({"real.db", "vtn.db"}));
    }

    void staleTemporariesAreRemoved()
    {
        SKIP_ON_SERVER("a file target");
        // The process id of a run that has ended.
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        gone.kill();
        QVERIFY(gone.waitForFinished());
        const QString stale = QStringLiteral(".vtn.db.%1.AbC123").arg(pid);
        const QString running =
            QStringLiteral(".vtn.db.%1.XyZ789").arg(QCoreApplication::applicationPid());
        const QString other = QStringLiteral(".notes.txt.%1.AbC123").arg(pid);
        for (const QString& name : {stale, stale + QStringLiteral("-journal"), running, other})
            writeFile(m_folder + QLatin1Char('/') + name, "left");
        // Also a run that is refused removes them.
        const QString empty = m_dir.filePath(QStringLiteral("empty.sql"));
        writeFile(empty, "-- nothing\n");
        QCOMPARE(runTool({m_folder + QStringLiteral("/vtn.db"), empty}, m_folder).ExitCode, 1);
        QStringList expected{running, other};
        expected.sort();
        QCOMPARE(folderEntries(m_folder), expected);
        writeFile(m_folder + QLatin1Char('/') + stale, "left");
        QCOMPARE(runTool({m_folder + QStringLiteral("/vtn.db"), Schema}, m_folder).ExitCode, 0);
        expected << QStringLiteral("vtn.db");
        expected.sort();
        QCOMPARE(folderEntries(m_folder), expected);
    }
};

QTEST_GUILESS_MAIN(TestMakeSiteDb)
#include "tst_makesitedb.moc"
