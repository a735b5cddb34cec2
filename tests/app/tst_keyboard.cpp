// The whole wizard with the keyboard alone: Tab order, mnemonics, the navigator's keys, the
// co-author button, and a first start followed by one full description made with keys only.
#include "AppTestSupport.h"

#include "MessageLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QToolButton>

namespace {
// Gives the object name of the focused widget, or "(none)" when nothing has focus, so a failed
// comparison prints a readable value instead of dereferencing null.
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// Sends the key to whatever widget has the focus, as a real keyboard would. If nothing has focus,
// QVERIFY records the failure and returns from this helper only, not from the calling test.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
}

// The texts typed here are plain ASCII literals, so Latin-1 conversion keeps them as written.
void type(const char* text)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, QString::fromLatin1(text));
}

// Key events go to the focus widget, and a widget only takes focus in the active window, so every
// keyboard test waits for activation before pressing anything.
void showActive(TFormVTNMain& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, so each row starts from the same program folder with a fresh
    // wyrbuild.dat beside it.
    void init()
    {
        cleanProgramFolder();
        writeBeside("wyrbuild.dat", referenceData());
    }
    void cleanup()
    {
        // walk.wyr, the file saved by the full keyboard walk, is removed here explicitly as well.
        cleanProgramFolder();
        removeBeside("walk.wyr");
    }

    void tabOrder_data();
    void tabOrder();
    void mnemonics_data();
    void mnemonics();
    void coAuthorButton_data();
    void coAuthorButton();
    void firstStartAndOneDescription();
    void commandKeys_data();
    void commandKeys();
    void escOnTheAuthorsPage_data();
    void escOnTheAuthorsPage();
    void closeWithUnsavedWork_data();
    void closeWithUnsavedWork();
};

// Each row lists the controls Tab visits from the page's first control. Each list ends with the
// control it started with, so the comparison also proves the chain wraps around. Welcome has no
// Back and Create! has no Next in its round.
void TestKeyboard::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order"); // from the first control round to it again
    const QString back = QStringLiteral("BackBtn");
    const QString next = QStringLiteral("NextBtn");
    QTest::newRow("Welcome") << 0
                             << QStringList{QStringLiteral("AboutBtn"),
                                            QStringLiteral("BtnReadWyrFile"),
                                            QStringLiteral("BtnReadInfFile"), next,
                                            QStringLiteral("AboutBtn")};
    QTest::newRow("Uploader Info") << 1
                                   << QStringList{QStringLiteral("AuthorName"),
                                                  QStringLiteral("AuthorContact"),
                                                  QStringLiteral("AuthorEMail"),
                                                  QStringLiteral("AuthorURL"),
                                                  QStringLiteral("AuthorUpdateVTN"),
                                                  QStringLiteral("TabSet1"),
                                                  QStringLiteral("ListNavBtn_ADD"),
                                                  QStringLiteral("ListNavBtn_DELETE"),
                                                  back,
                                                  next,
                                                  QStringLiteral("AuthorName")};
    QTest::newRow("FileInfo1") << 2
                               << QStringList{QStringLiteral("FName"),
                                              QStringLiteral("ReplaceFile"),
                                              QStringLiteral("Description"),
                                              QStringLiteral("GroupCB"),
                                              QStringLiteral("FileStatusCB"),
                                              back,
                                              next,
                                              QStringLiteral("FName")};
    QTest::newRow("Included/Other files") << 3
                                          << QStringList{QStringLiteral("CompilerCheck_d10"),
                                                         QStringLiteral("CompilerEdit_d10"),
                                                         QStringLiteral("CompilerCheck_d30"),
                                                         QStringLiteral("CompilerEdit_d30"),
                                                         QStringLiteral("CompilerCheck_c10"),
                                                         QStringLiteral("CompilerEdit_c10"),
                                                         back,
                                                         next,
                                                         QStringLiteral("CompilerCheck_d10")};
    QTest::newRow("FileInfo3") << 4
                               << QStringList{QStringLiteral("CategoryCB"),
                                              QStringLiteral("FileVersion"),
                                              QStringLiteral("FullSource"),
                                              QStringLiteral("AdditionalNote"),
                                              QStringLiteral("DescrFile"),
                                              back,
                                              next,
                                              QStringLiteral("CategoryCB")};
    QTest::newRow("VTN support") << 5
                                 << QStringList{QStringLiteral("Support"), back, next,
                                                QStringLiteral("Support")};
    QTest::newRow("Create!") << 6
                             << QStringList{QStringLiteral("CreateHTML"),
                                            QStringLiteral("LaunchBrowser"),
                                            QStringLiteral("IniSaveBtn"),
                                            QStringLiteral("ClearBtn"),
                                            back,
                                            QStringLiteral("CreateHTML")};
}

