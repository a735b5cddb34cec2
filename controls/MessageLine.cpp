#include "MessageLine.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

TMessageLine::TMessageLine(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("MessageLine"));
    setAccessibleName(QStringLiteral("Message"));
    setMargin(2);
    setWordWrap(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f = font();
    f.setBold(false);
    f.setPixelSize(13);
    setFont(f);
}

TMessageLine* TMessageLine::Of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<TMessageLine*>(QStringLiteral("MessageLine"));
}

void TMessageLine::showText(const QString& text, bool note)
{
    setText(text);
    setToolTip(text);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, note ? QColor(0xB0, 0x00, 0x00) : QColor(Qt::black));
    setPalette(p);
    update();
}

void TMessageLine::ShowStatus(const QString& text)
{
    m_status = text;
    m_noteField = nullptr;
    showText(text, false);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void TMessageLine::ShowNote(QWidget* field, const QString& text)
{
    m_noteField = field;
    showText(text, true);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void TMessageLine::HideNote(QWidget* field)
{
    if (!m_noteField || m_noteField != field)
        return;
    m_noteField = nullptr;
    showText(m_status, false);
}

namespace {
bool fits(const QFontMetrics& metrics, const QRect& room, const QString& text)
{
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}
} // namespace

QString TMessageLine::ShownText() const
{
    const QString whole = text();
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    const QFontMetrics metrics = fontMetrics();
    if (room.width() <= 0 || fits(metrics, room, whole))
        return whole;
    // The longest word gives way, shortened in its middle as far as the line needs.
    const QStringList words = whole.split(QLatin1Char(' '));
    qsizetype longest = 0;
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words.at(i).size() > words.at(longest).size())
            longest = i;
    const auto withWordIn = [&](int width) {
        QStringList shortened = words;
        shortened[longest] = metrics.elidedText(words.at(longest), Qt::ElideMiddle, width);
        return shortened.join(QLatin1Char(' '));
    };
    int low = 0;
    int high = room.width();
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(metrics, room, withWordIn(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    const QString shown = withWordIn(low);
    if (fits(metrics, room, shown))
        return shown;
    // Prose longer than the whole line: its middle gives way.
    return metrics.elidedText(whole, Qt::ElideMiddle, room.width());
}

void TMessageLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect().adjusted(margin(), 0, -margin(), 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, ShownText());
}

void ShowStatusMessage(const QWidget* widget, const QString& text)
{
    if (TMessageLine* line = TMessageLine::Of(widget))
        line->ShowStatus(text);
}
