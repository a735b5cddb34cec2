/*
 * Guards edit boxes so that they never take text the .wyr file cannot hold or read back.
 * FieldRefusal judges each change from the text held before to the text proposed after; a line
 * edit calls it through a validator before the change, and a memo calls it after the change and
 * puts the old text back. A refusal is shown through ShowFieldNote, on the window's message line
 * or in a floating label, and the note goes when its timer runs out or the field loses focus. Text
 * set by the program goes through SetGuardedText, whose property flag makes both guards accept it
 * unjudged. ReportUnencodable drains the codec's notes of site text into one message.
 */
#include "FieldGuard.h"

#include "Codec.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "MessageLine.h"
#include "Prompts.h"

#include <QAccessible>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace {
constexpr int ShownCharacters = 8;
const char* const NoteName = "FieldNote";
const char* const LimitProperty = "wyrMaxLength";
const char* const SettingTextProperty = "wyrSettingText";

QString characterName(const QString& c)
{
    // A surrogate pair is combined into one code point; "é" comes out as "é" (U+00E9), padded to
    // at least four hex digits.
    const char32_t code =
        c.size() == 2 ? QChar::surrogateToUcs4(c.at(0), c.at(1)) : c.at(0).unicode();
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(c)
        .arg(QString::number(static_cast<uint>(code), 16).toUpper(), 4, QLatin1Char('0'));
}

std::size_t writtenLength(TWrittenAs writtenAs, const QString& text)
{
    switch (writtenAs) {
    case TWrittenAs::Nothing:
        return 0;
    case TWrittenAs::Value:
        return IniWrittenLength(FromQ(text));
    case TWrittenAs::Lines: {
        std::size_t longest = 0;
        // For lines, the longest single line decides, because each line is written as its own
        // value.
        for (const QString& line : text.split(QLatin1Char('\n')))
            longest = std::max(longest, IniWrittenLength(FromQ(line)));
        return longest;
    }
    case TWrittenAs::Note: {
        QString note = text;
        // Line breaks are measured as "\r\n" because that is how the note's text is passed to
        // NoteWrittenLength.
        note.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return NoteWrittenLength(FromQ(note));
    }
    }
    return 0;
}
} // namespace

QString FieldRefusal(const TFieldRule& rule, const QString& before, const QString& after)
{
    // No change means no refusal, which also lets the program's own text pass without being judged
    // again.
    if (after == before)
        return QString();
    QStringList added;
    const QStringList had = Unencodable(before);
    // Only characters not already in the text before are refused, so a field loaded with such
    // characters can still be edited.
    for (const QString& c : Unencodable(after))
        if (!had.contains(c))
            added << c;
    if (!added.isEmpty()) {
        QStringList names;
        for (qsizetype i = 0; i < added.size() && i < ShownCharacters; ++i)
            names << characterName(added.at(i));
        // At most eight characters are named; an ellipsis stands for the rest.
        if (added.size() > ShownCharacters)
            names << QStringLiteral("…");
        return QStringLiteral("Not taken: %1. The .wyr file is written in Windows-1252, which "
                              "cannot hold %2.")
            .arg(names.join(QStringLiteral(", ")), added.size() == 1
                                                       ? QStringLiteral("this character")
                                                       : QStringLiteral("these characters"));
    }
    // A break is refused only when the text before had none, so a value that already held one can
    // still be edited.
    if (rule.WrittenAs != TWrittenAs::Lines && rule.WrittenAs != TWrittenAs::Note &&
        (after.contains(QLatin1Char('\n')) || after.contains(QLatin1Char('\r'))) &&
        !before.contains(QLatin1Char('\n')) && !before.contains(QLatin1Char('\r')))
        return QStringLiteral("Not taken: this field is one line and keeps no line break.");
    const qsizetype limit = rule.MaxLength;
    // Refused only when the result is over the limit and longer than before: with a limit of 10
    // and 12 characters held, 13 is refused but 11 is taken.
    if (limit > 0 && after.size() > std::max(limit, before.size())) {
        QString text =
            QStringLiteral("Not taken: this field holds at most %1 characters").arg(limit);
        // A jump of more than one character, such as a paste, also shows the length that the input
        // would have given.
        if (after.size() > before.size() + 1)
            text += QStringLiteral("; with this input it would hold %1").arg(after.size());
        return text + QLatin1Char('.');
    }
    const std::size_t written = writtenLength(rule.WrittenAs, after);
    // As with the limit, a written length already over the maximum may stay or shrink but not
    // grow.
    if (written > TIniFile::MaxValueLength && written > writtenLength(rule.WrittenAs, before)) {
        const QString what = rule.WrittenAs == TWrittenAs::Lines ? QStringLiteral("a line")
                             : rule.WrittenAs == TWrittenAs::Note
                                 ? QStringLiteral("the note (line breaks and backslashes "
                                                  "encoded)")
                                 : QStringLiteral("the value");
        return QStringLiteral("Not taken: as written to the .wyr file %1 would take %2 "
                              "characters, and at most %3 are read back.")
            .arg(what)
            .arg(written)
            .arg(TIniFile::MaxValueLength);
    }
    return QString();
}

