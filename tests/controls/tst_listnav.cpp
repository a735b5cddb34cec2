// Tests of the list navigator: enabled states, layout, the events of a press and its errors.
#include "ListNav.h"
#include "ScriptedPrompts.h"
#include "VTNErrors.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {
using B = TListNavigateBtn;

// An item that records its own freeing.
struct TItem
{
    // Appends its name to a string it holds by reference when it is destroyed. Reading that string
    // shows which items the navigator freed, and in what order.
    TItem(QChar name, QString& freed) : Name(name), Freed(freed) {}
    ~TItem() { Freed.append(Name); }
    QChar Name;
    QString& Freed;
};

// Gives the text used in the event log and in the keys() columns; a value not listed yields an
// empty string.
QString stateName(TListNavState state)
{
    switch (state) {
    case TListNavState::Browsing:
        return QStringLiteral("browsing");
    case TListNavState::Editing:
        return QStringLiteral("editing");
    case TListNavState::Adding:
        return QStringLiteral("adding");
    }
    return QString();
}

QString buttonName(B button)
{
    static const char* const names[] = {"FIRST",  "PRIOR",  "NEXT",  "LAST",    "ADD",
                                        "DELETE", "CANCEL", "APPLY", "MOVE_UP", "MOVE_DOWN"};
    // Indexed by the enum's value, so this list must follow TListNavigateBtn's order. The same
    // names build the buttons' object names checked in creation().
    return QLatin1String(names[static_cast<int>(button)]);
}

// A navigator bound to a list of items named A, B, C ..., with an owner that inserts an item
// "N" on ADD the way the authors page does, and that logs every event.
struct TBoundNavigator
{
    explicit TBoundNavigator(int count)
    {
        // Items are named A, B, C in order, so Names() spells the list, and they exist before
        // BindList sees them.
        for (int i = 0; i < count; ++i)
            Items.push_back(std::make_unique<TItem>(QChar(u'A' + i), Freed));
        Nav.BindList(Items);
        // Logs the press with the state it starts in. Refusal may throw here to stop the press. On
        // ADD it inserts "N" after the current item, or as the only item of an empty list: with
        // ABC and current 0, N goes in at 1, giving ANBC.
        Nav.OnClicking = [this](TListNavigator& nav, B button) {
            Log.append(QStringLiteral("clicking ") + buttonName(button) + QLatin1Char(' ') +
                       stateName(nav.State()));
            if (Refusal)
                Refusal();
            if (button == B::ADD && InsertOnAdd) {
                const auto at = Items.empty() ? Items.end() : Items.begin() + nav.Current() + 1;
                Items.insert(at, std::make_unique<TItem>(u'N', Freed));
            }
        };
        // Logs the new index, the state, and "moving" while the navigator is moving. With
        // EditOnShow set, it calls BeginEdit from inside the change, the way a field updated for
        // the shown item would.
        Nav.OnCurrentChanged = [this](TListNavigator& nav, int current) {
            Log.append(QStringLiteral("current %1 ").arg(current) + stateName(nav.State()) +
                       (nav.Moving() ? QStringLiteral(" moving") : QString()));
            if (EditOnShow)
                nav.BeginEdit(); // as a field changed by showing the item would
        };
        // Logs the state after the press has acted, so a log can show a state change, for example
        // clicking in adding and clicked in browsing.
        Nav.OnClicked = [this](TListNavigator& nav, B button) {
            Log.append(QStringLiteral("clicked ") + buttonName(button) + QLatin1Char(' ') +
                       stateName(nav.State()));
        };
    }

    // Gives the item names in list order, to compare against the items column.
    QString Names() const
    {
        QString s;
        for (const auto& item : Items)
            s.append(item->Name);
        return s;
    }

    // Brings the navigator into a state from browsing: "edit" by BeginEdit, "add" by an ADD.
    void Enter(const QString& state)
    {
        // Any other text, including the empty one, leaves the navigator browsing. The log is
        // cleared, so expectations start at the press under test.
        if (state == QLatin1String("edit"))
            Nav.BeginEdit();
        else if (state == QLatin1String("add"))
            Nav.ButtonClick(B::ADD);
        Log.clear();
    }

