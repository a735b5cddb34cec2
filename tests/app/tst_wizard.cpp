// Start-up, shutdown, the pages' navigation, the required fields, help and the compatibility page.
#include "AppTestSupport.h"

#include "DataModule.h"
#include "HelpWindow.h"
#include "MessageLine.h"
#include "Settings.h"
#include "VTNErrors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QSqlDatabase>
#include <QTabBar>
#include <QToolButton>

class TestWizard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts from an empty program folder holding only the reference data; tests
        // that need none remove it.
        cleanProgramFolder();
        writeBeside("wyrbuild.dat", referenceData());
    }
    void cleanup()
    {
        // The help window is closed first, so it is not counted as a window left open.
        CloseHelp();
        cleanProgramFolder();
        // A test that shows a window must close it before it ends.
        QCOMPARE(visibleTopLevels(), 0);
    }

    void startWithoutUploader_data();
    void startWithoutUploader();
    void startWithUploader();
    void coAuthorButtonFollowsCoAuthorFile_data();
    void coAuthorButtonFollowsCoAuthorFile();
    void startWithoutReferenceData();
    void startWithBrokenReferenceData();
    void databaseButtonsHiddenOutsideDatabaseMode();
    void startWithoutSiteLoadsNoSqlDriver_data();
    void startWithoutSiteLoadsNoSqlDriver();
    void closingRewritesCoAuthorFile();
    void nextAndBackFollowTheGroup_data();
    void nextAndBackFollowTheGroup();
    void backUsesCurrentGroup();
    void requiredFieldsOnFileInfo1_data();
    void requiredFieldsOnFileInfo1();
    void compatibilityPageNeedsACompiler();
    void categoryKeptAfterCompatibilityPage_data();
    void categoryKeptAfterCompatibilityPage();
    void platformRequiredOnlyWhenShown();
    void buttonsAtTheEnds();
    void helpContextFollowsPage_data();
    void helpContextFollowsPage();
    void compatibilityRows();
    void tabSetShowsAuthorSubPage();
    void windowGivesRoomToTheBoxes();

private:
    static int visibleTopLevels()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                ++n;
        return n;
    }
    // A window started with a stored uploader, shown on page 2 with a valid first page filled.
    static void fillFileInfo1(TFormVTNMain& w, const char* group)
    {
        // The group is picked through userPick, as in the other tests whose navigation depends on
        // the group; the status uses pick.
        control<QLineEdit>(w, "FName")->setText(QStringLiteral("mycomp.zip"));
        control<TWyrMemo>(w, "Description")->setPlainText(QStringLiteral("A button."));
        userPick(control<TWyrComboBox>(w, "GroupCB"), group);
        pick(control<TWyrComboBox>(w, "FileStatusCB"), "Freeware");
    }
};

void TestWizard::startWithoutUploader_data()
{
    QTest::addColumn<QByteArray>("uploader");
    // An empty array writes no file; the second row writes a file whose author name is empty, and
    // both count as no uploader.
    QTest::newRow("no uploader.dat") << QByteArray();
    QTest::newRow("empty author name") << uploaderFile("");
}

void TestWizard::startWithoutUploader()
{
    QFETCH(QByteArray, uploader);
    if (!uploader.isEmpty())
        writeBeside("uploader.dat", uploader);
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    // The lines are separated by carriage returns, and the program folder's path is part of the
    // text.
    QCOMPARE(f.Prompts->Messages,
             QStringList(QStringLiteral("Please do save uploader information first.\r"
                                        "This data will be kept in \r") +
                         PathToQ(ApplicationDir()) + QStringLiteral("uploader.dat file.")));
    // The wizard opens on the author page so the uploader can be entered, with both Next and Back
    // disabled.
    QCOMPARE(page(w), 1);
    QVERIFY(!w.NextBtn->isEnabled());
    QVERIFY(!w.BackBtn->isEnabled());
    // A single empty author entry waits to be filled in.
    QCOMPARE(w.Info->Authors->Count(), 1);
    QCOMPARE(w.Info->Authors->Items(0).Name, std::string());
    QVERIFY(w.UploaderUnsaved);
    // The navigator is already editing that entry, so typing needs no Add first.
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Editing);
    // The rest of the start-up ran: platforms are loaded and their row hidden.
    QCOMPARE(control<TWyrComboBox>(w, "PlatformCB")->count(), 3);
    QVERIFY(control<TWyrComboBox>(w, "PlatformCB")->isHidden());
}

