// Tests of the desktop's own file dialogs behind the prompts interface.
#include "DialogTests.h"
#include "Prompts.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class TestPrompts : public QObject
{
    Q_OBJECT
private slots:
    void openDialogOffersAllFiles_data();
    void openDialogOffersAllFiles();
    void returnNeverDestroys_data();
    void returnNeverDestroys();
    void answersHaveAltLetters_data();
    void answersHaveAltLetters();
};

void TestPrompts::openDialogOffersAllFiles_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("description") << QStringLiteral("WyrBuilder file (*.wyr)|*.wyr")
                                 << QStringList{QStringLiteral("WyrBuilder file (*.wyr)"),
                                                QStringLiteral("All files (*)")};
    QTest::newRow("query") << QStringLiteral("Query File (*.sql)|*.sql")
                           << QStringList{QStringLiteral("Query File (*.sql)"),
                                          QStringLiteral("All files (*)")};
    QTest::newRow("none") << QString() << QStringList{QStringLiteral("All files (*)")};
}

// The very dialog the user sees: its filters are read while it is open, then it is cancelled.
void TestPrompts::openDialogOffersAllFiles()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QStringList seen;
    QTimer::singleShot(0, [&seen]() {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            seen = dialog->nameFilters();
            dialog->reject();
        }
    });
    TDesktopPrompts prompts;
    const QString chosen =
        prompts.OpenFileName(nullptr, {QStringLiteral("*.wyr"), filter, QStringLiteral("wyr")});
    QCOMPARE(chosen, QString());
    QCOMPARE(seen, shown);
}

void TestPrompts::returnNeverDestroys_data()
{
    QTest::addColumn<bool>("saveQuestion");
    QTest::addColumn<int>("returnAnswer");
    QTest::addColumn<int>("escapeAnswer");
    // A question whose Yes destroys: Return and Esc both answer No.
    QTest::newRow("confirm") << false << 0 << 0;
    // Save before letting work go: Return saves, Esc keeps the work open.
    QTest::newRow("save") << true << int(TSaveAnswer::Save) << int(TSaveAnswer::Cancel);
}

// The real boxes, answered by a key press while they are open.
void TestPrompts::returnNeverDestroys()
{
    QFETCH(bool, saveQuestion);
    QFETCH(int, returnAnswer);
    QFETCH(int, escapeAnswer);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTimer::singleShot(0, [key]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(box, key);
        });
        TDesktopPrompts prompts;
        const int answer =
            saveQuestion ? int(prompts.AskSave(nullptr, QStringLiteral("Save the changes?")))
                         : int(prompts.Confirm(nullptr, QStringLiteral("Clear all fields ?")));
        QCOMPARE(answer, key == Qt::Key_Return ? returnAnswer : escapeAnswer);
    }
}

void TestPrompts::answersHaveAltLetters_data()
{
    QTest::addColumn<bool>("saveQuestion");
    QTest::addColumn<QString>("answerText");
    QTest::addColumn<int>("answer");
    QTest::newRow("save") << true << QStringLiteral("Save") << int(TSaveAnswer::Save);
    QTest::newRow("discard") << true << QStringLiteral("Discard") << int(TSaveAnswer::Discard);
    QTest::newRow("save, cancel") << true << QStringLiteral("Cancel") << int(TSaveAnswer::Cancel);
    QTest::newRow("yes") << false << QStringLiteral("Yes") << int(TAnswer::Yes);
    QTest::newRow("no") << false << QStringLiteral("No") << int(TAnswer::No);
    QTest::newRow("yes/no, cancel") << false << QStringLiteral("Cancel") << int(TAnswer::Cancel);
}

// The three-answer boxes by keyboard: every button's text keeps its words and has an Alt letter
// of its own; Alt with the letter of the answer's button gives that answer.
void TestPrompts::answersHaveAltLetters()
{
    QFETCH(bool, saveQuestion);
    QFETCH(QString, answerText);
    QFETCH(int, answer);
    QStringList texts;
    QString letters;
    QTimer::singleShot(0, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Alt letters reach the buttons of the active window only.
        box->activateWindow();
        if (!QTest::qWaitForWindowActive(box))
            return;
        QChar pressed;
        for (QAbstractButton* b : box->buttons()) {
            const QString text = b->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            texts << QString(text).remove(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            const QChar letter = text.at(amp + 1).toLower();
            letters += letter;
            if (texts.last() == answerText)
                pressed = letter;
        }
        const QPointer<QMessageBox> open(box);
        if (!pressed.isNull()) {
            QTest::keyClick(box, pressed.toLatin1(), Qt::AltModifier);
            // The button shows itself pressed for a moment before it answers.
            const bool answered = QTest::qWaitFor([&]() { return !open || !open->isVisible(); });
            Q_UNUSED(answered) // an unanswered box is closed by Esc below
        }
        // Not answered: the box is left to Esc, which the comparison below tells apart.
        if (open && open->isVisible())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    TDesktopPrompts prompts;
    const int given =
        saveQuestion
            ? int(prompts.AskSave(nullptr, QStringLiteral("Save the changes?")))
            : int(prompts.AskYesNoCancel(nullptr, QStringLiteral("Post the change to X?")));
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts.contains(answerText), qPrintable(texts.join(QLatin1Char(','))));
    QCOMPARE(letters.size(), 3);
    for (const QChar c : letters)
        QCOMPARE(letters.count(c), 1);
    QCOMPARE(given, answer);
}

int RunPromptsTests(int argc, char** argv)
{
    TestPrompts t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_prompts.moc"
