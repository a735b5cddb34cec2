#include "IniFile.h"

#include "AppFiles.h"
#include "TextLines.h"
#include "VTNErrors.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace {

// Letter case folding of the Windows-1252 code page, in which the files are written.
unsigned char foldByte(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return static_cast<unsigned char>(c + 16);
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

bool foldedEquals(const std::string& text, const std::string& folded)
{
    if (text.size() != folded.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (foldByte(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(folded[i]))
            return false;
    return true;
}

std::string fold(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
    return result;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& text, std::size_t from, std::size_t to)
{
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

std::string oneLine(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c == '\r' || c == '\n')
            c = ' ';
    return result;
}

// A section or key name as a file line holds it: one line, without blanks around it, since
// reading drops them. Names asked for are matched in this form too, so a name that begins with
// a blank (a compiler's, say) reads back what was written under it.
std::string nameOf(const std::string& name)
{
    const std::string line = oneLine(name);
    return trimmed(line, 0, line.size());
}

} // namespace

struct TIniFile::Data
{
    struct Entry
    {
        bool isKey = true;
        std::string key;   // the key, or the whole line of a line that holds no key (a comment)
        std::string value; // as it follows the "=", blanks included
    };
    struct Section
    {
        // Most sections hold a handful of keys: those are searched in place, and only a large
        // section gets a hash index, so a file of many small sections costs no map per section.
        static constexpr std::size_t IndexFrom = 16;

        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> keys; // folded key -> first entry

        // The index exists once built; a large section whose last lines hold no key (comments,
        // say) may have none yet, and is then searched in place.
        bool indexed() const { return !keys.empty(); }

        std::size_t findKey(const std::string& folded) const
        {
            if (indexed()) {
                auto it = keys.find(folded);
                return it == keys.end() ? npos : it->second;
            }
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].isKey && foldedEquals(entries[i].key, folded))
                    return i;
            return npos;
        }

        // Called after a key entry was appended at the end.
        void noteKey()
        {
            if (!indexed() && entries.size() <= IndexFrom)
                return;
            if (keys.empty()) {
                for (std::size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].isKey)
                        keys.emplace(fold(entries[i].key), i); // keeps the first occurrence
                return;
            }
            keys.emplace(fold(entries.back().key), entries.size() - 1);
        }

        static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    };

    std::vector<Entry> preamble; // lines before the first section
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> index; // folded name -> first section
    bool modified = false;

    const Section* find(const std::string& section) const
    {
        auto it = index.find(fold(nameOf(section)));
        return it == index.end() ? nullptr : &sections[it->second];
    }

    const Entry* find(const std::string& section, const std::string& key) const
    {
        const Section* s = find(section);
        if (!s)
            return nullptr;
        const std::size_t at = s->findKey(fold(nameOf(key)));
        return at == Section::npos ? nullptr : &s->entries[at];
    }

    Section& obtain(const std::string& section)
    {
        std::string name = nameOf(section);
        std::string folded = fold(name);
        auto it = index.find(folded);
        if (it != index.end())
            return sections[it->second];
        sections.push_back(Section{std::move(name), {}, {}});
        index.emplace(std::move(folded), sections.size() - 1);
        return sections.back();
    }

    void addSection(std::string name)
    {
        std::string folded = fold(name);
        sections.push_back(Section{std::move(name), {}, {}});
        index.emplace(std::move(folded), sections.size() - 1); // keeps an earlier one
    }

    void addLine(const std::string& text, std::size_t from, std::size_t to)
    {
        while (from < to && isBlank(text[from]))
            ++from;
        while (to > from && isBlank(text[to - 1]))
            --to;
        if (from == to)
            return; // blank lines carry nothing; the writer puts its own between sections
        // Searches stay inside the line: a long file without "=" or "]" must read in linear time.
        const char* line = text.data() + from;
        const std::size_t length = to - from;
        if (text[from] == '[') {
            const void* close = std::memchr(line + 1, ']', length - 1);
            const std::size_t end =
                close ? from + static_cast<std::size_t>(static_cast<const char*>(close) - line)
                      : to;
            addSection(trimmed(text, from + 1, end));
            ++entryCount;
            return;
        }
        std::vector<Entry>& entries = sections.empty() ? preamble : sections.back().entries;
        const void* found = text[from] == ';' ? nullptr : std::memchr(line, '=', length);
        if (!found) {
            // Lines without a key are kept, consecutive ones in one entry, so that a file of
            // junk costs little more memory than its size.
            if (!entries.empty() && !entries.back().isKey) {
                entries.back().key += "\r\n";
                entries.back().key.append(line, length);
            } else {
                entries.push_back(Entry{false, std::string(line, length), {}});
            }
            return;
        }
        const std::size_t eq =
            from + static_cast<std::size_t>(static_cast<const char*>(found) - line);
        Entry entry{true, trimmed(text, from, eq), text.substr(eq + 1, to - eq - 1)};
        entries.push_back(std::move(entry));
        if (!sections.empty())
            sections.back().noteKey();
        ++entryCount;
    }

    std::size_t entryCount = 0; // keys and sections read

    void parse(const std::string& text, const std::string& fileName)
    {
        std::size_t start = 0;
        const std::size_t size = text.size();
        while (start < size) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = size;
            addLine(text, start, end);
            if (entryCount > MaxEntries)
                throw EVTNError("Invalid file: more than " + std::to_string(MaxEntries) +
                                " entries\r\nFile: " + fileName);
            if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }

    void rebuildIndex()
    {
        index.clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
            index.emplace(fold(sections[i].name), i);
    }
};

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)), m_data(new Data)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_fileName, error))
        return;
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in)
        return;
    std::string text;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    m_data->parse(WithoutByteOrderMark(std::move(text)), m_fileName);
}