    QString Freed; // declared before the items, which refer to it
    std::vector<std::unique_ptr<TItem>> Items;
    TListNavigator Nav;
    QStringList Log;
    // Cleared by tests that check how the navigator handles an ADD for which the owner made no
    // item.
    bool InsertOnAdd = true;
    bool EditOnShow = false;
    // When set, it is called in OnClicking before any insert; a throw from it stops the press.
    std::function<void()> Refusal;
};

// One character per button in enum order, '1' for enabled. For example, "0000100000" means only
// ADD is enabled.
QString enabledMask(const TListNavigator& nav)
{
    QString mask;
    for (int i = 0; i < ListNavButtonCount; ++i)
        mask.append(nav.Buttons(static_cast<B>(i))->isEnabled() ? u'1' : u'0');
    return mask;
}

// Runs the action and returns the what() text of an EVTNError it throws, or an empty string if
// nothing is thrown.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EVTNError& e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}
} // namespace

class TestListNav : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void creation();
    void pictures();
    void binding();
    void settingCurrentAlwaysCalls();
    void enabledState_data();
    void enabledState();
    void layout_data();
    void layout();
    void press_data();
    void press();
    void refusal_data();
    void refusal();
    void addWithoutNewItem_data();
    void addWithoutNewItem();
    void indexOutOfBounds_data();
    void indexOutOfBounds();
    void beginEdit();
    void userPressShowsErrors();
    void keys_data();
    void keys();
};

// Collects the class names of visible top-level widgets, so a failure names the window left open.
void TestListNav::cleanup()
{
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            open.append(QString::fromLatin1(w->metaObject()->className()));
    QCOMPARE(open, QStringList());
}

