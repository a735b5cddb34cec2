// What one run leaves to the next: co-authors of copies running side by side, author files read
// with losses, the description kept for a crash, saves cut off, and the close that is called off.
#include "AppTestSupport.h"

#include "MessageLine.h"
#include "RunningCopy.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace {
void addAuthor(TFormVTNMain& w, const char* name)
{
    w.ShowPage(1);
    click(w, TListNavigateBtn::ADD);
    control<QLineEdit>(w, "AuthorName")->setText(QLatin1String(name));
    click(w, TListNavigateBtn::APPLY);
}

QString recoveryFolder()
{
    return beside("recovery");
}

QStringList recoveryFiles()
{
    return QDir(recoveryFolder())
        .entryList({QStringLiteral("unsaved-*.wyr")}, QDir::Files, QDir::Name);
}

QString child()
{
    return beside("wyr_run_child");
}

QByteArray fourCoAuthorsSecondWithCount(const char* count)
{
    return crlf({"[Uploader_1]", "Author name=Ann Lee", "count=0", "", "[Uploader_2]",
                 "Author name=Bob Stone", count, "", "[Uploader_3]", "Author name=Carl Dunn",
                 "count=0", "", "[Uploader_4]", "Author name=Dora Fenn", "count=0"});
}
} // namespace

class TestRuns : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        freshProgramFolder();
        QDir(recoveryFolder()).removeRecursively();
        for (const QString& f : QDir(beside(""))
                                    .entryList({QStringLiteral("uploaders.dat.old-*"),
                                                QStringLiteral("uploader.dat.old-*")},
                                               QDir::Files))
            QFile::remove(beside(f.toLatin1().constData()));
    }
    void cleanup() { init(); }

    void coAuthorsOfTwoCopiesAreMerged_data();
    void coAuthorsOfTwoCopiesAreMerged();
    void coAuthorFileReadWithLosses_data();
    void coAuthorFileReadWithLosses();
    void cancelledSaveAtCloseChangesNoFile();
    void commandsWaitForTheUploader();
    void descriptionSurvivesAKill();
    void eachWindowKeepsItsOwnCopy();
    void cutSaveIsOfferedBackAtTheStart();
    void laterStartHandsItsFileOver();
    void secondProgramHandsOverUnlessNewWindow();
};

void TestRuns::coAuthorsOfTwoCopiesAreMerged_data()
{
    QTest::addColumn<bool>("firstClosesFirst");
    QTest::newRow("first copy closes first") << true;
    QTest::newRow("second copy closes first") << false;
}

// Two windows, as two copies of the program: each adds a co-author, and whichever closes last
// keeps the other's.
void TestRuns::coAuthorsOfTwoCopiesAreMerged()
{
    QFETCH(bool, firstClosesFirst);
    writeBeside("uploaders.dat", crlf({"[Uploader_1]", "Author name=Ann Lee", "count=0"}));
    TWindowFixture one;
    one.StartWithUploader();
    TWindowFixture two;
    two.Start();
    addAuthor(*one.Window, "Cy One");
    addAuthor(*two.Window, "Dee Two");
    (firstClosesFirst ? one : two).Window->close();
    (firstClosesFirst ? two : one).Window->close();
    const QByteArray written = readBeside("uploaders.dat");
    QVERIFY(written.contains("Author name=Ann Lee\r\n"));
    QVERIFY(written.contains("Author name=Cy One\r\n"));
    QVERIFY(written.contains("Author name=Dee Two\r\n"));
    QCOMPARE(one.Prompts->Errors + two.Prompts->Errors, QStringList());
    QCOMPARE(one.Prompts->Unexpected + two.Prompts->Unexpected, QStringList());
}

