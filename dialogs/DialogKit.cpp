/*
 * Helpers that size, place and order the widgets of small dialogs, plus a list box that keeps its
 * items in case-insensitive order. The font and the start size both scale from a 96 dpi baseline
 * by the widget's logical vertical resolution, and never go below that baseline. SetStartSize
 * reads the window's minimum size hint, so it belongs after the layouts are built. CentreOnScreen
 * uses the window's current size, so it goes after any resizing.
 */
#include "DialogKit.h"

#include <QFont>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
class TSortedItem : public QListWidgetItem
{
public:
    explicit TSortedItem(const QString& text) : QListWidgetItem(text) {}
    bool operator<(const QListWidgetItem& other) const override
    {
        const int c = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        // Case-insensitive order first; names equal but for case fall back to a case-sensitive
        // compare, so "ABC" comes before "abc" and the order is strict.
        return c != 0 ? c < 0 : text() < other.text();
    }
};
} // namespace

void SetDialogFont(QWidget* widget, int pixelHeight)
{
    QFont font(QStringLiteral("Times New Roman"));
    // Example: pixel height 15 at 144 dpi gives 15 * 144 / 96 = 22.5, rounded to 23; at 72 dpi the
    // resolution is raised to 96, leaving 15.
    font.setPixelSize(qRound(pixelHeight * std::max(widget->logicalDpiY(), 96) / 96.0));
    widget->setFont(font);
}

namespace {
// Room left on the screen for the frame and the title bar the window manager adds.
const QSize FrameRoom(16, 48);
} // namespace

void SetStartSize(QWidget* window, QSize at96Dpi)
{
    const qreal dpi = window->logicalDpiY() / 96.0;
    QSize size(qRound(at96Dpi.width() * std::max<qreal>(dpi, 1.0)),
               qRound(at96Dpi.height() * std::max<qreal>(dpi, 1.0)));
    // Growing to the content comes before the screen bound, so when the content needs more than
    // the screen has, the screen bound wins.
    size = size.expandedTo(window->minimumSizeHint());
    if (const QScreen* screen = window->screen())
        size = size.boundedTo(screen->availableGeometry().size() - FrameRoom);
    window->resize(size);
}

void CentreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // The window's own rect leaves out the frame, so centring is by the inside of the window.
        window->move(area.center() - window->rect().center());
    }
}

void SetTabChain(const QList<QWidget*>& widgets)
{
    QList<QWidget*> chain;
    for (QWidget* w : widgets) {
        if (w->focusPolicy() != Qt::NoFocus) {
            chain.append(w);
            continue;
        }
        // A widget that takes no focus is replaced by all its descendants that take Tab focus, in
        // findChildren order.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->focusPolicy() & Qt::TabFocus)
                chain.append(child);
    }
    // Each pair is linked in turn; with fewer than two widgets nothing changes.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TSortedListBox::TSortedListBox(QWidget* parent) : QListWidget(parent)
{
    // With sorting on, every added item is placed by its operator<, which TSortedItem overrides.
    setSortingEnabled(true);
}

void TSortedListBox::AddSorted(const QString& text)
{
    // The item is made without a view first: inserted from its own constructor it would be
    // placed before its comparison operator exists.
    addItem(new TSortedItem(text));
}

QStringList TSortedListBox::Texts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(item(i)->text());
    return out;
}