void TestListNav::creation()
{
    TListNavigator nav;
    // Ten buttons, each 25 by 25, laid side by side.
    QCOMPARE(nav.size(), QSize(250, 25));
    QCOMPARE(nav.List(), nullptr);
    // With no list bound, Current() is 1, all buttons are disabled and the state is browsing.
    QCOMPARE(nav.Current(), 1);
    QCOMPARE(nav.State(), TListNavState::Browsing);
    QCOMPARE(nav.Moving(), false);
    QCOMPARE(nav.frameShape(), QFrame::NoFrame);
    QCOMPARE(enabledMask(nav), QStringLiteral("0000000000"));
    for (int i = 0; i < ListNavButtonCount; ++i) {
        TListNavButton* button = nav.Buttons(static_cast<B>(i));
        QCOMPARE(button->Index(), static_cast<B>(i));
        QCOMPARE(button->objectName(), QStringLiteral("ListNavBtn_") + buttonName(button->Index()));
        // Buttons run left to right in enum order, with no gaps.
        QCOMPARE(button->geometry(), QRect(25 * i, 0, 25, 25));
        // The tooltip names the button and its key.
        QCOMPARE(button->toolTip(),
                 button->accessibleName() + QStringLiteral(" (") +
                     ShortcutKey(button->Index()).toString(QKeySequence::NativeText) +
                     QLatin1Char(')'));
        // TabFocus means a mouse click does not move the focus onto the button.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    }
    // One literal tooltip pins the key text of MOVE_UP and the text layout.
    QCOMPARE(nav.Buttons(B::MOVE_UP)->toolTip(), QStringLiteral("Move up (Ctrl+Shift+Up)"));
}

// Each button shows its own picture, and a different one when disabled.
void TestListNav::pictures()
{
    TListNavigator nav;
    QList<QImage> seen;
    for (int i = 0; i < ListNavButtonCount; ++i) {
        TListNavButton* button = nav.Buttons(static_cast<B>(i));
        const QSize size = button->iconSize();
        // Each icon size is at least 12 by 12; the button's name is printed on failure.
        QVERIFY2(size.width() >= 12 && size.height() >= 12,
                 qPrintable(buttonName(button->Index())));
        const QImage normal = button->icon().pixmap(size, QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(size, QIcon::Disabled).toImage();
        QVERIFY(!normal.isNull());
        // The disabled picture must differ from the normal one, and no two buttons may share a
        // normal picture.
        QVERIFY(normal != disabled);
        QVERIFY2(!seen.contains(normal), qPrintable(buttonName(button->Index())));
        seen.append(normal);
    }
    // For looking at the control: WYR_LISTNAV_SHOT names a PNG to write.
    const QString shot = qEnvironmentVariable("WYR_LISTNAV_SHOT");
    if (!shot.isEmpty()) {
        QString freed;
        std::vector<std::unique_ptr<TItem>> items;
        items.push_back(std::make_unique<TItem>(u'A', freed));
        items.push_back(std::make_unique<TItem>(u'B', freed));
        items.push_back(std::make_unique<TItem>(u'C', freed));
        nav.BindList(items);
        // Index 1 of three is the middle, where every move button is enabled, so the image shows
        // them lit; the second navigator shows the editing state.
        nav.SetCurrent(1);
        nav.resize(300, 35);
        TListNavigator editing;
        editing.BindList(items);
        editing.resize(300, 35);
        editing.BeginEdit();
        QImage both(300, 80, QImage::Format_ARGB32);
        both.fill(Qt::white);
        {
            QPainter p(&both);
            p.drawPixmap(0, 0, nav.grab());
            p.drawPixmap(0, 45, editing.grab());
        }
        QVERIFY(both.save(shot));
    }
}

void TestListNav::binding()
{
    // An empty list gives current -1, with only ADD enabled, and binding logs no events.
    TBoundNavigator empty(0);
    QCOMPARE(empty.Nav.Current(), -1);
    QCOMPARE(enabledMask(empty.Nav), QStringLiteral("0000100000"));
    QCOMPARE(empty.Log, QStringList());

    TBoundNavigator three(3);
    QCOMPARE(three.Nav.Current(), 0);
    QCOMPARE(three.Log, QStringList());
    TListNavList* bound = three.Nav.List();
    three.Nav.SetCurrent(2);
    three.Log.clear();
    // SetList(nullptr) keeps the bound list and the current index, and raises no event.
    three.Nav.SetList(nullptr);
    QCOMPARE(three.Nav.List(), bound);
    QCOMPARE(three.Nav.Current(), 2);
    QCOMPARE(three.Log, QStringList());
}

void TestListNav::settingCurrentAlwaysCalls()
{
    TBoundNavigator t(3);
    // Setting the same index twice logs two events, so SetCurrent raises the change event even
    // when the index does not change.
    t.Nav.SetCurrent(0);
    t.Nav.SetCurrent(0);
    QCOMPARE(t.Log, QStringList({QStringLiteral("current 0 browsing"),
                                 QStringLiteral("current 0 browsing")}));
}

// Masks list FIRST, PRIOR, NEXT, LAST, ADD, DELETE, CANCEL, APPLY, MOVE_UP, MOVE_DOWN.
void TestListNav::enabledState_data()
{
    QTest::addColumn<int>("count"); // -1: no list bound
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("mask");
    QTest::newRow("no list") << -1 << 1 << ""
                             << "0000000000";
    // Example: "three, middle", 1111110011, enables all four moves, ADD, DELETE, MOVE_UP and
    // MOVE_DOWN, but not CANCEL or APPLY. While editing or adding, only CANCEL and APPLY are
    // enabled.
    QTest::newRow("empty") << 0 << -1 << ""
                           << "0000100000";
    QTest::newRow("one item") << 1 << 0 << ""
                              << "0000110000";
    QTest::newRow("three, first") << 3 << 0 << ""
                                  << "0011110001";
    QTest::newRow("three, middle") << 3 << 1 << ""
                                   << "1111110011";
    QTest::newRow("three, last") << 3 << 2 << ""
                                 << "1100110010";
    // Before the first item of a non-empty list, only ADD and DELETE are enabled.
    QTest::newRow("three, before the first") << 3 << -1 << ""
                                             << "0000110000";
    QTest::newRow("editing") << 3 << 1 << "edit"
                             << "0000001100";
    QTest::newRow("adding") << 3 << 1 << "add"
                            << "0000001100";
    QTest::newRow("adding to empty") << 0 << -1 << "add"
                                     << "0000001100";
}

void TestListNav::enabledState()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, state);
    QFETCH(QString, mask);
    // With no list bound, every button stays disabled, even after BeginEdit.
    if (count < 0) {
        TListNavigator nav;
        QCOMPARE(enabledMask(nav), mask);
        nav.BeginEdit();
        QCOMPARE(enabledMask(nav), mask);
        return;
    }
    TBoundNavigator t(count);
    t.Nav.SetCurrent(current);
    t.Enter(state);
    QCOMPARE(enabledMask(t.Nav), mask);
}

