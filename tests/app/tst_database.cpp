// Database mode on a copy of the sample site database: the import of an upload, the query
// dialog, the site author and file picks, the category dialogs and the lists from the tables.
// Run on an SQLite file, and again on the throwaway PostgreSQL server (WYR_TEST_SITE_ENGINE),
// where the cases of an SQLite file's own locks and triggers skip.
#include "AppTestSupport.h"

#include "HelpWindow.h"
#include <QCheckBox>

#include "DBNavigator.h"
#include "DataModule.h"
#include "MessageLine.h"
#include "SiteFixture.h"
#include "SitePostDlg.h"
#include "SqlScript.h"
#include "VTNErrors.h"
#include "Wyr_dlg1.h"
#include "Wyr_dlg2.h"
#include "Wyr_dlg3.h"
#include "Wyr_dlg4.h"
#include "Wyr_dlg5.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <optional>

namespace {
// Written into uploader.dat by startModule, so each window in this file starts with this uploader
// as author 0; checkNavigatorOnAuthors relies on that.
const char* const Me = "Me Myself";

// A Component/Code upload with two authors, a platform, and other versions that name a file in
// a directory (1074), a file by its address (1062) and a file the site lacks (9999).
const char* const UploadSql =
    "INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, PlatformID, Free, "
    "WithSource, Description, Condition, FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, "
    "d30a, c10, c10a, d40, d40a) VALUES (2001, 'mycomp.zip', 'd10free', 1, 1, 4, 1, 1, "
    "'Line one\rLine two\nLine three', 'Free for all', '2.5', "
    "'HtmlDesc.htm', 1, '', 0, '1074', 0, '1062', 0, '9999', 1, '');"
    "INSERT INTO FILESAUT (FileID, AuthorID) VALUES (2001, 100);"
    "INSERT INTO FILESAUT (FileID, AuthorID) VALUES (2001, 103);";

// The site database of the running test: the file, or the database on the server.
QString g_site;

// Reads one value from the running test's site through its own connection, so the checks see what
// is really stored and not what the program's datasets hold.
QVariant queryValue(const QString& sql)
{
    return QueryValue(g_site, sql);
}

// Collects one column's displayed text for every row through the grid's model, in row order;
// Column maps the field name to the model column.
QStringList gridTexts(TDBGrid* grid, const QString& field)
{
    QStringList out;
    const int c = grid->Column(field);
    for (int r = 0; r < grid->RowCount(); ++r)
        out << grid->model()->data(grid->model()->index(r, c)).toString();
    return out;
}

// Turns the combo's std::string entries into a QStringList, so that QCOMPARE can print both lists
// when they differ.
QStringList entries(const TWyrComboBox* combo)
{
    QStringList out;
    for (const std::string& e : combo->Entries())
        out << ToQ(e);
    return out;
}

// A second connection holding the write lock of the site database; with "BEGIN EXCLUSIVE" it
// keeps every reader out too.
struct TWriteLock
{
    // Each lock gets its own connection name, because QSqlDatabase keys connections by name and a
    // reused name would hand back or replace another connection.
    QString Name = QUuid::createUuid().toString();
    // The default BEGIN IMMEDIATE takes SQLite's write lock, so other connections can still read
    // but not write. The transaction stays open for as long as the object lives.
    explicit TWriteLock(const QString& begin = QStringLiteral("BEGIN IMMEDIATE"))
    {
        // The file beside the program is opened directly, so this lock applies only to SQLite
        // runs; on a server TUnreadable takes its other branch.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(beside("vtn.db"));
        db.open();
        QSqlQuery(begin, db);
    }
    // The inner block lets the QSqlDatabase handle go out of scope before removeDatabase, which Qt
    // requires for a connection to be removed cleanly. ROLLBACK ends the transaction and releases
    // the lock without keeping anything.
    ~TWriteLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(Name);
            QSqlQuery(QStringLiteral("ROLLBACK"), db);
            db.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }
};
// Makes the site database unreadable for the program while it lives: another program's exclusive
// lock on the file, or on a server every connection of the program cut (the first statement after
// fails; the next action connects again).
struct TUnreadable
{
    // Set only on SQLite; on a server the constructor's statement does the whole job and the
    // pointer stays null.
    std::unique_ptr<TWriteLock> Lock;
    TUnreadable()
    {
        // On a server every other backend of the current database is terminated, which includes
        // all of the program's connections; the test's own connection is spared by the
        // pg_backend_pid() test.
        if (TestOnServer())
            RunOnTestDatabase(g_site, QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                                     "pg_stat_activity WHERE datname = "
                                                     "current_database() AND pid <> "
                                                     "pg_backend_pid()"));
        else
            Lock = std::make_unique<TWriteLock>(QStringLiteral("BEGIN EXCLUSIVE"));
    }
};

// The message of a site database that could not be read, on either engine.
bool unreadableMessage(const QString& error)
{
    // Either text counts as an unreadable site, so one check serves the SQLite lock and the cut
    // server connection alike.
    return error.contains(QLatin1String("database is locked")) ||
           error.contains(QLatin1String("The connection to the site database was lost"));
}
} // namespace

// Lets TAnswer be a data column: QTest::addColumn and QFETCH in closingWithAPendingEditAsks need
// the type registered as a metatype.
Q_DECLARE_METATYPE(TAnswer)

class TestDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedPrompts> prompts;
    // Reset in cleanup before DestroyDataModule, so the window and its pages let go of the
    // module's datasets while the module still exists.
    std::unique_ptr<TFormVTNMain> w;

    // A program folder in database mode: the sample site with the given statements on top.
    void start(const QString& extraSql = QString())
    {
        // The module has to exist before the window is built, because the window fills its combos
        // and compiler rows from the module's tables.
        startModule(extraSql);
        w = std::make_unique<TFormVTNMain>();
    }
    void startModule(const QString& extraSql)
    {
        // Removed first so that MakeTestDatabase builds the sample anew, and no rows written by an
        // earlier test remain.
        removeBeside("vtn.db");
        g_site = MakeTestDatabase(beside("vtn.db"), true, extraSql);
        // A file by its name beside the program, as a maintainer writes it; a server by address.
        const QByteArray alias = TestOnServer() ? g_site.toUtf8() : QByteArray("vtn.db");
        writeBeside("settings.ini",
                    crlf({"[Database Aliases]", ("Vantorin=" + alias).constData()}));
        // Gives the window a stored uploader named Me, so it starts past the first-run state and
        // lists Me first.
        writeBeside("uploader.dat", uploaderFile(Me));
        CreateDataModule();
        QVERIFY(DM->DatabaseMode);
        QVERIFY(DM->ContinueRun);
    }

    // The authors' navigator stands on a real author and the uploader is first.
    void checkNavigatorOnAuthors()
    {
        // Used after a failed or stopped import: the authors page must still stand on the
        // uploader, and the navigator must be bound to the same list, which the equal counts show.
        QVERIFY(w->Info->Authors->Count() >= 1);
        QCOMPARE(control<TListNavigator>(*w, "ListNavigator1")->Current(), 0);
        QCOMPARE(w->Info->Authors->Items(0).Name, std::string(Me));
        QCOMPARE(control<TListNavigator>(*w, "ListNavigator1")->List()->Count(),
                 w->Info->Authors->Count());
    }