void TestWizard::startWithUploader()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    QVERIFY(f.Prompts->Messages.isEmpty());
    // With a stored uploader the wizard opens on its first page.
    QCOMPARE(page(w), 0);
    QVERIFY(!w.BackBtn->isEnabled());
    QVERIFY(w.NextBtn->isEnabled());
    QVERIFY(!w.UploaderUnsaved);
    QCOMPARE(w.Info->Authors->Items(0).Name, std::string("John Smith"));
    QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("John Smith"));
    QCOMPARE(control<QLineEdit>(w, "AuthorEMail")->text(), QStringLiteral("me@example.org"));
    QCOMPARE(control<TWyrComboBox>(w, "AuthorGroupCB")->currentText(),
             QStringLiteral("Freeware Authors"));
    // Showing the uploader is no edit.
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Browsing);
}

void TestWizard::coAuthorButtonFollowsCoAuthorFile_data()
{
    QTest::addColumn<bool>("coAuthorFile");
    QTest::newRow("with uploaders.dat") << true;
    QTest::newRow("without uploaders.dat") << false;
}

void TestWizard::coAuthorButtonFollowsCoAuthorFile()
{
    QFETCH(bool, coAuthorFile);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    if (coAuthorFile)
        writeBeside("uploaders.dat", crlf({"[Uploader_1]", "Author name=Ann Lee", "count=0"}));
    TWindowFixture f;
    f.Start();
    QCOMPARE(control<QToolButton>(*f.Window, "BtnUseCoAuthor")->isEnabled(), coAuthorFile);
    // The loaded co-authors match the file: one entry, or none without it.
    QCOMPARE(f.Window->CoAuthors->Count(), coAuthorFile ? 1 : 0);
}

void TestWizard::startWithoutReferenceData()
{
    // No reference data: the compiler list comes out empty.
    removeBeside("wyrbuild.dat");
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // The empty compiler list aborts the start-up silently at its first step.
    QVERIFY(f.Prompts->Errors.isEmpty());
    QVERIFY(f.Prompts->Messages.isEmpty());
    QCOMPARE(w.Info->Compilers->Count(), 0);
    // Groups, author groups and platforms are all left empty, and the platform row is never
    // hidden, since the step that hides it did not run.
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->count(), 0);
    QCOMPARE(control<TWyrComboBox>(w, "AuthorGroupCB")->count(), 0);
    QCOMPARE(control<TWyrComboBox>(w, "PlatformCB")->count(), 0);
    QVERIFY(!control<TWyrComboBox>(w, "PlatformCB")->isHidden());
    // The uploader's name is not read either, though its file exists.
    QCOMPARE(w.Uploader->Name, std::string());
    QCOMPARE(w.Info->Authors->Count(), 1);
}

void TestWizard::startWithBrokenReferenceData()
{
    QByteArray data = referenceData();
    // The second platform entry is given a value the reader rejects.
    data.replace("2=Windows 95", "2=!");
    writeBeside("wyrbuild.dat", data);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // The error gives the section, the line within it and the full path of the file, ended with a
    // period.
    QCOMPARE(
        f.Prompts->Errors,
        QStringList(QStringLiteral("Invalid entry in section [Platform]\r\nLine : 2\r\nFile: ") +
                    beside("wyrbuild.dat") + QLatin1Char('.')));
    // Everything before the platforms was done.
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->count(), 4);
    QCOMPARE(w.Uploader->Name, std::string("John Smith"));
    // Only the platform before the broken line was kept.
    QCOMPARE(w.Info->Platforms.Count(), 1);
}