void TestListNav::layout_data()
{
    QTest::addColumn<bool>("aligned");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("actual");
    QTest::addColumn<QList<int>>("widths");
    const QList<int> all30(10, 30);
    // Not aligned, every button gets the floor of width/10 and the control shrinks to ten times
    // that: 305 gives 30 each and a width of 300, and 259 gives 25 each and 250. Aligned, the
    // control keeps its width and the spare pixels widen some buttons by one: 305 spreads 5 extra,
    // and 209 leaves one button at 20.
    QTest::newRow("305 not aligned") << false << QSize(305, 25) << QSize(300, 25) << all30;
    QTest::newRow("305 aligned") << true << QSize(305, 25) << QSize(305, 25)
                                 << QList<int>{30, 31, 30, 31, 30, 31, 30, 31, 30, 31};
    QTest::newRow("303 aligned") << true << QSize(303, 25) << QSize(303, 25)
                                 << QList<int>{30, 31, 30, 30, 30, 31, 30, 30, 31, 30};
    QTest::newRow("209 aligned") << true << QSize(209, 25) << QSize(209, 25)
                                 << QList<int>{21, 21, 21, 21, 20, 21, 21, 21, 21, 21};
    // Below 20 by 18, the size is raised to 20 per button and 18 high, with or without alignment.
    QTest::newRow("too small") << false << QSize(150, 10) << QSize(200, 18) << QList<int>(10, 20);
    QTest::newRow("too small aligned")
        << true << QSize(150, 10) << QSize(200, 18) << QList<int>(10, 20);
    QTest::newRow("main window's") << false << QSize(300, 35) << QSize(300, 35) << all30;
    QTest::newRow("259 not aligned")
        << false << QSize(259, 40) << QSize(250, 40) << QList<int>(10, 25);
}

void TestListNav::layout()
{
    QFETCH(bool, aligned);
    QFETCH(QSize, wanted);
    QFETCH(QSize, actual);
    QFETCH(QList<int>, widths);
    // Resized while shown, and placed with SetBounds before it is shown.
    TListNavigator shown;
    shown.SetAlign(aligned);
    shown.show();
    shown.resize(wanted);
    TListNavigator hidden;
    hidden.SetAlign(aligned);
    hidden.SetBounds(8, 4, wanted.width(), wanted.height());
    QCOMPARE(hidden.pos(), QPoint(8, 4));
    for (TListNavigator* nav : {&shown, &hidden}) {
        QCOMPARE(nav->size(), actual);
        QList<int> got;
        int x = 0;
        for (int i = 0; i < ListNavButtonCount; ++i) {
            const QRect r = nav->Buttons(static_cast<B>(i))->geometry();
            // Each button starts where the last ended, at the top, with the control's full height.
            // The widths add up to the control's width.
            QCOMPARE(r.left(), x);
            QCOMPARE(r.top(), 0);
            QCOMPARE(r.height(), actual.height());
            got.append(r.width());
            x += r.width();
        }
        QCOMPARE(got, widths);
        QCOMPARE(x, actual.width());
    }
}

