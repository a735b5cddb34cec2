/*
 * Shows a window's message line: the last status in black, or a note about one field in dark red
 * that gives way to the status again when that field hides it. ShowStatus, ShowNote and HideNote
 * all go through showText, which sets the text, tooltip and colour and lets fitRoom raise the
 * minimum height to the room KeepRoomFor asked for. Painting draws ShownText rather than QLabel's
 * own layout. ShownText wraps at blanks to the present size and, when a word will not fit,
 * shortens the longest word in its middle.
 */
#include "MessageLine.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <optional>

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

void TMessageLine::KeepRoomFor(int lines, int atLeast)
{
    m_roomLines = lines;
    m_roomAtLeast = atLeast;
    fitRoom();
}

void TMessageLine::fitRoom()
{
    // The minimum height is only ever raised. With 2 lines, a line spacing of 16 and a margin of 2
    // it becomes max(atLeast, 36). An empty text asks only atLeast and leaves the font unmeasured.
    int height = m_roomAtLeast;
    if (m_roomLines > 0 && !text().isEmpty())
        height = std::max(height, m_roomLines * fontMetrics().lineSpacing() + 2 * margin());
    if (height > minimumHeight())
        setMinimumHeight(height);
}

void TMessageLine::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the line spacing, so the room is measured again.
    if (event->type() == QEvent::FontChange)
        fitRoom();
}

void TMessageLine::showText(const QString& text, bool note)
{
    setText(text);
    fitRoom();
    setToolTip(text);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, note ? QColor(0xB0, 0x00, 0x00) : QColor(Qt::black));
    setPalette(p);
    update();
}

void TMessageLine::ShowStatus(const QString& text)
{
    m_status = text;
    // Forgetting the field makes a later HideNote of an earlier note do nothing, so it cannot put
    // back a stale status.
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
    // Only the field that owns the shown note may hide it; a destroyed field reads as null through
    // the QPointer.
    if (!m_noteField || m_noteField != field)
        return;
    m_noteField = nullptr;
    showText(m_status, false);
}

namespace {
// The words laid into lines no wider than the room, broken at blanks only; none when a word is
// wider than the room or the lines are more than it holds.
std::optional<QStringList> layLines(const QFontMetrics& metrics, const QStringList& words,
                                    int width, int maxLines)
{
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        // An empty line here means a single word is already wider than the room.
        if (line.isEmpty() || metrics.horizontalAdvance(word) > width)
            return std::nullopt;
        lines.append(line);
        line = word;
    }
    lines.append(line);
    // Only the finished count is checked, so too many lines fail as a whole.
    if (lines.size() > maxLines)
        return std::nullopt;
    return lines;
}
} // namespace

QString TMessageLine::ShownText() const
{
    // The same rect that paintEvent draws into, so the wrapping matches the drawing.
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    const QFontMetrics metrics = fontMetrics();
    QString whole = text();
    // CRLF goes first so that it becomes one blank rather than two.
    whole.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    whole.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (room.width() <= 0 || whole.isEmpty())
        return whole;
    // At least one line. A room 40 pixels high with a spacing of 16 holds 2 lines.
    const int maxLines = std::max(1, room.height() / metrics.lineSpacing());
    const QStringList words = whole.split(QLatin1Char(' '));
    if (const auto lines = layLines(metrics, words, room.width(), maxLines))
        return lines->join(QLatin1Char('\n'));
    // The longest word (a path, mostly) gives way in its middle, as little as the room needs.
    qsizetype longest = 0;
    // On ties the first of the longest words is taken, since the comparison is strict.
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words.at(i).size() > words.at(longest).size())
            longest = i;
    const auto withWordIn = [&](int width) {
        QStringList shortened = words;
        shortened[longest] = metrics.elidedText(words.at(longest), Qt::ElideMiddle, width);
        return layLines(metrics, shortened, room.width(), maxLines);
    };
    int low = 0;
    int high = room.width();
    while (low < high) {
        // Rounding mid up makes low = mid always advance, so the search ends; it finds the widest
        // shortening that still lays out.
        const int mid = (low + high + 1) / 2;
        if (withWordIn(mid))
            low = mid;
        else
            high = mid - 1;
    }
    // Even width 0 may not fit, because the ellipsis remains; then the whole text is elided
    // instead.
    if (const auto lines = withWordIn(low))
        return lines->join(QLatin1Char('\n'));
    // Prose longer than the whole line: its middle gives way.
    return metrics.elidedText(whole, Qt::ElideMiddle, room.width());
}

QSize TMessageLine::minimumSizeHint() const
{
    // Any width does: the text is fitted to it. The window gives the height. An empty line asks
    // for no room of its own, so that its font is first measured when there is a text.
    if (text().isEmpty())
        return QSize(0, 2 * margin());
    // Ten average characters wide and one line tall, so a long text never widens the window.
    return QSize(fontMetrics().averageCharWidth() * 10, fontMetrics().lineSpacing() + 2 * margin());
}

QSize TMessageLine::sizeHint() const
{
    // The text's length never drives the preferred size either.
    return minimumSizeHint();
}

void TMessageLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect().adjusted(margin(), 0, -margin(), 0),
                     Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}

void ShowStatusMessage(const QWidget* widget, const QString& text)
{
    // Windows without a message line ignore the status.
    if (TMessageLine* line = TMessageLine::Of(widget))
        line->ShowStatus(text);
}
