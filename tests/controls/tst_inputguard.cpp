// The program-wide input rules: a paste takes only real clipboard text, through the box's own
// checks, and Alt with a letter types nothing. Run on the offscreen platform and, for the X
// clipboard that no program owns, on Xvfb with the xcb platform.
#include "FieldGuard.h"
#include "InputGuard.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

enum class TBox { Line, Plain, Rich };
Q_DECLARE_METATYPE(TBox)

namespace {

QWidget* makeBox(TBox kind, QWidget* parent)
{
    QWidget* box = nullptr;
    switch (kind) {
    case TBox::Line: {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(20);
        GuardField(e);
        e->setText(QStringLiteral("keep"));
        box = e;
        break;
    }
    case TBox::Plain: {
        auto* p = new QPlainTextEdit(parent);
        GuardField(p, TFieldRule{20, TWrittenAs::Lines});
        SetGuardedText(p, QStringLiteral("keep"));
        p->moveCursor(QTextCursor::End);
        box = p;
        break;
    }
    case TBox::Rich: {
        auto* t = new QTextEdit(parent);
        t->setPlainText(QStringLiteral("keep"));
        t->moveCursor(QTextCursor::End);
        box = t;
        break;
    }
    }
    box->setGeometry(10, 10, 300, 80);
    return box;
}

QString textOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        return p->toPlainText();
    return qobject_cast<QTextEdit*>(box)->toPlainText();
}

// A window holding one box, shown, the box with the focus.
struct TBoxWindow
{
    QWidget Window;
    QWidget* Box;
    explicit TBoxWindow(TBox kind) : Box(makeBox(kind, &Window)) { Window.resize(400, 200); }
    bool Show()
    {
        Window.show();
        if (!QTest::qWaitForWindowExposed(&Window))
            return false;
        Box->setFocus();
        return true;
    }
};

// Lets go of the clipboard: on X no program owns it any more.
void emptyClipboard()
{
    QApplication::clipboard()->clear();
    QApplication::processEvents();
}
} // namespace

class TestInputGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallInputGuard(); }
    void cleanup()
    {
        emptyClipboard();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
    void pasteOfNothingLeavesTheBox_data();
    void pasteOfNothingLeavesTheBox();
    void pasteGoesThroughTheChecks_data();
    void pasteGoesThroughTheChecks();
    void altLetterTypesNothing_data();
    void altLetterTypesNothing();
};

void TestInputGuard::pasteOfNothingLeavesTheBox_data()
{
    QTest::addColumn<TBox>("kind");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("memo, Ctrl+V") << TBox::Plain << Qt::Key_V
                                  << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("memo, Shift+Insert")
        << TBox::Plain << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("rich box, Ctrl+V")
        << TBox::Rich << Qt::Key_V << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("edit box, Ctrl+V")
        << TBox::Line << Qt::Key_V << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("edit box, Shift+Insert")
        << TBox::Line << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void TestInputGuard::pasteOfNothingLeavesTheBox()
{
    QFETCH(TBox, kind);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TScriptedPrompts prompts;
    emptyClipboard();
    {
        TBoxWindow w(kind);
        QVERIFY(w.Show());
        QWidget* box = w.Box;
        // Without the guard this ends the program on xcb.
        QTest::keyClick(box, key, modifiers);
        QCOMPARE(textOf(box), QStringLiteral("keep"));
        QVERIFY(!GuardedPaste(box));

        // The middle button's paste of the X selection takes the same way.
        QWidget* target = qobject_cast<QAbstractScrollArea*>(box)
                              ? qobject_cast<QAbstractScrollArea*>(box)->viewport()
                              : box;
        QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(5, 5));
        QCOMPARE(textOf(box), QStringLiteral("keep"));
    }
    QVERIFY(prompts.Unexpected.isEmpty());
}

void TestInputGuard::pasteGoesThroughTheChecks_data()
{
    QTest::addColumn<TBox>("kind");
    QTest::newRow("edit box") << TBox::Line;
    QTest::newRow("memo") << TBox::Plain;
}

void TestInputGuard::pasteGoesThroughTheChecks()
{
    QFETCH(TBox, kind);
    TScriptedPrompts prompts;
    TBoxWindow w(kind);
    QVERIFY(w.Show());
    QWidget* box = w.Box;

    // Outside the code page: refused whole, as typing it would be.
    QApplication::clipboard()->setText(QStringLiteral(" Dvořák"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textOf(box), QStringLiteral("keep"));
    auto* note = w.Window.findChild<QLabel*>(QStringLiteral("FieldNote"));
    QVERIFY(note && note->text().contains(QStringLiteral("U+0159")));
    QCOMPARE(prompts.Beeps, 1);

    // Over the field's limit: refused whole, never cut.
    QApplication::clipboard()->setText(QString(17, QLatin1Char('x')));
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(textOf(box), QStringLiteral("keep"));

    QApplication::clipboard()->setText(QStringLiteral(" safe"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textOf(box), QStringLiteral("keep safe"));
}

void TestInputGuard::altLetterTypesNothing_data()
{
    QTest::addColumn<TBox>("kind");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::newRow("edit box, shortcut of a disabled button") << TBox::Line << false;
    QTest::newRow("memo, shortcut of a disabled button") << TBox::Plain << false;
    QTest::newRow("edit box, shortcut that acts") << TBox::Line << true;
}

void TestInputGuard::altLetterTypesNothing()
{
    QFETCH(TBox, kind);
    QFETCH(bool, buttonEnabled);
    QWidget window;
    window.resize(400, 200);
    QWidget* box = makeBox(kind, &window);
    auto* next = new QPushButton(QStringLiteral("&Next"), &window);
    next->setGeometry(10, 120, 80, 28);
    next->setEnabled(buttonEnabled);
    int pressed = 0;
    connect(next, &QPushButton::clicked, [&pressed]() { ++pressed; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Xvfb has no window manager to activate it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Q, Qt::AltModifier); // no shortcut at all
    QCOMPARE(textOf(box), QStringLiteral("keep"));
    // A mnemonic clicks its button a moment later.
    QTRY_COMPARE(pressed, buttonEnabled ? 1 : 0);
    // Plain letters still type.
    QTest::keyClick(box, Qt::Key_S);
    QCOMPARE(textOf(box), QStringLiteral("keeps"));
}

QTEST_MAIN(TestInputGuard)
#include "tst_inputguard.moc"
