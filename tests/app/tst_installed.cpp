// Run from an installed, read-only prefix by the install test (tests/install/InstallTest.cmake),
// with HOME and the XDG folders in a temporary folder: the wizard of an installed copy keeps the
// user's files in his own folders and finds its data in the installed data folder.
#include "AppFiles.h"
#include "Codec.h"
#include "FileLocations.h"
#include "ListNav.h"
#include "ScriptedPrompts.h"
#include "Settings.h"
#include "WizardPage.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

namespace {
QString fromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The author's name box; its page is built first, as a visit to it would.
QLineEdit* authorName(TFormVTNMain& w)
{
    for (TWizardPage* p : w.findChildren<TWizardPage*>())
        p->Build();
    return w.findChild<QLineEdit*>(QStringLiteral("AuthorName"));
}

QString dataHome()
{
    return QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + QStringLiteral("/wyrbuilder/");
}
} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT

private slots:
    void locations();
    void firstStartThenAgain();
    void previewPageBesideItsPictures();
};

// The same folders as the desktop's standard locations for a program named "wyrbuilder".
void TestInstalled::locations()
{
    const TFileLocations where = FileLocations();
    QVERIFY(!where.Portable);
    const QString prefix = QDir::cleanPath(fromPath(ApplicationDir()) + QStringLiteral("/.."));
    QCOMPARE(fromPath(where.DataDir), prefix + QStringLiteral("/share/wyrbuilder/"));
    QCOMPARE(fromPath(ReferenceFileName()),
             prefix + QStringLiteral("/share/wyrbuilder/wyrbuild.dat"));
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("wyrbuilder"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QCoreApplication::setApplicationName(name);
    QCOMPARE(fromPath(where.UserDataDir), data + QLatin1Char('/'));
    QCOMPARE(fromPath(where.UserConfigDir), config + QLatin1Char('/'));
    QCOMPARE(fromPath(where.UserDataDir), dataHome());
    QCOMPARE(fromPath(SettingsFileName()), config + QStringLiteral("/settings.ini"));
}

// First start: the prompt names the user's folder, the uploader is applied with the keyboard and
// kept there; the next start finds him.
void TestInstalled::firstStartThenAgain()
{
    QVERIFY(!QFileInfo::exists(dataHome()));
    {
        TScriptedPrompts prompts;
        TFormVTNMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(prompts.Messages,
                 QStringList(QStringLiteral("Please do save uploader information first.\r"
                                            "This data will be kept in \r") +
                             dataHome() + QStringLiteral("uploader.dat file.")));
        QCOMPARE(w.Notebook->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), authorName(w));
        QTest::keyClicks(authorName(w), QStringLiteral("Ann Author"));
        QTest::keyClick(authorName(w), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(prompts.Errors.isEmpty());
        QVERIFY(w.NextBtn->isEnabled());
        // A co-author, so that closing writes the co-author file too.
        QTest::keyClick(authorName(w), Qt::Key_Insert, Qt::AltModifier);
        QTest::keyClicks(authorName(w), QStringLiteral("Bob Helper"));
        QTest::keyClick(authorName(w), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(prompts.Errors.isEmpty());
        w.close();
    }
    QVERIFY(QFile(dataHome() + QStringLiteral("uploader.dat")).size() > 0);
    QVERIFY(QFile(dataHome() + QStringLiteral("uploaders.dat")).size() > 0);
    {
        TScriptedPrompts prompts;
        TFormVTNMain w;
        QVERIFY(prompts.Messages.isEmpty());
        QCOMPARE(w.Notebook->currentIndex(), 0);
        QVERIFY(w.NextBtn->isEnabled());
        QCOMPARE(authorName(w)->text(), QStringLiteral("Ann Author"));
        QCOMPARE(w.CoAuthors->Count(), 1);
        QVERIFY(prompts.Errors.isEmpty());
    }
}

// The preview page goes to the user's folder, with a link to the installed pictures beside it.
void TestInstalled::previewPageBesideItsPictures()
{
    TScriptedPrompts prompts;
    TFormVTNMain w;
    w.CreateHTMLClick();
    w.LaunchBrowserClick();
    QVERIFY(prompts.Errors.isEmpty());
    const QString page = dataHome() + QStringLiteral("check.htm");
    QCOMPARE(prompts.ShellTargets, QStringList(page));
    QVERIFY(QFile(page).size() > 0);
    const QFileInfo gifs(dataHome() + QStringLiteral("gifs"));
    QVERIFY(gifs.isSymLink());
    QCOMPARE(gifs.symLinkTarget(), fromPath(FileLocations().DataDir) + QStringLiteral("gifs"));
    QVERIFY(QFileInfo::exists(dataHome() + QStringLiteral("gifs/link.gif")));
}

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
