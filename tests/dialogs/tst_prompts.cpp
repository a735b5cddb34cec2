// Tests of the desktop's own file dialogs behind the prompts interface.
#include "DialogTests.h"
#include "Prompts.h"

#include <QFileDialog>
#include <QTimer>

class TestPrompts : public QObject
{
    Q_OBJECT
private slots:
    void openDialogOffersAllFiles_data();
    void openDialogOffersAllFiles();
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

int RunPromptsTests(int argc, char** argv)
{
    TestPrompts t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_prompts.moc"
