// The text builder TIniText: a file written in one pass, section after section, in pieces to a
// sink when it has one.
#include "IniFile.h"

#include "AppFiles.h"
#include "IniNames.h"

using namespace ininames;

void TIniText::WriteString(const std::string& section, const std::string& key,
                           const std::string& value, TIniQuote quote)
{
    if (!m_inSection || section != m_section) {
        if (m_inSection)
            m_text += "\r\n";
        m_text += '[';
        appendName(m_text, section);
        m_text += "]\r\n";
        m_section = section;
        m_inSection = true;
    }
    appendName(m_text, key);
    m_text += '=';
    AppendIniWrittenValue(m_text, value, quote);
    m_text += "\r\n";
    if (m_sink && m_text.size() >= PieceSize) {
        m_sink->Write(m_text);
        m_text.clear();
    }
}

void TIniText::Finish()
{
    if (m_sink && !m_text.empty()) {
        m_sink->Write(m_text);
        m_text.clear();
    }
}

void TIniText::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void WriteIniLines(TIniText& ini, const std::string& section, const std::vector<std::string>& lines)
{
    ini.WriteInteger(section, "count", static_cast<int>(lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k)
        ini.WriteString(section, std::to_string(k + 1), lines[k]);
}