void TestWizard::databaseButtonsHiddenOutsideDatabaseMode()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    // All seven pages, 0 to 6, are checked.
    for (int p = 0; p <= 6; ++p) {
        w.Notebook->setCurrentIndex(p);
        for (QWidget* b : {static_cast<QWidget*>(control<QToolButton>(w, "ReplaceFileBtn")),
                           static_cast<QWidget*>(control<QToolButton>(w, "AuthorGroupBtn")),
                           static_cast<QWidget*>(control<QToolButton>(w, "BtnUseVTNAuthors")),
                           static_cast<QWidget*>(control<QPushButton>(w, "BtnReadVTN")),
                           static_cast<QWidget*>(control<QToolButton>(w, "CategoryBtn"))})
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    }
    // No tool button is created in the compatibility panel at all.
    QCOMPARE(control<QWidget>(w, "PanelC")->findChildren<QToolButton*>().size(), 0);
    w.close();
}

namespace {
// The SQL drivers mapped into this process: Qt loads them from its "sqldrivers" plugin folder.
QStringList loadedSqlDrivers()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Without /proc (outside Linux) the result is a single entry, so a comparison with an empty
    // list fails and shows why.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList drivers;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // A library appears on several lines of the maps file, one for each mapped region; it is
        // kept once, from "/sqldrivers/" on.
        const qsizetype at = line.indexOf("/sqldrivers/");
        if (at >= 0 && !drivers.contains(QString::fromLocal8Bit(line.mid(at))))
            drivers << QString::fromLocal8Bit(line.mid(at));
    }
    return drivers;
}
} // namespace

void TestWizard::startWithoutSiteLoadsNoSqlDriver_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no settings file
    QTest::newRow("no settings file") << QByteArray();
    // A settings file with an alias other than the one the site database uses.
    QTest::newRow("other alias only") << crlf({"[Database Aliases]", "VantorinOld=vtn.db"});
}

// A start without the site database, through the no-database dialog to the window painted and
// every page built, makes no connection and loads no SQL driver. No test of this binary opens a
// site database, so a driver mapped here was loaded by such a start.
void TestWizard::startWithoutSiteLoadsNoSqlDriver()
{
    QFETCH(QByteArray, settings);
    // Checked before the start, so a driver mapped by an earlier test in this process is not
    // blamed on this one.
    QCOMPARE(loadedSqlDrivers(), QStringList());
    if (!settings.isEmpty())
        writeBeside("settings.ini", settings);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    TWindowFixture f;
    // Accepts the dialog that is shown when no site database is found.
    f.Prompts->DialogHandlers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    // The data module is created before the window, the order in which the start-up makes them.
    CreateDataModule();
    QVERIFY(DM != nullptr);
    QVERIFY(!DM->DatabaseMode);
    QVERIFY(DM->ContinueRun);
    QCOMPARE(f.Prompts->DialogTitles,
             QStringList(
                 QStringLiteral("It is impractical to run VTN WYR builder without VTN database")));
    f.Start();
    TFormVTNMain& w = *f.Window;
    QVERIFY(!w.DatabaseMode());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Page 6 is the last one; up to ten seconds are allowed for all the pages to be built.
    QTRY_VERIFY_WITH_TIMEOUT(w.PageBuilt(6), 10000);
    // The module's tables stay closed and say why when used.
    QVERIFY(!DM->TblFiles.Active());
    // Using a closed table throws the program's own error instead of opening a connection.
    QVERIFY_THROWS_EXCEPTION(EVTNError, DM->TblFiles.Open());
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    QCOMPARE(loadedSqlDrivers(), QStringList());
    QCOMPARE(f.Prompts->Unexpected, QStringList());
    w.close();
    // The window is released before the data module is destroyed.
    f.Window.reset();
    DestroyDataModule();
}

void TestWizard::closingRewritesCoAuthorFile()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("uploaders.dat", crlf({"[Uploader_1]", "Author name=Ann Lee", "count=0", "",
                                       "[Uploader_2]", "Author name=Bob Stone", "count=0"}));
    {
        TWindowFixture f;
        f.Start();
        QCOMPARE(f.Window->CoAuthors->Count(), 2);
        // The first co-author is removed from the list directly, without the window's commands.
        f.Window->CoAuthors->ItemList.erase(f.Window->CoAuthors->ItemList.begin());
        // Closing writes the co-author list back to its file.
        f.Window->close();
    }
    const QByteArray written = readBeside("uploaders.dat");
    // The remaining entry is written; the removed one is gone from the file.
    QVERIFY(written.contains("Author name=Bob Stone"));
    QVERIFY(!written.contains("Ann Lee"));
    {
        TWindowFixture f;
        f.Start();
        // With no co-authors left, closing removes the file instead of writing an empty one.
        f.Window->CoAuthors->Clear();
        f.Window->close();
    }
    QVERIFY(!QFile::exists(beside("uploaders.dat")));
}