TIniFile::TIniFile(std::string fileName, StartEmptyTag)
    : m_fileName(std::move(fileName)), m_data(new Data)
{
    m_data->modified = true;
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const Data::Entry* entry = m_data->find(section, key);
    if (!entry)
        return defaultValue;
    const std::string& raw = entry->value;
    std::size_t from = 0;
    std::size_t to = raw.size();
    while (from < to && isBlank(raw[from]))
        ++from;
    while (to > from && isBlank(raw[to - 1]))
        --to;
    // The bound counts the value as written, quotes included, so that what the writer can say
    // fits (IniWrittenLength) is exactly what comes back whole.
    std::size_t keep = MaxValueLength;
    if (to - from >= 2 && (raw[from] == '"' || raw[from] == '\'') && raw[to - 1] == raw[from]) {
        ++from;
        --to;
        keep -= 2;
    }
    return raw.substr(from, std::min(to - from, keep));
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const
{
    if (!m_data->find(section, key))
        return defaultValue;
    const std::string text = ReadString(section, key, "");
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    unsigned base = 10;
    if (pos + 1 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size())
        return defaultValue;
    long long value = 0;
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return defaultValue;
        value = value * base + digit;
        if (value > limit)
            return defaultValue;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return defaultValue;
    return static_cast<int>(value);
}

bool TIniFile::SectionExists(const std::string& section) const
{
    return m_data->find(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return m_data->find(section, key) != nullptr;
}

std::vector<std::string> TIniFile::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(m_data->sections.size());
    for (const Data::Section& s : m_data->sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> TIniFile::SectionKeys(const std::string& section) const
{
    std::vector<std::string> keys;
    const Data::Section* s = m_data->find(section);
    if (!s)
        return keys;
    for (std::size_t i = 0; i < s->entries.size(); ++i) {
        const Data::Entry& e = s->entries[i];
        if (!e.isKey)
            continue;
        if (s->findKey(fold(e.key)) == i)
            keys.push_back(e.key);
    }
    return keys;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value)
{
    Data::Section& s = m_data->obtain(section);
    const std::string name = nameOf(key);
    const std::size_t at = s.findKey(fold(name));
    if (at != Data::Section::npos) {
        s.entries[at].value = IniWrittenValue(value);
    } else {
        s.entries.push_back(Data::Entry{true, name, IniWrittenValue(value)});
        s.noteKey();
    }
    m_data->modified = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::EraseSection(const std::string& section)
{
    const std::string folded = fold(nameOf(section));
    if (m_data->index.find(folded) == m_data->index.end())
        return;
    std::erase_if(m_data->sections, [&](const Data::Section& s) { return fold(s.name) == folded; });
    m_data->rebuildIndex();
    m_data->modified = true;
}

std::string TIniFile::Text() const
{
    std::string text;
    auto addEntries = [&text](const std::vector<Data::Entry>& entries) {
        for (const Data::Entry& e : entries) {
            text += e.key;
            if (e.isKey) {
                text += '=';
                text += e.value;
            }
            text += "\r\n";
        }
    };
    addEntries(m_data->preamble);
    for (const Data::Section& s : m_data->sections) {
        if (!text.empty())
            text += "\r\n";
        text += '[';
        text += s.name;
        text += "]\r\n";
        addEntries(s.entries);
    }
    return text;
}

void TIniFile::UpdateFile()
{
    if (!m_data->modified)
        return;
    WriteFileAtomically(m_fileName, Text());
    m_data->modified = false;
}

namespace {

// Whether the reader would change the one-line value: blanks at an end are dropped, and so is an
// enclosing pair of quotes.
bool needsQuotes(const std::string& line)
{
    if (line.empty())
        return false;
    const char first = line.front();
    const char last = line.back();
    return isBlank(first) || isBlank(last) ||
           (line.size() >= 2 && (first == '"' || first == '\'') && last == first);
}

} // namespace

std::string IniWrittenValue(const std::string& value)
{
    std::string line = oneLine(value);
    if (needsQuotes(line))
        return '"' + line + '"';
    return line;
}

std::size_t IniWrittenLength(const std::string& value)
{
    if (value.empty())
        return 0;
    auto blankOnWrite = [](char c) { return isBlank(c) || c == '\r' || c == '\n'; };
    const char first = value.front();
    const char last = value.back();
    const bool quoted = blankOnWrite(first) || blankOnWrite(last) ||
                        (value.size() >= 2 && (first == '"' || first == '\'') && last == first);
    return value.size() + (quoted ? 2 : 0);
}

int ReadIniCount(const TIniFile& ini, const std::string& section)
{
    const int count = ini.ReadInteger(section, "count", 0);
    if (count <= MaxMissingIniLines)
        return count;
    const auto keys = static_cast<long long>(ini.SectionKeys(section).size());
    if (count > MaxIniLineCount || count > keys + MaxMissingIniLines)
        throw EVTNError("Invalid count in section [" + section + "]\r\nFile: " + ini.FileName());
    return count;
}

void ReadIniLines(const TIniFile& ini, const std::string& section, std::vector<std::string>& lines)
{
    lines.clear();
    const int count = ReadIniCount(ini, section);
    for (int k = 1; k <= count; ++k)
        lines.push_back(ini.ReadString(section, std::to_string(k), ""));
}

void WriteIniLines(TIniFile& ini, const std::string& section, const std::vector<std::string>& lines)
{
    ini.WriteInteger(section, "count", static_cast<int>(lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k)
        ini.WriteString(section, std::to_string(k + 1), lines[k]);
}
