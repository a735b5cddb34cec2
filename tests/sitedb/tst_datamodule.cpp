// The data module's start: the alias, the no-database dialog, the tables that fail to open.
#include "AppFiles.h"
#include "Codec.h"
#include "DataModule.h"
#include "NoVTNDlg.h"
#include "Paths.h"
#include "ScriptedPrompts.h"
#include "Settings.h"
#include "SiteFixture.h"
#include "VTNErrors.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// Callers add names straight onto the result, as in appDir() + "settings.ini" and appDir() +
// "db/site.db".
QString appDir()
{
    return PathToQ(ApplicationDir());
}

// Removes the old settings file first, so each call leaves exactly the given content, or no file
// at all.
void writeSettings(const QByteArray& content)
{
    const QString file = appDir() + QStringLiteral("settings.ini");
    QFile::remove(file);
    // Only a null array means no file: QByteArray() leaves none, while an empty but non-null array
    // writes an empty settings.ini.
    if (content.isNull())
        return;
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

// Listed in the order the module opens its tables, because start() compares it with the active
// tables taken in dm.Tables() order; "one table missing, No" expects AllTables.mid(0, 2), the two
// tables opened before FILESCAT.DB failed.
const QStringList AllTables{QStringLiteral("FILESGRP.DB"), QStringLiteral("VTNCOMP.DB"),
                            QStringLiteral("FILESCAT.DB"), QStringLiteral("FILESPLT.DB"),
                            QStringLiteral("SITESCAT.DB"), QStringLiteral("AUTHORS.DB"),
                            QStringLiteral("FILES.DB"),    QStringLiteral("FILESAUT.DB")};

// Builds the extra SQL that removes tables from a freshly made site: "FILESCAT.DB" becomes DROP
// VIEW "FILESCAT.DB"; DROP TABLE FILESCAT; on SQLite, and DROP TABLE FILESCAT CASCADE; on the
// server; an empty list gives "", which MakeTestDatabase does not run.
QString dropTables(const QStringList& tables)
{
    QString sql;
    for (const QString& t : tables) {
        // On PostgreSQL, CASCADE drops whatever depends on the table along with it, so no separate
        // DROP VIEW is written for the server.
        if (TestOnServer())
            sql +=
                QStringLiteral("DROP TABLE %1 CASCADE;\n").arg(t.left(t.indexOf(QLatin1Char('.'))));
        else
            sql += QStringLiteral("DROP VIEW \"%1\"; DROP TABLE %2;\n")
                       .arg(t, t.left(t.indexOf(QLatin1Char('.'))));
    }
    return sql;
}

// The alias of a test names the database on the server where the SQLite run names a file.
QByteArray forEngine(QByteArray settings, const QString& site)
{
    // Only the SQLite run keeps the settings text unchanged; "db/none.db" becomes a database
    // called nosuchsite on the server, which the tests never create.
    if (TestOnServer()) {
        settings.replace("db/site.db", site.toUtf8());
        settings.replace("db/none.db",
                         (TestServerAddress() + QStringLiteral("nosuchsite")).toUtf8());
    }
    return settings;
}
} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row of every test: each test must have closed and destroyed its windows,
    // and the settings file is removed so the next row starts without one.
    void cleanup()
    {
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
        writeSettings(QByteArray());
    }

    void start_data()
    {
        QTest::addColumn<QByteArray>("settings"); // null: no settings file
        QTest::addColumn<QStringList>("dropped"); // tables missing from the database
        QTest::addColumn<int>("dialogResult");    // -1: the dialog must not be shown
        QTest::addColumn<QList<bool>>("answers"); // to the questions, in order
        QTest::addColumn<bool>("databaseMode");
        QTest::addColumn<bool>("continueRun");
        QTest::addColumn<QStringList>("questions"); // the tables asked about
        QTest::addColumn<QStringList>("open");      // the tables open afterwards
        QTest::addColumn<QString>("error");         // part of the error shown, "" for none

        // The alias path is relative, and start() makes the database at appDir() + "db/site.db",
        // where the module is expected to find it.
        const QByteArray sample = "[Database Aliases]\r\nVantorin=db/site.db\r\n";
        const int ok = QDialog::Accepted;
        const int cancel = QDialog::Rejected;
        // Without an alias the module leaves database mode; OK on the no-database dialog keeps the
        // run going and Cancel stops it.
        QTest::newRow("no settings file, OK")
            << QByteArray() << QStringList() << ok << QList<bool>() << false << true
            << QStringList() << QStringList() << "";
        QTest::newRow("no settings file, Cancel")
            << QByteArray() << QStringList() << cancel << QList<bool>() << false << false
            << QStringList() << QStringList() << "";
        QTest::newRow("no alias section")
            << QByteArray("[Settings]\r\nSiteHomeUrl=http://a.example/\r\n") << QStringList() << ok
            << QList<bool>() << false << true << QStringList() << QStringList() << "";
        QTest::newRow("other alias only")
            << QByteArray("[Database Aliases]\r\nVantorinOld=db/site.db\r\n") << QStringList()
            << cancel << QList<bool>() << false << false << QStringList() << QStringList() << "";
        QTest::newRow("full sample") << sample << QStringList() << -1 << QList<bool>() << true
                                     << true << QStringList() << AllTables << "";
        // Both the section name and the alias key are expected to match in any letter case.
        QTest::newRow("alias in other letter case")
            << QByteArray("[database aliases]\r\nVANTORIN=db/site.db\r\n") << QStringList() << -1
            << QList<bool>() << true << true << QStringList() << AllTables << "";
        // No dialog and no table opens, yet the module stays in database mode; start() also checks
        // that none.db was not created by the attempt.
        QTest::newRow("alias to a missing file")
            << QByteArray("[Database Aliases]\r\nVantorin=db/none.db\r\n") << QStringList() << -1
            << QList<bool>() << true << true << QStringList() << QStringList() << "no such file";
        QTest::newRow("alias to a file that is no database")
            << QByteArray("[Database Aliases]\r\nVantorin=settings.ini\r\n") << QStringList() << -1
            << QList<bool>() << true << true << QStringList() << QStringList()
            << "file is not a database";
        QStringList withoutCat = AllTables;
        withoutCat.removeAll(QStringLiteral("FILESCAT.DB"));
        QTest::newRow("one table missing, Yes")
            << sample << QStringList{"FILESCAT.DB"} << -1 << QList<bool>{true} << true << true
            << QStringList{"FILESCAT.DB"} << withoutCat << "";
        // No to the question stops the run, so only the two tables opened before FILESCAT.DB stay
        // open.
        QTest::newRow("one table missing, No")
            << sample << QStringList{"FILESCAT.DB"} << -1 << QList<bool>{false} << true << false
            << QStringList{"FILESCAT.DB"} << AllTables.mid(0, 2) << "";
        QStringList withoutTwo = withoutCat;
        withoutTwo.removeAll(QStringLiteral("FILES.DB"));
        QTest::newRow("two tables missing, Yes twice")
            << sample << QStringList{"FILESCAT.DB", "FILES.DB"} << -1 << QList<bool>{true, true}
            << true << true << QStringList{"FILESCAT.DB", "FILES.DB"} << withoutTwo << "";
        QTest::newRow("two tables missing, No to the first")
            << sample << QStringList{"FILESCAT.DB", "FILES.DB"} << -1 << QList<bool>{false} << true
            << false << QStringList{"FILESCAT.DB"} << AllTables.mid(0, 2) << "";
        // withoutTwo holds FILESGRP, VTNCOMP, FILESPLT, SITESCAT, AUTHORS and FILESAUT; mid(0, 5)
        // drops FILESAUT, the table after FILES.DB, where No stopped the opening.
        QTest::newRow("two tables missing, Yes then No")
            << sample << QStringList{"FILESCAT.DB", "FILES.DB"} << -1 << QList<bool>{true, false}
            << true << false << QStringList{"FILESCAT.DB", "FILES.DB"} << withoutTwo.mid(0, 5)
            << "";
    }
    void start()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, dropped);
        QFETCH(int, dialogResult);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, databaseMode);
        QFETCH(bool, continueRun);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, open);
        QFETCH(QString, error);

        // Only SQLite can be pointed at a file that is not a database, so this row has no server
        // form.
        if (TestOnServer() && settings.contains("Vantorin=settings.ini"))
            QSKIP("a file only");
        if (TestOnServer() && error == QLatin1String("no such file"))
            error = QStringLiteral("does not exist"); // the server refuses a database it lacks
        // The site is always made with the sample, even for rows with no settings or no alias;
        // dropped tables are removed in the same step.
        const QString db = appDir() + QStringLiteral("db/site.db");
        const QString site = MakeTestDatabase(db, true, dropTables(dropped));
        writeSettings(forEngine(settings, site));
        // Removed beforehand so the check at the end proves the module's failed open did not
        // create the missing file.
        QFile::remove(appDir() + QStringLiteral("db/none.db"));

        TScriptedPrompts prompts;
        for (bool a : answers)
            prompts.ConfirmAnswers.push_back(a);
        // A handler is added only when the row expects the dialog; with -1 there is none, and the
        // dialog count must then stay at 0.
        if (dialogResult >= 0)
            prompts.DialogHandlers.push_back([dialogResult](QDialog&) { return dialogResult; });
        TDM dm;
        dm.DMCreate();

        QCOMPARE(dm.DatabaseMode, databaseMode);
        QCOMPARE(dm.ContinueRun, continueRun);
        QCOMPARE(prompts.DialogTitles.size(), dialogResult >= 0 ? 1 : 0);
        QStringList expectedQuestions;
        // The question text must match exactly, including the CRLF and the blank before the
        // question mark.
        for (const QString& t : questions)
            expectedQuestions << QStringLiteral("Couldn't open ") + t +
                                     QStringLiteral("\r\nContinue anyway ?");
        QCOMPARE(prompts.Questions, expectedQuestions);
        QStringList opened;
        // Taken in dm.Tables() order, so the comparison checks the order of opening as well as
        // which tables are open.
        for (TVTNTable* t : dm.Tables())
            if (t->Active())
                opened << ToQ(t->TableName());
        QCOMPARE(opened, open);
        QCOMPARE(prompts.Errors.size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(prompts.Errors.first().contains(error), qPrintable(prompts.Errors.first()));
        QCOMPARE(prompts.Unexpected, QStringList());
        QVERIFY(!QFile::exists(appDir() + QStringLiteral("db/none.db")));

        // The orders the module gives its tables, and the data sources over them.
        if (dm.TblAuthors.Active()) {
            QCOMPARE(dm.TblAuthors.IndexName(), std::string("byAuthorName"));
            QCOMPARE(dm.DSAuthors.rowCount(), 0); // read only while a grid shows it
            dm.DSAuthors.Attach();
            // After Attach the data source holds one row per table record; the cast gives both
            // sides of QCOMPARE the same type.
            QCOMPARE(std::int64_t(dm.DSAuthors.rowCount()), dm.TblAuthors.RecordCount());
            dm.DSAuthors.Detach();
        }
        // Every table must be closed after DMDestroy, whether it opened at start or not.
        dm.DMDestroy();
        for (TVTNTable* t : dm.Tables())
            QVERIFY(!t->Active());
    }

    // The alias holds the path as the file system's bytes; the folder and file names hold letters
    // outside the code page and blanks, and the error names the path as it is.
    void siteDatabasePathWithLetters_data()
    {
        QTest::addColumn<QString>("file");  // made beside the program, "" for none
        QTest::addColumn<QString>("alias"); // the alias value; a leading "/" stands for the folder
        QTest::addColumn<QString>("error"); // part of the error shown, "" for none
        // Cyrillic letters and a blank in a relative path; the absolute row uses Latin letters
        // with diacritics.
        QTest::newRow("relative") << QStringLiteral("сайт данных/база.db")
                                  << QStringLiteral("сайт данных/база.db") << "";
        QTest::newRow("absolute") << QStringLiteral("prög sïte/vtn db.db")
                                  << QStringLiteral("/prög sïte/vtn db.db") << "";
        // The expected error is checked after appDir() is put in front, so it must contain the
        // full absolute path with the letters unchanged.
        QTest::newRow("missing") << "" << QStringLiteral("/данные/нет.db")
                                 << QStringLiteral("данные/нет.db: no such file");
    }
    void siteDatabasePathWithLetters()
    {
        QFETCH(QString, file);
        QFETCH(QString, alias);
        SKIP_ON_SERVER("the path of a site database file");
        QFETCH(QString, error);
        if (TestOnServer())
            QSKIP("a file only");
        if (!file.isEmpty())
            MakeTestDatabase(appDir() + file, true);
        // "/prög sïte/vtn db.db" becomes appDir() + "prög sïte/vtn db.db", so the alias holds an
        // absolute path.
        if (alias.startsWith(QLatin1Char('/')))
            alias = appDir() + alias.mid(1);
        // QFile::encodeName turns the path into the file system's local 8-bit bytes, the form the
        // alias is expected to hold.
        writeSettings("[Database Aliases]\r\nVantorin=" + QFile::encodeName(alias) + "\r\n");
        TScriptedPrompts prompts;
        TDM dm;
        dm.DMCreate();
        QVERIFY(dm.DatabaseMode);
        QVERIFY(dm.ContinueRun);
        // The files table opens exactly when no error is expected.
        QCOMPARE(dm.TblFiles.Active(), error.isEmpty());
        QCOMPARE(prompts.Errors.size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(prompts.Errors.first().contains(appDir() + error),
                     qPrintable(prompts.Errors.first()));
        dm.DMDestroy();
        // Removes the whole top folder of the file that was made, for example "сайт данных" taken
        // from "сайт данных/база.db" with section(0, 0).
        if (!file.isEmpty())
            QVERIFY(QDir(appDir() + file.section(QLatin1Char('/'), 0, 0)).removeRecursively());
    }

    // A table passed over with Yes fails every later operation with the engine's message.
    void closedTableAfterYes()
    {
        // AUTHORS is dropped and the one question is answered Yes, so DMCreate goes on with that
        // table closed.
        const QString site = MakeTestDatabase(appDir() + QStringLiteral("db/site.db"), true,
                                              dropTables({QStringLiteral("AUTHORS.DB")}));
        writeSettings(forEngine("[Database Aliases]\r\nVantorin=db/site.db\r\n", site));
        TScriptedPrompts prompts;
        prompts.ConfirmAnswers.push_back(true);
        TDM dm;
        dm.DMCreate();
        try {
            dm.TblAuthors.FindNearest("A");
            QFAIL("found");
        } catch (const EVTNError& e) {
            // The message is the table's file name, a colon and the engine's own text, which
            // differs between SQLite and PostgreSQL.
            QVERIFY2(QString::fromLatin1(e.what()) ==
                             QStringLiteral("AUTHORS.DB: no such table: AUTHORS") ||
                         (TestOnServer() &&
                          QString::fromLatin1(e.what()) ==
                              QStringLiteral("AUTHORS.DB: relation \"AUTHORS\" does not exist")),
                     e.what());
        }
    }

    // Goes through the global DM that CreateDataModule sets and DestroyDataModule clears; here the
    // alias is an absolute path on SQLite and the full server target otherwise.
    void globalModule()
    {
        const QString site = MakeTestDatabase(appDir() + QStringLiteral("db/site.db"), true);
        writeSettings(TestOnServer() ? "[Database Aliases]\r\nVantorin=" + site.toUtf8() + "\r\n"
                                     : "[Database Aliases]\r\nVantorin=" +
                                           QFile::encodeName(appDir()) + "db/site.db\r\n");
        TScriptedPrompts prompts;
        CreateDataModule();
        QVERIFY(DM != nullptr);
        QVERIFY(DM->DatabaseMode);
        QVERIFY(DM->TblFiles.Active());
        // The database object's name stays fixed whatever the alias holds.
        QCOMPARE(DM->VTNDatabase.DatabaseName, QStringLiteral("VTN_DATABASE"));
        DestroyDataModule();
        QCOMPARE(DM, nullptr);
    }

    void noDatabaseDialog()
    {
        // SiteHomeUrl feeds both the dialog's fourth message line and the download link.
        writeSettings("[Settings]\r\nSiteHomeUrl=http://home.example/vtn/\r\n");
        TScriptedPrompts prompts;
        TNoVTNDlg dialog;
        QCOMPARE(dialog.windowTitle(),
                 QStringLiteral("It is impractical to run VTN WYR builder without VTN database"));
        const QStringList lines = dialog.MessageL->text().split(QLatin1Char('\n'));
        // The message has five lines, and the first is empty.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[3], QStringLiteral(" http://home.example/vtn/"));
        QCOMPARE(lines[4], QStringLiteral(" or any of its mirrors."));
        QVERIFY(dialog.MessageL->wordWrap());
        QCOMPARE(dialog.MessageL->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(dialog.OKBtn->isDefault());
        QVERIFY(!dialog.DownloadBtn->icon().isNull());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // A screen reader speaks what is shown, never the object names.
        for (QWidget* w :
             {static_cast<QWidget*>(dialog.MessageL), static_cast<QWidget*>(dialog.DownloadBtn),
              static_cast<QWidget*>(dialog.CancelBtn), static_cast<QWidget*>(dialog.OKBtn)}) {
            const QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
            QVERIFY(spoken);
            const QString name = spoken->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty() && name != w->objectName(), qPrintable(name));
        }

        dialog.show();
        QTest::mouseClick(dialog.DownloadBtn, Qt::LeftButton);
        // Two clicks must record two shell targets while the dialog stays open: Download does not
        // close it.
        QTest::mouseClick(dialog.DownloadBtn, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.ShellTargets,
                 QStringList(2, QStringLiteral("http://home.example/vtn/ftp/resource/vtn_db.zip")));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void noDatabaseDialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Escape is Cancel") << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
    }
    void noDatabaseDialogKeys()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        TNoVTNDlg dialog;
        dialog.show();
        // Waits until the window is shown, so the key press reaches the dialog.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The data column holds an int, so the key is cast back to Qt::Key; Escape rejects, and
        // Return presses the default OK button.
        QTest::keyClick(&dialog, Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
    }
};

// QTEST_MAIN builds the full application object that the dialogs and QApplication::topLevelWidgets
// in cleanup() rely on.
QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