void TestRuns::coAuthorFileReadWithLosses_data()
{
    QTest::addColumn<QByteArray>("countLine");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("write");
    for (const bool write : {false, true}) {
        const char* how = write ? ", written" : ", kept";
        QTest::newRow(QByteArray(QByteArray("count beyond the lines") + how).constData())
            << QByteArray("count=99999999")
            << QStringLiteral("Invalid count in section [Uploader_2]") << write;
        QTest::newRow(QByteArray(QByteArray("count no number") + how).constData())
            << QByteArray("count=two\r\n1=one line")
            << QStringLiteral("[Uploader_2] count=two: not a number of lines") << write;
        QTest::newRow(QByteArray(QByteArray("long address") + how).constData())
            << QByteArray("count=0\r\nAuthor URL=http://example.org/" + QByteArray(2990, 'u'))
            << QStringLiteral("Author URL: longer than 1023 characters, cut when read") << write;
    }
}

// The start says what was lost and reads the authors after it; the close writes nothing unasked,
// and when told to write keeps the old bytes beside the file.
void TestRuns::coAuthorFileReadWithLosses()
{
    QFETCH(QByteArray, countLine);
    QFETCH(QString, loss);
    QFETCH(bool, write);
    const QByteArray original = fourCoAuthorsSecondWithCount(countLine.constData());
    writeBeside("uploaders.dat", original);
    TWindowFixture f;
    f.StartWithUploader();
    TFormVTNMain& w = *f.Window;
    QCOMPARE(f.Prompts->Errors, QStringList());
    QCOMPARE(f.Prompts->Messages.size(), 1);
    QVERIFY2(f.Prompts->Messages[0].startsWith(beside("uploaders.dat") +
                                               QStringLiteral(": not read whole: ")),
             qPrintable(f.Prompts->Messages[0]));
    QVERIFY2(f.Prompts->Messages[0].contains(loss), qPrintable(f.Prompts->Messages[0]));
    QCOMPARE(w.CoAuthors->Count(), 4);

    addAuthor(w, "Eve New");
    f.Prompts->ConfirmAnswers.push_back(write);
    w.close();
    QCOMPARE(f.Prompts->Questions.size(), 1);
    QVERIFY(f.Prompts->Questions[0].contains(QStringLiteral("Write your changes into it all the "
                                                            "same?")));
    const QStringList copies =
        QDir(beside("")).entryList({QStringLiteral("uploaders.dat.old-*")}, QDir::Files);
    if (!write) {
        COMPARE_BYTES(readBeside("uploaders.dat"), original);
        QCOMPARE(copies, QStringList());
        QVERIFY(f.Prompts->Messages.last().contains(QStringLiteral("was kept as it was")));
    } else {
        QCOMPARE(copies.size(), 1);
        COMPARE_BYTES(readBeside(copies[0].toLatin1().constData()), original);
        const QByteArray written = readBeside("uploaders.dat");
        for (const char* name : {"Ann Lee", "Bob Stone", "Carl Dunn", "Dora Fenn", "Eve New"})
            QVERIFY2(written.contains(QByteArray("Author name=") + name + "\r\n"), name);
    }
    QCOMPARE(f.Prompts->Errors, QStringList());
}

// Save at close with an author being edited, then Cancel in the file dialog: the window stays,
// the edit stays unapplied on the page, and no file changed.
void TestRuns::cancelledSaveAtCloseChangesNoFile()
{
    writeBeside("uploaders.dat", crlf({"[Uploader_1]", "Author name=Ann Lee", "count=0"}));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QTRY_VERIFY(w.PageBuilt(6));
    QTRY_VERIFY(!w.DescriptionChanged());
    const QByteArray uploader = readBeside("uploader.dat");
    const QByteArray coAuthors = readBeside("uploaders.dat");
    w.ShowPage(1);
    control<QLineEdit>(w, "AuthorContact")->setText(QStringLiteral("Smith Ltd"));
    QVERIFY(w.AuthorEditChanged());
    f.Prompts->SaveAnswers.push_back(TSaveAnswer::Save);
    f.Prompts->FileAnswers.push_back(QString());
    QVERIFY(!w.close());
    COMPARE_BYTES(readBeside("uploader.dat"), uploader);
    COMPARE_BYTES(readBeside("uploaders.dat"), coAuthors);
    QVERIFY(w.AuthorEditChanged());
    QCOMPARE(control<QLineEdit>(w, "AuthorContact")->text(), QStringLiteral("Smith Ltd"));
    QCOMPARE(w.Info->Authors->Items(0).Contact, std::string());
    QCOMPARE(f.Prompts->Errors, QStringList());
}

