// The INI file's reader: the file read whole, values as read (quotes dropped, length bounded,
// integers), sections and keys asked for, and the numbered lines of a section.
#include "IniFile.h"
#include "CodePage.h"

#include "IniFileData.h"
#include "IniNames.h"
#include "TextLines.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace ininames;

std::string ReadIniFileBytes(const std::string& fileName)
{
    std::string text;
    std::error_code error;
    // Checked before opening: opening a pipe nobody writes to would wait forever.
    if (!std::filesystem::is_regular_file(fileName, error))
        return text;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // One byte more than the size, so that a file that grew since is read on to its end.
        std::size_t size = static_cast<std::size_t>(st.st_size);
        text.resize(size + 1);
        std::size_t done = 0;
        for (;;) {
            if (done == text.size())
                text.resize(text.size() * 2);
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    return text;
}

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)), m_data(new Data)
{
    m_data->text = FileTextInCodePage(ReadIniFileBytes(m_fileName));
    m_data->parse(m_fileName);
}

TIniFile::TIniFile(std::string fileName, FromBytesTag, std::string bytes)
    : m_fileName(std::move(fileName)), m_data(new Data)
{
    m_data->text = FileTextInCodePage(std::move(bytes));
    m_data->parse(m_fileName);
}

TIniFile::TIniFile(std::string fileName, StartEmptyTag)
    : m_fileName(std::move(fileName)), m_data(new Data)
{
    m_data->modified = true;
}

TIniFile::~TIniFile() = default;

namespace {

// A value as read: without the blanks around it and one enclosing pair of quotes. The bound
// counts the value as written, quotes included, so that what the writer can say fits
// (IniWrittenLength) is exactly what comes back whole.
std::string_view readValue(std::string_view raw, bool* cut = nullptr)
{
    std::string_view v = trimmed(raw);
    std::size_t keep = TIniFile::MaxValueLength;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
        keep -= 2;
    }
    if (cut)
        *cut = v.size() > keep;
    return v.substr(0, std::min(v.size(), keep));
}

} // namespace

std::string TIniFile::Data::valueOf(const Entry& entry, std::string_view section,
                                    std::string_view key)
{
    bool cut = false;
    const std::string_view value = readValue(entry.value, &cut);
    if (cut)
        noteLoss("[" + CodePageToUtf8(nameOf(section)) + "] " + CodePageToUtf8(nameOf(key)) +
                 ": longer than " + std::to_string(MaxValueLength) + " characters, cut when read");
    return std::string(value);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const Data::Entry* entry = m_data->find(section, key);
    if (!entry)
        return defaultValue;
    return m_data->valueOf(*entry, section, key);
}

std::vector<std::string> TIniFile::ReadLosses() const
{
    return m_data->losses;
}

void TIniFile::NoteReadLoss(const std::string& loss) const
{
    m_data->noteLoss(loss);
}

std::string TIniFile::ReadRawString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const
{
    const Data::Entry* entry = m_data->find(section, key);
    if (!entry)
        return defaultValue;
    // What ReadString reads (cut and reported alike), with the quotes it dropped put back.
    const std::string value = ReadString(section, key, defaultValue);
    const std::string_view raw = trimmed(entry->value);
    if (value.size() + 2 <= raw.size() && (raw.front() == '"' || raw.front() == '\'') &&
        raw.back() == raw.front())
        return raw.front() + value + raw.front();
    return value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const
{
    const Data::Entry* entry = m_data->find(section, key);
    if (!entry)
        return defaultValue;
    const std::string_view text = readValue(entry->value);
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
    return m_data->findSection(section) != Data::npos;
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
        names.emplace_back(s.name);
    return names;
}

std::vector<std::string> TIniFile::SectionKeys(const std::string& section) const
{
    std::vector<std::string> keys;
    const std::size_t at = m_data->findSection(section);
    if (at == Data::npos)
        return keys;
    const Data::Section& s = m_data->sections[at];
    for (std::size_t i = 0; i < s.count; ++i) {
        const Data::Entry& e = m_data->entries[s.first + i];
        if (e.isKey && m_data->findKey(s, e.key) == i)
            keys.emplace_back(e.key);
    }
    return keys;
}

std::size_t TIniFile::SectionKeyCount(const std::string& section) const
{
    const std::size_t at = m_data->findSection(section);
    if (at == Data::npos)
        return 0;
    const Data::Section& s = m_data->sections[at];
    if (!s.keys.empty())
        return s.keys.size(); // a large section's index holds each name once
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.count; ++i) {
        const Data::Entry& e = m_data->entries[s.first + i];
        if (e.isKey && m_data->findKey(s, e.key) == i)
            ++count;
    }
    return count;
}