void TestWizard::nextAndBackFollowTheGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("afterPage2");
    QTest::addColumn<int>("backFromPage4");
    // A group with a compatibility page goes from page 2 to page 3 and back from page 4 to page 3;
    // the other groups skip page 3 both ways.
    QTest::newRow("Component/Code") << QStringLiteral("Component/Code") << 3 << 3;
    QTest::newRow("Tools") << QStringLiteral("Tools") << 4 << 2;
    QTest::newRow("Documents") << QStringLiteral("Documents") << 4 << 2;
}

void TestWizard::nextAndBackFollowTheGroup()
{
    QFETCH(QString, group);
    QFETCH(int, afterPage2);
    QFETCH(int, backFromPage4);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // From page 0, two steps of Next reach the first file page.
    w.NextBtnClick();
    QCOMPARE(page(w), 1);
    w.NextBtnClick();
    QCOMPARE(page(w), 2);
    fillFileInfo1(w, group.toLatin1().constData());
    w.NextBtnClick();
    QCOMPARE(page(w), afterPage2);
    // ShowPage jumps straight to page 4 without checking any fields.
    w.ShowPage(4);
    w.BackBtnClick();
    QCOMPARE(page(w), backFromPage4);
    QVERIFY(f.Prompts->Messages.isEmpty());
}

void TestWizard::backUsesCurrentGroup()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.ShowPage(2);
    fillFileInfo1(w, "Component/Code");
    w.ShowPage(4);
    // The group is changed after the forward step; Back follows the new group, not the one used to
    // come here.
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    w.BackBtnClick();
    QCOMPARE(page(w), 2);
}

void TestWizard::requiredFieldsOnFileInfo1_data()
{
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QString>("focused");
    // The focus goes to the first empty field, checked in the order file name, description, group,
    // status.
    QTest::newRow("all empty") << QStringList() << QStringLiteral("FName");
    QTest::newRow("only group empty")
        << QStringList{QStringLiteral("FName"), QStringLiteral("Description"),
                       QStringLiteral("FileStatusCB")}
        << QStringLiteral("GroupCB");
    QTest::newRow("only status empty")
        << QStringList{QStringLiteral("FName"), QStringLiteral("Description"),
                       QStringLiteral("GroupCB")}
        << QStringLiteral("FileStatusCB");
    // A description made only of line breaks counts as filled, so the focus passes it and goes on
    // to the status.
    QTest::newRow("description only line breaks is filled")
        << QStringList{QStringLiteral("FName"), QStringLiteral("Breaks"), QStringLiteral("GroupCB")}
        << QStringLiteral("FileStatusCB");
}

void TestWizard::requiredFieldsOnFileInfo1()
{
    QFETCH(QStringList, filled);
    QFETCH(QString, focused);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Activated so the focus moved by the check can be read from QApplication.
    w.activateWindow();
    w.ShowPage(2);
    if (filled.contains(QStringLiteral("FName")))
        control<QLineEdit>(w, "FName")->setText(QStringLiteral("x.zip"));
    if (filled.contains(QStringLiteral("Description")))
        control<TWyrMemo>(w, "Description")->setPlainText(QStringLiteral("text"));
    if (filled.contains(QStringLiteral("Breaks")))
        control<TWyrMemo>(w, "Description")->setPlainText(QStringLiteral("\n\n"));
    if (filled.contains(QStringLiteral("GroupCB")))
        userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    if (filled.contains(QStringLiteral("FileStatusCB")))
        pick(control<TWyrComboBox>(w, "FileStatusCB"), "Shareware");
    Guarded(&w, [&]() { w.NextBtnClick(); });
    QCOMPARE(page(w), 2);
    QCOMPARE(f.Prompts->Messages,
             QStringList(QStringLiteral("Why haven't you entered all data I expect?")));
    // A single beep together with the message.
    QCOMPARE(f.Prompts->Beeps, 1);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
             focused);
    // The field is also named where it stays readable once the box is gone.
    QString name = QApplication::focusWidget()->accessibleName();
    // e.g. the accessible name "Upload FileName:" becomes "Upload FileName", as in the request the
    // message line shows.
    name.chop(1); // its label's colon
    QCOMPARE(w.MessageLine->text(), QStringLiteral("Please fill in: ") + name);
    w.close();
}

