// The authors page: the navigator's rules, the uploader's record and the co-author dialogs.
#include "AppTestSupport.h"

#include "Wyr_dlg6.h"
#include "Wyr_dlg8.h"

#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>

namespace {
QByteArray coAuthorFile()
{
    return crlf({"[Uploader_1]", "Author name=Ann Lee", "Author E-mail=ann@example.org", "count=0",
                 "", "[Uploader_2]", "Author name=Bob Stone", "count=0", "", "[Uploader_3]",
                 "Author name=Carl Dunn", "count=0"});
}

// Adds an author through the navigator as the user does: ADD, type the name, APPLY.
void addAuthor(TFormVTNMain& w, const char* name)
{
    // ADD first puts the navigator into Adding, so the name typed next fills a new entry, and
    // APPLY then checks and stores it; the tests that follow expect the new entry to be appended
    // after the existing ones.
    click(w, TListNavigateBtn::ADD);
    control<QLineEdit>(w, "AuthorName")->setText(QLatin1String(name));
    click(w, TListNavigateBtn::APPLY);
}
} // namespace

class TestAuthors : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and cleanup after it, so each test starts from
    // the program folder that freshProgramFolder prepares and leaves nothing for the next one.
    void init() { freshProgramFolder(); }
    void cleanup() { cleanProgramFolder(); }

    void firstRunAppliesTheUploader();
    void firstRunRefusesCancelOfAnAdd();
    void uploaderWriteFailureKeepsItUnsaved();
    void deleteRules_data();
    void deleteRules();
    void applyRules_data();
    void applyRules();
    void applyingCoAuthorsKeepsTheListInStep();
    void showingAnAuthorIsNoEdit();
    void editingUploaderMarksItUnsaved();
    void cancelledUploaderEditEndsThePendingSave();
    void picksWaitWhileEditing();
    void pickCoAuthors();
    void manageCoAuthors();
    void categoryOutsideTheListIsKept();
};

// On a first run no uploader.dat exists, so the entry typed on the authors page becomes the
// uploader: one APPLY must store it in memory and in the file, turn the wizard's Next and Back on,
// and exclude that name from the co-author picks.
void TestAuthors::firstRunAppliesTheUploader()
{
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("John Smith"));
    control<QLineEdit>(w, "AuthorEMail")->setText(QStringLiteral("john@example.org"));
    click(w, TListNavigateBtn::APPLY);
    QVERIFY(!w.UploaderUnsaved);
    QVERIFY(w.NextBtn->isEnabled());
    QVERIFY(w.BackBtn->isEnabled());
    QCOMPARE(w.Uploader->Name, std::string("John Smith"));
    QCOMPARE(w.Info->Authors->ExcludeName, std::string("John Smith"));
    // The stored file must begin with the section header followed at once by the name, each line
    // ended by CR LF; the e-mail is only required somewhere in the file, so its position stays
    // free.
    const QByteArray stored = readBeside("uploader.dat");
    QVERIFY(stored.startsWith("[Uploader]\r\nAuthor name=John Smith\r\n"));
    QVERIFY(stored.contains("Author E-mail=john@example.org\r\n"));
    // The uploader is no co-author.
    QCOMPARE(w.CoAuthors->Count(), 0);
}

// While the uploader is still unsaved, an entry begun with ADD may not be cancelled: the navigator
// has to stay in Adding and show the refusal, so the user cannot leave the page without a stored
// uploader.
void TestAuthors::firstRunRefusesCancelOfAnAdd()
{
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("John Smith"));
    click(w, TListNavigateBtn::APPLY);
    // The APPLY just before stored the uploader and cleared the flag; setting it again puts the
    // window back in the first-run state this test needs.
    w.UploaderUnsaved = true; // as on a first run that has not stored the uploader yet
    // Cleared so that the comparison below sees only the refusal and no message left over from the
    // first APPLY.
    f.Prompts->Messages.clear();
    click(w, TListNavigateBtn::ADD);
    click(w, TListNavigateBtn::CANCEL);
    QCOMPARE(f.Prompts->Messages,
             QStringList(QStringLiteral("Sorry - you have to save author data first!")));
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Adding);
    // Two entries: the uploader and the one ADD created, which CANCEL was not allowed to drop.
    QCOMPARE(w.Info->Authors->Count(), 2);
}

