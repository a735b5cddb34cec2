// What assistive technology reads: the no-database dialog by its caption and texts, the program's
// own windows as windows and the help text as a document.
#include "Accessibility.h"
#include "DialogTests.h"
#include "HelpWindow.h"
#include "NoVTNDlg.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace {
// A window built on a plain widget, as the wizard is.
class TPlainWindow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void cleanup() { CloseHelp(); }
    void noDatabaseDialogSpeaksItsTexts_data();
    void noDatabaseDialogSpeaksItsTexts();
    void windowsHaveTheWindowRole();
    void helpTextIsADocument();
};

void TestAccessibility::noDatabaseDialogSpeaksItsTexts_data()
{
    QTest::addColumn<QString>("objectName"); // empty: the dialog itself
    for (const char* name : {"", "MessageL", "DownloadBtn", "CancelBtn", "OKBtn"})
        QTest::addRow("%s", *name ? name : "dialog") << QString::fromLatin1(name);
}

// Each part is read by what the person sees on it (caption, text), never by its object name.
void TestAccessibility::noDatabaseDialogSpeaksItsTexts()
{
    QFETCH(QString, objectName);
    TNoVTNDlg dlg;
    QWidget* w = objectName.isEmpty() ? &dlg : dlg.findChild<QWidget*>(objectName);
    QVERIFY(w);
    QString shown = w->windowTitle();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        shown = b->text().remove(QLatin1Char('&'));
    else if (auto* l = qobject_cast<QLabel*>(w))
        shown = l->text();
    QVERIFY(!shown.isEmpty());
    QAccessibleInterface* iface = accessible(w);
    QVERIFY(iface);
    const QString spoken = iface->text(QAccessible::Name);
    QCOMPARE(spoken, shown);
    QVERIFY(!spoken.contains(w->objectName()));
    QCOMPARE(iface->role(), objectName.isEmpty()       ? QAccessible::Dialog
                            : qobject_cast<QLabel*>(w) ? QAccessible::StaticText
                                                       : QAccessible::Button);
}

// The help window and any window built on a plain widget are windows; such a widget inside a
// window stays a client area, and a dialog a dialog.
void TestAccessibility::windowsHaveTheWindowRole()
{
    InstallAccessibleRoles();
    ShowHelp(nullptr, 1000);
    QVERIFY(HelpWindow());
    QCOMPARE(accessible(HelpWindow())->role(), QAccessible::Window);
    QCOMPARE(accessible(HelpWindow())->text(QAccessible::Name), HelpWindow()->windowTitle());

    TPlainWindow window;
    auto* inside = new TPlainWindow(&window);
    QDialog dialog;
    QCOMPARE(accessible(&window)->role(), QAccessible::Window);
    QCOMPARE(accessible(inside)->role(), QAccessible::Client);
    QCOMPARE(accessible(&dialog)->role(), QAccessible::Dialog);
}

// The help text is a document whose text, caret and selection are read as before.
void TestAccessibility::helpTextIsADocument()
{
    ShowHelp(nullptr, 1020);
    QTextBrowser* browser = HelpBrowser();
    QVERIFY(browser);
    QAccessibleInterface* iface = accessible(browser);
    QCOMPARE(iface->role(), QAccessible::Document);
    QVERIFY(iface->state().readOnly);
    QCOMPARE(iface->text(QAccessible::Name), browser->accessibleName());
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    const QString shown = browser->toPlainText();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(text->characterCount(), int(shown.size()));
    QCOMPARE(text->text(0, text->characterCount()), shown);
    text->setSelection(0, 2, 7);
    QCOMPARE(browser->textCursor().selectedText(), shown.mid(2, 5));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 7);
    QCOMPARE(text->cursorPosition(), 7);
}

int RunAccessibilityTests(int argc, char** argv)
{
    TestAccessibility t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_accessibility.moc"