namespace {

// Judges every change of an edit box before the box takes it.
class TFieldValidator : public QValidator
{
public:
    TFieldValidator(QLineEdit* edit, TFieldRule rule)
        : QValidator(edit), m_edit(edit), m_rule(rule), m_taken(edit->text())
    {
        // Every change that is taken, including one the program makes, becomes the text that the
        // next input is compared with.
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_taken = text; });
    }

    State validate(QString& input, int&) const override
    {
        // Text set through SetGuardedText is taken without a note.
        if (m_edit->property(SettingTextProperty).toBool())
            return Acceptable;
        const QString refusal = FieldRefusal(m_rule, m_taken, input);
        if (refusal.isEmpty())
            return Acceptable;
        ShowFieldNote(m_edit, refusal);
        // Invalid makes the box reject the input and keep its current text.
        return Invalid;
    }

    int MaxLength() const { return m_rule.MaxLength; }

private:
    QLineEdit* m_edit;
    TFieldRule m_rule;
    QString m_taken; // the text as last taken, whoever set it
};

// A memo has no validator: a change that breaks the rule is undone right after it happened, so
// that every way in (typing, pasting, dropping, joining lines) is judged alike.
class TMemoGuard : public QObject
{
public:
    TMemoGuard(QPlainTextEdit* memo, TFieldRule rule)
        : QObject(memo), m_memo(memo), m_rule(rule), m_taken(memo->toPlainText())
    {
        setObjectName(QStringLiteral("FieldGuard"));
        connect(memo, &QPlainTextEdit::textChanged, this, &TMemoGuard::judge);
    }

    void SetRule(const TFieldRule& rule) { m_rule = rule; }

private:
    void judge()
    {
        // Putting the old text back fires textChanged again; the flag keeps that change from being
        // judged.
        if (m_restoring)
            return;
        const QString text = m_memo->toPlainText();
        if (m_memo->property(SettingTextProperty).toBool()) {
            m_taken = text;
            return;
        }
        const QString refusal = FieldRefusal(m_rule, m_taken, text);
        if (refusal.isEmpty()) {
            m_taken = text;
            return;
        }
        // Back to what it held, with the cursor where the input began.
        const int position = std::min(m_memo->textCursor().position(), int(m_taken.size()));
        const int scrolled = m_memo->verticalScrollBar()->value();
        m_restoring = true;
        m_memo->setPlainText(m_taken);
        m_restoring = false;
        QTextCursor cursor = m_memo->textCursor();
        cursor.setPosition(std::min(position, int(m_taken.size())));
        m_memo->setTextCursor(cursor);
        // setPlainText moves the view, so the scroll position saved before is set again.
        m_memo->verticalScrollBar()->setValue(scrolled);
        ShowFieldNote(m_memo, refusal);
    }

    QPlainTextEdit* m_memo;
    TFieldRule m_rule;
    QString m_taken;
    bool m_restoring = false;
};

// Hides the note when its field loses the focus.
class TNoteHider : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            if (auto* w = qobject_cast<QWidget*>(watched))
                HideFieldNote(w);
        // Returning false lets the focus event go on to the field.
        return false;
    }
};