// A failed write of uploader.dat must leave the uploader marked unsaved: Next stays off and no
// name is excluded from the picks, so the user can try again. The navigator still returns to
// Browsing, which turns the site-author pick back on.
void TestAuthors::uploaderWriteFailureKeepsItUnsaved()
{
    // A folder in the place of the file makes the write fail.
    QDir(PathToQ(ApplicationDir())).mkdir(QStringLiteral("uploader.dat"));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("John Smith"));
    click(w, TListNavigateBtn::APPLY);
    // Removed before the checks, so that a failing one leaves no folder to the next test.
    QDir(PathToQ(ApplicationDir())).rmdir(QStringLiteral("uploader.dat"));
    QCOMPARE(f.Prompts->Errors.size(), 1);
    QVERIFY(f.Prompts->Errors.first().startsWith(QStringLiteral("Unable to write to ")));
    QVERIFY(w.UploaderUnsaved);
    QVERIFY(!w.NextBtn->isEnabled());
    // Compare with firstRunAppliesTheUploader, where the applied name became ExcludeName; here the
    // write failed, so it stays empty.
    QCOMPARE(w.Info->Authors->ExcludeName, std::string());
    // The navigator is browsing again, and the picks follow it.
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Browsing);
    QVERIFY(control<QToolButton>(w, "BtnUseVTNAuthors")->isEnabled());
}

// Each row adds the named co-authors after the uploader, makes index current the navigator's
// current entry and presses DELETE; refused says whether the delete must be turned down because
// that entry is the uploader.
void TestAuthors::deleteRules_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("refused");
    QTest::newRow("only author") << QStringList() << 0 << true;
    QTest::newRow("uploader among others") << QStringList{QStringLiteral("Ann Lee")} << 0 << true;
    QTest::newRow("co-author") << QStringList{QStringLiteral("Ann Lee")} << 1 << false;
}

// Index 0 is always the uploader, so rows with current 0 expect the refusal and the count
// unchanged, and the co-author row expects one entry fewer.
void TestAuthors::deleteRules()
{
    QFETCH(QStringList, added);
    QFETCH(int, current);
    QFETCH(bool, refused);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    for (const QString& name : added)
        addAuthor(w, name.toLatin1().constData());
    const int before = w.Info->Authors->Count();
    // In every row the co-author pick is off before the delete; only the row that deletes Ann Lee
    // sees it turn on afterwards.
    QVERIFY(!control<QToolButton>(w, "BtnUseCoAuthor")->isEnabled());
    control<TListNavigator>(w, "ListNavigator1")->SetCurrent(current);
    click(w, TListNavigateBtn::DELETE);
    if (refused) {
        QCOMPARE(f.Prompts->Messages,
                 QStringList(
                     QStringLiteral("Sorry - you cannot delete yourself from the authors list")));
        QCOMPARE(w.Info->Authors->Count(), before);
    } else {
        QVERIFY(f.Prompts->Messages.isEmpty());
        QCOMPARE(w.Info->Authors->Count(), before - 1);
        QVERIFY(control<QToolButton>(w, "BtnUseCoAuthor")->isEnabled());
    }
}

// Each row retypes the third entry (Bob Stone) and presses APPLY. An empty name, or a name another
// entry already has, is refused with the given message. Bob's own name, or a name that matches Ann
// Lee only when letter case is ignored, is accepted, so the duplicate check compares names case by
// case.
void TestAuthors::applyRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << QString() << QStringLiteral("Each author should have a name !");
    QTest::newRow("another author's name")
        << QStringLiteral("Ann Lee")
        << QStringLiteral("Author: Ann Lee already defined in your list");
    QTest::newRow("own name unchanged") << QStringLiteral("Bob Stone") << QString();
    QTest::newRow("differs in case only") << QStringLiteral("ann lee") << QString();
}

void TestAuthors::applyRules()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    addAuthor(w, "Ann Lee");
    addAuthor(w, "Bob Stone");
    // Uploader at 0, Ann at 1, Bob at 2: after each add the navigator stays on the entry just
    // added, so the name typed next lands on Bob.
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->Current(), 2);
    control<QLineEdit>(w, "AuthorName")->setText(name);
    click(w, TListNavigateBtn::APPLY);
    if (message.isEmpty()) {
        QVERIFY(f.Prompts->Messages.isEmpty());
        QCOMPARE(w.Info->Authors->Items(2).Name, FromQ(name));
        QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Browsing);
    } else {
        QCOMPARE(f.Prompts->Messages, QStringList(message));
        QCOMPARE(w.Info->Authors->Items(2).Name, std::string("Bob Stone"));
        // A refused APPLY leaves the entry in Editing with the stored name unchanged, so the user
        // can correct the typing instead of losing it.
        QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Editing);
    }
}

