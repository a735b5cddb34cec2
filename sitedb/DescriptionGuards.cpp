/*
 * Checks a description's values, and a description file's bytes, for what the site's intake
 * refuses. ControlCharacterProblems passes each value to look or lookLines with a lambda that
 * builds the value's name, so the name and any code-page conversion are paid for only when a
 * problem is reported. Utf8WithoutMarkSamples validates every non-ASCII sequence with sequence()
 * and cuts words around the first few with wordBreak. The two Problem functions turn those samples
 * into the refusal text.
 */
#include "DescriptionGuards.h"
#include "CodePage.h"

#include "InfoClass.h"
#include "TextLines.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
// The first control character of the text, or -1: below 0x20, the tab allowed in a line.
int controlByte(const std::string& text, bool tabAllowed)
{
    // The byte value itself is returned, so ESC gives 27 (shown as 0x1B); every result lies from 0
    // to 31, which leaves -1 free to mean none.
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && !(tabAllowed && b == '\t'))
            return b;
    }
    return -1;
}

// The name of the value is made only for a value that holds one: most hold none.
template <class Where>
void look(std::vector<std::string>& problems, const Where& where, const std::string& text,
          bool tabAllowed = true)
{
    const int b = controlByte(text, tabAllowed);
    if (b < 0)
        return;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(b));
    problems.push_back(where() + " holds a control character (byte " + code + ")");
}

template <class Where>
void lookLines(std::vector<std::string>& problems, const Where& where,
               const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        look(
            problems, [&] { return where() + " line " + std::to_string(i + 1); }, lines[i]);
}

// The length of the UTF-8 sequence at i, or 0 when it is none (overlong forms and surrogates
// included).
std::size_t sequence(const std::string& s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned value = 0;
    // C0 and C1 never lead, so their overlong two-byte forms fail here; for C3 A9 this gives n = 2
    // and value 0x03, and the loop makes (0x03 << 6) | 0x29 = 0xE9, at least 0x80, so 2 is
    // returned.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        min = 0x80;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        min = 0x800;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        min = 0x10000;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (b(i + k) & 0x3Fu);
    }
    // This catches what the lead ranges cannot: E0 80 80 yields 0, under 0x800, ED A0 80 yields
    // the surrogate 0xD800, and F4 90 80 80 passes the lead check yet exceeds 0x10FFFF.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return n;
}

bool wordBreak(char c)
{
    // '=' ends a word too, so a sample from a key=value line holds only the side with the
    // character.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=';
}
} // namespace

std::vector<std::string> ControlCharacterProblems(const TVTNInfoBaseClass& info)
{
    std::vector<std::string> problems;
    const auto upload = [](const char* key) {
        return [key] { return std::string("[VTN upload] ") + key; };
    };
    look(problems, upload("File Name"), info.FileName, false);
    look(problems, upload("Replace File"), info.ReplaceFile);
    lookLines(problems, upload("Description"), info.Description);
    // The note is split into lines only when it holds a control character at all.
    if (controlByte(info.Note, true) >= 0)
        lookLines(problems, upload("Note"), SplitLines(info.Note));
    look(problems, upload("Additional info"), info.AdditionalInfo);
    look(problems, upload("Group"), info.Group);
    look(problems, upload("Category"), info.Category);
    look(problems, upload("Platform"), info.Platform);
    look(problems, upload("Version"), info.Version);
    // Each compiler's other-version text is checked; its name, kept in the code page, is converted
    // only when a problem must be named.
    for (int i = 0; i < info.Compilers->Count(); ++i) {
        const TVTNCompilerBase& c = info.Compilers->Items(i);
        look(
            problems, [&] { return "[Versions available] " + CodePageToUtf8(c.Name); },
            c.GetOtherVersion());
    }
    int n = 0;
    for (int i = 0; i < info.Authors->Count(); ++i) {
        const TVTNAuthor& a = info.Authors->Items(i);
        // Sections are numbered as the writer numbers them: an author without a name has none.
        if (a.Name.empty())
            continue;
        const int number = ++n;
        const auto section = [number](const char* key) {
            return [number, key] {
                return "[Uploader_" + std::to_string(number) + "] " + std::string(key);
            };
        };
        look(problems, section("Author name"), a.Name);
        look(problems, section("Contact"), a.Contact);
        look(problems, section("Author E-mail"), a.EMail);
        look(problems, section("Author URL"), a.URL);
        lookLines(problems, section("details"), a.Details);
        look(problems, section("Author Section"), a.Section);
    }
    return problems;
}

std::vector<std::string> Utf8WithoutMarkSamples(const std::string& bytes)
{
    // A text starting with the mark is never refused, whatever follows it.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return {};
    std::vector<std::string> samples;
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = sequence(bytes, i);
        // One invalid sequence means the bytes are not UTF-8 and drops any samples already taken;
        // a Windows-1252 é, the lone byte E9 followed by ASCII, ends here.
        if (n == 0)
            return {};
        multiByte = true;
        // After three samples the loop goes on only to validate the rest; each sample runs between
        // the word breaks around the sequence.
        if (samples.size() < 3) {
            std::size_t from = i;
            while (from > 0 && !wordBreak(bytes[from - 1]))
                --from;
            std::size_t to = i + n;
            while (to < bytes.size() && !wordBreak(bytes[to]))
                ++to;
            std::string word = bytes.substr(from, to - from);
            // Only a repeat of the last sample is skipped, as when one word holds two multi-byte
            // characters; the same word further on is taken again.
            if (samples.empty() || samples.back() != word)
                samples.push_back(word);
        }
        i += n;
    }
    return multiByte ? samples : std::vector<std::string>{};
}

std::string Utf8WithoutMarkProblem(const std::string& fileName, const std::string& shownName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return {};
    // Read whole and in binary, so no byte is translated before the check; a file that cannot be
    // opened gives no problem.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Utf8WithoutMarkBytesProblem(bytes, shownName);
}

std::string Utf8WithoutMarkBytesProblem(const std::string& bytes, const std::string& shownName)
{
    const std::vector<std::string> samples = Utf8WithoutMarkSamples(bytes);
    if (samples.empty())
        return {};
    std::string words;
    for (const std::string& s : samples)
        words += (words.empty() ? "" : ", ") + s;
    return shownName + " looks like UTF-8 text without its mark: " + words +
           "; save it as Windows-1252";
}