// Tab walks each page in reading order and leaves the memos; Back and Next close the round.
void TestKeyboard::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    // Only the requested page is shown, so Tab must stay among that page's controls and the shared
    // Back and Next buttons.
    w.ShowPage(page);
    QWidget* first = w.findChild<QWidget*>(order.first());
    QVERIFY(first);
    // TabFocusReason makes the start look like a Tab arrival, so line edits select their text the
    // same way they do on later presses.
    first->setFocus(Qt::TabFocusReason);
    // The start control is recorded without a key press, so there is one Tab fewer than entries.
    // For example, the Welcome list has five names and takes four presses.
    QStringList walked{focusName()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        walked.append(focusName());
    }
    QCOMPARE(walked, order);
    // Every row checks that both memos are still empty. A Tab taken by a memo would have inserted
    // a tab character there instead of moving the focus on.
    QCOMPARE(control<TWyrMemo>(w, "Description")->toPlainText(), QString());
    QCOMPARE(control<TWyrMemo>(w, "AdditionalNote")->toPlainText(), QString());
}

// The same letter is used on different pages: C on pages 1 and 4, U on 1 and 2, E on 1 and 4. Each
// row therefore names its page, and only the label on the shown page may answer.
void TestKeyboard::mnemonics_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("field");
    QTest::newRow("Copyright Owner") << 1 << QChar(u'C') << QStringLiteral("AuthorName");
    QTest::newRow("Author ( uploader ) Name")
        << 1 << QChar(u'T') << QStringLiteral("AuthorContact");
    QTest::newRow("E-mail") << 1 << QChar(u'E') << QStringLiteral("AuthorEMail");
    QTest::newRow("URL") << 1 << QChar(u'U') << QStringLiteral("AuthorURL");
    QTest::newRow("Upload FileName") << 2 << QChar(u'U') << QStringLiteral("FName");
    QTest::newRow("Replace FileName") << 2 << QChar(u'R') << QStringLiteral("ReplaceFile");
    QTest::newRow("File description") << 2 << QChar(u'D') << QStringLiteral("Description");
    QTest::newRow("Group") << 2 << QChar(u'G') << QStringLiteral("GroupCB");
    QTest::newRow("File Status") << 2 << QChar(u'S') << QStringLiteral("FileStatusCB");
    QTest::newRow("Category") << 4 << QChar(u'C') << QStringLiteral("CategoryCB");
    QTest::newRow("Version") << 4 << QChar(u'V') << QStringLiteral("FileVersion");
    QTest::newRow("Additional info") << 4 << QChar(u'I') << QStringLiteral("AdditionalNote");
    QTest::newRow("External description file") << 4 << QChar(u'E') << QStringLiteral("DescrFile");
}