// One press from a given position and state: the events in order, the list and where it ends.
void TestListNav::press_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("state");
    QTest::addColumn<TListNavigateBtn>("button");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("freed");
    QTest::addColumn<int>("endCurrent");
    QTest::addColumn<TListNavState>("endState");
    const auto Br = TListNavState::Browsing;
    const auto Ad = TListNavState::Adding;
    auto L = [](std::initializer_list<const char*> lines) {
        QStringList l;
        for (const char* s : lines)
            l.append(QLatin1String(s));
        return l;
    };
    // Each log is the events of one press in order: clicking, any current change, then clicked.
    // Moves mark the current change as "moving".
    QTest::newRow("FIRST") << 3 << 2 << "" << B::FIRST
                           << L({"clicking FIRST browsing", "current 0 browsing moving",
                                 "clicked FIRST browsing"})
                           << "ABC"
                           << "" << 0 << Br;
    QTest::newRow("PRIOR") << 3 << 2 << "" << B::PRIOR
                           << L({"clicking PRIOR browsing", "current 1 browsing moving",
                                 "clicked PRIOR browsing"})
                           << "ABC"
                           << "" << 1 << Br;
    QTest::newRow("NEXT") << 3 << 0 << "" << B::NEXT
                          << L({"clicking NEXT browsing", "current 1 browsing moving",
                                "clicked NEXT browsing"})
                          << "ABC"
                          << "" << 1 << Br;
    QTest::newRow("LAST") << 3 << 0 << "" << B::LAST
                          << L({"clicking LAST browsing", "current 2 browsing moving",
                                "clicked LAST browsing"})
                          << "ABC"
                          << "" << 2 << Br;
    // ADD is already adding when the current moves to the new item, and that change is not marked
    // moving; here N sits at index 1.
    QTest::newRow("ADD after the first")
        << 3 << 0 << "" << B::ADD
        << L({"clicking ADD browsing", "current 1 adding", "clicked ADD adding"}) << "ANBC"
        << "" << 1 << Ad;
    QTest::newRow("ADD to an empty list")
        << 0 << -1 << "" << B::ADD
        << L({"clicking ADD browsing", "current 0 adding", "clicked ADD adding"}) << "N"
        << "" << 0 << Ad;
    // Deleting the last item steps back to the previous one and frees C; deleting the first keeps
    // index 0, now on B. Deleting the only item leaves -1.
    QTest::newRow("DELETE the last")
        << 3 << 2 << "" << B::DELETE
        << L({"clicking DELETE browsing", "current 1 browsing moving", "clicked DELETE browsing"})
        << "AB"
        << "C" << 1 << Br;
    QTest::newRow("DELETE the first")
        << 3 << 0 << "" << B::DELETE
        << L({"clicking DELETE browsing", "current 0 browsing moving", "clicked DELETE browsing"})
        << "BC"
        << "A" << 0 << Br;
    QTest::newRow("DELETE the only one")
        << 1 << 0 << "" << B::DELETE
        << L({"clicking DELETE browsing", "current -1 browsing moving", "clicked DELETE browsing"})
        << ""
        << "A" << -1 << Br;
    // The add put N at 1. CANCEL frees N, and index 1 now holds B, so the current event repeats
    // index 1 without "moving". At the end, N was at 3, and its removal moves the current back to
    // 2.
    QTest::newRow("CANCEL an add in the middle")
        << 3 << 0 << "add" << B::CANCEL
        << L({"clicking CANCEL adding", "current 1 adding", "clicked CANCEL browsing"}) << "ABC"
        << "N" << 1 << Br;
    QTest::newRow("CANCEL an add at the end")
        << 3 << 2 << "add" << B::CANCEL
        << L({"clicking CANCEL adding", "current 2 adding moving", "clicked CANCEL browsing"})
        << "ABC"
        << "N" << 2 << Br;
    QTest::newRow("CANCEL an add to an empty list")
        << 0 << -1 << "add" << B::CANCEL
        << L({"clicking CANCEL adding", "current -1 adding moving", "clicked CANCEL browsing"})
        << ""
        << "N" << -1 << Br;
    // CANCEL of an edit re-announces the current item; APPLY raises no current event at all.
    QTest::newRow("CANCEL an edit")
        << 3 << 1 << "edit" << B::CANCEL
        << L({"clicking CANCEL editing", "current 1 editing", "clicked CANCEL browsing"}) << "ABC"
        << "" << 1 << Br;
    QTest::newRow("APPLY an edit")
        << 3 << 1 << "edit" << B::APPLY << L({"clicking APPLY editing", "clicked APPLY browsing"})
        << "ABC"
        << "" << 1 << Br;
    // APPLY keeps the added N at index 1 and returns to browsing.
    QTest::newRow("APPLY an add") << 3 << 0 << "add" << B::APPLY
                                  << L({"clicking APPLY adding", "clicked APPLY browsing"})
                                  << "ANBC"
                                  << "" << 1 << Br;
    // Moves swap the current item with its neighbour, and the current follows it: B moved up from
    // 1 gives BAC with current 0.
    QTest::newRow("MOVE_UP") << 3 << 1 << "" << B::MOVE_UP
                             << L({"clicking MOVE_UP browsing", "current 0 browsing moving",
                                   "clicked MOVE_UP browsing"})
                             << "BAC"
                             << "" << 0 << Br;
    QTest::newRow("MOVE_DOWN the first")
        << 3 << 0 << "" << B::MOVE_DOWN
        << L({"clicking MOVE_DOWN browsing", "current 1 browsing moving",
              "clicked MOVE_DOWN browsing"})
        << "BAC"
        << "" << 1 << Br;
    QTest::newRow("MOVE_DOWN to the end")
        << 3 << 1 << "" << B::MOVE_DOWN
        << L({"clicking MOVE_DOWN browsing", "current 2 browsing moving",
              "clicked MOVE_DOWN browsing"})
        << "ACB"
        << "" << 2 << Br;
}