void TestWizard::compatibilityPageNeedsACompiler()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // Page 3 with no compiler marked compatible.
    w.ShowPage(3);
    Guarded(&w, [&]() { w.NextBtnClick(); });
    QCOMPARE(page(w), 3);
    QCOMPARE(f.Prompts->Messages,
             QStringList(QStringLiteral("You have to select at least ONE compiler")));
    // Marking one compiler compatible is enough for Next to go on.
    w.Info->Compilers->Items(1).SetCompatible(true);
    Guarded(&w, [&]() { w.NextBtnClick(); });
    QCOMPARE(page(w), 4);
    // The categories are those of the base compiler, Delphi 3.0.
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Entries(),
             (std::vector<std::string>{"Buttons", "Database", "Editors"}));
}

void TestWizard::categoryKeptAfterCompatibilityPage_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("afterNext");
    // A category the newly chosen compiler offers again stays picked; one it does not offer is
    // cleared.
    QTest::newRow("offered again") << QStringLiteral("Buttons") << QStringLiteral("Buttons");
    QTest::newRow("not offered") << QStringLiteral("Editors") << QString();
}

void TestWizard::categoryKeptAfterCompatibilityPage()
{
    QFETCH(QString, category);
    QFETCH(QString, afterNext);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.Info->Compilers->Items(1).SetCompatible(true); // Delphi 3.0 offers both categories
    w.ShowPage(3);
    w.NextBtnClick();
    pick(control<TWyrComboBox>(w, "CategoryCB"), category.toLatin1().constData());
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(), category);
    // The compatibility changes to a compiler whose categories include Buttons but not Editors.
    w.Info->Compilers->Items(1).SetCompatible(false);
    w.Info->Compilers->Items(0).SetCompatible(true); // Delphi 1.0: Buttons, Grids
    w.ShowPage(3);
    w.NextBtnClick();
    QCOMPARE(page(w), 4);
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(), afterNext);
}

void TestWizard::platformRequiredOnlyWhenShown()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.ShowPage(2);
    // A group without platforms: the platform row stays hidden and is not required.
    fillFileInfo1(w, "Documents");
    w.NextBtnClick();
    QCOMPARE(page(w), 4);
    QVERIFY(control<TWyrComboBox>(w, "PlatformCB")->isHidden());
    pick(control<TWyrComboBox>(w, "CategoryCB"), "FAQ");
    control<QLineEdit>(w, "FileVersion")->setText(QStringLiteral("1.0"));
    // Category and version filled: Next goes on although no platform was picked.
    w.NextBtnClick();
    QCOMPARE(page(w), 5);

    w.ShowPage(2);
    // Changing to a group with platforms brings the row back on page 4, and it is required from
    // now on.
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    w.NextBtnClick();
    QVERIFY(!control<TWyrComboBox>(w, "PlatformCB")->isHidden());
    pick(control<TWyrComboBox>(w, "CategoryCB"), "Editors");
    Guarded(&w, [&]() { w.NextBtnClick(); });
    QCOMPARE(page(w), 4);
    // Only the message about the missing platform was shown.
    QCOMPARE(f.Prompts->Messages.size(), 1);
    // Picking a platform is all that was missing.
    pick(control<TWyrComboBox>(w, "PlatformCB"), "Linux");
    w.NextBtnClick();
    QCOMPARE(page(w), 5);
}

void TestWizard::buttonsAtTheEnds()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // On the last page Next is disabled, and calling its handler does not move the page.
    w.ShowPage(6);
    QVERIFY(!w.NextBtn->isEnabled());
    QVERIFY(w.BackBtn->isEnabled());
    w.NextBtnClick();
    QCOMPARE(page(w), 6);
    // The same holds for Back on the first page.
    w.ShowPage(0);
    QVERIFY(!w.BackBtn->isEnabled());
    w.BackBtnClick();
    QCOMPARE(page(w), 0);
}

