// The INI file's writer rule: a value written so that it reads back unchanged (quoted where
// needed, one line) and its written length; and a TIniFile's changes and text written back.
#include "IniFile.h"

#include "AppFiles.h"
#include "IniFileData.h"
#include "IniNames.h"

#include <string_view>

using namespace ininames;

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value, TIniQuote quote)
{
    // The section's index from obtain serves both the key lookup and any append; an existing key's
    // value is replaced where it stands, and a new key is added to that section as a key line.
    const std::size_t at = m_data->obtain(section);
    const Data::Section& s = m_data->sections[at];
    const std::size_t i = m_data->findKey(s, trimmedName(key));
    if (i != Data::npos) {
        m_data->entries[s.first + i].value = m_data->keep(IniWrittenValue(value, quote));
    } else {
        const std::string_view name = m_data->keep(nameOf(key));
        m_data->append(at, Data::Entry{name, m_data->keep(IniWrittenValue(value, quote)), true});
    }
    // This is set even when the new value equals the old one, so the next UpdateFile rewrites the
    // file.
    m_data->modified = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::EraseSection(const std::string& section)
{
    // When no section matches, this returns before erasing and leaves the modified flag as it was.
    if (m_data->findSection(section) == Data::npos)
        return;
    m_data->eraseSections(trimmedName(section));
    m_data->modified = true;
}

std::string TIniFile::Text() const
{
    const Data& d = *m_data;
    // Reserves ahead: three bytes per entry for '=' and CR LF, and six per section for the
    // brackets, its CR LF and a blank line. Section "A" with entry "k=v" reserves 7 plus 5.
    std::size_t size = 0;
    for (const Data::Entry& e : d.entries)
        size += e.key.size() + e.value.size() + 3;
    for (const Data::Section& s : d.sections)
        size += s.name.size() + 6;
    std::string text;
    text.reserve(size);
    auto addEntries = [&text, &d](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i) {
            const Data::Entry& e = d.entries[i];
            text += e.key;
            if (e.isKey) {
                text += '=';
                text += e.value;
            }
            text += "\r\n";
        }
    };
    addEntries(0, d.preambleCount);
    for (const Data::Section& s : d.sections) {
        // Every section header is preceded by a blank line, except one at the very start of the
        // text.
        if (!text.empty())
            text += "\r\n";
        text += '[';
        text += s.name;
        text += "]\r\n";
        addEntries(s.first, s.count);
    }
    // A first line that begins with the byte-order mark's bytes would be taken for the mark and
    // skipped by the next read; led by a blank, which reading drops again, it stays.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.insert(text.begin(), ' ');
    return text;
}

void TIniFile::UpdateFile()
{
    // The flag is cleared only after the write returns.
    if (!m_data->modified)
        return;
    WriteFileAtomically(m_fileName, Text());
    m_data->modified = false;
}

void AppendIniWrittenValue(std::string& text, const std::string& value, TIniQuote quote)
{
    const bool quoted = quote == TIniQuote::Always || needsQuotes(value);
    const std::size_t from = text.size();
    // Room for the value, and for both quotes when quoted, is made first and then filled in place;
    // the closing quote lands on the last byte, so the pointer is not advanced.
    text.resize(from + value.size() + (quoted ? 2 : 0));
    char* out = text.data() + from;
    if (quoted)
        *out++ = '"';
    out = copyWritten(out, value.data(), value.size());
    if (quoted)
        *out = '"';
}

std::string IniWrittenValue(const std::string& value, TIniQuote quote)
{
    std::string text;
    AppendIniWrittenValue(text, value, quote);
    return text;
}

std::size_t IniWrittenLength(const std::string& value, TIniQuote quote)
{
    return quote == TIniQuote::Always ? value.size() + 2 : IniWrittenLength(value);
}

std::size_t IniWrittenLength(const std::string& value)
{
    if (value.empty())
        return 0;
    auto blankOnWrite = [](char c) { return isBlank(c) || c == '\r' || c == '\n'; };
    const char first = value.front();
    const char last = value.back();
    // Two quote bytes are added when an end is blank or a line break, or when a matching pair of
    // double or single quotes wraps the value. "'x'" gives 5, while a lone double quote, shorter
    // than two bytes, gives 1.
    const bool quoted = blankOnWrite(first) || blankOnWrite(last) ||
                        (value.size() >= 2 && (first == '"' || first == '\'') && last == first);
    return value.size() + (quoted ? 2 : 0);
}

void WriteIniLines(TIniFile& ini, const std::string& section, const std::vector<std::string>& lines)
{
    ini.WriteInteger(section, "count", static_cast<int>(lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k)
        ini.WriteString(section, std::to_string(k + 1), lines[k]);
}