void TestListNav::press()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, state);
    QFETCH(TListNavigateBtn, button);
    QFETCH(QStringList, log);
    QFETCH(QString, items);
    QFETCH(QString, freed);
    QFETCH(int, endCurrent);
    QFETCH(TListNavState, endState);
    TScriptedPrompts prompts;
    TBoundNavigator t(count);
    t.Nav.SetCurrent(current);
    t.Enter(state);
    t.Nav.ButtonClick(button);
    QCOMPARE(t.Log, log);
    QCOMPARE(t.Names(), items);
    QCOMPARE(t.Freed, freed);
    QCOMPARE(t.Nav.Current(), endCurrent);
    QCOMPARE(t.Nav.State(), endState);
    // Moving is set only during a press and is false once every press has ended.
    QCOMPARE(t.Nav.Moving(), false);
    // No message box may come from a press that succeeds.
    QCOMPARE(prompts.Messages, QStringList());
}

// An owner refuses a press by raising an error in OnClicking: nothing happens but the message.
void TestListNav::refusal_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("state");
    QTest::addColumn<TListNavigateBtn>("button");
    QTest::addColumn<bool>("silent");
    QTest::newRow("DELETE") << 0 << "" << B::DELETE << false;
    QTest::newRow("ADD") << 2 << "" << B::ADD << false;
    QTest::newRow("NEXT") << 0 << "" << B::NEXT << false;
    QTest::newRow("CANCEL an add") << 1 << "add" << B::CANCEL << false;
    QTest::newRow("APPLY an edit") << 1 << "edit" << B::APPLY << false;
    QTest::newRow("MOVE_UP, silent abort") << 2 << "" << B::MOVE_UP << true;
}

void TestListNav::refusal()
{
    QFETCH(int, current);
    QFETCH(QString, state);
    QFETCH(TListNavigateBtn, button);
    QFETCH(bool, silent);
    TScriptedPrompts prompts;
    TBoundNavigator t(3);
    t.Nav.SetCurrent(current);
    t.Enter(state);
    const QString items = t.Names();
    const TListNavState before = t.Nav.State();
    const int at = t.Nav.Current();
    const QString mask = enabledMask(t.Nav);
    // EVTNError carries the message to show; EVTNAbort stops the press without a message.
    t.Refusal = [silent] {
        if (silent)
            throw EVTNAbort();
        throw EVTNError("Sorry - you cannot delete yourself from the authors list");
    };
    t.InsertOnAdd = false;
    t.Nav.ButtonClick(button);
    // Only the clicking line is logged: a refused press raises no current change and no clicked
    // event.
    QCOMPARE(t.Log, QStringList(QStringLiteral("clicking ") + buttonName(button) +
                                QLatin1Char(' ') + stateName(before)));
    QCOMPARE(t.Names(), items);
    QCOMPARE(t.Nav.Current(), at);
    QCOMPARE(t.Nav.State(), before);
    QCOMPARE(enabledMask(t.Nav), mask);
    // A refusal from OnClicking goes to Messages, and nothing to Errors.
    QCOMPARE(prompts.Messages,
             silent ? QStringList()
                    : QStringList(QStringLiteral(
                          "Sorry - you cannot delete yourself from the authors list")));
    QCOMPARE(prompts.Errors, QStringList());
}

// ADD needs the owner to have made the new item; otherwise an existing item would become the
// "added" one, and its CANCEL would free it.
void TestListNav::addWithoutNewItem_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::newRow("empty list") << 0 << -1;
    QTest::newRow("three items") << 3 << 0;
}

void TestListNav::addWithoutNewItem()
{
    QFETCH(int, count);
    QFETCH(int, current);
    TBoundNavigator t(count);
    t.Nav.SetCurrent(current);
    t.Log.clear();
    t.InsertOnAdd = false;
    // The navigator finds that the owner added no item on ADD, raises this error and stays
    // browsing. It frees nothing, as the last check shows.
    QCOMPARE(errorOf([&] { t.Nav.ButtonClick(B::ADD); }),
             QStringLiteral("Create object on OnClicking event"));
    QCOMPARE(t.Log, QStringList(QStringLiteral("clicking ADD browsing")));
    QCOMPARE(t.Nav.State(), TListNavState::Browsing);
    QCOMPARE(t.Nav.Current(), current);
    QCOMPARE(t.Freed, QString());
}