// Alt and the underlined letter of a label puts the focus in its field.
void TestKeyboard::mnemonics()
{
    QFETCH(int, page);
    QFETCH(QChar, letter);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    w.ShowPage(page);
    // The focus starts on Next, so a move to the field is a visible change. No row uses N, the
    // letter the walk presses for Next.
    w.NextBtn->setFocus();
    // Qt::Key_A to Qt::Key_Z equal the uppercase ASCII codes, so the letter's code point is also
    // its key. For example, 'C' becomes Qt::Key_C.
    press(static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
    // QTEST compares the focused widget's name with this row's "field" column.
    QTEST(focusName(), "field");
}

// Space presses the button and opens the pick dialog. The menu key and Shift+F10, the usual
// context-menu keys, open the manager dialog instead.
void TestKeyboard::coAuthorButton_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Space picks") << QKeyCombination(Qt::Key_Space)
                                 << QStringLiteral("Select Author(s)");
    QTest::newRow("menu key manages")
        << QKeyCombination(Qt::Key_Menu) << QStringLiteral("Manage Co-Authors");
    QTest::newRow("Shift+F10 manages")
        << (Qt::SHIFT | Qt::Key_F10) << QStringLiteral("Manage Co-Authors");
}

// Both the pick and the manager of the co-author button are reached from the keyboard.
void TestKeyboard::coAuthorButton()
{
    QFETCH(QKeyCombination, key);
    // A co-author file with one entry is written before the window starts. The test then requires
    // the co-author button to be enabled.
    writeBeside("uploaders.dat", crlf({"[Authors]", "count=1", "[Author1]", "Author name=Bob"}));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    w.ShowPage(1);
    QVERIFY(control<QToolButton>(w, "BtnUseCoAuthor")->isEnabled());
    // Rejects whatever dialog opens, so the modal dialog returns at once while its title is still
    // recorded.
    f.Prompts->DialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    // The focus is put on the navigator's DELETE button, and one Tab must reach the co-author
    // button. In tabOrder's page-1 row, where no co-author file is written, DELETE is followed by
    // BackBtn instead.
    control<TListNavigator>(w, "ListNavigator1")
        ->Buttons(TListNavigateBtn::DELETE)
        ->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("BtnUseCoAuthor"));
    press(key.key(), key.keyboardModifiers());
    // Exactly one dialog must open, and its title must match the row's.
    QTEST(f.Prompts->DialogTitles.value(0), "dialog");
    QCOMPARE(f.Prompts->DialogTitles.size(), 1);
    QVERIFY(f.Prompts->Errors.isEmpty());
}

