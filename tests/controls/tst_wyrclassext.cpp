// Tests of the compatibility rows: the check box's and the edit box's rules, the entries bound
// to them, the window-bound record classes and the row geometry.
#include "WyrClassExt.h"

#include "Codec.h"
#include "IniFile.h"
#include "ScriptedPrompts.h"
#include "VTNErrors.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// One compiler row on a panel, wired the way the compatibility page wires it.
struct TRow
{
    // Owned holds an entry only when the caller passes none; Entry then points at it, so each row
    // always has an entry to wire to, whether owned here or borrowed from a list or another scope.
    explicit TRow(bool withButton, TVTNCompilerEx* entry = nullptr)
        : Owned(entry ? nullptr : std::make_unique<TVTNCompilerEx>("Delphi 3.0", "d30")),
          Entry(entry ? entry : Owned.get())
    {
        // The controls and the entry are wired in both directions, control to entry through
        // Compiler and entry to control through CheckBox, Edit and Button; compilerNotAssigned
        // shows that either side missing makes the rules raise an error.
        Box = new TWYRCheckBox(&Panel);
        Edit = new TWYREdit(&Panel);
        Box->setText(ToQ(Entry->Name));
        // These rects, the optional button's and the 499 by 351 panel match the first row of the
        // database-mode case in geometry_data.
        Box->setGeometry(9, 21, 139, 43);
        Edit->setGeometry(157, 33, 299, 21);
        Box->Compiler = Entry;
        Edit->Compiler = Entry;
        Entry->CheckBox = Box;
        Entry->Edit = Edit;
        if (withButton) {
            Button = new QToolButton(&Panel);
            Button->setGeometry(467, 29, 25, 25);
            Entry->Button = Button;
        }
        Panel.resize(499, 351);
        Panel.show();
    }

    // Packs the row's visible state into one string, so a single comparison reports every
    // difference; button reads 1 or 0 for its enabled state and - when the row has no button.
    QString Shown() const
    {
        return QStringLiteral("checked=%1 boxEnabled=%2 editHidden=%3 text=%4 button=%5")
            .arg(Box->isChecked())
            .arg(Box->isEnabled())
            .arg(Edit->isHidden())
            .arg(Edit->text())
            .arg(Button ? (Button->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"))
                        : QStringLiteral("-"));
    }

    // Owned is declared before Entry because Entry's initializer reads Owned.get(); Panel comes
    // after both, so it is destroyed first and takes its child controls with it before any owned
    // entry goes.
    std::unique_ptr<TVTNCompilerEx> Owned;
    TVTNCompilerEx* Entry;
    QWidget Panel;
    TWYRCheckBox* Box = nullptr;
    TWYREdit* Edit = nullptr;
    QToolButton* Button = nullptr;
};

// Steps: "click" (the user), "type:text" (the user types), "erase" (the user empties the box),
// "compatible:0/1" and "other:text" (the entry's setters), "set:0/1" (code on the check box).
void perform(TRow& row, const QString& step)
{
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (step == QLatin1String("click")) {
        // A real mouse click, so the change arrives as the user's, unlike "set:" which calls
        // setChecked from code.
        QTest::mouseClick(row.Box, Qt::LeftButton, {}, QPoint(6, row.Box->height() / 2));
    } else if (step.startsWith(QLatin1String("type:"))) {
        row.Edit->setFocus();
        QTest::keyClicks(row.Edit, arg);
    } else if (step == QLatin1String("erase")) {
        // Empties the box with a keystroke, as the user would, instead of through
        // SetOtherVersion("").
        row.Edit->selectAll();
        QTest::keyClick(row.Edit, Qt::Key_Delete);
    } else if (step.startsWith(QLatin1String("compatible:"))) {
        row.Entry->SetCompatible(arg == QLatin1String("1"));
    } else if (step.startsWith(QLatin1String("other:"))) {
        row.Entry->SetOtherVersion(FromQ(arg));
    } else if (step.startsWith(QLatin1String("set:"))) {
        row.Box->setChecked(arg == QLatin1String("1"));
    } else {
        // QFAIL returns from this helper only; the calling test is already marked failed, but its
        // remaining steps and checks still run.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Returns the message of an EVTNError thrown by action, or an empty string when nothing is thrown;
// any other exception type passes through to the test.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EVTNError& e) {
        return ToQ(e.what());
    }
    return QString();
}

// The record's compilers from a reference file listing Delphi 1.0 and Delphi 3.0.
void loadTwoCompilers(TVTNInfoClassEx& info, const QTemporaryDir& dir)
{
    // Entries are "ID,Name" under numbered keys; the tests rely on the load order, so item 0 is
    // d10 (Delphi 1.0) and item 1 is d30 (Delphi 3.0).
    TIniFile reference(FromQ(dir.filePath(QStringLiteral("wyrbuild.dat"))));
    reference.WriteString("Component/Code", "count", "2");
    reference.WriteString("Component/Code", "1", "d10,Delphi 1.0");
    reference.WriteString("Component/Code", "2", "d30,Delphi 3.0");
    info.Compilers->LoadFromIni(reference);
}
} // namespace

