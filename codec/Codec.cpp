/*
 * Converts between the model's single-byte text and Qt strings through one table pair built on
 * first use: each byte maps to a character by the code page table, and a 65536-entry reverse table
 * maps each UTF-16 unit back to its byte. Unencodable reports which characters would not survive
 * encoding. NoteUnencodable and TakeUnencodableNotes keep a process-wide queue of such texts,
 * holding each place and text once per run until a caller drains it.
 */
#include "Codec.h"

#include "CodePage.h"

#include <QSet>

#include <array>

namespace {
// The way back from the model's table of the code page: a character outside it maps to no byte.
struct TCodePage
{
    const std::array<char16_t, 256>& ToUnicode = CodePageCharacters;
    // Indexed by UTF-16 unit; 0 stands for "not in the code page" except at index 0 itself.
    std::array<unsigned char, 0x10000> FromUnicode{};

    TCodePage()
    {
        // Later bytes overwrite earlier ones, so a character listed at two bytes encodes as the
        // higher byte; units that no byte maps to stay 0.
        for (std::size_t b = 0; b < ToUnicode.size(); ++b)
            FromUnicode[ToUnicode[b]] = static_cast<unsigned char>(b);
    }

    // Byte 0 and "absent" share the value 0, so U+0000 counts as held by this rule rather than by
    // the table.
    bool holds(char16_t u) const { return u == 0 || FromUnicode[u] != 0; }
};

const TCodePage& codePage()
{
    // Built on the first call and shared by every function below.
    static const TCodePage table;
    return table;
}
} // namespace

QString ToQ(const std::string& bytes)
{
    const TCodePage& cp = codePage();
    // Each byte gives exactly one unit, so the result is as long as the input and never holds a
    // surrogate pair.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char b : bytes)
        *to++ = QChar(cp.ToUnicode[static_cast<unsigned char>(b)]);
    return out;
}

std::string FromQ(const QString& text)
{
    const TCodePage& cp = codePage();
    std::string out;
    // Each unit gives at most one byte, so the buffer is sized to the unit count and cut to n at
    // the end; if 'x' is held, 'x' followed by a surrogate pair (3 units) gives the 2 bytes "x?".
    out.resize(static_cast<std::size_t>(text.size()));
    std::size_t n = 0;
    const QChar* from = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i].unicode();
        if (cp.holds(c)) {
            out[n++] = static_cast<char>(cp.FromUnicode[c]);
            continue;
        }
        // A character the code page cannot hold becomes '?'; a surrogate pair is one character.
        if (QChar::isHighSurrogate(c) && i + 1 < size && from[i + 1].isLowSurrogate())
            ++i;
        out[n++] = '?';
    }
    out.resize(n);
    return out;
}

QStringList ToQ(const std::vector<std::string>& lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& l : lines)
        out.append(ToQ(l));
    return out;
}

std::vector<std::string> FromQ(const QStringList& lines)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(lines.size()));
    for (const auto& l : lines)
        out.push_back(FromQ(l));
    return out;
}

bool CanEncode(QChar c)
{
    return codePage().holds(c.unicode());
}

QStringList Unencodable(const QString& text)
{
    const TCodePage& cp = codePage();
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (cp.holds(c))
            continue;
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QString character = text.mid(i, length);
        if (!out.contains(character))
            out.append(character);
        // Skips the low half of a pair; the loop's own increment then reaches the next character.
        i += length - 1;
    }
    return out;
}

namespace {
std::vector<TUnencodableNote>& pendingNotes()
{
    static std::vector<TUnencodableNote> notes;
    return notes;
}
QSet<QString>& takenNotes()
{
    static QSet<QString> taken;
    return taken;
}
} // namespace

void NoteUnencodable(const QString& place, const QString& text)
{
    // The tab joins place and text into one key, so one text noted under two places is queued
    // twice.
    const QString key = place + QLatin1Char('\t') + text;
    if (takenNotes().contains(key))
        return;
    // The set is never cleared, so a place and text already noted stay suppressed even after the
    // queue has been taken.
    takenNotes().insert(key);
    pendingNotes().push_back({place, text});
}

std::vector<TUnencodableNote> TakeUnencodableNotes()
{
    std::vector<TUnencodableNote> out;
    // The swap leaves the queue empty for the next round of notes.
    out.swap(pendingNotes());
    return out;
}