// A new user's first start and one whole description, with key presses only.
void TestKeyboard::firstStartAndOneDescription()
{
    // Start, not StartWithUploader, is used here: with no uploader stored, the window opens on the
    // uploader page with the name field focused.
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    showActive(w);

    // The uploader: the name field has the focus; Ctrl+S applies.
    QCOMPARE(page(w), 1);
    QCOMPARE(focusName(), QStringLiteral("AuthorName"));
    type("Ann Author");
    // Two Tabs skip AuthorContact and reach the e-mail field.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("AuthorEMail"));
    type("ann@example.org");
    // Next is disabled until the uploader is stored: its key types nothing either.
    press(Qt::Key_N, Qt::AltModifier);
    // The e-mail text is unchanged, so the Alt+N above neither typed a letter into it nor turned
    // the page.
    QCOMPARE(control<QLineEdit>(w, "AuthorEMail")->text(), QStringLiteral("ann@example.org"));
    // Ctrl+S applies the uploader being edited. The navigator must then return to Browsing,
    // uploader.dat must hold the name, and Next must become enabled.
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Browsing);
    QVERIFY(readBeside("uploader.dat").contains("Author name=Ann Author"));
    QVERIFY(w.NextBtn->isEnabled());

    // File information 1/3.
    press(Qt::Key_N, Qt::AltModifier);
    // QTRY_COMPARE polls because a button's Alt letter clicks it a moment after the key press.
    QTRY_COMPARE(page(w), 2);
    press(Qt::Key_U, Qt::AltModifier);
    type("MyComp.ZIP");
    press(Qt::Key_Tab);
    // Leaving FName lowercases it, so "MyComp.ZIP" reads back as "mycomp.zip".
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("mycomp.zip"));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("Description"));
    type("A button.");
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("GroupCB"));
    // Typing a letter into a combo box picks the first entry that begins with it: "C" gives
    // "Component/Code" and, below, "F" gives "Freeware".
    type("C");
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->Text(), std::string("Component/Code"));
    press(Qt::Key_Tab);
    type("F");
    QCOMPARE(control<TWyrComboBox>(w, "FileStatusCB")->Text(), std::string("Freeware"));

    // Compatibility: the first compiler.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 3);
    // The field that had the focus is gone with its page: the focus moves on to this page's
    // first control.
    QCOMPARE(focusName(), QStringLiteral("CompilerCheck_d10"));
    // Space toggles the focused compatibility check box. The model's first compiler must then be
    // marked compatible.
    press(Qt::Key_Space);
    QVERIFY(w.Info->Compilers->Items(0).IsCompatible());

    // File information 3/3.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 4);
    press(Qt::Key_C, Qt::AltModifier);
    type("B");
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string("Buttons"));
    press(Qt::Key_V, Qt::AltModifier);
    type("1.0");
    press(Qt::Key_I, Qt::AltModifier);
    type("Short note.");
    // A Tab out of the Additional info memo must reach DescrFile rather than insert a tab
    // character.
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("DescrFile"));

    // Support, then save on the last page.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 5);
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 6);
    // At most eight Tabs are pressed, so a broken Tab order fails at the comparison below instead
    // of looping forever.
    for (int i = 0; i < 8 && focusName() != QStringLiteral("IniSaveBtn"); ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("IniSaveBtn"));
    // The file answer is queued before Space is pressed. The file is read right after the press,
    // so the save must finish within it.
    f.Prompts->FileAnswers.push_back(beside("walk.wyr"));
    press(Qt::Key_Space);
    const QByteArray saved = readBeside("walk.wyr");
    // Every value typed on the way must appear in the saved description.
    for (const char* part : {"Ann Author", "mycomp.zip", "A button.", "Component/Code", "Freeware",
                             "Buttons", "1.0", "Short note.", "ann@example.org"})
        QVERIFY2(saved.contains(part), part);
    QCOMPARE(w.MessageLine->text(), QStringLiteral("Saved ") + beside("walk.wyr"));
    // Saved: the window closes without a question.
    QVERIFY(w.close());
    // The description was just saved, so closing asks nothing.
    QVERIFY(f.Prompts->Questions.isEmpty());
    QVERIFY(f.Prompts->Errors.isEmpty());
    QVERIFY(f.Prompts->Unexpected.isEmpty());
}

// The "seen" column encodes the expected effect as a short word plus detail, matching what the
// did() lambda in commandKeys reports.
void TestKeyboard::commandKeys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("seen"); // what the key did, as the prompts and window show it
    const auto alt = [](Qt::Key k) { return QKeyCombination(Qt::AltModifier, k); };
    const auto ctrl = [](Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); };
    QTest::newRow("Read stored *.wyr file") << 0 << alt(Qt::Key_R) << QStringLiteral("open *.wyr");
    QTest::newRow("Read stored *.inf file") << 0 << alt(Qt::Key_I) << QStringLiteral("open *.inf");
    QTest::newRow("About") << 0 << alt(Qt::Key_A) << QStringLiteral("dialog Information");
    QTest::newRow("Author Info tab") << 1 << alt(Qt::Key_I) << QStringLiteral("tab 0");
    QTest::newRow("Site Info tab") << 1 << alt(Qt::Key_F) << QStringLiteral("tab 1");
    // Alt+Insert is the navigator's ADD. It starts a new entry and puts the focus in the name
    // field.
    QTest::newRow("ADD goes to the name")
        << 1 << (Qt::ALT | Qt::Key_Insert) << QStringLiteral("focus AuthorName");
    QTest::newRow("Create HTML") << 6 << alt(Qt::Key_H) << QStringLiteral("line Preview written");
    QTest::newRow("Save *.wyr file") << 6 << alt(Qt::Key_S) << QStringLiteral("save");
    QTest::newRow("Clear all fields")
        << 6 << alt(Qt::Key_C) << QStringLiteral("question Clear all fields ?");
    QTest::newRow("Launch WWW browser") << 6 << alt(Qt::Key_L) << QStringLiteral("message");
    // Ctrl+O and Ctrl+S act from pages other than the one holding their buttons.
    QTest::newRow("Ctrl+O on another page") << 4 << ctrl(Qt::Key_O) << QStringLiteral("open *.wyr");
    QTest::newRow("Ctrl+S on another page") << 2 << ctrl(Qt::Key_S) << QStringLiteral("save");
    // The two Ctrl+S rows share page and key. They differ only in "seen": for "applied", the test
    // types into the URL first, so the navigator is editing when the key comes.
    QTest::newRow("Ctrl+S on the authors page, not editing")
        << 1 << ctrl(Qt::Key_S) << QStringLiteral("save");
    QTest::newRow("Ctrl+S on the authors page, editing")
        << 1 << ctrl(Qt::Key_S) << QStringLiteral("applied");
}

