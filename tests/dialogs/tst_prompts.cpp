// Tests of the desktop's own file dialogs behind the prompts interface.
#include "DialogTests.h"
#include "Prompts.h"

#include <QFileDialog>
#include <QMessageBox>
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

int RunPromptsTests(int argc, char** argv)
{
    TestPrompts t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_prompts.moc"
