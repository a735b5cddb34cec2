// The accessible roles of the program's own windows and of the help text.
#include "Accessibility.h"

#include <QAccessibleWidget>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {
// The first class of Qt's own in the widget's class chain, the one the platform reads it by.
const char* qtClassName(const QObject* object)
{
    // Walks up the meta-object chain and returns the first class name starting with 'Q'; an object
    // with none gives "", which matches no check in ownRoles.
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass())
        if (m->className()[0] == 'Q')
            return m->className();
    return "";
}

// A plain widget: a window while it is one, a client area otherwise, as before.
class TWindowInterface : public QAccessibleWidget
{
public:
    // The role passed here is only the starting value; role() below decides it again on every
    // call.
    explicit TWindowInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QAccessible::Role role() const override
    {
        // Checked on each call, so a widget that is later made a window or reparented reports its
        // current role.
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

// A read-only text browser as a document: its text, caret and selection are read through the
// text interface.
class TDocumentInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TDocumentInterface(QTextBrowser* browser)
        : QAccessibleWidget(browser, QAccessible::Document)
    {
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the text interface is added; every other interface request goes to the base widget.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // The browser has at most one selection, so any index other than 0, or no selection, reports
    // the empty range 0 to 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor c = browser()->textCursor();
        if (selectionIndex == 0 && c.hasSelection()) {
            *startOffset = c.selectionStart();
            *endOffset = c.selectionEnd();
        } else {
            *startOffset = 0;
            *endOffset = 0;
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor c = browser()->textCursor();
        c.clearSelection();
        browser()->setTextCursor(c);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor c = browser()->textCursor();
        c.setPosition(clamped(startOffset));
        // The anchor is set first and the end with KeepAnchor, so a start after the end gives a
        // backward selection over the same characters.
        c.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(c);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor c = browser()->textCursor();
        c.setPosition(clamped(position));
        browser()->setTextCursor(c);
    }
    QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
    // Both ends are clamped to the text and the end is never before the start: for "abc", (2, 10)
    // gives "c", and (5, 1) gives "".
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = plainText();
        const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        const int end = std::clamp(endOffset, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(plainText().size()); }
    QRect characterRect(int offset) const override
    {
        QTextCursor c(browser()->document());
        c.setPosition(clamped(offset));
        QRect r = browser()->cursorRect(c);
        const QString ch = text(offset, offset + 1);
        // The cursor rectangle is only as wide as the caret, so the width is taken from the font's
        // advance for that character, at least 1 pixel.
        r.setWidth(std::max(1, QFontMetrics(browser()->font()).horizontalAdvance(ch)));
        // Maps from viewport coordinates to the global screen coordinates that the platform
        // expects.
        return QRect(browser()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = browser()->viewport()->mapFromGlobal(point);
        // A point outside the visible viewport reports -1 rather than the nearest position.
        if (!browser()->viewport()->rect().contains(at))
            return -1;
        return browser()->cursorForPosition(at).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor c(browser()->document());
        c.setPosition(clamped(endIndex));
        const QRect end = browser()->cursorRect(c);
        c.setPosition(clamped(startIndex));
        const QRect start = browser()->cursorRect(c);
        QScrollBar* bar = browser()->verticalScrollBar();
        // Scrolls only when the substring's start is above the viewport or its end is below it,
        // and then by start.top(), which brings the start to the top edge.
        if (start.top() < 0 || end.bottom() > browser()->viewport()->height())
            bar->setValue(bar->value() + start.top());
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // No attributes of its own: one run over the whole text.
        Q_UNUSED(offset)
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    // The document's text with its paragraphs on lines of their own, offset for offset as its
    // cursor counts them.
    QString plainText() const
    {
        QString out;
        // A newline between blocks stands for the block separator, which the cursor counts as one
        // position, so offsets in this string and cursor positions agree.
        for (QTextBlock b = browser()->document()->begin(); b.isValid(); b = b.next()) {
            if (b != browser()->document()->begin())
                out += QLatin1Char('\n');
            out += b.text();
        }
        return out;
    }
    // Recomputes the full text on every call, so each clamped offset costs a walk over the whole
    // document.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* ownRoles(const QString& className, QObject* object)
{
    Q_UNUSED(className)
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // An editable browser returns nullptr and keeps Qt's own interface; only a read-only one is
    // presented as a document.
    if (auto* browser = qobject_cast<QTextBrowser*>(widget))
        return browser->isReadOnly() ? new TDocumentInterface(browser) : nullptr;
    // Only a widget whose first Qt class is exactly QWidget qualifies, so subclasses such as
    // dialogs keep their own roles.
    if (qstrcmp(qtClassName(widget), "QWidget") == 0 && widget->isWindow())
        return new TWindowInterface(widget);
    // Returning nullptr lets Qt's other factories and its default interfaces handle the object.
    return nullptr;
}
} // namespace

void InstallAccessibleRoles()
{
    // The static's initializer runs only on the first call, so the factory is installed once
    // however often this is called.
    static const bool installed = []() {
        QAccessible::installFactory(ownRoles);
        return true;
    }();
    Q_UNUSED(installed)
}