QLabel* noteOf(QWidget* field)
{
    // One note label serves each top-level window; it is found by its object name among the
    // window's direct children.
    return field->window()->findChild<QLabel*>(QLatin1String(NoteName), Qt::FindDirectChildrenOnly);
}

void watchFocus(QWidget* field)
{
    static TNoteHider* hider = nullptr;
    // One hider, owned by the application, is created on first use and serves every guarded field.
    if (!hider)
        hider = new TNoteHider(qApp);
    field->installEventFilter(hider);
}

} // namespace

void GuardField(QLineEdit* edit, TWrittenAs writtenAs)
{
    // A box left at the default of 32767 gets 0, which FieldRefusal treats as no length rule; a
    // box limited to 40 keeps 40 in the rule and in the property read by FieldMaxLength.
    const int limit = edit->maxLength() < 32767 ? edit->maxLength() : 0;
    edit->setProperty(LimitProperty, limit);
    // Room for any paste, so that the guard sees it whole.
    edit->setMaxLength(32767);
    edit->setValidator(new TFieldValidator(edit, TFieldRule{limit, writtenAs}));
    watchFocus(edit);
}

void GuardField(QPlainTextEdit* memo, const TFieldRule& rule)
{
    for (QObject* child : memo->children()) {
        // A memo already guarded only gets the new rule, so it never gets a second guard or a
        // second focus filter.
        if (auto* guard = dynamic_cast<TMemoGuard*>(child)) {
            guard->SetRule(rule);
            return;
        }
    }
    new TMemoGuard(memo, rule);
    watchFocus(memo);
}

void SetGuardedText(QPlainTextEdit* memo, const QString& text)
{
    // The flag makes the guard accept this text as taken instead of judging it.
    memo->setProperty(SettingTextProperty, true);
    memo->setPlainText(text);
    memo->setProperty(SettingTextProperty, false);
}

void SetGuardedText(QLineEdit* edit, const QString& text)
{
    // The box's own limit is kept by its guard: the widget only needs room for the whole text.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(static_cast<int>(text.size()));
    edit->setProperty(SettingTextProperty, true);
    edit->setText(text);
    edit->setProperty(SettingTextProperty, false);
}

int FieldMaxLength(const QLineEdit* edit)
{
    const QVariant limit = edit->property(LimitProperty);
    // A box that was never guarded has no property and reports its widget limit.
    return limit.isValid() ? limit.toInt() : edit->maxLength();
}

namespace {
int g_noteDuration = FieldNoteDuration;
unsigned g_noteSerial = 0;

void showFloatingNote(QWidget* field, const QString& text);
} // namespace

void SetFieldNoteDuration(int ms)
{
    g_noteDuration = ms;
}

void ShowFieldNote(QWidget* field, const QString& text)
{
    if (TMessageLine* line = TMessageLine::Of(field))
        line->ShowNote(field, text);
    else
        showFloatingNote(field, text);
    // Only the latest note goes when its time is up.
    const unsigned serial = ++g_noteSerial;
    // The timer uses the field as its context, so it is dropped if the field is destroyed first.
    QTimer::singleShot(g_noteDuration, field, [field, serial]() {
        if (serial == g_noteSerial)
            HideFieldNote(field);
    });
    Prompts().Beep();
}