class TestWyrClassExt : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void rules_data();
    void rules();
    void accessorsReadTheControls();
    void compilerNotAssigned();
    void lifetimes();
    void recordClasses();
    void readingTheRecordChangesThePage();
    void rowsMadeOnFirstNeed_data();
    void rowsMadeOnFirstNeed();
    void geometry_data();
    void geometry();
};

// Runs after every test function: any top-level window still visible means a widget outlived its
// test, and listing the class names makes the failure name them.
void TestWyrClassExt::cleanup()
{
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            open.append(QString::fromLatin1(w->metaObject()->className()));
    QCOMPARE(open, QStringList());
}

void TestWyrClassExt::rules_data()
{
    QTest::addColumn<bool>("withButton");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    // Each case appends the button field: 1 for a row with an enabled button, - for a row without
    // one.
    const QString fresh = QStringLiteral("checked=0 boxEnabled=1 editHidden=0 text= button=");
    QTest::newRow("new row") << true << QStringList() << fresh + u'1';
    QTest::newRow("check hides and disables the button")
        << true << QStringList{QStringLiteral("click")}
        << QStringLiteral("checked=1 boxEnabled=1 editHidden=1 text= button=0");
    QTest::newRow("uncheck shows the box, empty")
        << true << QStringList{QStringLiteral("click"), QStringLiteral("click")} << fresh + u'1';
    QTest::newRow("typing disables the check box")
        << true << QStringList{QStringLiteral("type:Other.zip")}
        << QStringLiteral("checked=0 boxEnabled=0 editHidden=0 text=Other.zip button=1");
    // The click lands on a disabled check box and changes nothing.
    QTest::newRow("a row with text cannot be checked")
        << false << QStringList{QStringLiteral("type:x"), QStringLiteral("click")}
        << QStringLiteral("checked=0 boxEnabled=0 editHidden=0 text=x button=-");
    QTest::newRow("erasing the text enables it again")
        << false << QStringList{QStringLiteral("type:x"), QStringLiteral("erase")} << fresh + u'-';
    QTest::newRow("SetOtherVersion disables the check box")
        << false << QStringList{QStringLiteral("other:http://x/y.zip")}
        << QStringLiteral("checked=0 boxEnabled=0 editHidden=0 text=http://x/y.zip button=-");
    QTest::newRow("SetOtherVersion empty enables it")
        << false << QStringList{QStringLiteral("other:y.zip"), QStringLiteral("other:")}
        << fresh + u'-';
    QTest::newRow("SetCompatible true hides and empties")
        << true << QStringList{QStringLiteral("compatible:1")}
        << QStringLiteral("checked=1 boxEnabled=1 editHidden=1 text= button=0");
    // The edit box's rule stays out while the check box's rule empties it, so the check box
    // keeps the state the text gave it.
    QTest::newRow("SetCompatible true empties an other version")
        << true << QStringList{QStringLiteral("other:d3.zip"), QStringLiteral("compatible:1")}
        << QStringLiteral("checked=1 boxEnabled=0 editHidden=1 text= button=0");
    QTest::newRow("SetCompatible false shows the box again")
        << true << QStringList{QStringLiteral("compatible:1"), QStringLiteral("compatible:0")}
        << fresh + u'1';
    QTest::newRow("code on the check box runs the rule")
        << true << QStringList{QStringLiteral("set:1")}
        << QStringLiteral("checked=1 boxEnabled=1 editHidden=1 text= button=0");
    // The erase re-enables the box, so both clicks take effect; the text typed before must not
    // come back when the box is unchecked.
    QTest::newRow("unchecking drops the old text")
        << false
        << QStringList{QStringLiteral("type:a"), QStringLiteral("erase"), QStringLiteral("click"),
                       QStringLiteral("click")}
        << fresh + u'-';
}

