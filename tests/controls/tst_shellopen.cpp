// Handing a file or an address to the desktop: the wizard never waits for the opened program,
// and an opening that fails is told, naming what to open by hand.
#include "ScriptedPrompts.h"
#include "ShellOpen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class TestShellOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opening_data();
    void opening();
    void statusDescriptorOutlivesExec_data();
    void statusDescriptorOutlivesExec();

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

void TestShellOpen::statusDescriptorOutlivesExec_data()
{
    QTest::addColumn<bool>("sameNumber");
    QTest::newRow("another number") << false;
    // The pipe's end may be the status descriptor's number already (when the program runs with
    // fewer descriptors open): dup2 then leaves close-on-exec as it was.
    QTest::newRow("the same number") << true;
}

void TestShellOpen::statusDescriptorOutlivesExec()
{
    QFETCH(bool, sameNumber);
    int fds[2];
    QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
    const int target = sameNumber ? fds[1] : ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    QVERIFY(target >= 0);
    QVERIFY(KeepAcrossExec(fds[1], target));
    QCOMPARE(::fcntl(target, F_GETFD) & FD_CLOEXEC, 0);
    QCOMPARE(::fcntl(fds[0], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(fds[0]);
    ::close(fds[1]);
    if (target != fds[1])
        ::close(target);
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
