#include "IniFile.h"

#include "AppFiles.h"
#include "TextLines.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Letter case folding of the Windows-1252 code page, in which the files are written.
constexpr unsigned char foldByte(unsigned char c)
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

// The folding as a table, with the line breaks a name asked for may hold read as blanks, which
// is how a name is written (see nameOf): names compare and hash through this one table.
struct FoldTable
{
    unsigned char map[256];
    constexpr FoldTable() : map()
    {
        for (int c = 0; c < 256; ++c)
            map[c] = c == '\r' || c == '\n' ? ' ' : foldByte(static_cast<unsigned char>(c));
    }
};
constexpr FoldTable foldTable;

inline unsigned char folded(char c)
{
    return foldTable.map[static_cast<unsigned char>(c)];
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A name's blanks around it are not part of it; line breaks in a name asked for count as blanks.
std::string_view trimmedName(std::string_view name)
{
    auto blank = [](char c) { return isBlank(c) || c == '\r' || c == '\n'; };
    std::size_t from = 0;
    std::size_t to = name.size();
    while (from < to && blank(name[from]))
        ++from;
    while (to > from && blank(name[to - 1]))
        --to;
    return name.substr(from, to - from);
}

std::string_view trimmed(std::string_view text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// Both names trimmed; compared letter case aside, without making a folded copy.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// SipHash-1-3 of the folded name under a key drawn once per process: a file cannot be written
// whose names all land on one chain of the index, as it could for a fixed hash (a crafted 5 MB
// file made reading quadratic).
struct SipKey
{
    std::uint64_t k0;
    std::uint64_t k1;
};

SipKey processKey()
{
    std::random_device device;
    auto word = [&device] {
        return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
    };
    const std::uint64_t k0 = word();
    return SipKey{k0, word()};
}

inline std::uint64_t rotl(std::uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

struct SipState
{
    std::uint64_t v0, v1, v2, v3;
    void round()
    {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m)
    {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

std::uint32_t hashName(std::string_view name)
{
    static const SipKey key = processKey();
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
               key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
    std::uint64_t m = 0;
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        m |= static_cast<std::uint64_t>(folded(name[i])) << (8 * (i % 8));
        if (i % 8 == 7) {
            s.absorb(m);
            m = 0;
        }
    }
    s.absorb(m | (static_cast<std::uint64_t>(name.size() & 0xff) << 56));
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    const std::uint64_t h = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::string oneLine(std::string_view text)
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
std::string nameOf(std::string_view name)
{
    return oneLine(trimmedName(name));
}

// Names to positions, an open-addressed hash table that finds a name by comparing it in place;
// the first of equal names is kept. Positions index a caller's vector and are told apart with
// the caller's name function.
class NameIndex
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    bool empty() const { return m_used == 0; }
    void clear()
    {
        m_slots.clear();
        m_used = 0;
    }

    template <class NameAt> std::size_t find(std::string_view name, const NameAt& nameAt) const
    {
        if (m_slots.empty())
            return npos;
        const std::uint32_t h = hashName(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.position == 0)
                return npos;
            if (s.hash == h && sameName(nameAt(s.position - 1), name))
                return s.position - 1;
        }
    }

    // Adds the name at the position unless an equal name is there already.
    template <class NameAt>
    void insert(std::string_view name, std::size_t position, const NameAt& nameAt)
    {
        if ((m_used + 1) * 4 > m_slots.size() * 3)
            grow();
        const std::uint32_t h = hashName(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (s.position == 0) {
                s = Slot{h, static_cast<std::uint32_t>(position + 1)};
                ++m_used;
                return;
            }
            if (s.hash == h && sameName(nameAt(s.position - 1), name))
                return;
        }
    }

private:
    // Positions fit 32 bits: a file holds at most MaxEntries names, and 2^32 names written
    // would take hundreds of gigabytes.
    struct Slot
    {
        std::uint32_t hash;
        std::uint32_t position; // + 1; 0 is a free slot
    };

    void grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(16, m_slots.size() * 2));
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.position == 0)
                continue;
            std::size_t i = s.hash & mask;
            while (m_slots[i].position != 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

} // namespace

// Names and values are views: into the file's text as read, which is kept unchanged, or into
// strings this object made for what was written. The lines of all sections are kept in one
// vector in file order, each section holding a range of it, so that a file of many small
// sections costs no allocation per section.
struct TIniFile::Data
{
    static constexpr std::size_t npos = NameIndex::npos;

    struct Entry
    {
        std::string_view key;   // the key, or the whole line of a line that holds no key
        std::string_view value; // as it follows the "=", blanks included
        bool isKey = true;
    };
    struct Section
    {
        // Most sections hold a handful of keys: those are searched in place, and only a large
        // section gets an index.
        static constexpr std::size_t IndexFrom = 16;

        std::string_view name;
        std::size_t first = 0; // its lines are entries[first, first + count)
        std::size_t count = 0;
        NameIndex keys; // positions counted from first
    };

    std::string text; // the file as read; never changed, names and values read point into it
    std::deque<std::string> made; // names and values written; a deque never moves them
    std::vector<Entry> entries;   // the lines before the first section, then every section's
    std::size_t preambleCount = 0;
    std::vector<Section> sections;
    NameIndex index; // section names -> first section
    bool modified = false;
    // What reading could not give whole, in the order found, each once.
    std::vector<std::string> losses;
    void noteLoss(std::string loss)
    {
        if (std::find(losses.begin(), losses.end(), loss) == losses.end())
            losses.push_back(std::move(loss));
    }
    std::size_t entryCount = 0; // keys and sections read

    std::string_view keep(std::string value)
    {
        made.push_back(std::move(value));
        return made.back();
    }

    auto sectionNameAt() const
    {
        return [this](std::size_t i) { return sections[i].name; };
    }

    // Readers ask for the keys of one section after another: the section found last is tried
    // first. It is the first of its name, as every section the index gives.
    mutable std::size_t lastFound = npos;

    std::size_t findSection(std::string_view name) const
    {
        name = trimmedName(name);
        if (lastFound != npos && sameName(sections[lastFound].name, name))
            return lastFound;
        const std::size_t at = index.find(name, sectionNameAt());
        if (at != npos)
            lastFound = at;
        return at;
    }

    // The key's position in the section, npos when it has none of that name.
    std::size_t findKey(const Section& s, std::string_view name) const
    {
        const Entry* e = entries.data() + s.first;
        if (!s.keys.empty())
            return s.keys.find(name, [e](std::size_t i) { return e[i].key; });
        for (std::size_t i = 0; i < s.count; ++i)
            if (e[i].isKey && sameName(e[i].key, name))
                return i;
        return npos;
    }

    const Entry* find(std::string_view section, std::string_view key) const
    {
        const std::size_t at = findSection(section);
        if (at == npos)
            return nullptr;
        const Section& s = sections[at];
        const std::size_t i = findKey(s, trimmedName(key));
        return i == npos ? nullptr : &entries[s.first + i];
    }

    // Called after a key was added as the section's last line.
    void noteKey(Section& s)
    {
        const Entry* e = entries.data() + s.first;
        auto keyAt = [e](std::size_t i) { return e[i].key; };
        if (s.keys.empty()) {
            if (s.count <= Section::IndexFrom)
                return;
            for (std::size_t i = 0; i < s.count; ++i)
                if (e[i].isKey)
                    s.keys.insert(e[i].key, i, keyAt);
            return;
        }
        s.keys.insert(e[s.count - 1].key, s.count - 1, keyAt);
    }

    std::size_t obtain(std::string_view section)
    {
        const std::size_t at = findSection(section);
        if (at != npos)
            return at;
        addSection(keep(nameOf(section)));
        return sections.size() - 1;
    }

    void addSection(std::string_view name)
    {
        sections.push_back(Section{name, entries.size(), 0, {}});
        index.insert(name, sections.size() - 1, sectionNameAt()); // keeps an earlier one
    }

    // Adds a line at the end of the section, moving the sections after it.
    void append(std::size_t section, Entry entry)
    {
        Section& s = sections[section];
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(s.first + s.count), entry);
        ++s.count;
        for (std::size_t j = section + 1; j < sections.size(); ++j)
            ++sections[j].first;
        if (entry.isKey)
            noteKey(s);
    }

    // One line of the text, without its line break.
    void addLine(std::string_view line)
    {
        line = trimmed(line);
        if (line.empty())
            return; // blank lines carry nothing; the writer puts its own between sections
        // Searches stay inside the line: a long file without "=" or "]" must read in linear time.
        if (line[0] == '[') {
            const std::size_t close = line.find(']', 1);
            addSection(trimmed(line.substr(1, close == line.npos ? line.npos : close - 1)));
            ++entryCount;
            return;
        }
        std::size_t& count = sections.empty() ? preambleCount : sections.back().count;
        const std::size_t eq = line[0] == ';' ? line.npos : line.find('=');
        if (eq == line.npos) {
            addRemark(count, line);
            return;
        }
        entries.push_back(Entry{trimmed(line.substr(0, eq)), line.substr(eq + 1), true});
        ++count;
        if (!sections.empty())
            noteKey(sections.back());
        ++entryCount;
    }

    // Lines without a key are kept, consecutive ones in one entry joined by CR LF, so that a
    // file of junk costs little more memory than its size.
    void addRemark(std::size_t& count, std::string_view line)
    {
        if (count == 0 || entries.back().isKey) {
            entries.push_back(Entry{line, {}, false});
            ++count;
            return;
        }
        std::string_view& joined = entries.back().key;
        // The previous line ends right before this one with CR LF: the joined lines are the text.
        const bool inText = !std::less<const char*>()(joined.data(), text.data()) &&
                            std::less<const char*>()(joined.data(), line.data());
        if (inText && joined.data() + joined.size() + 2 == line.data() && line.data()[-2] == '\r' &&
            line.data()[-1] == '\n') {
            joined = std::string_view(joined.data(), joined.size() + 2 + line.size());
            return;
        }
        if (made.empty() || made.back().data() != joined.data())
            made.emplace_back(joined);
        std::string& own = made.back();
        own += "\r\n";
        own.append(line);
        joined = own;
    }

    void parse(const std::string& fileName)
    {
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        // The next CR and the next LF, each searched for again only once passed.
        const char* cr = nullptr;
        const char* lf = nullptr;
        // Room for a line each, as far as lines are of a usual length; shorter ones (junk, say)
        // let the vector grow as it goes.
        std::size_t lines = static_cast<std::size_t>(std::count(begin, end, '\n'));
        if (lines == 0)
            lines = static_cast<std::size_t>(std::count(begin, end, '\r'));
        entries.reserve(std::min(lines + 1, text.size() / 16 + 16));
        // And a section for each "[" as far as there are lines for them: a file of many sections
        // (a co-author file) is not moved again and again as it grows.
        sections.reserve(
            std::min(static_cast<std::size_t>(std::count(begin, end, '[')), lines + 1));
        auto next = [end](const char* from, char c) {
            const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
            return at ? static_cast<const char*>(at) : end;
        };
        for (const char* start = begin; start < end;) {
            if (!cr || cr < start)
                cr = next(start, '\r');
            if (!lf || lf < start)
                lf = next(start, '\n');
            const char* stop = std::min(cr, lf);
            addLine(std::string_view(start, static_cast<std::size_t>(stop - start)));
            if (entryCount > MaxEntries)
                throw EVTNError("Invalid file: more than " + std::to_string(MaxEntries) +
                                " entries\r\nFile: " + fileName);
            if (stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n')
                ++stop;
            start = stop + 1;
        }
    }

    void eraseSections(std::string_view name)
    {
        std::vector<Entry> kept(entries.begin(),
                                entries.begin() + static_cast<std::ptrdiff_t>(preambleCount));
        std::vector<Section> left;
        for (Section& s : sections) {
            if (sameName(s.name, name))
                continue;
            const auto from = entries.begin() + static_cast<std::ptrdiff_t>(s.first);
            s.first = kept.size();
            kept.insert(kept.end(), from, from + static_cast<std::ptrdiff_t>(s.count));
            left.push_back(std::move(s));
        }
        entries.swap(kept);
        sections.swap(left);
        lastFound = npos;
        index.clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
            index.insert(sections[i].name, i, sectionNameAt());
    }
};

namespace {

// The whole of a regular file, read in one piece at its size; anything else reads as empty.
std::string readWholeFile(const std::string& fileName)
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

} // namespace

TIniFile::TIniFile(std::string fileName) : m_fileName(std::move(fileName)), m_data(new Data)
{
    m_data->text = FileTextInCodePage(readWholeFile(m_fileName));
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

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const Data::Entry* entry = m_data->find(section, key);
    if (!entry)
        return defaultValue;
    bool cut = false;
    const std::string_view value = readValue(entry->value, &cut);
    if (cut)
        m_data->noteLoss("[" + nameOf(section) + "] " + nameOf(key) + ": longer than " +
                         std::to_string(MaxValueLength) + " characters, cut when read");
    return std::string(value);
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
    // What ReadString reads, with the quotes it dropped put back: cut and reported alike.
    bool cut = false;
    const std::string_view value = readValue(entry->value, &cut);
    if (cut)
        m_data->noteLoss("[" + nameOf(section) + "] " + nameOf(key) + ": longer than " +
                         std::to_string(MaxValueLength) + " characters, cut when read");
    const std::string_view raw = trimmed(entry->value);
    if (value.size() + 2 <= raw.size() && (raw.front() == '"' || raw.front() == '\'') &&
        raw.back() == raw.front())
        return raw.front() + std::string(value) + raw.front();
    return std::string(value);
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
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.count; ++i) {
        const Data::Entry& e = m_data->entries[s.first + i];
        if (e.isKey && m_data->findKey(s, e.key) == i)
            ++count;
    }
    return count;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value, TIniQuote quote)
{
    const std::size_t at = m_data->obtain(section);
    const Data::Section& s = m_data->sections[at];
    const std::size_t i = m_data->findKey(s, trimmedName(key));
    if (i != Data::npos) {
        m_data->entries[s.first + i].value = m_data->keep(IniWrittenValue(value, quote));
    } else {
        const std::string_view name = m_data->keep(nameOf(key));
        m_data->append(at, Data::Entry{name, m_data->keep(IniWrittenValue(value, quote)), true});
    }
    m_data->modified = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::EraseSection(const std::string& section)
{
    if (m_data->findSection(section) == Data::npos)
        return;
    m_data->eraseSections(trimmedName(section));
    m_data->modified = true;
}

std::string TIniFile::Text() const
{
    const Data& d = *m_data;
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
    if (!m_data->modified)
        return;
    WriteFileAtomically(m_fileName, Text());
    m_data->modified = false;
}

namespace {

// A value's byte as written: line breaks become blanks, as a value is one line.
inline char writtenByte(char c)
{
    return c == '\r' || c == '\n' ? ' ' : c;
}

// Line breaks in a value are rare: the library's search finds them many bytes at a time.
void toWrittenBytes(char* bytes, std::size_t size)
{
    char* const end = bytes + size;
    for (const char lineBreak : {'\r', '\n'})
        for (char* p = bytes;
             (p = static_cast<char*>(std::memchr(p, lineBreak, std::size_t(end - p))));)
            *p++ = ' ';
}

// Appends a name as a file line holds it (see nameOf).
void appendName(std::string& text, std::string_view name)
{
    name = trimmedName(name);
    const std::size_t from = text.size();
    text.append(name);
    toWrittenBytes(text.data() + from, name.size());
}

} // namespace

void AppendIniWrittenValue(std::string& text, const std::string& value, TIniQuote quote)
{
    // Quoted where the reader would change the one-line value: blanks at an end are dropped, and
    // so is an enclosing pair of quotes.
    bool quoted = quote == TIniQuote::Always;
    if (!quoted && !value.empty()) {
        const char first = writtenByte(value.front());
        const char last = writtenByte(value.back());
        quoted = isBlank(first) || isBlank(last) ||
                 (value.size() >= 2 && (first == '"' || first == '\'') && last == first);
    }
    if (quoted)
        text += '"';
    const std::size_t from = text.size();
    text += value;
    toWrittenBytes(text.data() + from, value.size());
    if (quoted)
        text += '"';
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
    const bool quoted = blankOnWrite(first) || blankOnWrite(last) ||
                        (value.size() >= 2 && (first == '"' || first == '\'') && last == first);
    return value.size() + (quoted ? 2 : 0);
}

int ReadIniCount(const TIniFile& ini, const std::string& section)
{
    const int count = ini.ReadInteger(section, "count", 0);
    // A count that is no number (or beyond any) reads as 0 and a negative one gives no lines:
    // the section's lines are dropped, and said so.
    if (count < 0 || (count == 0 && ini.ReadInteger(section, "count", 1) == 1)) {
        const std::string text = ini.ReadString(section, "count", "");
        if (!text.empty())
            ini.NoteReadLoss("[" + section + "] count=" + text.substr(0, 40) +
                             ": not a number of lines, so the section's lines were not read");
    }
    if (count <= MaxMissingIniLines)
        return count;
    const auto keys = static_cast<long long>(ini.SectionKeyCount(section));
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
