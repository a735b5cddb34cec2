// The guard of edit boxes and memos: what it refuses and why, and how a refused input looks to
// the user: the field keeps its text and a note beside it names the reason.
#include "FieldGuard.h"
#include "MessageLine.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {
// Sends a press and a release that carry the text with key code 0, so the box gets the input as
// typed characters rather than as a named key, and the guard sees the text of the press.
void type(QWidget* w, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Goes through the system clipboard and the box's own paste(), so the input takes the path of a
// user's paste and not that of setText.
void paste(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit->paste();
}

// Finds the note label by its object name. It returns null until the guard has made a note, which
// is why callers test for null before asking isVisible.
QLabel* note(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("FieldNote"));
}

// A legacy note of 1,023 characters with 136 backslashes, as the import can bring it.
QString legacyNote()
{
    QString note;
    // Each repeat is six characters holding one backslash, so 136 repeats make 816 characters; the
    // resize then pads with 'n' up to 1023 and cuts no backslash. The row that uses this expects
    // 1161, which is 138 over the 1023 characters held.
    for (int i = 0; i < 136; ++i)
        note += QStringLiteral("C:\\dir");
    note.resize(1023, QLatin1Char('n'));
    return note;
}
} // namespace

// Lets TFieldRule serve as a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(TFieldRule)

class TestFieldGuard : public QObject
{
    Q_OBJECT
private slots:
    // Each test builds its window on the stack, so every top-level widget must be gone once the
    // test returns; a widget left alive fails here.
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void refusal_data();
    void refusal();
    void editBoxRefusesWhatItCannotKeep();
    void memoRefusesWhatItCannotKeep();
    void noteOnTheMessageLine();
};

// In each row, before is the field's text, after is the text the input would leave, and reason is
// a piece the refusal text must contain.
void TestFieldGuard::refusal_data()
{
    QTest::addColumn<TFieldRule>("rule");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("reason"); // part of the refusal, "" when taken

    const TFieldRule name{120, TWrittenAs::Value};
    // With a limit of 0 the bound comes from the written form alone: the rows below take 1023
    // characters and refuse 1024.
    const TFieldRule value{0, TWrittenAs::Value};
    const TFieldRule lines{0, TWrittenAs::Lines};
    const TFieldRule details{1000, TWrittenAs::Lines};
    const TFieldRule note{0, TWrittenAs::Note};
    const QString a120(120, QLatin1Char('a'));
    const QString x1023(1023, QLatin1Char('x'));
    const QString d800(800, QLatin1Char('d'));

    // The umlaut, the en dash and the euro sign are taken while Cyrillic is refused, so the check
    // is against a set of characters and not just ASCII.
    QTest::newRow("code page letters") << name << "" << QStringLiteral("Müller – €.zip") << "";
    QTest::newRow("Cyrillic name")
        << name << "" << QStringLiteral("старый.zip") << QStringLiteral("\"с\" (U+0441)");
    QTest::newRow("version with Cyrillic")
        << name << "2.0-" << QStringLiteral("2.0-бета") << QStringLiteral("\"б\" (U+0431)");
    QTest::newRow("emoji") << name << "" << QStringLiteral("🚀")
                           << QStringLiteral("\"🚀\" (U+1F680)");
    // For a character that cannot be seen, the row checks only its code point, not a quoted form.
    QTest::newRow("invisible character")
        << name << "ab" << QStringLiteral("a\u200Bb") << QStringLiteral("U+200B");
    QTest::newRow("at the limit") << name << a120.left(119) << a120 << "";
    QTest::newRow("one past the limit")
        << name << a120 << a120 + QLatin1Char('b') << QStringLiteral("at most 120 characters.");
    // The paste is refused whole rather than cut to 120, and the reason gives the length it would
    // have reached, 304.
    QTest::newRow("paste past the limit, not cut")
        << name << "" << QString(304, QLatin1Char('n'))
        << QStringLiteral("at most 120 characters; with this input it would hold 304");
    // Text already over the limit, here 123 characters, may lose characters (to 122) but may not
    // gain them, as the next row shows with 124.
    QTest::newRow("longer text from a file may shrink")
        << name << a120 + QStringLiteral("bbb") << a120 + QStringLiteral("bb") << "";
    QTest::newRow("longer text from a file may not grow")
        << name << a120 + QStringLiteral("bbb") << a120 + QStringLiteral("bbbb")
        << QStringLiteral("at most 120");
    QTest::newRow("line break in a one-line box")
        << value << "a" << QStringLiteral("a\nb") << QStringLiteral("keeps no line break");
    QTest::newRow("value as long as is read back") << value << "" << x1023 << "";
    QTest::newRow("value one past") << value << x1023 << x1023 + QLatin1Char('x')
                                    << QStringLiteral("would take 1024 characters");
    // 1021 characters plus a trailing blank is 1022 characters, yet the reason counts 1024, two
    // more than the text's length.
    QTest::newRow("blank at the end is written quoted")
        << value << x1023.left(1021) << x1023.left(1021) + QLatin1Char(' ')
        << QStringLiteral("would take 1024");
    // For Lines the bound is per line: two 800-character lines are taken, but removing the break
    // makes one 1600-character line, which is refused.
    QTest::newRow("two long lines") << lines << d800 << d800 + QLatin1Char('\n') + d800 << "";
    QTest::newRow("joining two long lines")
        << lines << d800 + QLatin1Char('\n') + d800 << d800 + d800
        << QStringLiteral("a line would take 1600");
    // A limit given to a Lines rule counts the whole memo: 1000 is taken, 1001 refused.
    QTest::newRow("memo limit") << details << QString(1000, QLatin1Char('d'))
                                << QString(1001, QLatin1Char('d'))
                                << QStringLiteral("at most 1000");
    QTest::newRow("note counted as written")
        << note << "" << legacyNote() << QStringLiteral("would take 1161 characters");
    // 1020 characters plus two line breaks make 1022, but the reason counts 1026, four more, so
    // line breaks weigh more than one character each.
    QTest::newRow("note line breaks count as written")
        << note << "" << QString(1020, QLatin1Char('n')) + QStringLiteral("\n\n")
        << QStringLiteral("would take 1026");
    QTest::newRow("note within the bound") << note << "" << QString(1023, QLatin1Char('n')) << "";
    // Nothing sets no length bound, but the character check below still applies.
    QTest::newRow("search box takes any length")
        << TFieldRule{0, TWrittenAs::Nothing} << "" << QString(5000, QLatin1Char('s')) << "";
    QTest::newRow("search box refuses Cyrillic")
        << TFieldRule{0, TWrittenAs::Nothing} << "" << QStringLiteral("Dvořák")
        << QStringLiteral("\"ř\" (U+0159)");
}