void TestWyrClassExt::rules()
{
    QFETCH(bool, withButton);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    TScriptedPrompts prompts;
    TRow row(withButton);
    for (const QString& step : steps)
        perform(row, step);
    QCOMPARE(row.Shown(), shown);
    // Whatever path the steps took through the rules, none may leave the entry's Updating flag
    // set.
    QCOMPARE(row.Entry->Updating, false);
    QCOMPARE(prompts.Errors, QStringList());
}

void TestWyrClassExt::accessorsReadTheControls()
{
    TRow row(false);
    row.Edit->insert(QStringLiteral("caf\u00e9.zip")); // as typed: keyClicks takes Latin-1 only
    // The single character é comes back as one byte, 0xE9, not the two bytes UTF-8 would give.
    QCOMPARE(row.Entry->GetOtherVersion(), std::string("caf\xe9.zip"));
    QCOMPARE(row.Entry->IsCompatible(), false);
    // Emptied first, since a row holding text cannot be checked.
    row.Entry->SetOtherVersion("");
    perform(row, QStringLiteral("click"));
    QCOMPARE(row.Entry->IsCompatible(), true);
    // Clear goes through the setters, so the page shows a cleared entry at once.
    row.Entry->Clear();
    QCOMPARE(row.Shown(), QStringLiteral("checked=0 boxEnabled=1 editHidden=0 text= button=-"));
}

// A control without its entry: the user's change shows the error, the rule called from code
// raises it, and an entry whose control lacks the back reference raises it to its caller.
void TestWyrClassExt::compilerNotAssigned()
{
    TScriptedPrompts prompts;
    QWidget panel;
    auto* box = new TWYRCheckBox(&panel);
    auto* edit = new TWYREdit(&panel);
    panel.show();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QTest::keyClicks(edit, QStringLiteral("a"));
    // A change made by the user is reported through the prompts, with a trailing period; the same
    // rule called from code throws instead, without the period.
    QCOMPARE(prompts.Errors, QStringList({QStringLiteral("Compiler not Assigned!."),
                                          QStringLiteral("Compiler not Assigned!.")}));
    QCOMPARE(errorOf([&] { box->ApplyRule(); }), QStringLiteral("Compiler not Assigned!"));
    QCOMPARE(errorOf([&] { edit->ApplyRule(); }), QStringLiteral("Compiler not Assigned!"));

    prompts.Errors.clear();
    // The entry points at the controls, but their Compiler stays null, so the setters throw to
    // their caller and nothing reaches the prompts.
    TVTNCompilerEx entry("Delphi 1.0", "d10");
    entry.CheckBox = box;
    entry.Edit = edit;
    QCOMPARE(errorOf([&] { entry.SetCompatible(false); }),
             QStringLiteral("Compiler not Assigned!"));
    QCOMPARE(errorOf([&] { entry.SetOtherVersion("b"); }),
             QStringLiteral("Compiler not Assigned!"));
    QCOMPARE(prompts.Errors, QStringList());
}