int ReadIniCount(const TIniFile& ini, const std::string& section)
{
    const int count = ini.ReadInteger(section, "count", 0);
    // A count that is no number (or beyond any) reads as 0 and a negative one gives no lines:
    // the section's lines are dropped, and said so.
    if (count < 0 || (count == 0 && ini.ReadInteger(section, "count", 1) == 1)) {
        const std::string text = ini.ReadString(section, "count", "");
        if (!text.empty())
            ini.NoteReadLoss("[" + CodePageToUtf8(section) +
                             "] count=" + CodePageToUtf8(text.substr(0, 40)) +
                             ": not a number of lines, so the section's lines were not read");
    }
    if (count <= MaxMissingIniLines)
        return count;
    const auto keys = static_cast<long long>(ini.SectionKeyCount(section));
    if (count > MaxIniLineCount || count > keys + MaxMissingIniLines)
        throw EVTNError("Invalid count in section [" + CodePageToUtf8(section) +
                        "]\r\nFile: " + ini.FileName());
    return count;
}

namespace {

// The number a key "1" to "count" names, or 0. Such a key is the number's decimal digits alone
// (no sign, no leading zero): no other name matches the name std::to_string gives.
std::size_t lineNumber(std::string_view key, std::size_t count)
{
    if (key.empty() || key.size() > 7 || key[0] < '1' || key[0] > '9')
        return 0;
    std::size_t n = 0;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n <= count ? n : 0;
}

} // namespace

void ReadIniLines(const TIniFile& ini, const std::string& section, std::vector<std::string>& lines)
{
    lines.clear();
    const int count = ReadIniCount(ini, section);
    if (count <= 0)
        return;
    TIniFile::Data& d = *ini.m_data;
    const std::size_t at = d.findSection(section);
    const std::size_t n = static_cast<std::size_t>(count);
    lines.reserve(n);
    // The section is walked once for its numbered keys, the first of each number kept, rather
    // than looked up again for each number (a description holds thousands); the lines then read
    // in number order, as key by key, so that what is noted as cut comes in the same order.
    const TIniFile::Data::Entry* few[MaxMissingIniLines + 1] = {};
    std::vector<const TIniFile::Data::Entry*> many;
    if (n > MaxMissingIniLines)
        many.assign(n + 1, nullptr);
    const TIniFile::Data::Entry** numbered = many.empty() ? few : many.data();
    if (at != TIniFile::Data::npos) {
        const TIniFile::Data::Section& s = d.sections[at];
        for (std::size_t i = 0; i < s.count; ++i) {
            const TIniFile::Data::Entry& e = d.entries[s.first + i];
            const std::size_t k = e.isKey ? lineNumber(e.key, n) : 0;
            if (k != 0 && !numbered[k])
                numbered[k] = &e;
        }
    }
    char digits[16];
    for (std::size_t k = 1; k <= n; ++k) {
        if (!numbered[k]) {
            lines.emplace_back();
            continue;
        }
        const char* end = std::to_chars(digits, digits + sizeof digits, k).ptr;
        lines.push_back(
            d.valueOf(*numbered[k], section,
                      std::string_view(digits, static_cast<std::size_t>(end - digits))));
    }
}

bool IniSameName(const std::string& a, const std::string& b)
{
    return sameName(trimmedName(a), trimmedName(b));
}

std::string IniNameKey(const std::string& name)
{
    std::string key(trimmedName(name));
    for (char& c : key)
        c = static_cast<char>(folded(c));
    return key;
}