// An empty reason means the input must be taken, so the refusal must be an empty string. Otherwise
// only a piece of it is checked, and the full refusal is printed on failure.
void TestFieldGuard::refusal()
{
    QFETCH(TFieldRule, rule);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, reason);
    const QString refusal = FieldRefusal(rule, before, after);
    if (reason.isEmpty())
        QCOMPARE(refusal, QString());
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

void TestFieldGuard::editBoxRefusesWhatItCannotKeep()
{
    // Records beeps instead of sounding them, so Beeps counts refusals that beeped.
    TScriptedPrompts prompts;
    QWidget window;
    window.resize(500, 300);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 300, 24);
    // The box's own maximum is set before GuardField, and FieldMaxLength then reports it as the
    // guard's limit.
    edit->setMaxLength(120);
    GuardField(edit);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 100, 300, 24);
    window.show();
    // Focus changes and key input need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QCOMPARE(FieldMaxLength(edit), 120);

    type(edit, QStringLiteral("a"));
    QCOMPARE(edit->text(), QStringLiteral("a"));
    QVERIFY(!note(&window) || !note(&window)->isVisible());

    // Typed, then pasted: refused whole, with a note naming the reason and a beep.
    type(edit, QStringLiteral("я"));
    QCOMPARE(edit->text(), QStringLiteral("a"));
    QVERIFY(note(&window) && note(&window)->isVisible());
    QVERIFY2(note(&window)->text().contains(QStringLiteral("\"я\" (U+044F)")),
             qPrintable(note(&window)->text()));
    // One beep, for the refused typed letter.
    QCOMPARE(prompts.Beeps, 1);
    // The note sits beside the field, below its bottom edge.
    QVERIFY(note(&window)->geometry().top() >= edit->geometry().bottom());

    // 304 characters plus ".zip" is 308, over the 120 limit, so the paste is refused and the text
    // stays "a".
    paste(edit, QString(304, QLatin1Char('n')) + QStringLiteral(".zip"));
    QCOMPARE(edit->text(), QStringLiteral("a"));
    QVERIFY(note(&window)->text().contains(QStringLiteral("at most 120")));

    // The next input taken keeps the note, so that a fast typist still reads it; leaving the
    // field hides it.
    type(edit, QStringLiteral("b"));
    QCOMPARE(edit->text(), QStringLiteral("ab"));
    QVERIFY(note(&window)->isVisible());
    // The emoji is refused, and the note stays up while the focus stays in the field.
    type(edit, QStringLiteral("🚀"));
    QVERIFY(note(&window)->isVisible());
    other->setFocus();
    QVERIFY(!note(&window)->isVisible());

    // A text longer than the limit set from code stays whole; it can be shortened, not grown.
    const QString longer(130, QLatin1Char('l'));
    // QLineEdit would cut setText at its own maximum, so that maximum is raised. The "x" typed
    // afterwards is still refused at 129 characters, so the guard keeps its limit of 120.
    edit->setMaxLength(32767);
    edit->setText(longer);
    QCOMPARE(edit->text(), longer);
    edit->setFocus();
    // Moves the cursor to the end without selecting, so backspace removes the last character.
    edit->end(false);
    edit->backspace();
    QCOMPARE(edit->text().size(), 129);
    type(edit, QStringLiteral("x"));
    QCOMPARE(edit->text().size(), 129);
    QVERIFY(note(&window)->isVisible());
}

