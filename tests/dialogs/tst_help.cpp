// Tests of the help window.
#include "DialogTests.h"
#include "HelpWindow.h"
#include "WindowPlaces.h"

#include "Paths.h"
#include "Settings.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {
// The link targets of the HTML text, in order.
QStringList links(const QString& html)
{
    // Collects every double-quoted href value in document order, duplicates included. For example,
    // <a href="support.html"> yields "support.html". Single-quoted or unquoted attributes are not
    // matched.
    QStringList out;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

// Returns an empty string when the resource cannot be opened, which the caller treats as a
// failure.
QString resourceText(const QString& file)
{
    QFile f(QStringLiteral(":/help/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The seven topics in the order of their contexts, 1000 to 1060. index.html is left out here and
// added only as an extra data row.
const QStringList kTopicFiles{
    QStringLiteral("welcome.html"),   QStringLiteral("uploader.html"),
    QStringLiteral("fileinfo1.html"), QStringLiteral("compatibility.html"),
    QStringLiteral("fileinfo3.html"), QStringLiteral("support.html"),
    QStringLiteral("create.html"),
};
} // namespace

class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    // Registers the help resource, so that ":/help/" paths and "qrc:/help/" URLs resolve in this
    // program.
    void initTestCase() { Q_INIT_RESOURCE(help); }
    void init() { FailOnUnexpectedWarnings(); }
    void cleanup()
    {
        // OpenTopLevelWindows runs deferred deletes first, so a help window being deleted no
        // longer counts. HelpWindow() must be null once it is gone.
        CloseHelp();
        QCOMPARE(OpenTopLevelWindows(), QStringList());
        QCOMPARE(HelpWindow(), nullptr);
    }

    void topicOfContext_data();
    void topicOfContext();
    void oneWindowRaisedAgain();
    void placedBeside_data();
    void placedBeside();
    void keepsItsPlace();
    void closesWithItsParent();
    void closedByButtonOrEsc_data();
    void closedByButtonOrEsc();
    void topicsLinkEachOther_data();
    void topicsLinkEachOther();
};

// Contexts go in steps of 10 from 1000. A number between them, such as 1005, matches no topic and
// opens index.html instead.
void TestHelp::topicOfContext_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("heading");

    QTest::newRow("Welcome") << 1000 << QStringLiteral("welcome.html") << QStringLiteral("Welcome");
    QTest::newRow("Uploader Info")
        << 1010 << QStringLiteral("uploader.html") << QStringLiteral("Uploader Information");
    QTest::newRow("FileInfo1") << 1020 << QStringLiteral("fileinfo1.html")
                               << QStringLiteral("File information (1/3)");
    QTest::newRow("Included/Other files")
        << 1030 << QStringLiteral("compatibility.html") << QStringLiteral("Compatibility");
    QTest::newRow("FileInfo3") << 1040 << QStringLiteral("fileinfo3.html")
                               << QStringLiteral("File information (3/3)");
    QTest::newRow("VTN support") << 1050 << QStringLiteral("support.html")
                                 << QStringLiteral("VTN support");
    QTest::newRow("Create!") << 1060 << QStringLiteral("create.html")
                             << QStringLiteral("Create VTN upload information file");
    QTest::newRow("unknown number")
        << 1005 << QStringLiteral("index.html") << QStringLiteral("VTN wyr file builder Help");
}

void TestHelp::topicOfContext()
{
    QFETCH(int, context);
    QFETCH(QString, file);
    QFETCH(QString, heading);

    ShowHelp(nullptr, context);
    // The requested context is remembered as given, whichever file it led to.
    QCOMPARE(LastHelpContext(), context);
    QVERIFY(HelpWindow());
    QVERIFY(HelpWindow()->isVisible());
    QCOMPARE(HelpWindow()->windowTitle(), QStringLiteral("VTN wyr file builder Help"));
    QCOMPARE(HelpBrowser()->source(), QUrl(QStringLiteral("qrc:/help/") + file));
    QCOMPARE(HelpBrowser()->documentTitle(), heading);
    // Each topic's plain text begins with the same heading as its HTML title.
    QVERIFY(HelpBrowser()->toPlainText().startsWith(heading));
}

void TestHelp::oneWindowRaisedAgain()
{
    ShowHelp(nullptr, 1000);
    QWidget* first = HelpWindow();
    // Raising the open window is all the offscreen platform cannot do.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    // A second call reuses the open window and only switches its topic and remembered context.
    ShowHelp(nullptr, 1040);
    QCOMPARE(HelpWindow(), first);
    QCOMPARE(LastHelpContext(), 1040);
    QCOMPARE(HelpBrowser()->source(), QUrl(QStringLiteral("qrc:/help/fileinfo3.html")));
    QCOMPARE(OpenTopLevelWindows(), QStringList{QStringLiteral("HelpWindow")});

    // Closed by the user, it opens afresh on the next call.
    CloseHelp();
    QCOMPARE(OpenTopLevelWindows(), QStringList());
    QCOMPARE(HelpWindow(), nullptr);
    ShowHelp(nullptr, 1060);
    QVERIFY(HelpWindow());
    QCOMPARE(HelpBrowser()->source(), QUrl(QStringLiteral("qrc:/help/create.html")));
}

// For example, in the first row the owner spans x 100 to 598, so the help window goes at 599, and
// 599 + 560 = 1159 fits in 1280. In the second row the owner's right edge is 1198, and 1199 + 560
// is too wide, so the window goes left: 700 − 560 = 140. In the third row neither side fits, so it
// is centred: 300 + (700 − 560) / 2 = 370 and 200 + (600 − 520) / 2 = 240. In the fourth row, 800
// + 520 = 1320 passes 1024, so y is pulled up to 1024 − 520 = 504.
void TestHelp::placedBeside_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QPoint>("at");
    // A screen of 1280 by 1024, a help window of 560 by 520.
    QTest::newRow("room on the right") << QRect(100, 100, 499, 489) << QPoint(599, 100);
    QTest::newRow("room on the left only") << QRect(700, 100, 499, 489) << QPoint(140, 100);
    QTest::newRow("no room beside: centred on it") << QRect(300, 200, 700, 600) << QPoint(370, 240);
    QTest::newRow("kept on the screen") << QRect(100, 800, 499, 489) << QPoint(599, 504);
}