// Applying an edit to a co-author's entry updates that co-author's record in CoAuthors instead of
// appending a second record, and it leaves the uploader alone.
void TestAuthors::applyingCoAuthorsKeepsTheListInStep()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    addAuthor(w, "Ann Lee");
    QCOMPARE(w.CoAuthors->Count(), 1);
    // Renaming renames the co-author's entry instead of adding a second one.
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("Ann Lee-Smith"));
    control<QLineEdit>(w, "AuthorEMail")->setText(QStringLiteral("ann@example.org"));
    click(w, TListNavigateBtn::APPLY);
    QCOMPARE(w.CoAuthors->Count(), 1);
    QCOMPARE(w.CoAuthors->Items(0).Name, std::string("Ann Lee-Smith"));
    QCOMPARE(w.CoAuthors->Items(0).EMail, std::string("ann@example.org"));
    QCOMPARE(w.Uploader->Name, std::string("John Smith"));
}

// Each navigation button loads another author into the fields. That display must not count as
// typing: the navigator stays in Browsing and the uploader is never marked unsaved. FIRST, NEXT,
// LAST and PRIOR walk the three entries through indexes 0, 1, 2 and 1.
void TestAuthors::showingAnAuthorIsNoEdit()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    addAuthor(w, "Ann Lee");
    addAuthor(w, "Bob Stone");
    for (TListNavigateBtn b :
         {TListNavigateBtn::FIRST, TListNavigateBtn::NEXT, TListNavigateBtn::LAST,
          TListNavigateBtn::PRIOR, TListNavigateBtn::MOVE_UP, TListNavigateBtn::DELETE}) {
        click(w, b);
        QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Browsing);
        // After every button the name field must show the author at the navigator's current index,
        // which proves that the fields follow the navigation.
        QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(),
                 ToQ(w.Info->Authors->Items(control<TListNavigator>(w, "ListNavigator1")->Current())
                         .Name));
    }
    QVERIFY(!w.UploaderUnsaved);
}

// Only an edit of the uploader's own entry (index 0) marks it unsaved. A URL typed on Ann's entry
// does not, but after FIRST a URL typed on the uploader does; the next APPLY stores it and
// rewrites uploader.dat.
void TestAuthors::editingUploaderMarksItUnsaved()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    addAuthor(w, "Ann Lee");
    control<QLineEdit>(w, "AuthorURL")->setText(QStringLiteral("http://ann.example.org/"));
    QVERIFY(!w.UploaderUnsaved);
    click(w, TListNavigateBtn::APPLY);
    click(w, TListNavigateBtn::FIRST);
    control<QLineEdit>(w, "AuthorURL")->setText(QStringLiteral("http://new.example.org/"));
    QVERIFY(w.UploaderUnsaved);
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Editing);
    click(w, TListNavigateBtn::APPLY);
    QVERIFY(!w.UploaderUnsaved);
    QCOMPARE(w.Uploader->URL, std::string("http://new.example.org/"));
    QVERIFY(readBeside("uploader.dat").contains("Author URL=http://new.example.org/"));
}

// CANCEL on an edited uploader entry restores the stored URL and clears the pending save. Adding a
// co-author afterwards must not write that edit: uploader.dat stays byte for byte what it was, and
// only CoAuthors grows.
void TestAuthors::cancelledUploaderEditEndsThePendingSave()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    const QByteArray stored = readBeside("uploader.dat");
    control<QLineEdit>(w, "AuthorURL")->setText(QStringLiteral("http://changed.example.org/"));
    QVERIFY(w.UploaderUnsaved);
    click(w, TListNavigateBtn::CANCEL);
    QCOMPARE(control<QLineEdit>(w, "AuthorURL")->text(), QStringLiteral("http://me.example.org/"));
    addAuthor(w, "Ann Lee");
    QCOMPARE(w.Uploader->Name, std::string("John Smith"));
    QCOMPARE(readBeside("uploader.dat"), stored);
    QCOMPARE(w.CoAuthors->Count(), 1);
}

// Both files are written before the window starts, so the uploader is known and the co-author list
// holds three names. Picking co-authors has to wait while the navigator is adding or editing.
void TestAuthors::picksWaitWhileEditing()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("uploaders.dat", coAuthorFile());
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    QVERIFY(control<QToolButton>(w, "BtnUseCoAuthor")->isEnabled());
    click(w, TListNavigateBtn::ADD);
    QVERIFY(!control<QToolButton>(w, "BtnUseCoAuthor")->isEnabled());
    // Called directly, as code elsewhere may call it: with the navigator in Adding, no dialog may
    // open, which the empty DialogTitles shows.
    w.BtnUseCoAuthorClick(); // reached from code all the same: it does not act
    QVERIFY(f.Prompts->DialogTitles.isEmpty());
    click(w, TListNavigateBtn::CANCEL);
    QCOMPARE(authorNames(w), std::vector<std::string>{"John Smith"});
    QVERIFY(control<QToolButton>(w, "BtnUseCoAuthor")->isEnabled());
}