// The buttons' Alt letters and the window's keys act from the keyboard alone.
void TestKeyboard::commandKeys()
{
    QFETCH(int, page);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, seen);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    w.ShowPage(page);
    // The navigator's keys act within its page.
    if (page == 1)
        control<QLineEdit>(w, "AuthorURL")->setFocus();
    else
        w.NextBtn->setFocus();
    // Every prompt is answered negatively so that nothing blocks and nothing is written: an empty
    // file answer cancels the dialog, false declines "Clear all fields ?", and any dialog is
    // rejected.
    f.Prompts->FileAnswers.push_back(QString()); // every file dialog cancelled
    f.Prompts->ConfirmAnswers.push_back(false);
    f.Prompts->DialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    // Tab rows start on the other tab. For "tab 0" the bar is first set to 1, so a result of 0 can
    // only come from the key.
    if (seen.startsWith(QStringLiteral("tab")))
        control<QTabBar>(w, "TabSet1")->setCurrentIndex(seen.endsWith(QLatin1Char('0')) ? 1 : 0);
    // Appending "/x" to the URL starts an edit. The check in did() then expects the stored URL to
    // end with that "/x".
    if (seen == QStringLiteral("applied"))
        type("/x");

    // A button's Alt letter clicks it a moment later.
    const auto did = [&]() -> QString {
        if (!f.Prompts->OpenRequests.isEmpty())
            return QStringLiteral("open ") + f.Prompts->OpenRequests.at(0).FileName;
        if (!f.Prompts->SaveRequests.isEmpty())
            return QStringLiteral("save");
        if (!f.Prompts->DialogTitles.isEmpty())
            return QStringLiteral("dialog ") + f.Prompts->DialogTitles.at(0);
        if (!f.Prompts->Questions.isEmpty())
            return QStringLiteral("question ") + f.Prompts->Questions.at(0);
        if (!f.Prompts->Messages.isEmpty() || !f.Prompts->ShellTargets.isEmpty())
            return QStringLiteral("message");
        if (w.MessageLine->text().startsWith(QStringLiteral("Preview written")))
            return QStringLiteral("line Preview written");
        // Adding state is only checked on the authors page, where ADD reports the field that
        // received the focus.
        if (page == 1 &&
            control<TListNavigator>(w, "ListNavigator1")->State() == TListNavState::Adding)
            return QStringLiteral("focus ") + focusName();
        if (seen == QStringLiteral("applied") &&
            control<TListNavigator>(w, "ListNavigator1")->State() == TListNavState::Browsing &&
            w.Info->Authors->Items(0).URL == "http://me.example.org//x")
            return QStringLiteral("applied");
        // The tab is read from the NotebookAuthor stack, not from the bar, so the row also proves
        // the bar switched the shown pages.
        if (page == 1 && seen.startsWith(QStringLiteral("tab")))
            return QStringLiteral("tab %1").arg(
                control<QStackedWidget>(w, "NotebookAuthor")->currentIndex());
        return QString();
    };
    press(key.key(), key.keyboardModifiers());
    QTRY_COMPARE(did(), seen);
    QVERIFY(f.Prompts->Errors.isEmpty());
}

namespace {
// The situations in which Escape is pressed while an author is being edited on the uploader page.
enum class TEsc { InOpenList, Unchanged, ChangedKeep, ChangedDiscard };
}
// The metatype declaration lets TEsc be used as a QTest data column.
Q_DECLARE_METATYPE(TEsc)