// Pressed from code while disabled, a button that would act outside the list changes nothing.
void TestListNav::indexOutOfBounds_data()
{
    QTest::addColumn<int>("count"); // -1: no list bound
    QTest::addColumn<int>("current");
    QTest::addColumn<TListNavigateBtn>("button");
    QTest::newRow("PRIOR at the first") << 3 << 0 << B::PRIOR;
    QTest::newRow("NEXT at the last") << 3 << 2 << B::NEXT;
    QTest::newRow("FIRST of an empty list") << 0 << -1 << B::FIRST;
    QTest::newRow("LAST of an empty list") << 0 << -1 << B::LAST;
    QTest::newRow("DELETE of an empty list") << 0 << -1 << B::DELETE;
    QTest::newRow("DELETE beyond the end") << 3 << 3 << B::DELETE;
    QTest::newRow("MOVE_UP at the first") << 3 << 0 << B::MOVE_UP;
    QTest::newRow("MOVE_DOWN at the last") << 3 << 2 << B::MOVE_DOWN;
    QTest::newRow("NEXT without a list") << -1 << 1 << B::NEXT;
}

void TestListNav::indexOutOfBounds()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(TListNavigateBtn, button);
    // The unbound case still builds an empty TBoundNavigator, so its names and log exist to check;
    // it presses a separate navigator with no list.
    TBoundNavigator t(std::max(count, 0));
    std::unique_ptr<TListNavigator> unbound;
    TListNavigator* nav = &t.Nav;
    if (count < 0) {
        unbound = std::make_unique<TListNavigator>();
        nav = unbound.get();
    } else {
        nav->SetCurrent(current);
    }
    const QString items = t.Names();
    t.Log.clear();
    // ButtonClick from code does not depend on the button being enabled, so the navigator itself
    // must reject the out-of-range press.
    QCOMPARE(errorOf([&] { nav->ButtonClick(button); }),
             QStringLiteral("List index out of bounds"));
    // For the unbound navigator, current is 1, the same as the default in creation().
    QCOMPARE(nav->Current(), current);
    QCOMPARE(t.Names(), items);
    QCOMPARE(t.Freed, QString());
    // Only the events that follow an action must be absent; a clicking line is allowed.
    QCOMPARE(t.Log.filter(QStringLiteral("clicked")), QStringList());
    QCOMPARE(t.Log.filter(QStringLiteral("current")), QStringList());
}

void TestListNav::beginEdit()
{
    TBoundNavigator t(3);
    // Fields changed by showing the item during a move are no edit.
    t.EditOnShow = true;
    // NEXT goes to 1 and DELETE removes B, leaving AC with current 1. BeginEdit called during
    // these moves leaves the state browsing.
    t.Nav.ButtonClick(B::NEXT);
    QCOMPARE(t.Nav.State(), TListNavState::Browsing);
    t.Nav.ButtonClick(B::DELETE);
    QCOMPARE(t.Nav.State(), TListNavState::Browsing);
    t.EditOnShow = false;
    // After a DELETE a field change begins an edit.
    t.Nav.BeginEdit();
    QCOMPARE(t.Nav.State(), TListNavState::Editing);
    t.Nav.ButtonClick(B::APPLY);
    // An edit of an added item stays an add.
    t.Nav.ButtonClick(B::ADD);
    t.Nav.BeginEdit();
    QCOMPARE(t.Nav.State(), TListNavState::Adding);
    // Reset ends any edit without an event, for an owner that replaces the items.
    t.Log.clear();
    t.Nav.Reset();
    QCOMPARE(t.Nav.State(), TListNavState::Browsing);
    // Reset keeps N, so index 2 is now the last of three items, and the mask matches "three,
    // last".
    QCOMPARE(t.Nav.Current(), 2); // the last of three
    QCOMPARE(enabledMask(t.Nav), QStringLiteral("1100110010"));
    QCOMPARE(t.Log, QStringList());
}

