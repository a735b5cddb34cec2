#include "MessageLine.h"

#include <QAccessible>
#include <QPainter>
#include <QTextOption>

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

void TMessageLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(contentsRect().adjusted(margin(), 0, -margin(), 0)), text(), option);
}

void ShowStatusMessage(const QWidget* widget, const QString& text)
{
    if (TMessageLine* line = TMessageLine::Of(widget))
        line->ShowStatus(text);
}