void TestHelp::placedBeside()
{
    QFETCH(QRect, owner);
    QFETCH(QPoint, at);
    // PlaceBeside depends only on the owner rectangle, the window size and the screen rectangle,
    // so no window is needed.
    QCOMPARE(PlaceBeside(owner, QSize(560, 520), QRect(0, 0, 1280, 1024)), at);
}

// Beside the window it helps with, not over it; then where the user left it.
void TestHelp::keepsItsPlace()
{
    // Starts without a stored place, so the first opening is placed beside the owner.
    QFile::remove(PathToQ(SettingsFileName()));
    auto* owner = new QWidget;
    owner->setObjectName(QStringLiteral("MainWindowStandIn"));
    owner->setGeometry(10, 10, 200, 150); // the offscreen screen is 800 by 600
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    ShowHelp(owner, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(HelpWindow()));
    QVERIFY(!HelpWindow()->frameGeometry().intersects(owner->frameGeometry()));
    const QRect moved(120, 90, 400, 300);
    HelpWindow()->setGeometry(moved);
    CloseHelp();
    // Closing stores the window's last geometry under the key "Help".
    QCOMPARE(ReadWindowPlace("Help"), std::optional<QRect>(moved));
    ShowHelp(owner, 1010);
    QCOMPARE(HelpWindow()->geometry(), moved);
    CloseHelp();
    // Opened and closed again, it stays where it was, whatever its frame.
    QTRY_VERIFY(!HelpWindow());
    ShowHelp(owner, 1020);
    QVERIFY(QTest::qWaitForWindowExposed(HelpWindow()));
    CloseHelp();
    QTRY_VERIFY(!HelpWindow());
    ShowHelp(owner, 1030);
    QVERIFY(QTest::qWaitForWindowExposed(HelpWindow()));
    QCOMPARE(HelpWindow()->geometry(), moved);
    // A place partly off the screen comes back whole on it.
    HelpWindow()->setGeometry(QRect(600, 450, 400, 300));
    CloseHelp();
    QTRY_VERIFY(!HelpWindow());
    ShowHelp(owner, 1010);
    QVERIFY(HelpWindow()->screen()->availableGeometry().contains(HelpWindow()->geometry()));
    QCOMPARE(HelpWindow()->size(), QSize(400, 300));
    CloseHelp();
    // Deleted only after the help window is closed, so this test does not depend on the help
    // window closing together with its owner.
    delete owner;
    QFile::remove(PathToQ(SettingsFileName()));
}