void TestKeyboard::escOnTheAuthorsPage_data()
{
    QTest::addColumn<TEsc>("how");
    QTest::newRow("in an open list") << TEsc::InOpenList;
    QTest::newRow("edit without changes") << TEsc::Unchanged;
    QTest::newRow("typed changes, kept") << TEsc::ChangedKeep;
    QTest::newRow("typed changes, discarded") << TEsc::ChangedDiscard;
}

void TestKeyboard::escOnTheAuthorsPage()
{
    QFETCH(TEsc, how);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader("Ann Author");
    showActive(w);
    // StartWithUploader opens on page 0, and Alt+N moves to the uploader page.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 1);
    control<QLineEdit>(w, "AuthorContact")->setFocus();
    // Typing into AuthorContact puts the navigator into Editing, which is checked below for every
    // row.
    type("Dvorak Ltd");
    if (how == TEsc::Unchanged) {
        // "Dvorak Ltd" is ten characters, so ten Backspaces restore the field's starting text
        // while the navigator stays in Editing.
        for (int i = 0; i < 10; ++i)
            press(Qt::Key_Backspace);
    }
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(), TListNavState::Editing);
    const QString typed = control<QLineEdit>(w, "AuthorContact")->text();

    // Escape in an open combo popup closes only the popup. Nothing is asked, and the edit and its
    // typed text remain.
    if (how == TEsc::InOpenList) {
        control<QStackedWidget>(w, "NotebookAuthor")->setCurrentIndex(1);
        control<TWyrComboBox>(w, "AuthorGroupCB")->setFocus();
        control<TWyrComboBox>(w, "AuthorGroupCB")->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        // The answer to the discard question decides the outcome. "No" keeps Editing with the
        // typed text, while "yes" returns to Browsing with the field emptied.
        if (how == TEsc::ChangedKeep)
            f.Prompts->ConfirmAnswers.push_back(false);
        if (how == TEsc::ChangedDiscard)
            f.Prompts->ConfirmAnswers.push_back(true);
        press(Qt::Key_Escape);
    }

    // Only a real change asks. Escape on an unchanged edit cancels it silently.
    const bool asked = how == TEsc::ChangedKeep || how == TEsc::ChangedDiscard;
    QCOMPARE(f.Prompts->Questions,
             asked ? QStringList{QStringLiteral("Discard the changes to this author?")}
                   : QStringList());
    const bool cancelled = how == TEsc::Unchanged || how == TEsc::ChangedDiscard;
    QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->State(),
             cancelled ? TListNavState::Browsing : TListNavState::Editing);
    // A cancelled edit brings back the stored contact, which is empty for this uploader.
    QCOMPARE(control<QLineEdit>(w, "AuthorContact")->text(), cancelled ? QString() : typed);
    QVERIFY(f.Prompts->Unexpected.isEmpty());
}

namespace {
// The ways of closing the window, each with what has or has not changed beforehand.
enum class TClose { Unchanged, UploaderOnly, Cancel, Discard, SaveCancelled, Save, SaveAuthorEdit };
}
Q_DECLARE_METATYPE(TClose)

void TestKeyboard::closeWithUnsavedWork_data()
{
    QTest::addColumn<TClose>("how");
    QTest::newRow("nothing changed") << TClose::Unchanged;
    QTest::newRow("first start, only the uploader stored") << TClose::UploaderOnly;
    QTest::newRow("changed, Cancel") << TClose::Cancel;
    QTest::newRow("changed, Discard") << TClose::Discard;
    QTest::newRow("changed, Save, file dialog cancelled") << TClose::SaveCancelled;
    QTest::newRow("changed, Save") << TClose::Save;
    QTest::newRow("author being edited, Save") << TClose::SaveAuthorEdit;
}