// The entry and the controls each may go first without leaving the other a dangling reference.
void TestWyrClassExt::lifetimes()
{
    TScriptedPrompts prompts;
    {
        auto entry = std::make_unique<TVTNCompilerEx>("Delphi 1.0", "d10");
        TRow row(true, entry.get());
        // Destroying the entry first clears the controls' Compiler back references, checked on the
        // next two lines.
        entry.reset();
        QCOMPARE(row.Box->Compiler, nullptr);
        QCOMPARE(row.Edit->Compiler, nullptr);
        // With the back reference gone, the rule reports through the prompts, the same as for a
        // control never given an entry.
        perform(row, QStringLiteral("set:1"));
        QCOMPARE(prompts.Errors, QStringList(QStringLiteral("Compiler not Assigned!.")));
        row.Entry = nullptr;
    }
    TVTNCompilerEx entry("Delphi 2.0", "d20");
    // An entry that never had a row throws an error naming its compiler, here Delphi 2.0.
    QCOMPARE(errorOf([&] { entry.IsCompatible(); }),
             QStringLiteral("No compatibility row for compiler Delphi 2.0"));
    {
        // The row is built and destroyed within this block, and destroying its controls clears the
        // entry's CheckBox.
        TRow row(false, &entry);
    }
    QCOMPARE(entry.CheckBox, nullptr);
    QCOMPARE(errorOf([&] { entry.SetOtherVersion("x"); }),
             QStringLiteral("No compatibility row for compiler Delphi 2.0"));
}

void TestWyrClassExt::recordClasses()
{
    // The record creates its lists as the Ex classes, and items made by Add, Insert or CreateItem
    // are the Ex item types too.
    TVTNInfoClassEx info;
    QVERIFY(dynamic_cast<TVTNAuthorListEx*>(info.Authors.get()));
    QVERIFY(dynamic_cast<TVTNCompilerListEx*>(info.Compilers.get()));
    info.Authors->Add();
    info.Authors->Insert(0);
    QVERIFY(dynamic_cast<TVTNAuthorEx*>(&info.Authors->Items(0)));
    QVERIFY(dynamic_cast<TVTNAuthorEx*>(&info.Authors->Items(1)));
    const auto item = info.CompilersEx().CreateItem("C++Builder 1.0", "c10");
    const auto* compiler = dynamic_cast<TVTNCompilerEx*>(item.get());
    QVERIFY(compiler);
    QCOMPARE(compiler->CheckBox, nullptr);
    QCOMPARE(compiler->Edit, nullptr);
    QCOMPARE(compiler->Button, nullptr);
    QCOMPARE(compiler->Updating, false);
    // The second constructor argument is the ID; the first is the name shown on the check box and
    // used in error messages.
    QCOMPARE(compiler->ID, std::string("c10"));
}

// The record's compiler state lives in the rows: reading and clearing it changes the page.
void TestWyrClassExt::readingTheRecordChangesThePage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TVTNInfoClassEx info;
    loadTwoCompilers(info, dir);
    QCOMPARE(info.Compilers->Count(), 2);

    TScriptedPrompts prompts;
    TRow first(false, &info.CompilersEx().ItemsEx(0));
    TRow second(false, &info.CompilersEx().ItemsEx(1));
    // Typed text that the Clear below must remove from the page.
    perform(second, QStringLiteral("type:d3version.zip"));

    TIniFile wyr(FromQ(dir.filePath(QStringLiteral("a.wyr"))));
    // Delphi 1.0 is marked Yes, so it shows checked with its edit hidden and empty, and
    // ignored.zip never appears; Delphi 3.0 is marked N, so d3.zip fills its edit and disables its
    // check box.
    wyr.WriteString("VTN upload", "Delphi 1.0", "Yes");
    wyr.WriteString("Versions available", "Delphi 1.0", "ignored.zip");
    wyr.WriteString("VTN upload", "Delphi 3.0", "N");
    wyr.WriteString("Versions available", "Delphi 3.0", "d3.zip");
    info.Clear();
    QCOMPARE(second.Shown(), QStringLiteral("checked=0 boxEnabled=1 editHidden=0 text= button=-"));
    info.Compilers->ReadAllFromWyr(wyr);
    QCOMPARE(first.Shown(), QStringLiteral("checked=1 boxEnabled=1 editHidden=1 text= button=-"));
    QCOMPARE(second.Shown(),
             QStringLiteral("checked=0 boxEnabled=0 editHidden=0 text=d3.zip button=-"));
    // Delphi 1.0, the first entry whose row is checked, gives d10.
    QCOMPARE(info.Compilers->FirstCompatibleID(), std::string("d10"));
    QCOMPARE(prompts.Errors, QStringList());
}

