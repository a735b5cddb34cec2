// The text builder TIniText: a file written in one pass, section after section, in pieces to a
// sink when it has one.
#include "IniFile.h"

#include "AppFiles.h"
#include "IniNames.h"

#include <algorithm>
#include <charconv>

using namespace ininames;

namespace {

// A number's decimal digits, as std::to_string gives them, without a string made.
struct Digits
{
    char bytes[16];
    std::size_t size;
    explicit Digits(long long value)
        : size(static_cast<std::size_t>(std::to_chars(bytes, bytes + sizeof bytes, value).ptr -
                                        bytes))
    {
    }
    std::string_view view() const { return std::string_view(bytes, size); }
};

} // namespace

void TIniText::beginSection(std::string_view section)
{
    const std::string_view name = trimmedName(section);
    char* out = room(name.size() + 6);
    if (m_inSection) {
        *out++ = '\r';
        *out++ = '\n';
    }
    *out++ = '[';
    out = copyWritten(out, name.data(), name.size());
    *out++ = ']';
    *out++ = '\r';
    *out++ = '\n';
    madeUpTo(out);
    m_section.assign(section);
    m_inSection = true;
}

void TIniText::grow(std::size_t size)
{
    m_text.resize(std::max(m_used + size, m_text.size() * 2));
}

void TIniText::madeUpTo(const char* end)
{
    m_used = static_cast<std::size_t>(end - m_text.data());
}

// Each line is written straight into the text, its value copied and searched for line breaks in
// one pass: a file of many short lines (a co-author file) costs little more than its bytes.
[[gnu::always_inline]] inline void TIniText::writeLine(std::string_view key, std::string_view value,
                                                       TIniQuote quote)
{
    const bool quoted = quote == TIniQuote::Always || needsQuotes(value);
    char* out = room(key.size() + value.size() + 5);
    out = copyWritten(out, key.data(), key.size());
    *out++ = '=';
    if (quoted)
        *out++ = '"';
    out = copyWritten(out, value.data(), value.size());
    if (quoted)
        *out++ = '"';
    *out++ = '\r';
    *out++ = '\n';
    madeUpTo(out);
    if (m_sink && m_used >= PieceSize) {
        m_sink->Write(Text());
        m_used = 0;
    }
}

void TIniText::WriteString(std::string_view section, std::string_view key, std::string_view value,
                           TIniQuote quote)
{
    // Every key asks whether its section is the one being written.
    if (!m_inSection || section.size() != m_section.size() ||
        !sameBytes(section.data(), m_section.data(), section.size()))
        beginSection(section);
    writeLine(trimmedName(key), value, quote);
}

void TIniText::Finish()
{
    if (m_sink && m_used > 0) {
        m_sink->Write(Text());
        m_used = 0;
    }
}

void TIniText::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, Digits(value).view());
}

void WriteIniLines(TIniText& ini, const std::string& section, const std::vector<std::string>& lines)
{
    ini.WriteInteger(section, "count", static_cast<int>(lines.size()));
    // The lines follow "count" in its section, under keys that need no trimming.
    for (std::size_t k = 0; k < lines.size(); ++k)
        ini.writeLine(Digits(static_cast<long long>(k + 1)).view(), lines[k], TIniQuote::AsNeeded);
}
