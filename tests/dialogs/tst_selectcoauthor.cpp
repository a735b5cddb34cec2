// Tests of the co-author pick dialog TSelectCoAuthor.
#include "Codec.h"
#include "DialogKit.h"
#include "DialogTests.h"
#include "ScriptedPrompts.h"
#include "Wyr_dlg6.h"

#include <QPushButton>

namespace {
// Converts each name with FromQ and adds it in the given order; any ordering the list shows comes
// from the list itself, which is what sortedNames checks.
void addNames(TSelectCoAuthor& dialog, const QStringList& names)
{
    for (const QString& n : names)
        dialog.AddName(FromQ(n));
}

// Turns the std::string names from SelectedNames into a QStringList so QCOMPARE can show both
// sides on failure.
QStringList toQ(const std::vector<std::string>& names)
{
    return ToQ(names);
}
} // namespace

// Qt Test calls init before and cleanup after each test function; cleanup expects
// OpenTopLevelWindows to return an empty list, so any test that shows the dialog must close it
// before returning.
class TestSelectCoAuthor : public QObject
{
    Q_OBJECT
private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void cleanup() { QCOMPARE(OpenTopLevelWindows(), QStringList()); }

    void window();
    void sortedNames_data();
    void sortedNames();
    void btnExitFollowsSelection_data();
    void btnExitFollowsSelection();
    void keyboardSelectionEnablesOk();
    void pickThroughPrompts_data();
    void pickThroughPrompts();
};

void TestSelectCoAuthor::window()
{
    TSelectCoAuthor dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Author(s)"));
    QCOMPARE(dialog.AuthorList->objectName(), QStringLiteral("AuthorList"));
    QCOMPARE(dialog.BtnExit->objectName(), QStringLiteral("BtnExit"));
    QVERIFY(dialog.AuthorList->isSortingEnabled());
    QCOMPARE(dialog.AuthorList->selectionMode(), QAbstractItemView::ExtendedSelection);
    // With no names and no selection, the OK button starts disabled.
    QVERIFY(!dialog.BtnExit->isEnabled());
}

void TestSelectCoAuthor::sortedNames_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("alphabetical") << QStringList{QStringLiteral("Zed"), QStringLiteral("Ann"),
                                                 QStringLiteral("Mo")}
                                  << QStringList{QStringLiteral("Ann"), QStringLiteral("Mo"),
                                                 QStringLiteral("Zed")};
    // Sorting ignores case: "ann" < "bob" < "Carl", although a plain code-unit compare would put
    // "Carl" first.
    QTest::newRow("letter case ignored")
        << QStringList{QStringLiteral("bob"), QStringLiteral("Carl"), QStringLiteral("ann")}
        << QStringList{QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("Carl")};
    // Names equal but for case still come out in a fixed order, upper case first, whatever order
    // they were added in.
    QTest::newRow("same but for case") << QStringList{QStringLiteral("ann"), QStringLiteral("Ann")}
                                       << QStringList{QStringLiteral("Ann"), QStringLiteral("ann")};
    QTest::newRow("code page letters")
        << QStringList{QStringLiteral("J\u00f6rg"), QStringLiteral("Jan")}
        << QStringList{QStringLiteral("Jan"), QStringLiteral("J\u00f6rg")};
}

void TestSelectCoAuthor::sortedNames()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, shown);
    TSelectCoAuthor dialog;
    addNames(dialog, added);
    QCOMPARE(dialog.AuthorList->Texts(), shown);
}

void TestSelectCoAuthor::btnExitFollowsSelection_data()
{
    QTest::addColumn<QList<int>>("select"); // rows selected one after the other; -1 clears
    QTest::addColumn<bool>("enabled");

    QTest::newRow("nothing selected") << QList<int>{} << false;
    QTest::newRow("one") << QList<int>{1} << true;
    QTest::newRow("two") << QList<int>{0, 2} << true;
    // Trace: row 0 selected enables the button, then clearSelection disables it again, so the last
    // selection change decides.
    QTest::newRow("selected, then cleared") << QList<int>{0, -1} << false;
    QTest::newRow("cleared, then selected") << QList<int>{-1, 2} << true;
}