// On the first start every command waits until the uploader is stored, and the message line
// says why: Ctrl+O opens no file dialog and leaves the uploader's page.
void TestRuns::commandsWaitForTheUploader()
{
    writeBeside("in.wyr", crlf({"[VTN upload]", "File Name=in.zip", "Group=Tools"}));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(page(w), 1);
    f.Prompts->FileAnswers.push_back(beside("in.wyr"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.Prompts->OpenRequests.size(), 0);
    QCOMPARE(page(w), 1);
    QVERIFY(!w.NextBtn->isEnabled());
    QVERIFY2(w.MessageLine->text().startsWith(QStringLiteral("Store your uploader data first")),
             qPrintable(w.MessageLine->text()));
    w.IniSaveBtnClick();
    w.CreateHTMLClick();
    QCOMPARE(f.Prompts->SaveRequests.size(), 0);
    QVERIFY(!QFile::exists(beside("check.htm")));
    // Once the uploader is stored, Ctrl+O opens.
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("John Smith"));
    click(w, TListNavigateBtn::APPLY);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.Prompts->OpenRequests.size(), 1);
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("in.zip"));
    QCOMPARE(f.Prompts->Errors, QStringList());
    removeBeside("in.wyr");
}

// A wizard process killed while a description and an author edit are unsaved: the next start
// offers them back, restores both, and a clean close removes the kept copy.
void TestRuns::descriptionSurvivesAKill()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    QProcess typing;
    typing.start(child(), {QStringLiteral("type"), QStringLiteral("killed.zip"),
                           QStringLiteral("Smith Ltd")});
    QVERIFY2(typing.waitForStarted(), qPrintable(typing.errorString()));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += typing.readAllStandardOutput()).contains("typed"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles().size(), 1, 10000);
    typing.kill(); // SIGKILL
    QVERIFY(typing.waitForFinished());
    QCOMPARE(recoveryFiles().size(), 1);

    TWindowFixture f;
    f.Prompts->ConfirmAnswers.push_back(true);
    TFormVTNMain& w = f.StartWithUploader();
    QCOMPARE(f.Prompts->Questions.size(), 1);
    QVERIFY2(f.Prompts->Questions[0].startsWith(
                 QStringLiteral("Restore the description you were working on (unsaved, at ")),
             qPrintable(f.Prompts->Questions[0]));
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("killed.zip"));
    QCOMPARE(page(w), 1);
    QCOMPARE(control<QLineEdit>(w, "AuthorContact")->text(), QStringLiteral("Smith Ltd"));
    QVERIFY(w.AuthorEditChanged());
    QVERIFY(w.DescriptionChanged());
    // Closing without saving is a clean close: nothing is kept for a next start.
    f.Prompts->SaveAnswers.push_back(TSaveAnswer::Discard);
    QVERIFY(w.close());
    QCOMPARE(recoveryFiles(), QStringList());
    QCOMPARE(f.Prompts->Errors, QStringList());
}

// Two windows with unsaved work keep a copy each; a save removes that window's own.
void TestRuns::eachWindowKeepsItsOwnCopy()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    TWindowFixture one;
    one.Start();
    TWindowFixture two;
    two.Start();
    // The prompts made last answer for both windows.
    TScriptedPrompts& prompts = *two.Prompts;
    for (TWindowFixture* f : {&one, &two}) {
        f->Window->show();
        QTRY_VERIFY(f->Window->PageBuilt(6));
        QTRY_VERIFY(!f->Window->DescriptionChanged());
    }
    control<QLineEdit>(*one.Window, "FName")->setText(QStringLiteral("one.zip"));
    control<QLineEdit>(*two.Window, "FName")->setText(QStringLiteral("two.zip"));
    QTRY_COMPARE(recoveryFiles().size(), 2);
    prompts.FileAnswers.push_back(beside("one.wyr"));
    one.Window->SaveDescription();
    QCOMPARE(recoveryFiles().size(), 1);
    QFile left(recoveryFolder() + QLatin1Char('/') + recoveryFiles()[0]);
    QVERIFY(left.open(QIODevice::ReadOnly));
    QVERIFY(left.readAll().contains("File Name=two.zip\r\n"));
    prompts.SaveAnswers.push_back(TSaveAnswer::Discard);
    QVERIFY(two.Window->close());
    QCOMPARE(recoveryFiles(), QStringList());
    QCOMPARE(prompts.Errors, QStringList());
    QCOMPARE(prompts.Unexpected, QStringList());
    removeBeside("one.wyr");
}

