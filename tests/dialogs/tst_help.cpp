// Tests of the help window.
#include "DialogTests.h"
#include "HelpWindow.h"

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
    QStringList out;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

QString resourceText(const QString& file)
{
    QFile f(QStringLiteral(":/help/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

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
    void initTestCase() { Q_INIT_RESOURCE(help); }
    void init() { FailOnUnexpectedWarnings(); }
    void cleanup()
    {
        CloseHelp();
        QCOMPARE(OpenTopLevelWindows(), QStringList());
        QCOMPARE(HelpWindow(), nullptr);
    }

    void topicOfContext_data();
    void topicOfContext();
    void oneWindowRaisedAgain();
    void closesWithItsParent();
    void closedByButtonOrEsc_data();
    void closedByButtonOrEsc();
    void topicsLinkEachOther_data();
    void topicsLinkEachOther();
};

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
    QCOMPARE(LastHelpContext(), context);
    QVERIFY(HelpWindow());
    QVERIFY(HelpWindow()->isVisible());
    QCOMPARE(HelpWindow()->windowTitle(), QStringLiteral("VTN wyr file builder Help"));
    QCOMPARE(HelpBrowser()->source(), QUrl(QStringLiteral("qrc:/help/") + file));
    QCOMPARE(HelpBrowser()->documentTitle(), heading);
    QVERIFY(HelpBrowser()->toPlainText().startsWith(heading));
}

void TestHelp::oneWindowRaisedAgain()
{
    ShowHelp(nullptr, 1000);
    QWidget* first = HelpWindow();
    // Raising the open window is all the offscreen platform cannot do.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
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
    QTRY_COMPARE(HelpWindow(), nullptr);
    QCOMPARE(OpenTopLevelWindows(), QStringList());
}

void TestHelp::topicsLinkEachOther_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& f : kTopicFiles + QStringList{QStringLiteral("index.html")})
        QTest::newRow(qPrintable(f)) << f;
}

void TestHelp::topicsLinkEachOther()
{
    QFETCH(QString, file);
    const QString html = resourceText(file);
    QVERIFY(!html.isEmpty());
    const QStringList targets = links(html);
    for (const QString& t : targets)
        QVERIFY2(QFile::exists(QStringLiteral(":/help/") + t), qPrintable(t));
    // The contents list reaches every other topic.
    QSet<QString> reached(targets.cbegin(), targets.cend());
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