void TestKeyboard::closeWithUnsavedWork()
{
    QFETCH(TClose, how);
    TWindowFixture f;
    // UploaderOnly is a first start with no uploader, as in the full walk. The other rows start
    // with a stored uploader and a co-author file already present.
    if (how == TClose::UploaderOnly) {
        f.Start();
    } else {
        writeBeside("uploaders.dat", crlf({"[Uploader_1]", "Author name=Bea Co", "count=0"}));
        f.StartWithUploader("Ann Author");
    }
    TFormVTNMain& w = *f.Window;
    showActive(w);
    // The start's description is taken once every page is built.
    QTRY_VERIFY(w.PageBuilt(6));
    // The baseline is taken after every page is built: a fresh start must not count as a changed
    // description.
    QVERIFY(!w.DescriptionChanged());

    switch (how) {
    case TClose::Unchanged:
        break;
    case TClose::UploaderOnly:
        // On a first start the name field has the focus. Storing the uploader must not mark the
        // description as changed.
        type("Ann Author");
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(readBeside("uploader.dat").contains("Ann Author"));
        break;
    // An author edit that has not been applied counts as a change, and the save must include it
    // ("Ann Ltd" below).
    case TClose::SaveAuthorEdit:
        press(Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(page(w), 1);
        control<QLineEdit>(w, "AuthorContact")->setFocus();
        type("Ann Ltd");
        break;
    default:
        // Any other row changes the description by typing a file name on page 2.
        w.ShowPage(2);
        control<QLineEdit>(w, "FName")->setFocus();
        type("mycomp.zip");
        break;
    }
    const bool asks = how != TClose::Unchanged && how != TClose::UploaderOnly;
    QCOMPARE(w.DescriptionChanged(), asks);
    if (how == TClose::Cancel)
        f.Prompts->SaveAnswers.push_back(TSaveAnswer::Cancel);
    if (how == TClose::Discard)
        f.Prompts->SaveAnswers.push_back(TSaveAnswer::Discard);
    // The three Save rows answer the close question with Save. An empty file answer then cancels
    // the save dialog, and the close is refused.
    if (how == TClose::SaveCancelled || how == TClose::Save || how == TClose::SaveAuthorEdit) {
        f.Prompts->SaveAnswers.push_back(TSaveAnswer::Save);
        f.Prompts->FileAnswers.push_back(how == TClose::SaveCancelled ? QString()
                                                                      : beside("closed.wyr"));
    }
    // A co-author this run added: the close writes it into the file, and only the close.
    const QByteArray coAuthorsBefore = readBeside("uploaders.dat");
    // The co-author is added to the model directly, not by keys. Only the close may write it out.
    if (how != TClose::UploaderOnly)
        w.CoAuthors->Items(w.CoAuthors->Add()).Name = "Cy New";

    const bool closes = how != TClose::Cancel && how != TClose::SaveCancelled;
    // close() returns false, and the window stays visible, when the user cancels or the save
    // dialog is cancelled.
    QCOMPARE(w.close(), closes);
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(f.Prompts->Questions,
             asks ? QStringList{QStringLiteral("Save the changes to the description before "
                                               "closing?")}
                  : QStringList());
    // An empty read is taken to mean no closed.wyr was written.
    const QByteArray saved = readBeside("closed.wyr");
    QCOMPARE(!saved.isEmpty(), how == TClose::Save || how == TClose::SaveAuthorEdit);
    if (how == TClose::Save)
        QVERIFY(saved.contains("mycomp.zip"));
    if (how == TClose::SaveAuthorEdit)
        QVERIFY(saved.contains("Ann Ltd"));
    // The co-author list is written by the close itself, and only by it.
    QCOMPARE(readBeside("uploaders.dat").contains("Cy New"), closes && how != TClose::UploaderOnly);
    // A refused close must leave the co-author file byte for byte as it was.
    if (!closes)
        QCOMPARE(readBeside("uploaders.dat"), coAuthorsBefore);
    QVERIFY(f.Prompts->Errors.isEmpty());
    QVERIFY(f.Prompts->Unexpected.isEmpty());
    // closed.wyr is not among the files cleanup() removes, so it is deleted here.
    removeBeside("closed.wyr");
}

// QTEST_MAIN supplies main() and the application object that the widget tests need.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