void TestWizard::helpContextFollowsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("context");
    for (int p = 0; p <= 6; ++p)
        QTest::addRow("page %d", p) << p << Qt::KeyboardModifiers() << 1000 + 10 * p;
    // Shift with F1 opens the same context as F1 alone.
    QTest::newRow("shift ignored") << 4 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1040;
}

void TestWizard::helpContextFollowsPage()
{
    QFETCH(int, page);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, context);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    w.ShowPage(page);
    // The key reaches the window before the control that has the focus.
    QTest::keyClick(control<QLineEdit>(w, "FName"), Qt::Key_F1, modifiers);
    // The context asked for last, and the help window opened for it.
    QCOMPARE(LastHelpContext(), context);
    QVERIFY(HelpWindow() != nullptr);
    w.close();
}

void TestWizard::compatibilityRows()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The compatibility page is made current so its panel is laid out.
    w.Notebook->setCurrentIndex(3);
    TVTNCompilerListEx& list = w.Info->CompilersEx();
    // The reference data holds three compilers, one row each.
    QCOMPARE(list.Count(), 3);
    // One row per compiler, in the list's order from the top, each inside the panel: the check
    // box, then its other-version box to the right of it on the same line.
    QTRY_VERIFY(control<QWidget>(w, "PanelC")->layout() &&
                !control<QWidget>(w, "PanelC")->layout()->geometry().isEmpty());
    const QRect panel = control<QWidget>(w, "PanelC")->rect();
    int lastBottom = -1;
    for (int i = 0; i < list.Count(); ++i) {
        TVTNCompilerEx& c = list.ItemsEx(i);
        QVERIFY(c.CheckBox && c.Edit);
        QCOMPARE(c.CheckBox->text(), ToQ(c.Name));
        const QRect box = c.CheckBox->geometry();
        const QRect other = c.Edit->geometry();
        QVERIFY(panel.contains(box) && panel.contains(other));
        // The other-version box is right of the check box and overlaps it vertically, so both are
        // on one line.
        QVERIFY(box.right() < other.left());
        QVERIFY(other.top() < box.bottom() && box.top() < other.bottom());
        // Each row starts below the lowest edge of the one before; lastBottom starts at -1 so the
        // first row passes at any top.
        QVERIFY(std::min(box.top(), other.top()) > lastBottom);
        lastBottom = std::max(box.bottom(), other.bottom());
        // The check box is at least as wide as it asks to be, so its label is not cut off.
        QVERIFY(box.width() >= c.CheckBox->sizeHint().width());
        QCOMPARE(c.Edit->property("tag").toInt(), 112 + i);
        QCOMPARE(c.CheckBox->property("tag").toInt(), 0);
    }
    // The rows carry the entries' state: checking hides and empties the other version.
    TVTNCompilerEx& d10 = list.ItemsEx(0);
    // A text in the other-version box makes the compiler's check box unavailable; clearing it
    // makes it available again.
    d10.Edit->setText(QStringLiteral("d10free/old.zip"));
    QVERIFY(!d10.CheckBox->isEnabled());
    d10.Edit->clear();
    QVERIFY(d10.CheckBox->isEnabled());
    // Checking empties and hides the other-version box, and the entry reads as compatible.
    d10.CheckBox->click();
    QVERIFY(d10.IsCompatible());
    QVERIFY(d10.Edit->isHidden());
}

void TestWizard::tabSetShowsAuthorSubPage()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    QCOMPARE(control<QTabBar>(w, "TabSet1")->count(), 2);
    // The ampersands mark the keyboard mnemonic letters, and the blanks pad the tab text.
    QCOMPARE(control<QTabBar>(w, "TabSet1")->tabText(0), QStringLiteral("  Author &Info  "));
    QCOMPARE(control<QTabBar>(w, "TabSet1")->tabText(1), QStringLiteral("  Site In&fo  "));
    QCOMPARE(control<QStackedWidget>(w, "NotebookAuthor")->currentIndex(), 0);
    control<QTabBar>(w, "TabSet1")->setCurrentIndex(1);
    QCOMPARE(control<QStackedWidget>(w, "NotebookAuthor")->currentIndex(), 1);
}