// Bob Stone is added first, so the pick offers only the co-authors that are not in the description
// yet. The handler records the offered names, selects all of them and reports the dialog accepted
// only if its exit button turned on.
void TestAuthors::pickCoAuthors()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("uploaders.dat", coAuthorFile());
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    addAuthor(w, "Bob Stone");
    QStringList offered;
    f.Prompts->DialogHandlers.push_back([&offered](QDialog& d) {
        auto& dlg = static_cast<TSelectCoAuthor&>(d);
        for (int i = 0; i < dlg.AuthorList->count(); ++i)
            offered.append(dlg.AuthorList->item(i)->text());
        dlg.AuthorList->selectAll();
        // selectAll does not run the dialog's click handler, so the handler is called here; it
        // decides whether BtnExit is enabled.
        dlg.AuthorListClick();
        return dlg.BtnExit->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // With the navigator on the uploader, the picked authors are still appended after Bob, and the
    // navigator moves to the last one added (Carl Dunn, index 3).
    control<TListNavigator>(w, "ListNavigator1")->SetCurrent(0);
    w.BtnUseCoAuthorClick();
    // Bob Stone is in the description already; the others come in alphabetical order.
    QCOMPARE(offered, (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Carl Dunn")}));
    QCOMPARE(authorNames(w),
             (std::vector<std::string>{"John Smith", "Bob Stone", "Ann Lee", "Carl Dunn"}));
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->Current(), 3);
    QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("Carl Dunn"));
    // Ann Lee's e-mail comes from her record in uploaders.dat, so the pick copies the whole record
    // and not only the name.
    QCOMPARE(w.Info->Authors->Items(2).EMail, std::string("ann@example.org"));
}

// The co-author manager lists the description's authors other than the uploader in LB_WYR and the
// stored co-authors in LB_CO. Erasing LB_CO's row 0 removes Ann Lee from CoAuthors even though the
// dialog is then rejected, and the description's authors stay as they were.
void TestAuthors::manageCoAuthors()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("uploaders.dat", coAuthorFile());
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    addAuthor(w, "Bob Stone");
    QStringList wyr;
    f.Prompts->DialogHandlers.push_back([&wyr](QDialog& d) {
        auto& dlg = static_cast<TCoAuthorManager&>(d);
        for (int i = 0; i < dlg.LB_WYR->count(); ++i)
            wyr.append(dlg.LB_WYR->item(i)->text());
        dlg.LB_CO->setCurrentRow(0);
        dlg.LB_CO->item(0)->setSelected(true);
        dlg.BtnEraseClick();
        return int(QDialog::Rejected);
    });
    // Only the right mouse button opens the manager.
    QTest::mouseClick(control<QToolButton>(w, "BtnUseCoAuthor"), Qt::RightButton);
    QCOMPARE(wyr, QStringList(QStringLiteral("Bob Stone")));
    QCOMPARE(w.CoAuthors->IndexOf("Ann Lee"), -1);
    QCOMPARE(w.CoAuthors->Count(), 2);
    QCOMPARE(authorNames(w), (std::vector<std::string>{"John Smith", "Bob Stone"}));
}

// The uploader's stored category is swapped for one that AuthorGroupCB does not list. The combo
// then shows nothing, yet applying another edit must keep the stored Section; only an actual pick
// from the combo replaces it.
void TestAuthors::categoryOutsideTheListIsKept()
{
    QByteArray uploader = uploaderFile("John Smith");
    // The test relies on uploaderFile writing exactly this line; if it did not, replace would
    // leave the data unchanged and the first comparison below would fail.
    uploader.replace("Author Section=Freeware Authors", "Author Section=Retired Category");
    writeBeside("uploader.dat", uploader);
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    QCOMPARE(control<TWyrComboBox>(w, "AuthorGroupCB")->currentText(), QString());
    control<QLineEdit>(w, "AuthorEMail")->setText(QStringLiteral("new@example.org"));
    click(w, TListNavigateBtn::APPLY);
    QCOMPARE(w.Info->Authors->Items(0).Section, std::string("Retired Category"));
    userPick(control<TWyrComboBox>(w, "AuthorGroupCB"), "Companies");
    click(w, TListNavigateBtn::APPLY);
    QCOMPARE(w.Info->Authors->Items(0).Section, std::string("Companies"));
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAuthors)
#include "tst_authors.moc"
