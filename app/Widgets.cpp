/*
 * Implements a combo box and a memo. The combo box can insert entries in alphabetical order and
 * can hold one kept entry at index 0; that entry shows its text plus a mark, and its item data
 * holds the plain text. Each change made from code runs under a QSignalBlocker and sets the
 * current index itself, so a pick survives inserts and removals. The memo guards what is typed
 * through FieldGuard, and its Text and SetText convert between LF and CR LF line breaks.
 */
#include "Widgets.h"

#include "Codec.h"

#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

TWyrComboBox::TWyrComboBox(bool sorted, QWidget* parent) : QComboBox(parent), m_sorted(sorted)
{
    setEditable(false);
    setCurrentIndex(-1);
    // Activated comes only from the user, so setCurrentIndex from code never emits Picked.
    connect(this, &QComboBox::activated, this, [this](int) { emit Picked(); });
}

void TWyrComboBox::AddEntry(const std::string& entry)
{
    const QString text = ToQ(entry);
    const int picked = currentIndex();
    int at = count();
    if (m_sorted) {
        // Case-insensitive alphabetical order, as a list control sorts.
        for (int i = firstListed(); i < count(); ++i) {
            if (QString::compare(text, itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
        }
    }
    const QSignalBlocker block(this);
    insertItem(at, text);
    // This restores the pick. Inserting into an empty box would otherwise pick the new entry, and
    // an insert at or before the picked row moves that row down: with row 2 picked and the entry
    // inserted at 1, row 3 is picked.
    if (picked < 0)
        setCurrentIndex(-1);
    else if (at <= picked)
        setCurrentIndex(picked + 1);
}

void TWyrComboBox::ClearAll()
{
    const QSignalBlocker block(this);
    clear();
    m_hasKept = false;
    setCurrentIndex(-1);
}

void TWyrComboBox::SetEntries(const std::vector<std::string>& entries)
{
    ClearAll();
    for (const std::string& entry : entries)
        AddEntry(entry);
}

std::string TWyrComboBox::Text() const
{
    return currentIndex() >= 0 ? FromQ(entryText(currentIndex())) : std::string();
}

QString TWyrComboBox::entryText(int index) const
{
    // The kept entry's item data holds its text without the mark.
    return m_hasKept && index == 0 ? itemData(0).toString() : itemText(index);
}

void TWyrComboBox::AddKeptEntry(const std::string& text, const std::string& mark)
{
    // What was picked stays picked: the kept entry, a listed one, or none.
    const bool keptPicked = KeptPicked();
    // The position is counted among the listed entries, so it maps to listedPicked + 1 once a kept
    // entry sits at 0. For example, with no kept entry and row 2 picked, row 3 is picked
    // afterwards.
    const int listedPicked = keptPicked ? -1 : currentIndex() - firstListed();
    const QSignalBlocker block(this);
    if (m_hasKept) {
        removeItem(0);
        m_hasKept = false;
    }
    insertItem(0, ToQ(text + mark), ToQ(text));
    m_hasKept = true;
    setCurrentIndex(keptPicked ? 0 : listedPicked < 0 ? -1 : listedPicked + 1);
}

void TWyrComboBox::DropKeptEntry()
{
    if (!m_hasKept)
        return;
    const int picked = currentIndex();
    const QSignalBlocker block(this);
    removeItem(0);
    m_hasKept = false;
    // Row 0 was the kept entry, so picking it leaves nothing picked; any other row moves up by
    // one.
    setCurrentIndex(picked <= 0 ? -1 : picked - 1);
}

std::string TWyrComboBox::KeptText() const
{
    return m_hasKept ? FromQ(itemData(0).toString()) : std::string();
}

bool TWyrComboBox::KeptPicked() const
{
    return m_hasKept && currentIndex() == 0;
}

void TWyrComboBox::PickText(const std::string& text)
{
    const QString wanted = ToQ(text);
    int found = -1;
    // A listed entry before the kept one: a text the list offers is picked as offered.
    for (int i = firstListed(); i < count() && found < 0; ++i)
        if (QString::compare(itemText(i), wanted, Qt::CaseInsensitive) == 0)
            found = i;
    if (found < 0 && m_hasKept && QString::compare(entryText(0), wanted, Qt::CaseInsensitive) == 0)
        found = 0;
    const QSignalBlocker block(this);
    setCurrentIndex(found);
}

bool TWyrComboBox::HasEntry(const std::string& text) const
{
    const QString wanted = ToQ(text);
    // Unlike Entries, this also matches the kept entry, by its text without the mark.
    for (int i = 0; i < count(); ++i)
        if (QString::compare(entryText(i), wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<std::string> TWyrComboBox::Entries() const
{
    std::vector<std::string> out;
    for (int i = firstListed(); i < count(); ++i)
        out.push_back(FromQ(itemText(i)));
    return out;
}

TWyrMemo::TWyrMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next field: a tab character has no place in these values.
    setTabChangesFocus(true);
    // The field is guarded again after each change of the rule (SetMaxLength, SetWrittenAs).
    GuardField(this, m_rule);
}

void TWyrMemo::SetMaxLength(int maxLength)
{
    m_rule.MaxLength = maxLength;
    GuardField(this, m_rule);
}

void TWyrMemo::SetWrittenAs(TWrittenAs writtenAs)
{
    m_rule.WrittenAs = writtenAs;
    GuardField(this, m_rule);
}

void SetWholeText(QLineEdit* edit, const QString& text)
{
    SetGuardedText(edit, text);
}

std::vector<std::string> TWyrMemo::Lines() const
{
    QString text = toPlainText();
    if (text.isEmpty())
        return {};
    // "a\nb\n" gives {"a", "b"}. An empty text gives no lines rather than one empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return FromQ(text.split(QLatin1Char('\n')));
}

void TWyrMemo::SetLines(const std::vector<std::string>& lines)
{
    SetGuardedText(this, ToQ(lines).join(QLatin1Char('\n')));
}

std::string TWyrMemo::Text() const
{
    std::string out;
    for (char c : FromQ(toPlainText())) {
        // "a\nb" becomes "a\r\nb".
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
    // CR LF is replaced first so that it becomes one break. "a\r\nb\rc" becomes "a\nb\nc", and the
    // other order would give two breaks after "a".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    SetGuardedText(this, t);
}