void TestFieldGuard::memoRefusesWhatItCannotKeep()
{
    TScriptedPrompts prompts;
    QWidget window;
    window.resize(500, 400);
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(10, 10, 400, 200);
    // A plain text edit has no maximum of its own, so the rule is passed in.
    GuardField(memo, TFieldRule{1000, TWrittenAs::Lines});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    memo->setFocus();

    type(memo, QStringLiteral("Line"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("Line"));
    type(memo, QStringLiteral("Компонент"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("Line"));
    QVERIFY(note(&window)->isVisible());
    QVERIFY(note(&window)->text().contains(QStringLiteral("\"К\" (U+041A)")));

    // "Line" plus 1000 characters would make 1004, over the 1000 limit.
    QApplication::clipboard()->setText(QString(1000, QLatin1Char('p')));
    memo->paste();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Line"));
    QVERIFY(note(&window)->text().contains(QStringLiteral("at most 1000")));
    // A refused paste leaves the cursor where it was, after the four letters.
    QCOMPARE(memo->textCursor().position(), 4);

    QApplication::clipboard()->setText(QStringLiteral(" and more"));
    memo->paste();
    // 13 characters fit, so this paste is taken, and the note from the last refusal is still
    // shown.
    QCOMPARE(memo->toPlainText(), QStringLiteral("Line and more"));
    QVERIFY(note(&window)->isVisible());

    // Text set from code is taken whole.
    SetGuardedText(memo, QString(1200, QLatin1Char('f')));
    QCOMPARE(memo->toPlainText().size(), 1200);
    // The two beeps are from the Cyrillic word and the over-long paste.
    QCOMPARE(prompts.Beeps, 2);
}

QTEST_MAIN(TestFieldGuard)
#include "tst_fieldguard.moc"

void TestFieldGuard::noteOnTheMessageLine()
{
    // "Dvořák Иван" typed fast: every refusal stays readable at the foot of the window, where it
    // covers no field, until its time is up or the field is left; then the status comes back.
    TScriptedPrompts prompts;
    // A short note time lets QTRY_COMPARE see the status come back within its default wait.
    SetFieldNoteDuration(300);
    QWidget window;
    window.resize(500, 300);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 300, 24);
    GuardField(edit);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 60, 300, 24);
    // With a message line in the window, the refusal goes there and no note label is made, as the
    // next checks show.
    auto* line = new TMessageLine(&window);
    line->setGeometry(0, 260, 500, 36);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A status is shown first so that its return can be checked after the note ends.
    line->ShowStatus(QStringLiteral("Saved /home/ann/mycomp.wyr"));
    edit->setFocus();

    for (const QString& c : {QStringLiteral("D"), QStringLiteral("v"), QStringLiteral("o"),
                             QStringLiteral("ř"), QStringLiteral("á"), QStringLiteral("k")})
        type(edit, c);
    // Only "ř" is refused; "á" is taken.
    QCOMPARE(edit->text(), QStringLiteral("Dvoák"));
    QVERIFY(!note(&window));
    QVERIFY2(line->text().contains(QStringLiteral("U+0159")), qPrintable(line->text()));
    // The message line records which field its note is about.
    QCOMPARE(line->NoteField(), edit);
    QTRY_COMPARE(line->text(), QStringLiteral("Saved /home/ann/mycomp.wyr"));

    // Once the first note has timed out, a new refusal shows on the line again.
    type(edit, QStringLiteral("И"));
    QVERIFY(line->text().contains(QStringLiteral("U+0418")));
    other->setFocus();
    // Leaving the field brings the status back at once, without waiting for the note time.
    QCOMPARE(line->text(), QStringLiteral("Saved /home/ann/mycomp.wyr"));
    QCOMPARE(prompts.Beeps, 2);
    // Puts the default back, so the shortened time does not carry into later tests.
    SetFieldNoteDuration(FieldNoteDuration);
}