// A larger window gives its room to the multi-line boxes and widens the fields and the
// compatibility rows; the buttons stay at the bottom right, and the size is kept for the next
// start (within the screen: the offscreen one is 800 by 600). The smallest size is no larger
// than the one it opens at.
void TestWizard::windowGivesRoomToTheBoxes()
{
    // 250 by 100 pixels more, still within the offscreen screen from the size it opens at.
    const QSize gained(250, 100);
    QSize left;
    {
        TWindowFixture f;
        TFormVTNMain& w = f.StartWithUploader();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize start = w.size();
        QVERIFY(w.minimumSizeHint().width() <= start.width());
        QVERIFY(w.minimumSizeHint().height() <= start.height());
        QList<QWidget*> boxes;
        QList<QWidget*> fields;
        // Each page is shown once so its layout is computed before it is measured.
        for (int page : {1, 2, 3, 4}) {
            w.Notebook->setCurrentIndex(page);
            QCoreApplication::processEvents();
        }
        control<QTabBar>(w, "TabSet1")->setCurrentIndex(1); // the author's description
        boxes << control<TWyrMemo>(w, "Description") << control<TWyrMemo>(w, "AdditionalNote")
              << control<TWyrMemo>(w, "AuthorInfo") << control<QWidget>(w, "PanelC");
        fields << control<QLineEdit>(w, "FName") << control<TWyrComboBox>(w, "GroupCB")
               << w.Info->CompilersEx().ItemsEx(0).Edit;
        // Hidden pages are not laid out again on a resize, so every measurement visits all four
        // pages first.
        const auto sizes = [&](const QList<QWidget*>& of) {
            QList<QSize> out;
            for (int page : {1, 2, 3, 4}) {
                w.Notebook->setCurrentIndex(page);
                QCoreApplication::processEvents();
            }
            for (QWidget* c : of)
                out << c->size();
            return out;
        };
        const QList<QSize> boxesBefore = sizes(boxes);
        const QList<QSize> fieldsBefore = sizes(fields);
        const QPoint next = w.NextBtn->geometry().bottomRight();
        // The distance of Next's bottom-right corner from the window's corner; it has to be the
        // same after the resize.
        const QSize nextFromCorner(start.width() - next.x(), start.height() - next.y());

        w.resize(start + gained);
        QTRY_COMPARE(w.size(), start + gained);
        const QList<QSize> boxesAfter = sizes(boxes);
        const QList<QSize> fieldsAfter = sizes(fields);
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(boxesAfter[i].width() > boxesBefore[i].width() &&
                         boxesAfter[i].height() > boxesBefore[i].height(),
                     qPrintable(boxes[i]->objectName()));
        }
        for (int i = 0; i < fields.size(); ++i) {
            QVERIFY2(fieldsAfter[i].width() > fieldsBefore[i].width(),
                     qPrintable(fields[i]->objectName()));
            // Fields widen but keep their height; only the multi-line boxes grow in both
            // directions.
            QCOMPARE(fieldsAfter[i].height(), fieldsBefore[i].height());
        }
        // Page 2 holds the description and the group box, whose order is checked below.
        w.Notebook->setCurrentIndex(2);
        QCoreApplication::processEvents();
        const QPoint moved = w.NextBtn->geometry().bottomRight();
        QCOMPARE(QSize(w.width() - moved.x(), w.height() - moved.y()), nextFromCorner);
        QVERIFY(w.MessageLine->geometry().bottom() < w.height());
        // The description grows downwards without reaching the group box below it.
        QVERIFY(control<TWyrMemo>(w, "Description")->geometry().bottom() <
                control<TWyrComboBox>(w, "GroupCB")->geometry().top());
        left = w.size();
        // The answer for the save question closing may ask, so that the window closes without
        // saving.
        f.Prompts->SaveAnswers.push_back(TSaveAnswer::Discard);
        QVERIFY(w.close());
    }
    // The next start opens at the size left.
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // The size left on closing is the size the next start opens at.
    QCOMPARE(w.size(), left);
    QCOMPARE(f.Prompts->Unexpected, QStringList());
}

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