void TestSelectCoAuthor::btnExitFollowsSelection()
{
    QFETCH(QList<int>, select);
    QFETCH(bool, enabled);
    TSelectCoAuthor dialog;
    addNames(dialog, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")});
    // Selection is changed through the list itself, not through the dialog, so the button has to
    // react to the list's selection changes.
    for (int row : select) {
        if (row < 0)
            dialog.AuthorList->clearSelection();
        else
            dialog.AuthorList->item(row)->setSelected(true);
    }
    QCOMPARE(dialog.BtnExit->isEnabled(), enabled);
}

void TestSelectCoAuthor::keyboardSelectionEnablesOk()
{
    TSelectCoAuthor dialog;
    addNames(dialog, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    dialog.show();
    // Key presses reach only a shown window, so the test waits for it before sending any.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.AuthorList->setFocus();
    // With no current row, Down is expected to select an item by keyboard alone, and BtnExit must
    // follow that selection as it follows mouse clicks.
    QTest::keyClick(dialog.AuthorList, Qt::Key_Down);
    QVERIFY(!dialog.AuthorList->selectedItems().isEmpty());
    QVERIFY(dialog.BtnExit->isEnabled());
    // Closing here keeps cleanup's check of open windows from failing.
    dialog.reject();
}

void TestSelectCoAuthor::pickThroughPrompts_data()
{
    QTest::addColumn<QStringList>("clicked"); // names clicked, the first plainly, the others
                                              // with Ctrl
    QTest::addColumn<bool>("pressOk");        // else the window is closed
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("picked");

    // Clicked as Zed then Ann but returned as Ann, Zed: SelectedNames follows the sorted list, not
    // the click order.
    QTest::newRow("two, in list order")
        << QStringList{QStringLiteral("Zed"), QStringLiteral("Ann")} << true
        << int(QDialog::Accepted) << QStringList{QStringLiteral("Ann"), QStringLiteral("Zed")};
    QTest::newRow("one") << QStringList{QStringLiteral("Mo")} << true << int(QDialog::Accepted)
                         << QStringList{QStringLiteral("Mo")};
    // Closing the window gives Rejected, yet the clicked name still counts as selected afterwards.
    QTest::newRow("window closed") << QStringList{QStringLiteral("Mo")} << false
                                   << int(QDialog::Rejected) << QStringList{QStringLiteral("Mo")};
}

void TestSelectCoAuthor::pickThroughPrompts()
{
    QFETCH(QStringList, clicked);
    QFETCH(bool, pressOk);
    QFETCH(int, result);
    QFETCH(QStringList, picked);

    TScriptedPrompts prompts;
    // The handler gets the dialog as a plain QDialog and returns -1 when it could not be shown or
    // stayed open, else the dialog's own result.
    prompts.DialogHandlers.push_back([&](QDialog& d) {
        // The cast holds only because the one dialog run below is a TSelectCoAuthor.
        auto& dialog = static_cast<TSelectCoAuthor&>(d);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return -1;
        for (int i = 0; i < clicked.size(); ++i) {
            // constFirst takes the first exact match, so each clicked name must be in the list.
            QListWidgetItem* item =
                dialog.AuthorList->findItems(clicked.at(i), Qt::MatchExactly).constFirst();
            const QRect r = dialog.AuthorList->visualItemRect(item);
            // A plain first click replaces the selection; Ctrl adds the later names under extended
            // selection.
            QTest::mouseClick(dialog.AuthorList->viewport(), Qt::LeftButton,
                              i == 0 ? Qt::NoModifier : Qt::ControlModifier, r.center());
        }
        if (pressOk)
            QTest::mouseClick(dialog.BtnExit, Qt::LeftButton);
        else
            dialog.close();
        return dialog.isVisible() ? -1 : dialog.result();
    });

    TSelectCoAuthor dialog;
    addNames(dialog, {QStringLiteral("Zed"), QStringLiteral("Ann"), QStringLiteral("Mo")});
    // The result and the recorded title are compared with what the scripted handler produced, so
    // the test expects ExecModal to go through the prompts set up above.
    QCOMPARE(Prompts().ExecModal(dialog), result);
    QCOMPARE(toQ(dialog.SelectedNames()), picked);
    QCOMPARE(prompts.DialogTitles, QStringList{QStringLiteral("Select Author(s)")});
}

// Runs every test slot of the class with the given command line and returns the qExec result,
// which is zero when all pass.
int RunSelectCoAuthorTests(int argc, char** argv)
{
    TestSelectCoAuthor t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_selectcoauthor.moc"