// The help window has the widget as parent, yet stays a window of its own, giving two visible
// top-level windows. Deleting the parent takes the help window with it, while the last context
// survives.
void TestHelp::closesWithItsParent()
{
    auto* parent = new QWidget;
    parent->setObjectName(QStringLiteral("MainWindowStandIn"));
    parent->show();
    ShowHelp(parent, 1010);
    QVERIFY(HelpWindow());
    QVERIFY(HelpWindow()->isWindow());
    QCOMPARE(OpenTopLevelWindows().size(), 2);
    delete parent;
    QCOMPARE(HelpWindow(), nullptr);
    QCOMPARE(LastHelpContext(), 1010);
}

void TestHelp::closedByButtonOrEsc_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Close button") << true;
    QTest::newRow("Esc") << false;
}

void TestHelp::closedByButtonOrEsc()
{
    QFETCH(bool, byButton);
    ShowHelp(nullptr, 1020);
    // Waits for activation so that the click or the Esc key reaches a live, focused window.
    QVERIFY(QTest::qWaitForWindowActive(HelpWindow()));
    if (byButton) {
        auto* buttons = HelpWindow()->findChild<QDialogButtonBox*>(QStringLiteral("HelpButtons"));
        QVERIFY(buttons);
        QPushButton* close = buttons->button(QDialogButtonBox::Close);
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        // From the text, where the focus is while reading.
        HelpBrowser()->setFocus();
        QTest::keyClick(HelpBrowser(), Qt::Key_Escape);
    }
    // Closing may complete only after events run, so the check retries until the window is gone.
    QTRY_COMPARE(HelpWindow(), nullptr);
    QCOMPARE(OpenTopLevelWindows(), QStringList());
}

void TestHelp::topicsLinkEachOther_data()
{
    QTest::addColumn<QString>("file");
    // One row per topic, plus the contents page index.html.
    for (const QString& f : kTopicFiles + QStringList{QStringLiteral("index.html")})
        QTest::newRow(qPrintable(f)) << f;
}

void TestHelp::topicsLinkEachOther()
{
    QFETCH(QString, file);
    const QString html = resourceText(file);
    QVERIFY(!html.isEmpty());
    const QStringList targets = links(html);
    // Link targets are checked as file names inside ":/help/", so each must be a relative name of
    // an existing help resource.
    for (const QString& t : targets)
        QVERIFY2(QFile::exists(QStringLiteral(":/help/") + t), qPrintable(t));
    // The contents list reaches every other topic.
    QSet<QString> reached(targets.cbegin(), targets.cend());
    // Holds for the contents page and for every topic alike: each must link to all topics other
    // than itself.
    for (const QString& t : kTopicFiles)
        if (t != file)
            QVERIFY2(reached.contains(t), qPrintable(t));
}

int RunHelpTests(int argc, char** argv)
{
    TestHelp t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_help.moc"