private slots:
    void init()
    {
        cleanProgramFolder();
        // A new object for every test, so answers scripted or errors recorded by one test cannot
        // reach the next.
        prompts = std::make_unique<TScriptedPrompts>();
    }

    // The order matters: window, then data module, then the checks. prompts->Unexpected lists any
    // prompt that no test scripted, and no top-level widget may still be visible, which catches a
    // dialog left open.
    void cleanup()
    {
        w.reset();
        DestroyDataModule();
        QCOMPARE(prompts->Unexpected, QStringList());
        prompts.reset();
        for (QWidget* t : QApplication::topLevelWidgets())
            QVERIFY2(!t->isVisible(), qPrintable(t->objectName()));
        removeBeside("vtn.db");
        removeBeside("query.sql");
        cleanProgramFolder();
    }

    // In database mode the buttons that need the site must be shown, and the combos and compiler
    // list must come from the sample's tables: groups and author categories in alphabetical order,
    // six platforms and ten compilers from Delphi 1.0 to k10.
    void startInDatabaseMode()
    {
        start();
        QCOMPARE(prompts->Errors, QStringList());
        for (QWidget* b : {static_cast<QWidget*>(control<QToolButton>(*w, "ReplaceFileBtn")),
                           static_cast<QWidget*>(control<QToolButton>(*w, "AuthorGroupBtn")),
                           static_cast<QWidget*>(control<QToolButton>(*w, "BtnUseVTNAuthors")),
                           static_cast<QWidget*>(control<QPushButton>(*w, "BtnReadVTN")),
                           static_cast<QWidget*>(control<QToolButton>(*w, "CategoryBtn")),
                           static_cast<QWidget*>(control<QPushButton>(*w, "PostToSiteBtn"))})
            QVERIFY2(!b->isHidden(), qPrintable(b->objectName()));
        QCOMPARE(entries(control<TWyrComboBox>(*w, "GroupCB")),
                 QStringList({"Applications", "Component/Code", "Database Utilities", "Demos",
                              "Documents", "Tools"}));
        QCOMPARE(
            entries(control<TWyrComboBox>(*w, "AuthorGroupCB")),
            QStringList({"Company", "Freelance", "Shareware author", "Site staff", "Student"}));
        QCOMPARE(control<TWyrComboBox>(*w, "PlatformCB")->count(), 6);
        QCOMPARE(w->Info->Compilers->Count(), 10);
        QCOMPARE(w->Info->Compilers->Items(0).Name, std::string("Delphi 1.0"));
        QCOMPARE(w->Info->Compilers->Items(9).ID, std::string("k10"));
        // Each row takes two tags: its edit box, then its pick button. The rows are made with
        // the compatibility page.
        w->ShowPage(3);
        TVTNCompilerListEx& list = w->Info->CompilersEx();
        // The tags count up by two per row: row 0 gets 112 and 113, row 1 gets 114 and 115, and so
        // on up to 130 and 131 for the tenth row. The check box carries no tag.
        for (int i = 0; i < list.Count(); ++i) {
            TVTNCompilerEx& c = list.ItemsEx(i);
            QVERIFY(c.Button != nullptr);
            QCOMPARE(c.Edit->property("tag").toInt(), 112 + 2 * i);
            QCOMPARE(c.Button->property("tag").toInt(), 113 + 2 * i);
            QCOMPARE(c.CheckBox->property("tag").toInt(), 0);
        }
    }

    // The data module opens the site's tables in one read transaction and ends it, so another
    // program can write before the window is up, and the window reads what it wrote.
    void startLeavesTheSiteFree()
    {
        // The extra row Hobbyist is inserted, then renamed to Hobbyists from another connection
        // after the module started and before the window is built. The window must show the new
        // name, which it can only do by reading the site when it is built.
        startModule(QStringLiteral("INSERT INTO SITESCAT (SiteCatID, Description) VALUES (6, "
                                   "'Hobbyist')"));
        // Reading must be false once the module has started: no read transaction is left open, so
        // the other connection's UPDATE cannot be blocked by the program.
        QVERIFY(!DM->VTNDatabase.Reading());
        // RunOnTestDatabase reports failure by throwing EVTNError; QFAIL turns that into a test
        // failure with its message instead of an exception leaving the slot.
        try {
            RunOnTestDatabase(g_site, QStringLiteral("UPDATE SITESCAT SET Description = "
                                                     "'Hobbyists' WHERE SiteCatID = 6"));
        } catch (const EVTNError& e) {
            QFAIL(e.what());
        }
        w = std::make_unique<TFormVTNMain>();
        QVERIFY(entries(control<TWyrComboBox>(*w, "AuthorGroupCB"))
                    .contains(QStringLiteral("Hobbyists")));
        QCOMPARE(prompts->Errors, QStringList());
    }

    // No settings.ini is written here, so the window runs without a database. The reference data
    // gives three compilers; each row gets a single tag, 112, 113 and 114, and no pick button, and
    // the site-only buttons stay hidden.
    void startWithoutDatabaseTagsOneRowEach()
    {
        writeBeside("wyrbuild.dat", referenceData());
        writeBeside("uploader.dat", uploaderFile(Me));
        w = std::make_unique<TFormVTNMain>();
        QVERIFY(!w->DatabaseMode());
        QVERIFY(control<QToolButton>(*w, "ReplaceFileBtn")->isHidden());
        QVERIFY(control<QToolButton>(*w, "CategoryBtn")->isHidden());
        QVERIFY(control<QPushButton>(*w, "BtnReadVTN")->isHidden());
        QVERIFY(control<QPushButton>(*w, "PostToSiteBtn")->isHidden());
        w->ShowPage(3);
        TVTNCompilerListEx& list = w->Info->CompilersEx();
        QCOMPARE(list.Count(), 3);
        for (int i = 0; i < list.Count(); ++i) {
            QVERIFY(list.ItemsEx(i).Button == nullptr);
            QCOMPARE(list.ItemsEx(i).Edit->property("tag").toInt(), 112 + i);
        }
    }

    // The Select File dialog is scripted to pick upload 2001 from UploadSql. Reading it must fill
    // every page from the row and its link rows, and leave the window on page 0.
    void importComponentUpload()
    {
        start(QString::fromLatin1(UploadSql));
        prompts->DialogHandlers.push_back(pickFile(selectFile(2001)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(prompts->DialogTitles, QStringList({"Select File"}));

        // FILESAUT links AuthorIDs 100 and 103; the import appends them after the uploader in that
        // order.
        QCOMPARE(authorNames(*w), (std::vector<std::string>{Me, "Anna Novak", "Dana O'Brien"}));
        QCOMPARE(w->Info->Authors->Items(1).Section, std::string("Freelance"));
        QCOMPARE(w->Info->Authors->Items(2).Section, std::string());
        QCOMPARE(control<TListNavigator>(*w, "ListNavigator1")->Current(), 0);
        QCOMPARE(control<QLineEdit>(*w, "FName")->text(), QStringLiteral("mycomp.zip"));
        // The path is VTNDir, a slash and FileName: d10free plus mycomp.zip gives
        // d10free/mycomp.zip.
        QCOMPARE(control<QLineEdit>(*w, "ReplaceFile")->text(),
                 QStringLiteral("d10free/mycomp.zip"));
        QCOMPARE(control<TWyrComboBox>(*w, "GroupCB")->Text(), std::string("Component/Code"));
        QCOMPARE(control<TWyrComboBox>(*w, "FileStatusCB")->Text(), std::string("Freeware"));
        QCOMPARE(control<TWyrComboBox>(*w, "CategoryCB")->Text(), std::string("Buttons"));
        QCOMPARE(w->Info->Platform, std::string("Win 95/98/NT"));
        // The stored Description separates its lines with a lone CR and then a lone LF; each one
        // ends a line, so three lines come out.
        QCOMPARE(control<TWyrMemo>(*w, "Description")->Lines(),
                 (std::vector<std::string>{"Line one", "Line two", "Line three"}));
        QCOMPARE(control<TWyrMemo>(*w, "AdditionalNote")->Text(), std::string("Free for all"));
        QCOMPARE(control<QLineEdit>(*w, "FileVersion")->text(), QStringLiteral("2.5"));
        QCOMPARE(control<TWyrComboBox>(*w, "DescrFile")->Text(),
                 std::string("HTML file ( extension htm )"));
        QVERIFY(control<QCheckBox>(*w, "FullSource")->isChecked());
        QCOMPARE(w->PageIndex(), 0);

        struct Expected
        {
            const char* ID;
            bool Compatible;
            const char* Other;
        };
        // One row per compiler column pair: d10 is 1 with no other version; d20a names file 1074
        // and gives its path; d30a names 1062 and gives its address; c10a names a FileID the site
        // lacks, which comes back as the number followed by question marks; d40 is 1; c30 is not
        // set, so it is neither compatible nor filled.
        const Expected expected[] = {
            {"d10", true, ""},
            {"d20", false, "dbutil/aliasman.zip"},
            {"d30", false, "http://www.example.com/debuggin.zip"},
            {"c10", false, "9999????????????????????????"},
            {"d40", true, ""},
            {"c30", false, ""},
        };
        for (const Expected& e : expected) {
            TVTNCompilerBase& c = w->Info->Compilers->FindByID(e.ID);
            QCOMPARE(c.IsCompatible(), e.Compatible);
            QCOMPARE(c.GetOtherVersion(), std::string(e.Other));
        }
        // An other version fills the row's edit box, which locks its check box.
        QVERIFY(!w->Info->CompilersEx().ItemsEx(3).CheckBox->isEnabled());
    }

    // The button shows what the site would take and posts only on Yes; Return answers No. A
    // description the site refuses gets the reasons and no question.
    void postToSite_data()
    {
        // An empty answer marks the row whose description the site refuses; then no question is
        // shown, and the report dialog has no Yes button.
        QTest::addColumn<QString>("answer"); // "yes", "no", "return" or "" (refused: no question)
        QTest::addColumn<bool>("newUpload"); // ReplaceFile cleared: a second row of one name
        // The maintainer ticks the box that links him, the uploader, as an author.
        QTest::addColumn<bool>("linkUploader");
        QTest::newRow("yes updates the replaced row") << "yes" << false << false;
        QTest::newRow("yes linking the uploader") << "yes" << false << true;
        QTest::newRow("no writes nothing") << "no" << false << false;
        QTest::newRow("return answers no") << "return" << false << false;
        QTest::newRow("a name the site has is refused") << "" << true << false;
    }
    // The upload is imported, its version changed to 2.6, and Post To Site pressed. The scripted
    // report dialog records what it showed and answers as the row says; on Yes a second report,
    // after the post, is captured as well.
    void postToSite()
    {
        QFETCH(QString, answer);
        QFETCH(bool, newUpload);
        QFETCH(bool, linkUploader);
        start(QString::fromLatin1(UploadSql));
        prompts->DialogHandlers.push_back(pickFile(selectFile(2001)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        control<QLineEdit>(*w, "FileVersion")->setText(QStringLiteral("2.6"));
        // The test's uploader is in a category that the sample site lacks.
        w->Info->Authors->Items(0).Section = "Freelance";
        // Without ReplaceFile the post would be a new row named mycomp.zip, and the site already
        // has one, which is the refusal this row expects.
        if (newUpload)
            control<QLineEdit>(*w, "ReplaceFile")->setText(QString());
        // Counted before the post: whatever the answer, no row may be added, because Yes updates
        // row 2001 in place.
        const QVariant filesBefore = queryValue(QStringLiteral("SELECT COUNT(*) FROM FILES"));

        QString firstReport;
        QString linkedReport;
        bool asked = false;
        bool offered = false;
        prompts->DialogHandlers.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TSitePostReportDlg&>(d);
            firstReport = dlg.ReportMemo->toPlainText();
            // YesBtn is null when the site refused the description, so a report without a question
            // is told apart from a question.
            asked = dlg.YesBtn != nullptr;
            if (!asked)
                return int(QDialog::Rejected);
            // The site's authors of the upload do not include the uploader: the box is off.
            offered = dlg.LinkUploaderCB && !dlg.LinkUploaderCB->isChecked();
            if (linkUploader) {
                dlg.LinkUploaderCB->setChecked(true);
                // Read again after ticking, because the report has to change with the box and name
                // the uploader's link.
                linkedReport = dlg.ReportMemo->toPlainText();
            }
            if (answer == QLatin1String("yes"))
                dlg.YesBtn->click();
            else if (answer == QLatin1String("no"))
                dlg.NoBtn->click();
            else {
                // For the return row the dialog is shown so that a widget has focus, and Return
                // goes to that widget, falling back to the dialog itself; the expected result is
                // the same as No.
                dlg.show();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d,
                                Qt::Key_Return);
                dlg.hide();
            }
            return dlg.result();
        });
        QString doneReport;
        bool doneAsked = false;
        // Only a Yes posts, and only then does a second report dialog follow; it must be a plain
        // report, so doneAsked has to stay false.
        if (answer == QLatin1String("yes"))
            prompts->DialogHandlers.push_back([&](QDialog& d) {
                auto& dlg = dynamic_cast<TSitePostReportDlg&>(d);
                doneAsked = dlg.YesBtn != nullptr;
                doneReport = dlg.ReportMemo->toPlainText();
                return int(QDialog::Rejected);
            });
        // The post button lives on page 6, and the pages are built when first shown.
        w->ShowPage(6);
        QVERIFY(!control<QPushButton>(*w, "PostToSiteBtn")->isHidden());
        control<QPushButton>(*w, "PostToSiteBtn")->click();
        QCOMPARE(prompts->Errors, QStringList());
        // Every scripted handler was used, so exactly the dialogs the test expected were opened.
        QVERIFY(prompts->DialogHandlers.empty());
        QVERIFY2(asked == !answer.isEmpty(), qPrintable(firstReport));
        QVERIFY(offered == asked);
        QVERIFY(!doneAsked);
        // The report follows the box: the uploader's link appears when it is ticked.
        QVERIFY2(!firstReport.contains(QLatin1String(Me)), qPrintable(firstReport));
        if (linkUploader)
            QVERIFY2(linkedReport.contains(QLatin1String(Me)), qPrintable(linkedReport));
        // A description the site took counts as saved; one it did not take stays changed.
        QCOMPARE(w->DescriptionChanged(), answer != QLatin1String("yes"));
        QVERIFY2(firstReport.contains(QLatin1String("mycomp.zip")), qPrintable(firstReport));

        const QString version =
            queryValue(QStringLiteral("SELECT FileVersion FROM FILES WHERE FileID = 2001"))
                .toString();
        // The number of FILES rows is the same in every row, Yes included, which shows that Yes
        // updates row 2001 and inserts nothing.
        QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM FILES")), filesBefore);
        if (answer == QLatin1String("yes")) {
            QCOMPARE(version, QStringLiteral("2.6"));
            QVERIFY2(doneReport.contains(QLatin1String("2001")), qPrintable(doneReport));
            QVERIFY(w->MessageLine->Status().startsWith(QLatin1String("Posted \"mycomp.zip\"")));
        } else {
            QCOMPARE(version, QStringLiteral("2.5"));
        }
        if (answer.isEmpty()) {
            QVERIFY(w->MessageLine->Status().startsWith(QLatin1String("Not posted")));
            QVERIFY2(firstReport.contains(QLatin1String("FileName")), qPrintable(firstReport));
        }
        // The authors are linked as they were, the uploader only when he asked.
        QCOMPARE(
            queryValue(QStringLiteral("SELECT COUNT(*) FROM FILESAUT WHERE FileID = 2001")).toInt(),
            linkUploader ? 3 : 2);
    }

    // What is typed over an imported upload is asked about before the window closes.
    void importedUploadChangedAsksBeforeClosing()
    {
        // A key typed over an imported upload makes the description changed, so closing asks
        // whether to save, and Cancel keeps the window open with the typing.
        start(QString::fromLatin1(UploadSql));
        prompts->DialogHandlers.push_back(pickFile(selectFile(2001)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        control<QLineEdit>(*w, "FileVersion")->setFocus();
        control<QLineEdit>(*w, "FileVersion")->selectAll();
        // The field's text is selected first, so the typed 1 replaces 2.5 and the field then reads
        // 1.
        QTest::keyClicks(control<QLineEdit>(*w, "FileVersion"), QStringLiteral("1"));
        prompts->SaveAnswers.push_back(TSaveAnswer::Cancel);
        QVERIFY(!w->close());
        // The queued answer was consumed, which proves the save question was actually asked.
        QVERIFY(prompts->SaveAnswers.empty());
        QCOMPARE(control<QLineEdit>(*w, "FileVersion")->text(), QStringLiteral("1"));
    }

    // FileGrpID 2 is Tools and FileCatID 9 is Installers; Free 0 reads as Shareware, and a NULL
    // PlatformID leaves the platform empty.
    void importWithoutAuthorsOrPlatform()
    {
        // No link rows, no platform, a lower-case first letter of ExtDescFile.
        start(QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, "
                             "PlatformID, Free, ExtDescFile) VALUES (3003, 'plain.zip', 'tools', "
                             "2, 9, NULL, 0, 'htm');"));
        prompts->DialogHandlers.push_back(pickFile(selectFile(3003)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(authorNames(*w), std::vector<std::string>{Me});
        QCOMPARE(control<TWyrComboBox>(*w, "GroupCB")->Text(), std::string("Tools"));
        QCOMPARE(control<QLineEdit>(*w, "ReplaceFile")->text(), QStringLiteral("tools/plain.zip"));
        QCOMPARE(control<TWyrComboBox>(*w, "CategoryCB")->Text(), std::string("Installers"));
        QCOMPARE(control<TWyrComboBox>(*w, "FileStatusCB")->Text(), std::string("Shareware"));
        QCOMPARE(w->Info->Platform, std::string());
        // Tools has a platform row, so the combo is shown even though the upload names no
        // platform; groupChangeFromTables checks the same for a group change.
        QVERIFY(!control<TWyrComboBox>(*w, "PlatformCB")->isHidden());
        QCOMPARE(control<TWyrComboBox>(*w, "PlatformCB")->Text(), std::string());
        // A group other than Component/Code keeps every compiler as clearing left it.
        QCOMPARE(w->Info->Compilers->FirstCompatibleID(), std::string());
        // The upload's ExtDescFile is 'htm' in lower case, and the import leaves DescrFile empty
        // for it.
        QCOMPARE(control<TWyrComboBox>(*w, "DescrFile")->Text(), std::string());
    }

    // Each row sets up extra SQL, the query the Select File dialog runs, and the text that the
    // single error must end with. The message texts are compared exactly as the program writes
    // them.
    void importErrors_data()
    {
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("error");

        // %1 is FileGrpID, %2 FileCatID, %3 PlatformID and %4 the d10 other version. For example,
        // arg(77), arg(1), arg(1), arg("") gives group 77 with valid category and platform and no
        // other version.
        const QString file =
            QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, "
                           "PlatformID, d10, d10a) VALUES (3001, 'bad.zip', 'x', %1, %2, %3, 0, "
                           "'%4');"
                           "INSERT INTO FILESAUT (FileID, AuthorID) VALUES (3001, 100);");
        QTest::newRow("query without FileID")
            << QString() << QStringLiteral("SELECT FileName, VTNDir FROM \"Files.db\"")
            << "FileID filed of Files.DB not in query.";
        QTest::newRow("FileID not in FILES.DB")
            << QString() << QStringLiteral("SELECT 4242 AS FileID, 'a' AS FileName, '' AS VTNDir")
            << "Couldn't locate FileID filed: 4242 + in Files.DB table.";
        // A query with no row leaves the FileID empty, so the message shows two blanks where the
        // number would be.
        QTest::newRow("empty result")
            << QString() << selectFile(-5) << "Couldn't locate FileID filed:  + in Files.DB table.";
        QTest::newRow("FileID not a number")
            << QString() << QStringLiteral("SELECT 'abc' AS FileID, 'a' AS FileName, '' AS VTNDir")
            << "'abc' is not a valid integer value for field 'FileID' of QueryFile.";
        QTest::newRow("group missing") << file.arg(77).arg(1).arg(1).arg(QString())
                                       << selectFile(3001) << "Couldn't locate group ID: 77.";
        QTest::newRow("category missing") << file.arg(1).arg(88).arg(1).arg(QString())
                                          << selectFile(3001) << "Couldn't locate category ID: 88.";
        QTest::newRow("platform missing") << file.arg(1).arg(1).arg(99).arg(QString())
                                          << selectFile(3001) << "Couldn't locate platform ID: 99.";
        QTest::newRow("other version not a number")
            << file.arg(1).arg(1).arg(1).arg(QStringLiteral("abc")) << selectFile(3001)
            << "'abc' is not a valid integer value for field 'FileID' of FILES.DB.";
    }

    // An import that fails at any stage must show one error and change nothing: the file name
    // typed before stays, and the authors page stands on the uploader.
    void importErrors()
    {
        QFETCH(QString, extraSql);
        QFETCH(QString, query);
        QFETCH(QString, error);
        start(extraSql);
        control<QLineEdit>(*w, "FName")->setText(QStringLiteral("before.zip"));
        prompts->DialogHandlers.push_back(pickFile(query));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors.size(), 1);
        // endsWith is used because the shown error may carry text before the message this row
        // names.
        QVERIFY2(prompts->Errors.front().endsWith(error), qPrintable(prompts->Errors.front()));
        // The pages keep what they showed; the navigator stands on the uploader.
        QCOMPARE(control<QLineEdit>(*w, "FName")->text(), QStringLiteral("before.zip"));
        checkNavigatorOnAuthors();
    }

    void importMissingAuthor_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QStringList>("authors");
        QTest::newRow("Yes goes on without it") << true << QStringList({Me, "Anna Novak"});
        QTest::newRow("No stops silently") << false << QStringList({Me});
    }

    // AuthorID 5 is not on the site, so the import asks whether to go on. Yes continues without it
    // and keeps author 100 (Anna Novak); No stops without an error, so FName is never filled.
    void importMissingAuthor()
    {
        QFETCH(bool, goOn);
        QFETCH(QStringList, authors);
        start(QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID) "
                             "VALUES (3002, 'lost.zip', 'tools', 2, 8);"
                             "INSERT INTO FILESAUT (FileID, AuthorID) VALUES (3002, 5);"
                             "INSERT INTO FILESAUT (FileID, AuthorID) VALUES (3002, 100);"));
        // The answer to the Continue question, given before the click so the prompt finds it
        // waiting.
        prompts->ConfirmAnswers.push_back(goOn);
        prompts->DialogHandlers.push_back(pickFile(selectFile(3002)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(prompts->Questions, QStringList({"Cannot locate Author ID : 5\r\nContinue ?"}));
        QStringList names;
        for (const std::string& n : authorNames(*w))
            names << ToQ(n);
        QCOMPARE(names, authors);
        QCOMPARE(control<QLineEdit>(*w, "FName")->text(),
                 goOn ? QStringLiteral("lost.zip") : QString());
        checkNavigatorOnAuthors();
    }

    // A rejected Select File dialog leaves the file name and authors as they were.
    void importCancelledChangesNothing()
    {
        start();
        control<QLineEdit>(*w, "FName")->setText(QStringLiteral("kept.zip"));
        prompts->DialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(control<QLineEdit>(*w, "FName")->text(), QStringLiteral("kept.zip"));
        QCOMPARE(authorNames(*w), std::vector<std::string>{Me});
    }

    // Each row runs one query in the Select File dialog, then calls the OK handler directly.
    // okEnabled is the button's state after Run SQL, error the last error the handler shows, and
    // accepted whether the dialog ends accepted.
    void queryDialogOkRules_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("all columns") << selectFile(1001) << true << QString() << true;
        // Lower-case column names are accepted, so the check for the required columns ignores
        // letter case.
        QTest::newRow("columns in lower case")
            << QStringLiteral("select fileid, filename, vtndir from files") << true << QString()
            << true;
        // A query without rows still enables OK and is accepted; the empty result only fails
        // later, at import, as importErrors' empty-result row shows.
        QTest::newRow("empty result") << selectFile(-1) << true << QString() << true;
        // Without VTNDir the button stays off, yet the handler called directly still accepts;
        // FileName, on the other hand, is required by the handler itself.
        QTest::newRow("without VTNDir")
            << QStringLiteral("SELECT FileID, FileName FROM \"Files.db\"") << false << QString()
            << true;
        QTest::newRow("without FileName")
            << QStringLiteral("SELECT FileID, VTNDir FROM \"Files.db\"") << false
            << "FileName filed of Files.DB not in query." << false;
        QTest::newRow("rejected by the engine")
            << QStringLiteral("SELEC * FROM files") << false << "DataSet not opened." << false;
        QTest::newRow("a write is refused")
            << QStringLiteral("DELETE FROM FILES") << false << "DataSet not opened." << false;
    }

    // CloseOKBtnClick runs whether the button is enabled or not, so its own checks are tested
    // apart from the button state.
    void queryDialogOkRules()
    {
        QFETCH(QString, sql);
        QFETCH(bool, okEnabled);
        QFETCH(QString, error);
        QFETCH(bool, accepted);
        start();
        TSelectVTNFileDlg dlg(*DM, w.get());
        QVERIFY(!dlg.CloseOKBtn->isEnabled());
        QCOMPARE(dlg.SQLEdit->toPlainText(), QString());
        dlg.SQLEdit->setPlainText(sql);
        dlg.RunSQLBtn->click();
        QCOMPARE(dlg.CloseOKBtn->isEnabled(), okEnabled);
        // Run SQL may already have shown an engine error for the bad SQL; counting them first lets
        // the comparison judge only what the OK handler adds.
        const int engineErrors = static_cast<int>(prompts->Errors.size());
        Guarded(&dlg, [&]() { dlg.CloseOKBtnClick(); });
        if (error.isEmpty())
            QCOMPARE(prompts->Errors.size(), engineErrors);
        else
            QCOMPARE(prompts->Errors.back(), error);
        QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
        // The sample's FILES table holds 80 rows, so an unchanged count shows that the DELETE row
        // was not run as a write.
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM FILES")).toInt(), 80);
    }

    // A query that gives more rows than the bound shows the first ones and says so.
    void queryDialogSaysWhenRowsAreCut()
    {
        // RowLimit 10 cuts the 80-row result at ten rows; the dialog must say so once and still
        // allow OK on the rows it shows.
        start();
        DM->QueryFile.Limits.RowLimit = 10;
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.SQLEdit->setPlainText(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES"));
        dlg.RunSQLBtn->click();
        QCOMPARE(DM->QueryFile.RowCount(), 10);
        QCOMPARE(dlg.DBGrid1->model()->rowCount(), 10);
        QCOMPARE(prompts->Messages,
                 QStringList(QStringLiteral("The query gives more than 10 rows: only the first 10 "
                                            "are shown")));
        QVERIFY(dlg.CloseOKBtn->isEnabled());
    }

    // A query that takes more memory than the bound shows the rows that fit and says so.
    void queryDialogSaysWhenBytesAreCut()
    {
        start();
        // 8 KB is 8 * 1024 = 8192 bytes. The Description column makes rows large enough that fewer
        // than 80 fit, and the message names the actual number of rows kept.
        DM->QueryFile.Limits.ByteLimit = 8 * 1024;
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.SQLEdit->setPlainText(
            QStringLiteral("SELECT FileID, FileName, VTNDir, Description FROM FILES"));
        dlg.RunSQLBtn->click();
        const int rows = DM->QueryFile.RowCount();
        QVERIFY(rows > 0 && rows < 80);
        QCOMPARE(dlg.DBGrid1->model()->rowCount(), rows);
        QCOMPARE(prompts->Messages,
                 QStringList(QStringLiteral("The query's rows take more than 8 KB: only the "
                                            "first %1 rows are shown")
                                 .arg(rows)));
        QVERIFY(dlg.CloseOKBtn->isEnabled());
        // Closed without a chosen file, the dialog gives the result's memory back.
        dlg.reject();
        QVERIFY(!DM->QueryFile.Active());
        QCOMPARE(DM->QueryFile.RowCount(), 0);
    }

    // A query that runs long leaves the dialog responsive and showing that it runs; Cancel, Esc
    // and closing the dialog stop it at once, without an error, and the next query runs.
    void queryDialogStopsARunningQuery_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("closing the dialog") << "close";
    }
    void queryDialogStopsARunningQuery()
    {
        QFETCH(QString, how);
        start();
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The recursive CTE has no stop condition, so count(*) never finishes by itself; only a
        // cancel ends it.
        dlg.SQLEdit->setPlainText(
            QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                           "SELECT count(*) AS FileName, '' AS VTNDir FROM r"));
        bool seenRunning = false;
        QTimer watch;
        // The timer fires every 20 ms while the Run SQL click is still running. It can only fire
        // if the dialog keeps processing events during the query; otherwise seenRunning stays
        // false and the test fails.
        connect(&watch, &QTimer::timeout, this, [&]() {
            // Acts once: the first tick that sees the query running checks the running look and
            // sends the chosen stop.
            if (!dlg.QueryRunning() || seenRunning)
                return;
            // While a query runs, Cancel replaces Run, the state label starts with Running, and
            // Load and OK are off, so nothing else can start during the run.
            seenRunning = dlg.CancelSQLBtn->isVisible() && !dlg.RunSQLBtn->isVisible() &&
                          dlg.QueryStateLabel->text().startsWith(QStringLiteral("Running")) &&
                          !dlg.LoadSQLBtn->isEnabled() && !dlg.CloseOKBtn->isEnabled();
            if (how == QLatin1String("cancel"))
                dlg.CancelSQLBtn->click();
            else if (how == QLatin1String("esc"))
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.close();
        });
        watch.start(20);
        QElapsedTimer clock;
        clock.start();
        dlg.RunSQLBtn->click();
        watch.stop();
        QVERIFY(seenRunning);
        // A stop that only took effect once the query ended would never return; ten seconds bounds
        // how long the stop may take.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(prompts->Errors, QStringList());
        QVERIFY(!DM->QueryFile.Active());
        QVERIFY(!dlg.CloseOKBtn->isEnabled());
        // After a close the dialog is hidden, so Run SQL is not visible either; after Cancel or
        // Esc the dialog stays shown with Run SQL back.
        QVERIFY(dlg.RunSQLBtn->isVisible() == (how != QLatin1String("close")));
        QVERIFY(!dlg.CancelSQLBtn->isVisible());
        QCOMPARE(dlg.isVisible(), how != QLatin1String("close"));
        // Shown again and given an ordinary query, which has to run and give its one row, so the
        // stopped query left no state behind.
        dlg.show();
        dlg.SQLEdit->setPlainText(selectFile(1001));
        dlg.RunSQLBtn->click();
        QCOMPARE(DM->QueryFile.RowCount(), 1);
        QVERIFY(dlg.CloseOKBtn->isEnabled());
    }

    // Three rows, FileID 1001 to 1003. The navigator and the grid must move the same dataset: Last
    // gives 1003, Prior gives 1002 on grid row 1, and a click on grid row 0 brings the dataset
    // back to 1001.
    void queryDialogNavigatesItsRows()
    {
        start();
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.SQLEdit->setPlainText(
            QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE FileID <= 1003 "
                           "ORDER BY FileID"));
        dlg.RunSQLBtn->click();
        QCOMPARE(DM->QueryFile.AsInteger("FileID"), 1001);
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbLast);
        QCOMPARE(DM->QueryFile.AsInteger("FileID"), 1003);
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbPrior);
        QCOMPARE(DM->QueryFile.AsInteger("FileID"), 1002);
        QCOMPARE(dlg.DBGrid1->CurrentRow(), 1);
        dlg.DBGrid1->setCurrentIndex(dlg.DBGrid1->model()->index(0, 1));
        QCOMPARE(DM->QueryFile.AsInteger("FileID"), 1001);
        // On the first row First is disabled and Next enabled, so the buttons follow the position.
        QVERIFY(!dlg.DBNavigator1->Buttons(TNavigateBtn::nbFirst)->isEnabled());
        QVERIFY(dlg.DBNavigator1->Buttons(TNavigateBtn::nbNext)->isEnabled());
    }

    // Run SQL without a query says what is missing instead of showing the engine's empty error.
    void emptyQuerySaysSo_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("nothing") << QString();
        QTest::newRow("blank lines") << QStringLiteral("\n   \n");
    }
    // An empty or blank-only query gives the dialog's own explanation instead of an engine error,
    // and OK stays off.
    void emptyQuerySaysSo()
    {
        QFETCH(QString, sql);
        start();
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.SQLEdit->setPlainText(sql);
        dlg.RunSQLBtn->click();
        QCOMPARE(prompts->Errors,
                 QStringList({"There is no query to run: type one under \"Enter SQL\", such as "
                              "SELECT * FROM \"Files.db\"."}));
        QVERIFY(!dlg.CloseOKBtn->isEnabled());
    }

    // The examples of the select-file dialog's help page run on the sample site as written, and
    // each gives rows that OK accepts.
    void helpExamplesRun()
    {
        // Registers the help resources, which live in a separate resource file, so that the :/help
        // path can be opened here.
        Q_INIT_RESOURCE(help);
        QFile page(QStringLiteral(":/help/selectfile.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // The lazy .*? with DotMatchesEverythingOption takes each pre block on its own, across
        // line breaks, instead of one match from the first opening tag to the last closing tag.
        static const QRegularExpression example(
            QStringLiteral("<pre class=\"example\">(.*?)</pre>"),
            QRegularExpression::DotMatchesEverythingOption);
        start();
        TSelectVTNFileDlg dlg(*DM, w.get());
        int examples = 0;
        for (auto it = example.globalMatch(html); it.hasNext(); ++examples) {
            QString sql = it.next().captured(1);
            // &amp; is decoded last; otherwise &amp;lt; would first become &lt; and then <,
            // instead of staying the literal text &lt;.
            sql.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            dlg.SQLEdit->setPlainText(sql);
            dlg.RunSQLBtn->click();
            QVERIFY2(prompts->Errors.isEmpty(), qPrintable(sql + prompts->Errors.join(QString())));
            QVERIFY2(dlg.CloseOKBtn->isEnabled(), qPrintable(sql));
            QVERIFY2(DM->QueryFile.RowCount() > 0, qPrintable(sql));
            QVERIFY(DM->QueryFile.HasField("FileID"));
        }
        // At least one example must have been found, or a page without examples would pass the
        // loop unnoticed.
        QVERIFY(examples > 0);
    }

    void queryFileLoadAndSave()
    {
        start();
        // The file starts with a UTF-8 byte order mark and mixes a lone CR, a lone LF and CR LF.
        // The load drops the mark, turns each line end into \n and drops the last one.
        writeBeside("query.sql",
                    QByteArray("\xEF\xBB\xBFSELECT *\rFROM \"Files.db\"\nWHERE FileID = 1001\r\n"));
        TSelectVTNFileDlg dlg(*DM, w.get());
        prompts->FileAnswers.push_back(beside("query.sql"));
        dlg.LoadSQLBtn->click();
        QCOMPARE(dlg.SQLEdit->toPlainText(),
                 QStringLiteral("SELECT *\nFROM \"Files.db\"\nWHERE FileID = 1001"));
        QCOMPARE(prompts->OpenRequests.size(), 1);
        QCOMPARE(prompts->OpenRequests[0].Filter, QStringLiteral("Query File (*.sql)|*.sql"));
        QCOMPARE(prompts->OpenRequests[0].DefaultExt, QStringLiteral("sql"));
        QCOMPARE(prompts->OpenRequests[0].FileName, QStringLiteral("*.sql"));
        prompts->FileAnswers.push_back(beside("query.sql"));
        dlg.SaveSQLBtn->click();
        // The save writes CR LF line ends, a final CR LF and no byte order mark, because this text
        // fits the code page.
        QCOMPARE(readBeside("query.sql"),
                 QByteArray("SELECT *\r\nFROM \"Files.db\"\r\nWHERE FileID = 1001\r\n"));
        QCOMPARE(prompts->SaveRequests[0].Filter, QStringLiteral("Query File (*.sql)|*.sql"));
    }

    // A query naming letters the code page lacks is saved as marked UTF-8 and comes back whole;
    // a marked file that is no UTF-8 is read byte for byte.
    void queryFileOutsideTheCodePage()
    {
        // ř is outside the code page, so the save has to write the marked UTF-8 form, and loading
        // that file gives back the same text.
        start();
        const QString sql =
            QStringLiteral("SELECT * FROM AUTHORS\nWHERE AuthorName = 'Hanne Dvořák'");
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.SQLEdit->setPlainText(sql);
        prompts->FileAnswers.push_back(beside("query.sql"));
        Guarded(&dlg, [&]() { dlg.SaveSQLBtnClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(readBeside("query.sql"),
                 QByteArray("\xEF\xBB\xBF") + sql.toUtf8().replace("\n", "\r\n") + "\r\n");
        dlg.SQLEdit->clear();
        prompts->FileAnswers.push_back(beside("query.sql"));
        Guarded(&dlg, [&]() { dlg.LoadSQLBtnClick(); });
        QCOMPARE(dlg.SQLEdit->toPlainText(), sql);

        // A marked file whose byte E9 is no valid UTF-8 is read byte by byte in the code page, and
        // saved again unmarked, since its text fits.
        writeBeside("query.sql", QByteArray("\xEF\xBB\xBFSELECT 'caf\xE9'\r\n"));
        prompts->FileAnswers.push_back(beside("query.sql"));
        Guarded(&dlg, [&]() { dlg.LoadSQLBtnClick(); });
        QCOMPARE(dlg.SQLEdit->toPlainText(), QStringLiteral("SELECT 'café'"));
        prompts->FileAnswers.push_back(beside("query.sql"));
        Guarded(&dlg, [&]() { dlg.SaveSQLBtnClick(); });
        QCOMPARE(readBeside("query.sql"), QByteArray("SELECT 'caf\xE9'\r\n"));
    }

    // A site author and file text outside the code page: named once, field by field, before the
    // pages show it; a second import of the same upload says nothing new.
    // The keyboard in the select-file dialog: the cursor starts in the query, Tab leaves it and
    // Ctrl+Tab types a tab, Ctrl+Return runs it, F1 opens the dialog's own help; loading a query
    // file that does not exist offers to create it and keeps the query typed.
    void queryDialogKeys()
    {
        // The dialog is shown and activated so that focus and key handling work as for a user.
        start();
        TSelectVTNFileDlg dlg(*DM, w.get());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(QApplication::focusWidget(), dlg.SQLEdit);
        QTest::keyClicks(dlg.SQLEdit, QStringLiteral("SELECT FileID,"));
        // Ctrl+Tab inserts a tab into the query; a plain Tab, pressed later, moves focus out of
        // the edit.
        QTest::keyClick(dlg.SQLEdit, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(dlg.SQLEdit, QStringLiteral("FileName, VTNDir FROM FILES"));
        QCOMPARE(dlg.SQLEdit->toPlainText(),
                 QStringLiteral("SELECT FileID,\tFileName, VTNDir FROM FILES"));
        // Ctrl+Return runs the query without the button, which turns OK on.
        QTest::keyClick(dlg.SQLEdit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(prompts->Errors, QStringList());
        QVERIFY(dlg.CloseOKBtn->isEnabled());
        QTest::keyClick(dlg.SQLEdit, Qt::Key_F1);
        QCOMPARE(LastHelpContext(), SelectFileHelpContext);
        // Closes the help window again, because cleanup fails the test if any top-level widget is
        // still visible.
        CloseHelp();
        dlg.activateWindow();
        dlg.SQLEdit->setFocus();
        QTest::keyClick(dlg.SQLEdit, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != dlg.SQLEdit);
        // Alt+E is the dialog's shortcut back to the query edit.
        QTest::keyClick(&dlg, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.SQLEdit);

        // A name with a blank that does not exist yet. Loading it asks whether to create it; Yes
        // creates the file, and the typed query is kept instead of being replaced by the empty
        // file.
        const QString missing = beside("new query.sql");
        QFile::remove(missing);
        prompts->FileAnswers.push_back(missing);
        prompts->ConfirmAnswers.push_back(true);
        Guarded(&dlg, [&]() { dlg.LoadSQLBtnClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(prompts->Questions.last(),
                 QStringLiteral("The file %1 does not exist. Create it?").arg(missing));
        QVERIFY(QFile::exists(missing));
        QCOMPARE(dlg.SQLEdit->toPlainText(),
                 QStringLiteral("SELECT FileID,\tFileName, VTNDir FROM FILES"));
        QFile::remove(missing);
        dlg.close();
    }

    void importReportsWhatTheCodePageCannotHold()
    {
        // AuthorName holds ř and the Description holds Cyrillic text, neither of which the code
        // page can hold. The import shows one message naming each field, its table and column, and
        // the first letter it cannot hold.
        start(QString::fromUtf8(
            "INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property) "
            "VALUES (900, 'Hanne Dvořák', NULL, NULL, NULL, 1, NULL);"
            "INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, FileCatID, Free, WithSource, "
            "Description, FileVersion, d10) VALUES (2002, 'tools.zip', 'd10free', 1, 1, 1, 0, "
            "'Компонент', '2.0', 1);"
            "INSERT INTO FILESAUT (FileID, AuthorID) VALUES (2002, 900);"));
        prompts->Messages.clear();
        prompts->DialogHandlers.push_back(pickFile(selectFile(2002)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QVERIFY2(prompts->Errors.isEmpty(), qPrintable(prompts->Errors.join(QLatin1Char('\n'))));
        QCOMPARE(prompts->Messages.size(), 1);
        const QString report = prompts->Messages.first();
        QVERIFY2(report.contains(
                     QStringLiteral("Author name (AUTHORS.DB AuthorName): Hanne Dvořák (ř)")),
                 qPrintable(report));
        QVERIFY2(report.contains(
                     QStringLiteral("File description (FILES.DB Description): Компонент (К")),
                 qPrintable(report));
        // The stored name replaces ř with ? and keeps á as its code-page byte E1.
        QCOMPARE(authorNames(*w), (std::vector<std::string>{Me, "Hanne Dvo?\xE1k"}));
        prompts->DialogHandlers.push_back(pickFile(selectFile(2002)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        // Importing the same upload again adds no second message.
        QCOMPARE(prompts->Messages.size(), 1);
    }

    // Query files named with letters outside the code page and blanks keep their names.
    void queryFilesNamedWithLetters()
    {
        start();
        // beside("") gives the program folder's path, so the names are built in the same folder as
        // the other files.
        const QString saved = beside("") + QStringLiteral("запрос.sql");
        const QString loaded = beside("") + QStringLiteral("мой отчёт.sql");
        {
            QFile f(loaded);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("SELECT FileID FROM FILES\r\n");
        }
        TSelectVTNFileDlg dlg(*DM, w.get());
        prompts->FileAnswers.push_back(loaded);
        Guarded(&dlg, [&]() { dlg.LoadSQLBtnClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(dlg.SQLEdit->toPlainText(), QStringLiteral("SELECT FileID FROM FILES"));
        prompts->FileAnswers.push_back(saved);
        Guarded(&dlg, [&]() { dlg.SaveSQLBtnClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("SELECT FileID FROM FILES\r\n"));
        f.close();
        QFile::remove(saved);
        QFile::remove(loaded);
    }

    // The Select File dialog is kept between uses: the second use finds the same query and its
    // selected row, and the window has only one such child dialog.
    void selectFileDialogIsKept()
    {
        start();
        prompts->DialogHandlers.push_back(pickFile(selectFile(1074)));
        Guarded(w.get(),
                [&]() { w->ReplaceFileBtnClick(control<QToolButton>(*w, "ReplaceFileBtn")); });
        // The second use finds the query text and its row as they were.
        prompts->DialogHandlers.push_back([](QDialog& d) {
            auto& dlg = dynamic_cast<TSelectVTNFileDlg&>(d);
            return dlg.SQLEdit->toPlainText() == selectFile(1074) && dlg.CloseOKBtn->isEnabled()
                       ? int(QDialog::Accepted)
                       : int(QDialog::Rejected);
        });
        // Cleared, so the second fill can only come from the kept dialog's row.
        control<QLineEdit>(*w, "ReplaceFile")->clear();
        Guarded(w.get(),
                [&]() { w->ReplaceFileBtnClick(control<QToolButton>(*w, "ReplaceFileBtn")); });
        QCOMPARE(control<QLineEdit>(*w, "ReplaceFile")->text(),
                 QStringLiteral("dbutil/aliasman.zip"));
        QCOMPARE(w->findChildren<TSelectVTNFileDlg*>().size(), 1);
    }

    // Each row names the page where the button lives, the pick button, the edit box it fills and
    // the file it picks. A file in a directory gives its path, a file held by address gives the
    // address alone.
    void replaceFileFillsByTag_data()
    {
        QTest::addColumn<int>("page"); // where the button is
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("fileID");
        QTest::addColumn<QString>("text");
        QTest::newRow("ReplaceFile, file in a directory")
            << 2 << "ReplaceFileBtn"
            << "ReplaceFile" << 1074 << "dbutil/aliasman.zip";
        QTest::newRow("ReplaceFile, an address alone")
            << 2 << "ReplaceFileBtn"
            << "ReplaceFile" << 1062 << "http://www.example.com/debuggin.zip";
        QTest::newRow("compiler row") << 3 << "CompilerPick_d30"
                                      << "CompilerEdit_d30" << 1074 << "dbutil/aliasman.zip";
        QTest::newRow("last compiler row, an address")
            << 3 << "CompilerPick_k10"
            << "CompilerEdit_k10" << 1078 << "http://www.example.com/sqlmonit.zip";
    }

    // The button's tag pairs it with its edit box. Only that box may change: every other tagged
    // line edit must still be empty after the pick.
    void replaceFileFillsByTag()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(int, fileID);
        QFETCH(QString, text);
        start();
        // The user presses the button on its page; the pages are made when first shown.
        w->ShowPage(page);
        auto* b = w->findChild<QToolButton*>(button);
        auto* e = w->findChild<QLineEdit*>(target);
        QVERIFY(b && e);
        prompts->DialogHandlers.push_back(pickFile(selectFile(fileID)));
        b->click();
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(e->text(), text);
        // Only the paired edit box changed.
        for (QLineEdit* other : w->findChildren<QLineEdit*>())
            if (other != e && other->property("tag").isValid())
                QCOMPARE(other->text(), QString());
    }

    // Each row types a search text into the site-author dialog and presses its exit button. state
    // puts Boris Berg into the description or the co-author list beforehand; the counts say how
    // many entries each list must gain.
    void pickSiteAuthor_data()
    {
        QTest::addColumn<QString>("locate");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("authorsAdded");
        QTest::addColumn<int>("coAuthorsAdded");
        QTest::newRow("new author") << "Bor"
                                    << "new" << QString() << 1 << 1;
        QTest::newRow("empty text is the first author") << ""
                                                        << "new" << QString() << 1 << 1;
        QTest::newRow("already in the upload")
            << "Boris"
            << "upload"
            << "Author Boris Berg already on your authors list." << 0 << 0;
        // A lower-case, partial text finds Boris Berg, so the search ignores letter case and
        // matches from the start of the name.
        QTest::newRow("already a co-author") << "boris b"
                                             << "coauthor" << QString() << 1 << 0;
    }

    void pickSiteAuthor()
    {
        QFETCH(QString, locate);
        QFETCH(QString, state);
        QFETCH(QString, error);
        QFETCH(int, authorsAdded);
        QFETCH(int, coAuthorsAdded);
        start();
        if (state == QLatin1String("upload")) {
            w->Info->Authors->Items(w->Info->Authors->Add()).Name = "Boris Berg";
            // The navigator is bound again after the direct Add, so that its list includes the
            // entry added outside it.
            control<TListNavigator>(*w, "ListNavigator1")->BindList(w->Info->Authors->ItemList);
        } else if (state == QLatin1String("coauthor")) {
            w->CoAuthors->Items(w->CoAuthors->Add()).Name = "Boris Berg";
        }
        const int authors = w->Info->Authors->Count();
        const int coAuthors = w->CoAuthors->Count();
        const int current = control<TListNavigator>(*w, "ListNavigator1")->Current();
        prompts->DialogHandlers.push_back([locate](QDialog& d) {
            auto& dlg = dynamic_cast<TSelectVTNAuthor&>(d);
            // Setting x first makes the final setText a real change of text in every row, the
            // empty one included, so the dialog reacts to it.
            dlg.LocateAuthor->setText(QStringLiteral("x"));
            dlg.LocateAuthor->setText(locate);
            dlg.BtnExit->click();
            return dlg.result();
        });
        control<QToolButton>(*w, "BtnUseVTNAuthors")->click();
        QCOMPARE(prompts->DialogTitles, QStringList({"Select Author(s)"}));
        QCOMPARE(prompts->Errors, error.isEmpty() ? QStringList() : QStringList({error}));
        QCOMPARE(w->Info->Authors->Count(), authors + authorsAdded);
        QCOMPARE(w->CoAuthors->Count(), coAuthors + coAuthorsAdded);
        if (authorsAdded) {
            const TVTNAuthor& added = w->Info->Authors->Items(authors);
            // An empty search stays on the grid's first author, Andrés Núñez; the others find
            // Boris Berg.
            const char* expected = locate.isEmpty() ? "Andrés Núñez" : "Boris Berg";
            QCOMPARE(ToQ(added.Name), QString::fromUtf8(expected));
            // The new author is appended at index authors, and the navigator moves to it from the
            // uploader's index 0.
            QCOMPARE(control<TListNavigator>(*w, "ListNavigator1")->Current(), current + 1);
            if (!locate.isEmpty()) {
                QCOMPARE(added.Section, std::string("Company"));
                QCOMPARE(added.EMail, std::string("boris.1@example.org"));
            }
        }
    }

    // The pick takes the author as stored when OK is pressed, not as the dialog first read it.
    void pickSiteAuthorTakesTheStoredRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("changed meanwhile")
            << "UPDATE AUTHORS SET Email = 'boris@example.net' WHERE AuthorID = 101" << QString();
        QTest::newRow("removed meanwhile") << "DELETE FROM AUTHORS WHERE AuthorID = 101"
                                           << "AUTHORS.DB: The record was deleted by another user.";
    }

    // The site's row 101, the author that Bor finds, is changed or deleted from another connection
    // while the dialog is open. OK must take the row as it is stored then: the new e-mail, or a
    // deleted-record error and no author added.
    void pickSiteAuthorTakesTheStoredRow()
    {
        QFETCH(QString, change);
        QFETCH(QString, error);
        start();
        const int authors = w->Info->Authors->Count();
        prompts->DialogHandlers.push_back([&change](QDialog& d) {
            auto& dlg = dynamic_cast<TSelectVTNAuthor&>(d);
            dlg.LocateAuthor->setText(QStringLiteral("Bor"));
            ActionWaitsForUser();
            RunOnTestDatabase(g_site, change);
            dlg.BtnExit->click();
            return dlg.result();
        });
        control<QToolButton>(*w, "BtnUseVTNAuthors")->click();
        QCOMPARE(prompts->Errors, error.isEmpty() ? QStringList() : QStringList({error}));
        QCOMPARE(w->Info->Authors->Count(), authors + (error.isEmpty() ? 1 : 0));
        if (error.isEmpty())
            QCOMPARE(w->Info->Authors->Items(authors).EMail, std::string("boris@example.net"));
    }

    // A grid's cell editor refuses what a page's field refuses, with the same note, and takes the
    // rest.
    void gridEditorsTakeWhatTheFieldsTake_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("a letter outside the code page")
            << QString::fromUtf8("Dvořák") << "Not taken: ";
        QTest::newRow("longer than the file reads back")
            << QString(2005, QLatin1Char('a')) << "at most 1023 are read back";
        QTest::newRow("a plain name") << "Hobbyist" << QString();
    }

    // The cell editor of a newly inserted category row refuses text that a page field would
    // refuse: the editor stays empty and the FieldNote label shows the reason. Plain text is
    // taken, and posting it writes exactly one matching row.
    void gridEditorsTakeWhatTheFieldsTake()
    {
        QFETCH(QString, typed);
        QFETCH(QString, note);
        start();
        TAuthorCategoryAdd dlg(*DM, w.get());
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbInsert);
        auto* editor = dlg.DBGrid1->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->insert(typed);
        auto* shown = dlg.findChild<QLabel*>(QStringLiteral("FieldNote"));
        if (!note.isEmpty()) {
            QCOMPARE(editor->text(), QString());
            QVERIFY(shown && shown->isVisibleTo(&dlg));
            QVERIFY2(shown->text().contains(note), qPrintable(shown->text()));
            // Cancels the insert, so the dialog is destroyed with nothing pending.
            dlg.DBNavigator1->BtnClick(TNavigateBtn::nbCancel);
            return;
        }
        QCOMPARE(editor->text(), typed);
        QVERIFY(!shown || !shown->isVisibleTo(&dlg));
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbPost);
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(
            queryValue(
                QStringLiteral("SELECT count(*) FROM SITESCAT WHERE Description = '%1'").arg(typed))
                .toInt(),
            1);
    }

    // The site-author grid cannot be edited and shows only four columns, in the order the header
    // shows them.
    void siteAuthorGridIsReadOnly()
    {
        start();
        TSelectVTNAuthor dlg(*DM, w.get());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Select Author(s)"));
        QCOMPARE(dlg.size(), QSize(348, 375));
        QCOMPARE(dlg.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        QHeaderView* h = dlg.DBGrid1->horizontalHeader();
        QStringList shown;
        // Walks the columns in on-screen order by logicalIndex and skips hidden ones, so the list
        // matches what a user sees.
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (!h->isSectionHidden(c))
                shown << dlg.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(shown, QStringList({"AuthorName", "URL", "Contact", "Email"}));
    }

    // A row clicked in a grid that cannot be read is an error shown in the box, not an exception
    // thrown through the event loop.
    void unreadableClickedRowIsShown()
    {
        // Skipped on a server, because only the SQLite file's exclusive lock makes a single row
        // read fail.
        SKIP_ON_SERVER("an SQLite file's exclusive lock");
        start();
        TSelectVTNAuthor dlg(*DM, w.get());
        QVERIFY(dlg.DBGrid1->RowCount() > 2);
        const QModelIndex third =
            dlg.DBGrid1->model()->index(2, dlg.DBGrid1->Column(QStringLiteral("AuthorName")));
        {
            // The lock is held only while row 2 is clicked; the read fails, and the error has to
            // appear in the error box instead of being thrown.
            TWriteLock lock(QStringLiteral("BEGIN EXCLUSIVE"));
            dlg.DBGrid1->setCurrentIndex(third);
        }
        QCOMPARE(prompts->Errors, QStringList({"AUTHORS.DB: database is locked."}));
        // Once the lock is gone, a click on row 1 must move the authors table there again, so the
        // failed click left the grid and the dataset in step.
        dlg.DBGrid1->setCurrentIndex(third.siblingAtRow(1));
        QCOMPARE(ToQ(DM->TblAuthors.AsString("AuthorName")),
                 dlg.DBGrid1->Value(QStringLiteral("AuthorName")).toString());
    }

    void authorCategories()
    {
        start();
        w->ShowPage(1);
        // Student is picked first, so the dialog has to open on that row. The handler rejects if
        // the current row or the five-row list differ, and the checks below then fail.
        control<TWyrComboBox>(*w, "AuthorGroupCB")->PickText("Student");
        prompts->DialogHandlers.push_back([this](QDialog& d) {
            auto& dlg = dynamic_cast<TAuthorCategoryAdd&>(d);
            if (dlg.DBGrid1->Value(QStringLiteral("Description")).toString() !=
                QLatin1String("Student"))
                return int(QDialog::Rejected);
            if (gridTexts(dlg.DBGrid1, QStringLiteral("Description")) !=
                QStringList({"Company", "Freelance", "Shareware author", "Site staff", "Student"}))
                return int(QDialog::Rejected);
            dlg.DBNavigator1->BtnClick(TNavigateBtn::nbInsert);
            dlg.DBGrid1->SetValue(QStringLiteral("Description"), QStringLiteral("Hobbyist"));
            dlg.DBNavigator1->BtnClick(TNavigateBtn::nbPost);
            if (prompts->Errors.size() != 0)
                return int(QDialog::Rejected);
            dlg.OKBtn->click();
            return dlg.result();
        });
        control<QToolButton>(*w, "AuthorGroupBtn")->click();
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(prompts->DialogTitles, QStringList({"Add Author Category"}));
        QCOMPARE(entries(control<TWyrComboBox>(*w, "AuthorGroupCB")),
                 QStringList({"Company", "Freelance", "Hobbyist", "Shareware author", "Site staff",
                              "Student"}));
        QCOMPARE(control<TWyrComboBox>(*w, "AuthorGroupCB")->Text(), std::string("Hobbyist"));
        // Changing the uploader's category put the navigator into Editing, as a typed change does.
        QCOMPARE(control<TListNavigator>(*w, "ListNavigator1")->State(), TListNavState::Editing);
        // The new row took its key from the database.
        QCOMPARE(queryValue(QStringLiteral("SELECT SiteCatID FROM SITESCAT WHERE Description = "
                                           "'Hobbyist'"))
                     .toInt(),
                 6);
    }

    void fileCategories_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("offerForD10");
        QTest::addColumn<int>("groupID");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("after");
        const QStringList components{"Buttons", "Database-aware", "Dialogs", "Graphics",
                                     "Grids",   "Internet",       "System"};
        // group picks the dialog; before is the category shown when it opens; caption and rows are
        // what it must show; added is the category inserted, none when the dialog is left without
        // OK; offerForD10 ticks the d10 box; groupID is the new row's group; error is the one
        // error shown; after is the category text at the end.
        QTest::newRow("Component/Code, offered for the base compiler")
            << "Component/Code"
            << "Grids"
            << "Add Author Category" << components << "Sliders" << true << 1 << QString()
            << "Sliders";
        // Without the d10 box the new category is not on d10's list, so picking it fails with this
        // message, and CategoryCB is left empty.
        QTest::newRow("Component/Code, not offered for it")
            << "Component/Code"
            << "Grids"
            << "Add Author Category" << components << "Sliders" << false << 1
            << "Selected category : Sliders\rnot on the Category List."
            << "";
        QTest::newRow("Tools") << "Tools"
                               << "Editors"
                               << "Add Tools Category"
                               << QStringList({"Debuggers", "Editors", "Installers"}) << "Profilers"
                               << false << 2 << QString() << "Profilers";
        QTest::newRow("Tools, left without OK")
            << "Tools"
            << "Editors"
            << "Add Tools Category" << QStringList({"Debuggers", "Editors", "Installers"}) << ""
            << false << 2 << QString() << "Editors";
    }

    // For Component/Code the category list follows the first compatible compiler, so d10 is made
    // compatible and the list reloaded; otherwise Grids would not be offered.
    void fileCategories()
    {
        QFETCH(QString, group);
        QFETCH(QString, before);
        QFETCH(QString, caption);
        QFETCH(QStringList, rows);
        QFETCH(QString, added);
        QFETCH(bool, offerForD10);
        QFETCH(int, groupID);
        QFETCH(QString, error);
        QFETCH(QString, after);
        start();
        control<TWyrComboBox>(*w, "GroupCB")->PickText(FromQ(group));
        w->GroupCBChange();
        if (group == QLatin1String("Component/Code")) {
            w->Info->Compilers->FindByID("d10").SetCompatible(true);
            w->LoadCompilerCategoryCombo();
        }
        control<TWyrComboBox>(*w, "CategoryCB")->PickText(FromQ(before));
        QCOMPARE(ToQ(control<TWyrComboBox>(*w, "CategoryCB")->Text()), before);
        const int count = queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt();
        QStringList seenRows;
        QString seenCurrent;
        int boxes = -1;
        prompts->DialogHandlers.push_back([&](QDialog& d) {
            // The handler looks the widgets up by name, because the two groups open different
            // dialog classes.
            TDBGrid* grid = d.findChild<TDBGrid*>(QStringLiteral("DBGrid1"));
            auto* edit = d.findChild<TDBNavigator*>(QStringLiteral("DBNavigator2"));
            seenRows = gridTexts(grid, QStringLiteral("FileCatName"));
            seenCurrent = grid->Value(QStringLiteral("FileCatName")).toString();
            if (auto* cat = dynamic_cast<TCategoryAddDlg*>(&d))
                boxes = static_cast<int>(cat->CompilerBoxes.size());
            if (added.isEmpty())
                return int(QDialog::Rejected);
            edit->BtnClick(TNavigateBtn::nbInsert);
            grid->SetValue(QStringLiteral("FileCatName"), added);
            if (offerForD10)
                d.findChild<TDBCheckBox*>(QStringLiteral("DBCheckBox_d10"))->click();
            edit->BtnClick(TNavigateBtn::nbPost);
            d.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return d.result();
        });
        control<QToolButton>(*w, "CategoryBtn")->click();
        QCOMPARE(prompts->DialogTitles, QStringList({caption}));
        QCOMPARE(seenRows, rows);
        QCOMPARE(seenCurrent, before);
        if (group == QLatin1String("Component/Code"))
            QCOMPARE(boxes, 10); // every compiler of the sample has a column in FILESCAT.DB
        QCOMPARE(prompts->Errors, error.isEmpty() ? QStringList() : QStringList({error}));
        QCOMPARE(ToQ(control<TWyrComboBox>(*w, "CategoryCB")->Text()), after);
        if (!added.isEmpty()) {
            QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt(),
                     count + 1);
            QCOMPARE(queryValue(QStringLiteral("SELECT FileGrpID FROM FILESCAT WHERE FileCatName "
                                               "= '%1'")
                                    .arg(added))
                         .toInt(),
                     groupID);
            // The new row's key is one more than the row count: with count rows the new FileCatID
            // is count + 1.
            QCOMPARE(queryValue(QStringLiteral("SELECT FileCatID FROM FILESCAT WHERE "
                                               "FileCatName = '%1'")
                                    .arg(added))
                         .toInt(),
                     count + 1);
            QCOMPARE(
                queryValue(
                    QStringLiteral("SELECT d10 FROM FILESCAT WHERE FileCatName = '%1'").arg(added))
                    .toInt(),
                offerForD10 ? 1 : 0);
        }
        // The dialog took its filter and its hook with it.
        QVERIFY(!DM->TblFilesCat.Filtered());
        QVERIFY(!DM->TblFilesCat.BeforePost);
    }

    // Closing a category dialog while the site cannot be read: lifting its filter fails in the
    // dialog's clean-up, which is reported after the dialog closed, and the run goes on.
    void categoryDialogCleanupOnUnreadableSite_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Component/Code, OK") << "Component/Code" << true;
        QTest::newRow("Component/Code, close box") << "Component/Code" << false;
        QTest::newRow("Tools, OK") << "Tools" << true;
        QTest::newRow("Tools, close box") << "Tools" << false;
    }

    // The site becomes unreadable while the dialog is open. Lifting the dialog's filter then
    // fails, and the error must come after the dialog is gone; the filter and hook are removed all
    // the same, and the next opening works.
    void categoryDialogCleanupOnUnreadableSite()
    {
        QFETCH(QString, group);
        QFETCH(bool, ok);
        start();
        control<TWyrComboBox>(*w, "GroupCB")->PickText(FromQ(group));
        w->GroupCBChange();
        w->Info->Compilers->FindByID("d10").SetCompatible(true);
        std::optional<TUnreadable> unreadable;
        prompts->DialogHandlers.push_back([&](QDialog& d) {
            // A shown dialog holds no read of the site, so another program may lock it.
            ActionWaitsForUser();
            // Made inside the handler so the lock exists only from this point, while the dialog
            // holds no read of its own.
            unreadable.emplace();
            if (ok)
                d.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            else
                d.reject();
            return d.result();
        });
        control<QToolButton>(*w, "CategoryBtn")->click();
        // The lock is released before the checks, so the second opening below can read the site.
        unreadable.reset();
        QVERIFY(!prompts->Errors.isEmpty());
        QVERIFY2(unreadableMessage(prompts->Errors.front()), qPrintable(prompts->Errors.front()));
        QVERIFY(!DM->TblFilesCat.Filtered());
        QVERIFY(!DM->TblFilesCat.BeforePost);
        // The run goes on: the dialog opens again on the whole table's rows of the group.
        prompts->Errors.clear();
        QStringList rows;
        prompts->DialogHandlers.push_back([&](QDialog& d) {
            rows = gridTexts(d.findChild<TDBGrid*>(QStringLiteral("DBGrid1")),
                             QStringLiteral("FileCatName"));
            return int(QDialog::Rejected);
        });
        control<QToolButton>(*w, "CategoryBtn")->click();
        QCOMPARE(prompts->Errors, QStringList());
        QVERIFY(!rows.isEmpty());
    }

    // The author category dialog's OK with a site that cannot be read: the page keeps its list
    // and its text, and the error is shown once the dialog has closed.
    void authorCategoryRefreshFailureKeepsTheBox()
    {
        // OK in the author category dialog refreshes the page's list; when the site cannot be
        // read, the combo keeps its entries and its current text, and the error is shown once the
        // dialog has closed.
        start();
        w->ShowPage(1);
        control<TWyrComboBox>(*w, "AuthorGroupCB")->PickText("Student");
        const QStringList before = entries(control<TWyrComboBox>(*w, "AuthorGroupCB"));
        std::optional<TUnreadable> unreadable;
        prompts->DialogHandlers.push_back([&](QDialog& d) {
            ActionWaitsForUser();
            unreadable.emplace();
            d.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return d.result();
        });
        control<QToolButton>(*w, "AuthorGroupBtn")->click();
        unreadable.reset();
        QVERIFY(!prompts->Errors.isEmpty());
        QVERIFY2(unreadableMessage(prompts->Errors.front()), qPrintable(prompts->Errors.front()));
        QCOMPARE(entries(control<TWyrComboBox>(*w, "AuthorGroupCB")), before);
        QCOMPARE(control<TWyrComboBox>(*w, "AuthorGroupCB")->Text(), std::string("Student"));
    }

    // The pick dialogs, the kept select-file dialog and the data module let go of the site while
    // it cannot be read without anything leaving their destructors.
    void closingOnUnreadableSite()
    {
        // The pick dialog, and then the window with the kept select-file dialog and the data
        // module, are destroyed while the site is unreadable. Errors from clean-up may not leave
        // the destructors; ReportCleanupErrors shows any collected, and each must be the
        // unreadable message.
        start();
        prompts->DialogHandlers.push_back(pickFile(selectFile(1074)));
        control<QPushButton>(*w, "BtnReadVTN")->click();
        QCOMPARE(prompts->Errors, QStringList());
        {
            TSelectVTNAuthor pick(*DM, w.get());
            ActionWaitsForUser();
            TUnreadable unreadable;
            pick.reject();
        }
        {
            ActionWaitsForUser();
            TUnreadable unreadable;
            w.reset();
            DestroyDataModule();
        }
        ReportCleanupErrors(nullptr);
        for (const QString& e : prompts->Errors)
            QVERIFY2(unreadableMessage(e), qPrintable(e));
    }

    // A delete compares against the row the person saw: one another maintainer changed since is
    // not deleted, and the grid then shows what is stored.
    void deleteComparesWithWhatWasShown()
    {
        // Hobbyist is renamed from another connection after the dialog showed it. The delete must
        // fail with a changed-record error and leave the row. Once the grid shows Hobbyists,
        // deleting that row works.
        start(QStringLiteral("INSERT INTO SITESCAT (SiteCatID, Description) VALUES (6, "
                             "'Hobbyist')"));
        TAuthorCategoryAdd dlg(*DM, w.get());
        QVERIFY(dlg.Locate("Hobbyist"));
        RunOnTestDatabase(g_site, QStringLiteral("UPDATE SITESCAT SET Description = 'Hobbyists' "
                                                 "WHERE SiteCatID = 6"));
        prompts->ConfirmAnswers = {true};
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbDelete);
        QCOMPARE(prompts->Errors,
                 QStringList({"SITESCAT.DB: The record was changed by another user."}));
        QCOMPARE(queryValue(QStringLiteral("SELECT Description FROM SITESCAT WHERE SiteCatID = 6"))
                     .toString(),
                 QStringLiteral("Hobbyists"));
        QVERIFY(gridTexts(dlg.DBGrid1, QStringLiteral("Description")).contains("Hobbyists"));
        // Deleting what is shown now works.
        prompts->Errors.clear();
        prompts->ConfirmAnswers = {true};
        const int row = gridTexts(dlg.DBGrid1, QStringLiteral("Description")).indexOf("Hobbyists");
        dlg.DBGrid1->MoveTo(row);
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbDelete);
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(
            queryValue(QStringLiteral("SELECT count(*) FROM SITESCAT WHERE SiteCatID = 6")).toInt(),
            0);
    }

    // Deleting an author category that authors still use names how many; the default question
    // otherwise.
    void deletingACategoryInUseAsks_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("left");
        // %1: the sample's authors of the category, counted by the test.
        QTest::newRow("in use, No") << "Student" << false
                                    << "The author category Student is used by %1 authors.\r\n"
                                       "Delete record?"
                                    << 1;
        QTest::newRow("unused, Yes") << "Hobbyist" << true << "Delete record?" << 0;
    }

    // The number of authors using the category is counted by the test, and the question names it.
    // An unused category gets the plain question, and left is the number of rows with the name
    // after the answer.
    void deletingACategoryInUseAsks()
    {
        QFETCH(QString, category);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(int, left);
        start(QStringLiteral("INSERT INTO SITESCAT (SiteCatID, Description) VALUES (6, "
                             "'Hobbyist')"));
        const int users = queryValue(QStringLiteral("SELECT count(*) FROM AUTHORS a JOIN SITESCAT "
                                                    "s ON a.SiteCatID = s.SiteCatID WHERE "
                                                    "s.Description = '%1'")
                                         .arg(category))
                              .toInt();
        if (question.contains(QLatin1String("%1"))) {
            // More than one user is required, so the row tests the plural text "%1 authors" with a
            // real count.
            QVERIFY(users > 1);
            question = question.arg(users);
        }
        TAuthorCategoryAdd dlg(*DM, w.get());
        QVERIFY(dlg.Locate(FromQ(category)));
        prompts->ConfirmAnswers = {answer};
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbDelete);
        QCOMPARE(prompts->Questions, QStringList({question}));
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM SITESCAT WHERE Description = '%1'")
                                .arg(category))
                     .toInt(),
                 left);
    }

    // After "changed by another user" the typed row stays on screen; Refresh asks about it and
    // with No shows what is stored.
    void conflictKeepsTheTypedRow()
    {
        // Student is changed to Students in the grid while another connection renames the stored
        // row, SiteCatID 3, to Pupil. The post must fail and keep the typed row, and Refresh must
        // ask whether to post it.
        start();
        TAuthorCategoryAdd dlg(*DM, w.get());
        QVERIFY(dlg.Locate("Student"));
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbEdit);
        dlg.DBGrid1->SetValue(QStringLiteral("Description"), QStringLiteral("Students"));
        RunOnTestDatabase(g_site, QStringLiteral("UPDATE SITESCAT SET Description = 'Pupil' "
                                                 "WHERE SiteCatID = 3"));
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbPost);
        QCOMPARE(prompts->Errors,
                 QStringList({"SITESCAT.DB: The record was changed by another user."}));
        QVERIFY(dlg.DBGrid1->Editing());
        QCOMPARE(dlg.DBGrid1->Value(QStringLiteral("Description")).toString(),
                 QStringLiteral("Students"));
        QCOMPARE(queryValue(QStringLiteral("SELECT Description FROM SITESCAT WHERE SiteCatID = 3"))
                     .toString(),
                 QStringLiteral("Pupil"));
        // Refresh called off keeps the typed row; with No the stored rows show.
        prompts->AskAnswers = {TAnswer::Cancel, TAnswer::No};
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbRefresh);
        QVERIFY(dlg.DBGrid1->Editing());
        QCOMPARE(dlg.DBGrid1->Value(QStringLiteral("Description")).toString(),
                 QStringLiteral("Students"));
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbRefresh);
        QCOMPARE(prompts->Questions, QStringList({"Post the change to SITESCAT.DB?",
                                                  "Post the change to SITESCAT.DB?"}));
        QVERIFY(!dlg.DBGrid1->Editing());
        const QStringList shown = gridTexts(dlg.DBGrid1, QStringLiteral("Description"));
        QVERIFY(shown.contains("Pupil"));
        QVERIFY(!shown.contains("Students"));
    }

    // Delete on a row being changed settles the change first: Cancel keeps the typing and
    // deletes nothing.
    void deleteWhileEditingAsksAboutTheChange()
    {
        // Delete on a row being edited first asks about the pending change; Cancel keeps the
        // typing and deletes nothing, and the stored row still says Student.
        start();
        TAuthorCategoryAdd dlg(*DM, w.get());
        QVERIFY(dlg.Locate("Student"));
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbEdit);
        dlg.DBGrid1->SetValue(QStringLiteral("Description"), QStringLiteral("Students"));
        prompts->AskAnswers = {TAnswer::Cancel};
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbDelete);
        QCOMPARE(prompts->Questions, QStringList({"Post the change to SITESCAT.DB?"}));
        QVERIFY(dlg.DBGrid1->Editing());
        QCOMPARE(dlg.DBGrid1->Value(QStringLiteral("Description")).toString(),
                 QStringLiteral("Students"));
        QCOMPARE(queryValue(QStringLiteral("SELECT Description FROM SITESCAT WHERE SiteCatID = 3"))
                     .toString(),
                 QStringLiteral("Student"));
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbCancel);
    }

    // Closing a category dialog by its close box (or Esc) with a change not yet written asks:
    // Yes writes it, No drops it, Cancel keeps the dialog open with the change.
    void closingWithAPendingEditAsks_data()
    {
        QTest::addColumn<TAnswer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("added");
        QTest::newRow("Yes") << TAnswer::Yes << true << 1;
        QTest::newRow("No") << TAnswer::No << true << 0;
        QTest::newRow("Cancel") << TAnswer::Cancel << false << 0;
    }

    // reject is the path of the close box and Esc. With a typed new row it asks once: Yes writes
    // the row, No drops it, and both close the dialog; Cancel keeps it open and still editing, and
    // finished then stays false.
    void closingWithAPendingEditAsks()
    {
        QFETCH(TAnswer, answer);
        QFETCH(bool, closed);
        QFETCH(int, added);
        start();
        const int count = queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt();
        TCategoryOtherAddDlg dlg(*DM, "Tools", 2, w.get());
        bool finished = false;
        connect(&dlg, &QDialog::finished, this, [&finished]() { finished = true; });
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbInsert);
        dlg.DBGrid1->SetValue(QStringLiteral("FileCatName"), QStringLiteral("Profilers"));
        prompts->AskAnswers = {answer};
        dlg.reject();
        QCOMPARE(prompts->Questions, QStringList({"Post the change to FILESCAT.DB?"}));
        QCOMPARE(finished, closed);
        QCOMPARE(dlg.DBGrid1->Editing(), !closed);
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt(),
                 count + added);
        QCOMPARE(prompts->Errors, QStringList());
        // Nothing pending, or a new row nobody typed into: closing asks nothing.
        if (!closed) {
            // With the typing cancelled and a new row inserted but never typed into, closing asks
            // nothing, the question count stays 1, and no row is written.
            dlg.DBNavigator2->BtnClick(TNavigateBtn::nbCancel);
            dlg.DBNavigator2->BtnClick(TNavigateBtn::nbInsert);
            dlg.reject();
            QVERIFY(finished);
            QCOMPARE(prompts->Questions.size(), 1);
            QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt(), count);
        }
    }

    // The schema keeps category names filled and unique (per group for file categories, per
    // site for author categories, without regard to letter case), and says so in the site's
    // words.
    void categoryNamesAreUniqueAndFilled_data()
    {
        // author picks the author category dialog or the Tools file dialog; insert says whether a
        // new row is typed or the located row renamed; error is the text the single error must
        // contain, and none means the row is written.
        QTest::addColumn<bool>("author");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // student matches the stored Student only when case is ignored, and is refused, so
        // uniqueness ignores letter case.
        QTest::newRow("author category used twice")
            << true << true << "student"
            << "There is already an author category of that name (";
        QTest::newRow("author category emptied") << true << false << ""
                                                 << "An author category needs a name (";
        QTest::newRow("file category used twice in its group")
            << false << true << "EDITORS"
            << "The group already has a file category of that name (";
        // A name of blanks alone counts as empty.
        QTest::newRow("file category of blanks") << false << true << "   "
                                                 << "A file category needs a name (";
        QTest::newRow("file category emptied") << false << false << ""
                                               << "A file category needs a name (";
        // Grids belongs to Component/Code; in Tools the same name is allowed, because file
        // category names are unique only within their group.
        QTest::newRow("name of another group's category") << false << true << "Grids"
                                                          << "";
    }

    void categoryNamesAreUniqueAndFilled()
    {
        QFETCH(bool, author);
        QFETCH(bool, insert);
        QFETCH(QString, name);
        QFETCH(QString, error);
        start();
        const QString table = author ? QStringLiteral("SITESCAT") : QStringLiteral("FILESCAT");
        const int count = queryValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        std::unique_ptr<TDBEditDialog> dlg;
        TDBNavigator* editing = nullptr;
        QString field;
        if (author) {
            auto* d = new TAuthorCategoryAdd(*DM, w.get());
            dlg.reset(d);
            editing = d->DBNavigator1;
            field = QStringLiteral("Description");
            QVERIFY(d->Locate("Company"));
            // The author dialog presses Insert or Edit; the file dialog presses Insert only for
            // new rows and sets the value on the located row otherwise.
            editing->BtnClick(insert ? TNavigateBtn::nbInsert : TNavigateBtn::nbEdit);
        } else {
            auto* d = new TCategoryOtherAddDlg(*DM, "Tools", 2, w.get());
            dlg.reset(d);
            editing = d->DBNavigator2;
            field = QStringLiteral("FileCatName");
            QVERIFY(d->Locate("Debuggers"));
            if (insert)
                editing->BtnClick(TNavigateBtn::nbInsert);
        }
        dlg->DBGrid1->SetValue(field, name);
        editing->BtnClick(TNavigateBtn::nbPost);
        if (error.isEmpty()) {
            QCOMPARE(prompts->Errors, QStringList());
            QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(),
                     count + 1);
            return;
        }
        QCOMPARE(prompts->Errors.size(), 1);
        QVERIFY2(prompts->Errors[0].contains(error), qPrintable(prompts->Errors[0]));
        // The shown error has to stay on one line.
        QVERIFY2(!prompts->Errors[0].contains(QLatin1Char('\n')), qPrintable(prompts->Errors[0]));
        // The typed row stays, nothing was written.
        QVERIFY(dlg->DBGrid1->Editing());
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), count);
        editing->BtnClick(TNavigateBtn::nbCancel);
    }

    // With no group chosen the category button opens nothing and shows no error.
    void fileCategoriesUnknownGroupDoNothing()
    {
        start();
        control<QToolButton>(*w, "CategoryBtn")->click();
        QCOMPARE(prompts->DialogTitles, QStringList());
        QCOMPARE(prompts->Errors, QStringList());
    }

    // The compiler boxes show and change the grid's current row: Dialogs (FileCatID 3) has d10 off
    // and d20 on. Ticking d10 and posting writes it, and after moving to Buttons the box shows
    // Buttons' value.
    void compilerBoxEditsCurrentRow()
    {
        start();
        TCategoryAddDlg dlg(*DM, w.get());
        dlg.Locate("Dialogs");
        auto* d10 = dlg.findChild<TDBCheckBox*>(QStringLiteral("DBCheckBox_d10"));
        auto* d20 = dlg.findChild<TDBCheckBox*>(QStringLiteral("DBCheckBox_d20"));
        QVERIFY(!d10->isChecked());
        QVERIFY(d20->isChecked());
        d10->click();
        QVERIFY(dlg.DBNavigator2->Buttons(TNavigateBtn::nbPost)->isEnabled());
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbPost);
        QCOMPARE(queryValue(QStringLiteral("SELECT d10 FROM FILESCAT WHERE FileCatID = 3")).toInt(),
                 1);
        dlg.DBNavigator1->BtnClick(TNavigateBtn::nbFirst);
        QCOMPARE(dlg.DBGrid1->Value(QStringLiteral("FileCatName")).toString(),
                 QStringLiteral("Buttons"));
        QVERIFY(d10->isChecked());
        QVERIFY(!dlg.findChild<TDBCheckBox*>(QStringLiteral("DBCheckBox_c30"))->isChecked());
        QCOMPARE(d10->text(), QStringLiteral("Delphi 1.0"));
        // Leaving a changed row by a click on another row writes it.
        auto* c30 = dlg.findChild<TDBCheckBox*>(QStringLiteral("DBCheckBox_c30"));
        // c30 ticked on Buttons is posted when the click on Grids leaves the row, and the query on
        // FileCatID 1 reads it back; the dataset follows the grid to Grids.
        c30->click();
        QVERIFY(dlg.DBGrid1->Editing());
        const int grids = gridTexts(dlg.DBGrid1, QStringLiteral("FileCatName")).indexOf("Grids");
        dlg.DBGrid1->setCurrentIndex(dlg.DBGrid1->model()->index(grids, 1));
        QVERIFY(!dlg.DBGrid1->Editing());
        QCOMPARE(dlg.DBGrid1->Value(QStringLiteral("FileCatName")).toString(),
                 QStringLiteral("Grids"));
        QCOMPARE(DM->TblFilesCat.AsString("FileCatName"), std::string("Grids"));
        QCOMPARE(queryValue(QStringLiteral("SELECT c30 FROM FILESCAT WHERE FileCatID = 1")).toInt(),
                 1);
        QCOMPARE(prompts->Errors, QStringList());
    }

    void postErrorsKeepTheRowEdited_data()
    {
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("error");
        // On a server a check constraint refuses the name; on SQLite a trigger aborts every
        // insert. Either way the database, not the program, refuses the row.
        if (TestOnServer())
            QTest::newRow("refused by the database")
                << "ALTER TABLE FILESCAT ADD CONSTRAINT refused CHECK (FileCatName <> 'Profilers')"
                << false << "violates check constraint \"refused\"";
        else
            QTest::newRow("refused by the database")
                << "CREATE TRIGGER refuse BEFORE INSERT ON FILESCAT BEGIN "
                   "SELECT RAISE(ABORT, 'category refused'); END;"
                << false << "category refused.";
        QTest::newRow("database locked by another program")
            << QString() << true << "database is locked.";
    }

    // A failed post keeps the new row in the grid. Leaving it through the navigator or through OK
    // tries the post again and fails in the same way, and OK then does not close the dialog.
    // Cancel drops the row and shows the three stored categories.
    void postErrorsKeepTheRowEdited()
    {
        QFETCH(QString, extraSql);
        QFETCH(bool, locked);
        QFETCH(QString, error);
        if (locked)
            SKIP_ON_SERVER("an SQLite file's lock");
        start(extraSql);
        const int count = queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt();
        TCategoryOtherAddDlg dlg(*DM, "Tools", 2, w.get());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Add Tools Category"));
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbInsert);
        dlg.DBGrid1->SetValue(QStringLiteral("FileCatName"), QStringLiteral("Profilers"));
        {
            std::unique_ptr<TWriteLock> lock;
            if (locked) {
                // A write waits for another program as long as a statement may run: shortened.
                DM->VTNDatabase.SetStatementTimeout(std::chrono::milliseconds(1000));
                // Taken after the timeout is shortened, so the post waits about a second for the
                // lock and then fails.
                lock = std::make_unique<TWriteLock>();
            }
            dlg.DBNavigator2->BtnClick(TNavigateBtn::nbPost);
            QCOMPARE(prompts->Errors.size(), 1);
            QVERIFY2(prompts->Errors[0].contains(error), qPrintable(prompts->Errors[0]));
            QVERIFY(dlg.DBGrid1->Editing());
            // Leaving the row by the navigator or by OK tries again and fails the same way.
            dlg.DBNavigator1->BtnClick(TNavigateBtn::nbLast);
            QVERIFY(dlg.DBGrid1->Editing());
            QCOMPARE(dlg.DBGrid1->Value(QStringLiteral("FileCatName")).toString(),
                     QStringLiteral("Profilers"));
            dlg.OKBtn->click();
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            // Three errors: one from the post, one from Last and one from OK, each an attempt to
            // write the row.
            QCOMPARE(prompts->Errors.size(), 3);
        }
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt(), count);
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbCancel);
        QVERIFY(!dlg.DBGrid1->Editing());
        QCOMPARE(gridTexts(dlg.DBGrid1, QStringLiteral("FileCatName")),
                 QStringList({"Debuggers", "Editors", "Installers"}));
    }

    // A new row nobody typed into is dropped instead of posted, both by Post and by OK, which
    // still accepts. The table and the grid keep their three rows.
    void untouchedNewRowIsDropped()
    {
        start();
        const int count = queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt();
        TCategoryOtherAddDlg dlg(*DM, "Tools", 2, w.get());
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbInsert);
        QVERIFY(dlg.DBGrid1->Editing());
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbPost);
        QVERIFY(!dlg.DBGrid1->Editing());
        dlg.DBNavigator2->BtnClick(TNavigateBtn::nbInsert);
        dlg.OKBtn->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(queryValue(QStringLiteral("SELECT count(*) FROM FILESCAT")).toInt(), count);
        QCOMPARE(gridTexts(dlg.DBGrid1, QStringLiteral("FileCatName")),
                 QStringList({"Debuggers", "Editors", "Installers"}));
    }

    // Choosing a group reloads the category list from the site, except for Component/Code, whose
    // list follows the compilers and keeps the kept entry added before. The platform row is shown
    // only for the groups that have one.
    void groupChangeFromTables_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("platformRow");
        QTest::newRow("Tools") << "Tools" << QStringList({"Debuggers", "Editors", "Installers"})
                               << true;
        QTest::newRow("Documents")
            << "Documents" << QStringList({"Articles", "Tutorials"}) << false;
        QTest::newRow("Component/Code keeps the list")
            << "Component/Code" << QStringList({"kept"}) << false;
    }

    void groupChangeFromTables()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, categories);
        QFETCH(bool, platformRow);
        start();
        control<TWyrComboBox>(*w, "CategoryCB")->AddEntry("kept");
        userPick(control<TWyrComboBox>(*w, "GroupCB"), FromQ(group).c_str());
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(entries(control<TWyrComboBox>(*w, "CategoryCB")), categories);
        QCOMPARE(!control<TWyrComboBox>(*w, "PlatformCB")->isHidden(), platformRow);
    }

    void compilerCategoriesFromTables_data()
    {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("siteSql"); // run on the sample first; the site lacks a column
        QTest::newRow("C++Builder 3.0")
            << "c30" << QStringList({"Dialogs", "Graphics", "Grids", "Internet"}) << QString();
        QTest::newRow("JBuilder 1.0")
            << "j10" << QStringList({"Buttons", "Database-aware", "Grids", "Internet", "System"})
            << QString();
        QTest::newRow("Delphi 5.0")
            << "d50" << QStringList({"Buttons", "Database-aware", "Dialogs", "Graphics", "System"})
            << QString();
        QTest::newRow("Kylix 1.0")
            << "k10" << QStringList({"Buttons", "Dialogs", "Internet", "System"}) << QString();
        // A site whose categories really lack the compiler's column: the engine's error.
        QTest::newRow("no column for the compiler")
            << "k10" << QStringList() << "ALTER TABLE FILESCAT DROP COLUMN k10";
    }

    // The category list is read from the compiler's column in FILESCAT. When the site lacks that
    // column, the list ends up empty and the error names the field; the old entry added first
    // shows that the list was replaced in every row.
    void compilerCategoriesFromTables()
    {
        QFETCH(QString, compiler);
        QFETCH(QStringList, categories);
        QFETCH(QString, siteSql);
        // The server's file-name views read the column too.
        start(TestOnServer() && !siteSql.isEmpty() ? siteSql + QStringLiteral(" CASCADE")
                                                   : siteSql);
        control<TWyrComboBox>(*w, "CategoryCB")->AddEntry("old");
        w->Info->Compilers->FindByID(FromQ(compiler)).SetCompatible(true);
        Guarded(w.get(), [&]() { w->LoadCompilerCategoryCombo(); });
        QCOMPARE(entries(control<TWyrComboBox>(*w, "CategoryCB")), categories);
        if (siteSql.isEmpty())
            QCOMPARE(prompts->Errors, QStringList());
        else
            QVERIFY2(prompts->Errors.size() == 1 &&
                         prompts->Errors[0] == QStringLiteral("FILESCAT.DB: Field '") + compiler +
                                                   QStringLiteral("' not found."),
                     qPrintable(prompts->Errors.join(QLatin1Char('|'))));
    }

    // Of the sample's uploads, FileID 1002 has a category ("Grids") that its first compatible
    // compiler's list does not offer: the pages keep it, marked, and say why.
    void importKeepsTheCategory()
    {
        // Upload 1002's category Grids is kept even though the list does not offer it: the combo
        // marks it as kept, and the message line says why.
        start();
        prompts->DialogHandlers.push_back(pickFile(selectFile(1002)));
        Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
        QCOMPARE(prompts->Errors, QStringList());
        QCOMPARE(control<TWyrComboBox>(*w, "CategoryCB")->Text(), std::string("Grids"));
        QVERIFY(control<TWyrComboBox>(*w, "CategoryCB")->KeptPicked());
        // QTRY_VERIFY2 polls until the text appears, because the message line may be set only
        // after the import returns.
        QTRY_VERIFY2(w->MessageLine->text().startsWith(QStringLiteral(
                         "Category \"Grids\" is kept as the description gives it: the category "
                         "list of ")),
                     qPrintable(w->MessageLine->text()));
        QVERIFY(w->MessageLine->Status().startsWith(QStringLiteral("Imported ")));
        // FormToInfo copies the pages into Info, so the kept category must also reach the
        // description that is saved.
        w->FormToInfo();
        QCOMPARE(w->Info->Category, std::string("Grids"));
    }
};

// QTEST_MAIN supplies main; the moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
