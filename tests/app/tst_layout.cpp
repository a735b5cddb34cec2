// The main window's layout, by relations rather than pixels: the window fits the screen, no control
// on a page is cut or covers another, and a maximised window gives its room to the pages. Run as
// well at 150 % scale and with a 144-dpi font on the 800 by 600 offscreen screen.
#include "AppTestSupport.h"

#include "MessageLine.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

// The wizard's pages, from Welcome to Create!.
constexpr int PageCount = 7;

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void init() { freshProgramFolder(); }
    void cleanup() { cleanProgramFolder(); }

    void runsAtTheResolutionAsked();
    void windowFitsTheScreen();
    void pageShowsEveryControlWhole_data();
    void pageShowsEveryControlWhole();
    void maximisedPagesUseTheRoom();
    void windowStateKept_data();
    void windowStateKept();

private:
    static QScrollArea* shownSheet(TFormVTNMain& w, int index)
    {
        w.Notebook->setCurrentIndex(index);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return w.Notebook->currentWidget()->findChild<QScrollArea*>();
    }
    static QRect inWindow(const TFormVTNMain& w, const QWidget* c)
    {
        return QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
    }
    // The controls placed directly on a container, as the person sees them.
    static QList<QWidget*> shownControls(QWidget* container)
    {
        QList<QWidget*> out;
        for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(container))
                out << c;
        return out;
    }
    static void checkControls(QWidget* container);
};

void TestLayout::runsAtTheResolutionAsked()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(w.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
        QCOMPARE(w.logicalDpiY(), qEnvironmentVariableIntValue("QT_FONT_DPI"));
}

// The whole window on the screen at its start, so that Back, Next and the message line can be
// reached.
void TestLayout::windowFitsTheScreen()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY2(screen.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                .arg(w.width())
                                                                .arg(w.height())
                                                                .arg(screen.width())
                                                                .arg(screen.height())));
    for (QWidget* c : {static_cast<QWidget*>(w.BackBtn), static_cast<QWidget*>(w.NextBtn),
                       static_cast<QWidget*>(w.MessageLine), static_cast<QWidget*>(w.Notebook)}) {
        QVERIFY(c->isVisible());
        QVERIFY2(w.rect().contains(inWindow(w, c)), qPrintable(c->objectName()));
    }
    QVERIFY(inWindow(w, w.Notebook).bottom() < inWindow(w, w.NextBtn).top());
    QVERIFY(inWindow(w, w.BackBtn).right() < inWindow(w, w.NextBtn).left());
    QVERIFY(inWindow(w, w.NextBtn).bottom() < inWindow(w, w.MessageLine).top());
    // At its smallest the window still fits.
    QVERIFY(w.minimumSizeHint().width() <= screen.width());
    QVERIFY(w.minimumSizeHint().height() <= screen.height());
}

void TestLayout::checkControls(QWidget* container)
{
    const QList<QWidget*> controls = shownControls(container);
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const QString name = container->objectName() + QStringLiteral(" / ") + c->objectName() +
                             QStringLiteral(" ") + QLatin1String(c->metaObject()->className());
        QVERIFY2(container->rect().contains(c->geometry()), qPrintable(name));
        // A caption is never cut: the control is at least as large as its text needs.
        if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)) {
            const QSize needs = c->minimumSizeHint();
            QVERIFY2(c->width() >= needs.width() && c->height() >= needs.height(),
                     qPrintable(name + QStringLiteral(": %1x%2, needs %3x%4")
                                           .arg(c->width())
                                           .arg(c->height())
                                           .arg(needs.width())
                                           .arg(needs.height())));
        }
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!c->geometry().intersects(controls[j]->geometry()),
                     qPrintable(name + QStringLiteral(" covers ") + controls[j]->objectName()));
    }
}

void TestLayout::pageShowsEveryControlWhole_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < PageCount; ++i)
        QTest::addRow("page %d", i) << i;
}

// On every page at the start size: each control inside its panel, none covering another, no
// caption cut; what does not fit the page is reached by scrolling.
void TestLayout::pageShowsEveryControlWhole()
{
    QFETCH(int, index);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The platform row shown too, where the page has it.
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    QScrollArea* scroll = shownSheet(w, index);
    QVERIFY(scroll);
    QWidget* sheet = scroll->widget();
    QVERIFY(sheet->width() <= scroll->viewport()->width() ||
            scroll->horizontalScrollBar()->isVisible());
    QVERIFY(sheet->height() <= scroll->viewport()->height() ||
            scroll->verticalScrollBar()->isVisible());
    checkControls(sheet);
    if (index == 1) {
        for (int tab = 0; tab < control<QTabBar>(w, "TabSet1")->count(); ++tab) {
            control<QTabBar>(w, "TabSet1")->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            checkControls(control<QStackedWidget>(w, "NotebookAuthor")->currentWidget());
        }
    }
    if (index == 3) {
        checkControls(control<QWidget>(w, "Panel4"));
        checkControls(control<QWidget>(w, "PanelC"));
    }
}

// Maximised, the pages take the room: the fields and the boxes widen, the compatibility rows'
// other-version boxes reach across the panel, the buttons keep to the right edge.
void TestLayout::maximisedPagesUseTheRoom()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto otherVersion = [&]() -> QWidget* { return w.Info->CompilersEx().ItemsEx(0).Edit; };
    const auto widths = [&]() {
        QList<int> out;
        shownSheet(w, 2);
        out << control<QLineEdit>(w, "FName")->width()
            << control<TWyrMemo>(w, "Description")->width();
        shownSheet(w, 3);
        out << otherVersion()->width();
        shownSheet(w, 4);
        out << control<TWyrMemo>(w, "AdditionalNote")->width();
        return out;
    };
    const QList<int> before = widths();
    const int startWidth = w.width();
    w.showMaximized();
    QTRY_VERIFY(w.width() > startWidth);
    QCoreApplication::processEvents();
    const QList<int> after = widths();
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2(after[i] > before[i], qPrintable(QString::number(i)));
    for (int index = 0; index < w.Notebook->count(); ++index) {
        QScrollArea* scroll = shownSheet(w, index);
        QCOMPARE(scroll->widget()->width(), scroll->viewport()->width());
    }
    shownSheet(w, 3);
    const QRect panel = inWindow(w, control<QWidget>(w, "PanelC"));
    QVERIFY(inWindow(w, otherVersion()).right() > panel.left() + panel.width() * 3 / 4);
    QVERIFY(inWindow(w, w.NextBtn).right() > w.width() - 30);
    f.Prompts->SaveAnswers.push_back(TSaveAnswer::Discard);
    w.close();
}

void TestLayout::windowStateKept_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("maximised") << true << QPoint();
    QTest::newRow("left off the screen") << false << QPoint(3000, 2500);
}

// The next start shows the window as it was left: maximised again, and a place no screen shows
// any more brought back on the screen.
void TestLayout::windowStateKept()
{
    QFETCH(bool, maximised);
    QFETCH(QPoint, at);
    QSize normalSize;
    {
        TWindowFixture f;
        TFormVTNMain& w = f.StartWithUploader();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        normalSize = w.size();
        if (maximised) {
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
        } else {
            w.move(at);
            QTRY_COMPARE(w.pos(), at);
        }
        QVERIFY(w.close());
        QCOMPARE(f.Prompts->Unexpected, QStringList());
    }
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.isMaximized(), maximised);
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    if (maximised) {
        // Back to the size it had before.
        w.showNormal();
        QTRY_COMPARE(w.size(), normalSize);
    } else {
        QCOMPARE(w.size(), normalSize);
    }
    QVERIFY(w.close());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
