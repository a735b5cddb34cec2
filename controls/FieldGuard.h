#pragma once
// What an edit box or memo may take, so that a save and a reopen give back what it shows: only
// characters of the code page, no more than its own length, and a value that reads back whole as
// the file writes it. An input that breaks a rule is refused whole where it was typed or pasted,
// never cut, and a note beside the field says why. Texts set from code (read from a file or the
// site) are never cut; an edit is refused only when it makes such a text worse.
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// How the field's text is written to the file.
enum class TWrittenAs {
    Nothing, // not saved (a search box): only the code page rule holds
    Value,   // one value
    Lines,   // one value per line
    Note,    // one value with its line breaks and backslashes encoded
};

struct TFieldRule
{
    int MaxLength = 0; // characters the field takes, line breaks included; 0: no limit of its own
    TWrittenAs WrittenAs = TWrittenAs::Value;
};

// Why the field refuses to go from the text before to the text after ('\n' between lines), or an
// empty text when it takes the change.
QString FieldRefusal(const TFieldRule& rule, const QString& before, const QString& after);

// Guards an edit box. Its own limit (maxLength) moves into the guard, so that a paste longer than
// the limit reaches the guard whole and is refused instead of being cut.
void GuardField(QLineEdit* edit, TWrittenAs writtenAs = TWrittenAs::Value);
// Guards a memo, or gives its guard a new rule.
void GuardField(QPlainTextEdit* memo, const TFieldRule& rule);
// Sets a guarded memo's or edit box's text from code: taken whole, whatever the rule, and
// without a note or a beep, which are for the person's own input.
void SetGuardedText(QPlainTextEdit* memo, const QString& text);
void SetGuardedText(QLineEdit* edit, const QString& text);
// The limit of a guarded edit box (its own maxLength when it has no guard).
int FieldMaxLength(const QLineEdit* edit);

// Shows once what the site database gave that the code page cannot hold (Codec.h), naming the
// fields, before the text is shown; nothing when there is nothing new.
void ReportUnencodable(QWidget* parent);

// Why an input was not taken: shown with a beep on the window's message line (MessageLine.h),
// or in a note beside the field (object name "FieldNote") in a window without one. It stays
// until the field loses the focus or FieldNoteDuration passes, so that a fast typist still
// reads it.
void ShowFieldNote(QWidget* field, const QString& text);
void HideFieldNote(QWidget* field);
constexpr int FieldNoteDuration = 5000; // ms
// How long a note stays; tests shorten it.
void SetFieldNoteDuration(int ms);
