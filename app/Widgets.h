#pragma once
// The wizard's drop-down lists and memos, with the behaviour its pages rely on.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <vector>

// A drop-down list in which only an entry can be chosen. Its text is the chosen entry, or empty
// while none is chosen. A sorted one keeps its entries in alphabetical order whatever the order
// in which they were added. Only a user's pick emits Picked; picking from code emits nothing.
class TWyrComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TWyrComboBox(bool sorted, QWidget* parent = nullptr);

    void AddEntry(const std::string& entry);
    void ClearAll();
    std::string Text() const;
    // Picks the entry equal to the text without regard to letter case; none when there is none.
    void PickText(const std::string& text);
    bool HasEntry(const std::string& text) const; // without regard to letter case
    std::vector<std::string> Entries() const;

signals:
    void Picked();

private:
    bool m_sorted;
};

// Sets an edit box's text whole: a text read from a file or the site database may be longer than
// what the box lets the user type, and must not be cut on its way to the record.
void SetWholeText(QLineEdit* edit, const QString& text);

// A multi-line memo. Lines are split at line breaks; a break at the very end starts no further
// line. A length limit, when set, holds for what the user types; a longer text set from code is
// kept whole and cannot grow.
class TWyrMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TWyrMemo(QWidget* parent = nullptr);

    void SetMaxLength(int maxLength) { m_maxLength = m_allowed = maxLength; }
    int MaxLength() const { return m_maxLength; }
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    // The whole text with CR LF line breaks, as the model keeps it.
    std::string Text() const;
    void SetText(const std::string& text);
    bool IsEmpty() const { return document()->isEmpty(); }

private:
    void enforceMaxLength();
    int m_maxLength = 0;
    int m_allowed = 0;        // the limit, or the length of a longer text set from code
    bool m_settingText = false;
};
