#include "Widgets.h"

#include "Codec.h"

#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

TWyrComboBox::TWyrComboBox(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted)
{
    setEditable(false);
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this](int) { emit Picked(); });
}

void TWyrComboBox::AddEntry(const std::string& entry)
{
    const QString text = ToQ(entry);
    const int picked = currentIndex();
    int at = count();
    if (m_sorted) {
        // Case-insensitive alphabetical order, as a list control sorts.
        for (int i = 0; i < count(); ++i) {
            if (QString::compare(text, itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
        }
    }
    const QSignalBlocker block(this);
    insertItem(at, text);
    if (picked < 0)
        setCurrentIndex(-1);
    else if (at <= picked)
        setCurrentIndex(picked + 1);
}

void TWyrComboBox::ClearAll()
{
    const QSignalBlocker block(this);
    clear();
    setCurrentIndex(-1);
}

std::string TWyrComboBox::Text() const
{
    return currentIndex() >= 0 ? FromQ(currentText()) : std::string();
}

void TWyrComboBox::PickText(const std::string& text)
{
    const QString wanted = ToQ(text);
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (QString::compare(itemText(i), wanted, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    const QSignalBlocker block(this);
    setCurrentIndex(found);
}

bool TWyrComboBox::HasEntry(const std::string& text) const
{
    const QString wanted = ToQ(text);
    for (int i = 0; i < count(); ++i)
        if (QString::compare(itemText(i), wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<std::string> TWyrComboBox::Entries() const
{
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i)
        out.push_back(FromQ(itemText(i)));
    return out;
}

TWyrMemo::TWyrMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next field: a tab character has no place in these values.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TWyrMemo::enforceMaxLength);
}

void SetWholeText(QLineEdit* edit, const QString& text)
{
    // The box's own limit is kept aside, so a long text shown once does not lift it for good.
    const QVariant own = edit->property("wyrMaxLength");
    const int limit = own.isValid() ? own.toInt() : edit->maxLength();
    if (!own.isValid())
        edit->setProperty("wyrMaxLength", limit);
    edit->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    edit->setText(text);
}

void TWyrMemo::enforceMaxLength()
{
    if (m_maxLength <= 0)
        return;
    const int size = static_cast<int>(toPlainText().size());
    if (m_settingText || size <= m_allowed) {
        m_allowed = std::max(m_maxLength, size);
        return;
    }
    // Drop what went over the limit at the cursor, where it was typed or pasted.
    QTextCursor cursor = textCursor();
    const int excess = size - m_allowed;
    const int pos = cursor.position();
    const int from = pos >= excess ? pos - excess : 0;
    cursor.setPosition(from);
    cursor.setPosition(from + excess, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

std::vector<std::string> TWyrMemo::Lines() const
{
    QString text = toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return FromQ(text.split(QLatin1Char('\n')));
}

void TWyrMemo::SetLines(const std::vector<std::string>& lines)
{
    m_settingText = true;
    setPlainText(ToQ(lines).join(QLatin1Char('\n')));
    m_settingText = false;
}

std::string TWyrMemo::Text() const
{
    std::string out;
    for (char c : FromQ(toPlainText())) {
        if (c == '\n')
            out += "\r\n";
        else
            out.push_back(c);
    }
    return out;
}

void TWyrMemo::SetText(const std::string& text)
{
    QString t = ToQ(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_settingText = true;
    setPlainText(t);
    m_settingText = false;
}