void TestWyrClassExt::rowsMadeOnFirstNeed_data()
{
    QTest::addColumn<QString>("first"); // the accessor that first needs a row
    QTest::newRow("IsCompatible") << QStringLiteral("IsCompatible");
    QTest::newRow("SetCompatible") << QStringLiteral("SetCompatible");
    QTest::newRow("GetOtherVersion") << QStringLiteral("GetOtherVersion");
    QTest::newRow("SetOtherVersion") << QStringLiteral("SetOtherVersion");
}

// The window makes the rows when an entry first needs its own: the list asks for them once,
// whichever accessor comes first; rows still missing after that are refused as before.
void TestWyrClassExt::rowsMadeOnFirstNeed()
{
    QFETCH(QString, first);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TVTNInfoClassEx info;
    loadTwoCompilers(info, dir);
    TVTNCompilerListEx& list = info.CompilersEx();
    std::vector<std::unique_ptr<TRow>> rows;
    int asked = 0;
    // Stands in for the window: counts each request and binds a fresh row to every entry in the
    // list.
    list.MakeRows = [&] {
        ++asked;
        for (int i = 0; i < list.Count(); ++i)
            rows.push_back(std::make_unique<TRow>(false, &list.ItemsEx(i)));
    };
    // Reached through the base class reference, so the request for rows must come from the
    // accessor itself.
    TVTNCompilerBase& entry = list.Items(1);
    if (first == QLatin1String("IsCompatible"))
        QCOMPARE(entry.IsCompatible(), false);
    else if (first == QLatin1String("SetCompatible"))
        entry.SetCompatible(true);
    else if (first == QLatin1String("GetOtherVersion"))
        QCOMPARE(entry.GetOtherVersion(), std::string());
    else
        entry.SetOtherVersion("d3.zip");
    // Whichever accessor comes first, rows are requested exactly once and one is made per entry.
    QCOMPARE(asked, 1);
    QCOMPARE(rows.size(), std::size_t(2));
    // Entry 0 already has its row, so setting it goes straight to that row's edit box without
    // another request.
    list.Items(0).SetOtherVersion("d1.zip");
    QCOMPARE(rows[0]->Edit->text(), QStringLiteral("d1.zip"));
    QCOMPARE(asked, 1);

    // A maker that leaves an entry without its row.
    list.MakeRows = [&] { ++asked; };
    // With its check box gone, entry 0 counts as having no row: the accessor asks the maker again
    // (asked becomes 2), and since the maker adds none, it throws.
    list.ItemsEx(0).CheckBox = nullptr;
    QCOMPARE(errorOf([&] { list.Items(0).IsCompatible(); }),
             QStringLiteral("No compatibility row for compiler Delphi 1.0"));
    QCOMPARE(asked, 2);
}

