#pragma once
// The wizard's drop-down lists and memos, with the behaviour its pages rely on.
#include "FieldGuard.h"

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
    // The entries alone, none picked.
    void SetEntries(const std::vector<std::string>& entries);
    std::string Text() const;
    // Picks the entry equal to the text without regard to letter case; none when there is none.
    void PickText(const std::string& text);
    bool HasEntry(const std::string& text) const; // without regard to letter case
    // The list's entries, without the kept one.
    std::vector<std::string> Entries() const;

    // A text that the list does not offer but a description gives, so that it is not lost: shown
    // first, with the mark after it, and picked like an entry; Text() gives the text alone. One
    // at a time; ClearAll and SetEntries drop it.
    void AddKeptEntry(const std::string& text, const std::string& mark);
    void DropKeptEntry();
    // The kept text, or an empty one when there is none.
    std::string KeptText() const;
    bool KeptPicked() const;

signals:
    void Picked();

private:
    // The text an entry stands for: its own, or the kept text without its mark.
    QString entryText(int index) const;
    int firstListed() const { return m_hasKept ? 1 : 0; }

    bool m_sorted;
    bool m_hasKept = false;
};

// Sets an edit box's text whole: a text read from a file or the site database may be longer than
// what the box lets the user type, and must not be cut on its way to the record.
void SetWholeText(QLineEdit* edit, const QString& text);

// A multi-line memo. Lines are split at line breaks; a break at the very end starts no further
// line. What the user types or pastes is guarded (FieldGuard.h): a length limit, when set, and the
// way the text is written hold for it; a longer text set from code is kept whole and cannot grow.
class TWyrMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TWyrMemo(QWidget* parent = nullptr);

    void SetMaxLength(int maxLength);
    int MaxLength() const { return m_rule.MaxLength; }
    // Each line is one value of the file unless set otherwise.
    void SetWrittenAs(TWrittenAs writtenAs);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    // The whole text with CR LF line breaks, as the model keeps it.
    std::string Text() const;
    void SetText(const std::string& text);
    bool IsEmpty() const { return document()->isEmpty(); }

private:
    TFieldRule m_rule{0, TWrittenAs::Lines};
};
