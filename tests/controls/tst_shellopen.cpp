// Handing a file or an address to the desktop: the wizard never waits for the opened program,
// and an opening that fails is told, naming what to open by hand.
#include "ScriptedPrompts.h"
#include "ShellOpen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestShellOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opening_data();
    void opening();

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

void TestShellOpen::initTestCase()
{
    QVERIFY(m_bin.isValid());
    m_path = qgetenv("PATH");
}

void TestShellOpen::opening_data()
{
    QTest::addColumn<QByteArray>("opener"); // the body of a stand-in for xdg-open
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opened");
    // Its arguments as one file name, blanks and letters outside ASCII included.
    QTest::newRow("opened") << QByteArray("[ \"$1\" = \"$TARGET\" ] && exit 0; exit 9")
                            << QStringLiteral("/home/ann/prög dir/check.htm") << true;
    QTest::newRow("no program for it")
        << QByteArray("exit 3") << QStringLiteral("/home/ann/check.htm") << false;
    QTest::newRow("address, no browser")
        << QByteArray("exit 4") << QStringLiteral("https://example.org/a b?x=1&y='2'") << false;
    // A browser that goes on running: the wizard goes on at once all the same.
    QTest::newRow("program keeps running")
        << QByteArray("sleep 20 </dev/null >/dev/null 2>&1 & exit 0")
        << QStringLiteral("/tmp/x.htm") << true;
}

void TestShellOpen::opening()
{
    QFETCH(QByteArray, opener);
    QFETCH(QString, target);
    QFETCH(bool, opened);
    QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\n" + opener + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    qputenv("TARGET", target.toUtf8());

    TScriptedPrompts prompts;
    int answers = 0;
    bool answer = !opened;
    OpenWithDesktop(target, [&](bool o) {
        ++answers;
        answer = o;
    });
    QTRY_COMPARE(answers, 1);
    QCOMPARE(answer, opened);
    if (opened) {
        QCOMPARE(prompts.Messages, QStringList());
    } else {
        QCOMPARE(prompts.Messages.size(), 1);
        QVERIFY2(prompts.Messages.at(0).contains(target), qPrintable(prompts.Messages.at(0)));
    }
    qputenv("PATH", m_path);
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