namespace {
void showFloatingNote(QWidget* field, const QString& text)
{
    QWidget* top = field->window();
    QLabel* note = noteOf(field);
    if (!note) {
        note = new QLabel(top);
        note->setObjectName(QLatin1String(NoteName));
        note->setAccessibleName(QStringLiteral("Input not taken"));
        note->setWordWrap(true);
        note->setMargin(4);
        note->setFrameShape(QFrame::Box);
        note->setAutoFillBackground(true);
        QPalette p = note->palette();
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
        note->setPalette(p);
        QFont f = note->font();
        f.setBold(false);
        note->setFont(f);
    }
    // Records which field owns the shared label, so HideFieldNote on another field leaves it
    // alone.
    note->setProperty("field", QVariant::fromValue(static_cast<QObject*>(field)));
    note->setText(text);
    // At least 280 pixels or the field's width, but never wider than the window less 8: a
    // 200-pixel field in a 600-pixel window gets 280.
    const int width = std::min(std::max(field->width(), 280), top->width() - 8);
    note->setFixedWidth(width);
    note->setFixedHeight(note->heightForWidth(width));
    QPoint at = field->mapTo(top, QPoint(0, field->height() + 2));
    // The note goes 2 pixels below the field, or above it when below would run past the window's
    // bottom.
    if (at.y() + note->height() > top->height())
        at.setY(field->mapTo(top, QPoint(0, 0)).y() - note->height() - 2);
    // Kept at least 4 pixels inside the window's sides and never above its top.
    at.setX(std::clamp(at.x(), 4, std::max(4, top->width() - width - 4)));
    at.setY(std::max(at.y(), 0));
    note->move(at);
    note->show();
    note->raise();
    // The alert event lets assistive technology announce the refusal.
    QAccessibleEvent alert(note, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
} // namespace

void HideFieldNote(QWidget* field)
{
    // Both places are cleared, since the note may have been shown on either.
    if (TMessageLine* line = TMessageLine::Of(field))
        line->HideNote(field);
    QLabel* note = noteOf(field);
    if (note && note->isVisible() && note->property("field").value<QObject*>() == field)
        note->hide();
}

namespace {
// The fields of the pages that site text reaches, by table and column.
QString fieldLabel(const QString& place)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("AUTHORS.DB AUTHORNAME"), QStringLiteral("Author name")},
        {QStringLiteral("AUTHORS.DB CONTACT"), QStringLiteral("Author contact")},
        {QStringLiteral("AUTHORS.DB EMAIL"), QStringLiteral("Author e-mail")},
        {QStringLiteral("AUTHORS.DB URL"), QStringLiteral("Author URL")},
        {QStringLiteral("AUTHORS.DB PROPERTY"), QStringLiteral("Author description")},
        {QStringLiteral("SITESCAT.DB DESCRIPTION"), QStringLiteral("Author category")},
        {QStringLiteral("FILES.DB FILENAME"), QStringLiteral("Upload file name")},
        {QStringLiteral("FILES.DB VTNDIR"), QStringLiteral("Site directory")},
        {QStringLiteral("FILES.DB DESCRIPTION"), QStringLiteral("File description")},
        {QStringLiteral("FILES.DB CONDITION"), QStringLiteral("Additional info")},
        {QStringLiteral("FILES.DB FILEVERSION"), QStringLiteral("Version")},
        {QStringLiteral("FILESGRP.DB FILEGRPNAME"), QStringLiteral("Group")},
        {QStringLiteral("FILESCAT.DB FILECATNAME"), QStringLiteral("Category")},
        {QStringLiteral("FILESPLT.DB PLATFORMNAME"), QStringLiteral("Platform")},
        {QStringLiteral("VTNCOMP.DB COMPILERNAME"), QStringLiteral("Compiler")},
    };
    // The lookup ignores case; a place without a label is shown as it stands, a known one as
    // "Author name (AUTHORS.DB AuthorName)".
    const QString label = labels.value(place.toUpper());
    return label.isEmpty() ? place : label + QStringLiteral(" (") + place + QLatin1Char(')');
}
} // namespace

void ReportUnencodable(QWidget* parent)
{
    // Taking the notes empties the queue, so each note is reported once; with none, nothing is
    // shown.
    const std::vector<TUnencodableNote> notes = TakeUnencodableNotes();
    if (notes.empty())
        return;
    QString text = QStringLiteral("Text from the site database holds characters that a .wyr file "
                                  "(Windows-1252) cannot hold; they are shown and saved as "
                                  "\"?\":");
    for (const TUnencodableNote& n : notes) {
        QStringList names;
        for (const QString& c : Unencodable(n.Text))
            names << c;
        text += QStringLiteral("\r\n%1: %2 (%3)")
                    .arg(fieldLabel(n.Place), n.Text, names.join(QStringLiteral(", ")));
    }
    Prompts().ShowMessage(parent, text);
}