// An in-place save killed between writing and cutting the file: the next start says which file
// may be mixed and where its old bytes are, and puts them back when told to.
void TestRuns::cutSaveIsOfferedBackAtTheStart()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    const QByteArray old = "old text with a long old tail\r\n";
    writeBeside("cut.wyr", old);
    QProcess cutting;
    cutting.start(child(), {QStringLiteral("cut-save"), beside("cut.wyr"), QStringLiteral("new")});
    QVERIFY(cutting.waitForFinished());
    QCOMPARE(cutting.exitCode(), 9);
    QCOMPARE(readBeside("cut.wyr"), QByteArray("new") + old.mid(3));

    TWindowFixture f;
    f.Prompts->ConfirmAnswers.push_back(true);
    f.StartWithUploader();
    QCOMPARE(f.Prompts->Questions.size(), 1);
    QVERIFY2(f.Prompts->Questions[0].startsWith(QStringLiteral("The save of ") + beside("cut.wyr") +
                                                QStringLiteral(" did not finish")),
             qPrintable(f.Prompts->Questions[0]));
    QVERIFY(f.Prompts->Questions[0].contains(QStringLiteral("Put the earlier content back?")));
    COMPARE_BYTES(readBeside("cut.wyr"), old);
    QCOMPARE(f.Prompts->Errors, QStringList());
    removeBeside("cut.wyr");
}

// The copy that runs takes the files that later starts name; a second server is refused.
void TestRuns::laterStartHandsItsFileOver()
{
    TRunningCopy running;
    QVERIFY(running.Listen());
    TRunningCopy another;
    QVERIFY(!another.Listen());
    QStringList taken;
    const QString file = beside("handed.wyr");
    // Handed over before the window is there: kept for it.
    auto early = std::async(std::launch::async, [&file]() { return TRunningCopy::HandOver(file); });
    QTRY_VERIFY(early.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(early.get());
    running.SetReceiver([&taken](const QString& f) { taken.append(f); });
    QCOMPARE(taken, QStringList{file});
    auto later = std::async(std::launch::async, [&file]() { return TRunningCopy::HandOver(file); });
    QTRY_COMPARE(taken.size(), 2);
    QVERIFY(later.get());
}

// The program itself: a start with a file while a copy runs hands the file over and ends; with
// --new-window it runs on as a copy of its own.
void TestRuns::secondProgramHandsOverUnlessNewWindow()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("in.wyr", crlf({"[VTN upload]", "File Name=in.zip", "Group=Tools"}));
    // A socket left by a copy killed in an earlier run answers nobody.
    QLocalServer::removeServer(TRunningCopy::ServerName());
    QProcess first;
    first.start(beside("WyrBuilder"), QStringList());
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    // The first copy takes files as soon as it runs: wait until it answers.
    const auto answers = []() {
        QLocalSocket probe;
        probe.connectToServer(TRunningCopy::ServerName());
        return probe.waitForConnected(200);
    };
    QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
    QProcess second;
    second.start(beside("WyrBuilder"), {beside("in.wyr")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(second.readAllStandardOutput().contains("handed to the copy of WyrBuilder"),
             qPrintable(QString::fromLocal8Bit(second.readAllStandardError())));
    QProcess own;
    own.start(beside("WyrBuilder"), {QStringLiteral("--new-window"), beside("in.wyr")});
    QVERIFY(own.waitForStarted());
    QVERIFY(!own.waitForFinished(3000));
    QVERIFY(!own.readAllStandardOutput().contains("handed"));
    own.kill();
    first.kill();
    QVERIFY(own.waitForFinished());
    QVERIFY(first.waitForFinished());
    removeBeside("in.wyr");
}

QTEST_MAIN(TestRuns)
#include "tst_runs.moc"