// A press by the user never lets an error out of the click: it is shown in the error box.
void TestListNav::userPressShowsErrors()
{
    TScriptedPrompts prompts;
    TBoundNavigator t(3);
    t.Nav.show();
    t.InsertOnAdd = false;
    QTest::mouseClick(t.Nav.Buttons(B::ADD), Qt::LeftButton);
    // The error box text ends with a full stop that the thrown text lacks.
    QCOMPARE(prompts.Errors, QStringList(QStringLiteral("Create object on OnClicking event.")));
    QCOMPARE(t.Nav.State(), TListNavState::Browsing);

    // An error thrown during the move of NEXT is shown in the error box, and Moving is cleared
    // afterwards.
    t.Nav.OnCurrentChanged = [](TListNavigator&, int) {
        throw EVTNError("List index out of bounds");
    };
    QTest::mouseClick(t.Nav.Buttons(B::NEXT), Qt::LeftButton);
    QCOMPARE(prompts.Errors.size(), 2);
    QCOMPARE(t.Nav.Moving(), false);

    // A disabled button does nothing.
    t.Log.clear();
    // APPLY is disabled while browsing, so the click raises no event at all.
    QTest::mouseClick(t.Nav.Buttons(B::APPLY), Qt::LeftButton);
    QCOMPARE(t.Log, QStringList());
}

// Each button's key presses it while the focus is in the navigator's scope, and does nothing
// while its button is disabled.
void TestListNav::keys_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("state"); // "", "edit"
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("stateAfter");
    QTest::newRow("Alt+Home first")
        << 2 << "" << (Qt::ALT | Qt::Key_Home) << "ABC" << 0 << "browsing";
    QTest::newRow("Ctrl+PgUp prior")
        << 2 << "" << (Qt::CTRL | Qt::Key_PageUp) << "ABC" << 1 << "browsing";
    QTest::newRow("Ctrl+PgDown next")
        << 0 << "" << (Qt::CTRL | Qt::Key_PageDown) << "ABC" << 1 << "browsing";
    QTest::newRow("Alt+End last") << 0 << "" << (Qt::ALT | Qt::Key_End) << "ABC" << 2 << "browsing";
    QTest::newRow("Alt+Insert add")
        << 0 << "" << (Qt::ALT | Qt::Key_Insert) << "ANBC" << 1 << "adding";
    QTest::newRow("Alt+Delete delete")
        << 1 << "" << (Qt::ALT | Qt::Key_Delete) << "AC" << 1 << "browsing";
    QTest::newRow("Esc cancel") << 1 << "edit" << QKeyCombination(Qt::Key_Escape) << "ABC" << 1
                                << "browsing";
    QTest::newRow("Ctrl+S apply") << 1 << "edit" << (Qt::CTRL | Qt::Key_S) << "ABC" << 1
                                  << "browsing";
    QTest::newRow("Ctrl+Shift+Up move up")
        << 1 << "" << (Qt::CTRL | Qt::SHIFT | Qt::Key_Up) << "BAC" << 0 << "browsing";
    QTest::newRow("Ctrl+Shift+Down move down")
        << 1 << "" << (Qt::CTRL | Qt::SHIFT | Qt::Key_Down) << "ACB" << 2 << "browsing";
    // Esc while browsing, and a move or delete key while editing, hit disabled buttons, so the
    // list, the current index and the state all stay the same.
    QTest::newRow("Esc while browsing")
        << 1 << "" << QKeyCombination(Qt::Key_Escape) << "ABC" << 1 << "browsing";
    QTest::newRow("Ctrl+S while browsing")
        << 1 << "" << (Qt::CTRL | Qt::Key_S) << "ABC" << 1 << "browsing";
    QTest::newRow("Ctrl+PgDown while editing")
        << 1 << "edit" << (Qt::CTRL | Qt::Key_PageDown) << "ABC" << 1 << "editing";
    QTest::newRow("Alt+Delete while editing")
        << 1 << "edit" << (Qt::ALT | Qt::Key_Delete) << "ABC" << 1 << "editing";
}

void TestListNav::keys()
{
    QFETCH(int, current);
    QFETCH(QString, state);
    QFETCH(QKeyCombination, key);
    TScriptedPrompts prompts;
    TBoundNavigator t(3);
    t.Nav.show();
    // Shortcuts only work in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&t.Nav));
    t.Nav.SetCurrent(current);
    t.Enter(state);
    t.Nav.setFocus();
    // The key goes to whichever widget now has the focus inside the navigator, so it must work
    // from any part of the navigator.
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    // QTEST compares each value against the data column of that name.
    QTEST(t.Names(), "names");
    QTEST(t.Nav.Current(), "currentAfter");
    QTEST(stateName(t.Nav.State()), "stateAfter");
    QCOMPARE(prompts.Errors, QStringList());
}

QTEST_MAIN(TestListNav)
#include "tst_listnav.moc"