void TestWyrClassExt::geometry_data()
{
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("database");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QList<int>>("boxTops");
    QTest::addColumn<QRect>("firstBox");
    QTest::addColumn<QRect>("firstEdit");
    QTest::addColumn<QRect>("firstButton");
    QTest::addColumn<QList<int>>("tags"); // edit tag, button tag, per row
    // Successive check box tops step by the pitch, 21, 64 (21 plus 43), 107 and on. Tags number
    // the controls in row order from 112: without a button every edit takes the next number (112,
    // 113, …) and the button tag is 0; in database mode the button takes one too, so row 0 has 112
    // and 113 and row 1 has 114 and 115.
    QTest::newRow("main window") << QSize(499, 351) << 7 << false << 43 << 9
                                 << QList<int>{21, 64, 107, 150, 193, 236, 279}
                                 << QRect(9, 21, 139, 43) << QRect(157, 33, 333, 21) << QRect()
                                 << QList<int>{112, 0,   113, 0,   114, 0,   115,
                                               0,   116, 0,   117, 0,   118, 0};
    // The edit narrows from 333 to 299 wide to leave room for the button at x 467.
    QTest::newRow("main window, database mode")
        << QSize(499, 351) << 7 << true << 43 << 9 << QList<int>{21, 64, 107, 150, 193, 236, 279}
        << QRect(9, 21, 139, 43) << QRect(157, 33, 299, 21) << QRect(467, 29, 25, 25)
        << QList<int>{112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125};
    // With no rows the pitch equals the full panel height, 351, and there are no rects to check.
    QTest::newRow("no compilers") << QSize(499, 351) << 0 << true << 351 << 9 << QList<int>()
                                  << QRect() << QRect() << QRect() << QList<int>();
    QTest::newRow("50 wide") << QSize(50, 90) << 2 << false << 30 << 1 << QList<int>{15, 45}
                             << QRect(1, 15, 14, 30) << QRect(16, 20, 33, 21) << QRect()
                             << QList<int>{112, 0, 113, 0};
    // Three pixels for four rows gives a pitch of 0: every check box top is 0 and zero high, and
    // the 21-high edit box starts above the panel at -10.
    QTest::newRow("more rows than pixels")
        << QSize(499, 3) << 4 << false << 0 << 9 << QList<int>{0, 0, 0, 0} << QRect(9, 0, 139, 0)
        << QRect(157, -10, 333, 21) << QRect() << QList<int>{112, 0, 113, 0, 114, 0, 115, 0};
}

void TestWyrClassExt::geometry()
{
    QFETCH(QSize, panel);
    QFETCH(int, rows);
    QFETCH(bool, database);
    QFETCH(int, pitch);
    QFETCH(int, margin);
    QFETCH(QList<int>, boxTops);
    QFETCH(QRect, firstBox);
    QFETCH(QRect, firstEdit);
    QFETCH(QRect, firstButton);
    QFETCH(QList<int>, tags);
    const TCompilerRowGeometry g =
        ComputeCompilerRowGeometry(panel.width(), panel.height(), rows, 21, database);
    QCOMPARE(g.Pitch, pitch);
    QCOMPARE(g.Margin, margin);
    QCOMPARE(static_cast<int>(g.Rows.size()), rows);
    QList<int> tops;
    QList<int> gotTags;
    for (const TCompilerRowRects& row : g.Rows) {
        tops.append(row.CheckBox.top());
        gotTags << row.EditTag << row.ButtonTag;
        // A row has a button rect exactly when database mode is on.
        QCOMPARE(row.Button.isNull(), !database);
    }
    QCOMPARE(tops, boxTops);
    QCOMPARE(gotTags, tags);
    // Only the first row's rects are compared, and only when there is one.
    if (rows > 0) {
        QCOMPARE(g.Rows.front().CheckBox, firstBox);
        QCOMPARE(g.Rows.front().Edit, firstEdit);
        QCOMPARE(g.Rows.front().Button, firstButton);
    }
}

// Builds a full QApplication, which the widgets made in these tests need.
QTEST_MAIN(TestWyrClassExt)
#include "tst_wyrclassext.moc"
