// Tests of the About window TFormAbout.
#include "About.h"
#include "AppFiles.h"
#include "Codec.h"
#include "DialogTests.h"
#include "Settings.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

// Every test starts with warnings turned into failures. Each ends with the settings file removed
// and no visible top-level window left, so rows cannot leak a written file or an open dialog into
// the next.
class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void cleanup()
    {
        // Deletes any settings.ini that homeAddress wrote, so the next row or test starts without
        // one.
        QFile::remove(QString::fromStdString(SettingsFileName()));
        QCOMPARE(OpenTopLevelWindows(), QStringList());
    }

    void homeAddress_data();
    void homeAddress();
    void window();
    void closeButtonCloses();
};

void TestAbout::homeAddress_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no settings.ini beside the program
    QTest::addColumn<QString>("expected");    // empty: the built-in default

    QTest::newRow("no settings file") << QByteArray() << QString();
    QTest::newRow("configured") << QByteArray("[Settings]\r\nSiteHomeUrl=http://home.test/vtn/\r\n")
                                << QStringLiteral("http://home.test/vtn/");
    QTest::newRow("other keys only")
        << QByteArray("[Settings]\r\nDownloadBaseUrl=http://dl.test/\r\n") << QString();
}

void TestAbout::homeAddress()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, expected);
    // The row's bytes only take effect if they land where the program reads them. The check ties
    // the settings file to the application directory before anything is written there.
    const QString fileName = QString::fromStdString(SettingsFileName());
    QVERIFY(fileName.startsWith(QString::fromStdString(ApplicationDir())));
    if (!settings.isEmpty()) {
        QFile f(fileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    // For the rows without a configured address, the expectation is whatever LoadSettings yields
    // with the file absent or lacking the key. It must be non-empty and differ from the configured
    // row's address, or the rows could not tell the cases apart.
    if (expected.isEmpty()) {
        expected = ToQ(LoadSettings().SiteHomeUrl);
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected != QStringLiteral("http://home.test/vtn/"));
    }

    // Built after the file is written and checked right away, so the address has to be read while
    // the dialog is constructed.
    TFormAbout about;
    QCOMPARE(about.HomeUrlLabel->text(), expected);
    QCOMPARE(about.HomeLabel->text(), QStringLiteral("The Vantorin home"));
}

void TestAbout::window()
{
    TFormAbout about;
    QCOMPARE(about.objectName(), QStringLiteral("TFormAbout"));
    QCOMPARE(about.windowTitle(), QStringLiteral("Information"));
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Fixed size and pixel font; the family check below accepts either of two names because the
    // font actually found depends on the system.
    QCOMPARE(about.size(), QSize(378, 339));
    QCOMPARE(about.font().pixelSize(), 16);
    // fontconfig answers "Times New Roman" with a metric-compatible serif.
    const QString family = QFontInfo(about.font()).family();
    QVERIFY2(family == QStringLiteral("Times New Roman") ||
                 family == QStringLiteral("Liberation Serif"),
             qPrintable(family));

    QCOMPARE(about.TitleLabel->text(), QStringLiteral("Vantorin WYR builder \nversion 3.00.02"));
    QVERIFY(about.TitleLabel->font().bold());
    QCOMPARE(about.TitleLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Below the title: an empty line, then the heading, plain.
    QCOMPARE(about.ContributorsLabel->text(), QStringLiteral("\n  Contributors:"));
    QVERIFY(about.ContributorsLabel->palette().color(QPalette::WindowText) != QColor(Qt::red));
    QCOMPARE(about.BitBtn1->text(), QStringLiteral("&Close"));
    QCOMPARE(about.BitBtn1->objectName(), QStringLiteral("BitBtn1"));
}

void TestAbout::closeButtonCloses()
{
    TFormAbout about;
    about.show();
    // Waits until the window is exposed so that the label and button geometries below are laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Title at the top, button at the bottom right, home lines in between.
    QVERIFY(about.TitleLabel->geometry().bottom() < about.ContributorsLabel->geometry().top());
    QVERIFY(about.ContributorsLabel->geometry().bottom() < about.HomeUrlLabel->geometry().top());
    QVERIFY(about.HomeLabel->geometry().bottom() < about.BitBtn1->geometry().top());
    // With the width of 378, three quarters is 1134 / 4 = 283 in integer arithmetic. The button's
    // right edge must lie beyond x = 283.
    QVERIFY(about.BitBtn1->geometry().right() > about.width() * 3 / 4);

    QTest::mouseClick(about.BitBtn1, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    // The Close button hides the dialog with the Accepted result rather than Rejected.
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

int RunAboutTests(int argc, char** argv)
{
    TestAbout t;
    // qExec returns the number of failed test functions. main adds these numbers up.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_about.moc"
