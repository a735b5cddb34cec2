#pragma once
// The INI files' names: told apart letter case aside and trimmed, hashed under a key of the
// process, and made one line when written, as values are. Shared by the files of TIniFile and
// TIniText; not for users of IniFile.h.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ininames {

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
inline constexpr FoldTable foldTable;

inline unsigned char folded(char c)
{
    return foldTable.map[static_cast<unsigned char>(c)];
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A name's blanks around it are not part of it; line breaks in a name asked for count as blanks.
inline std::string_view trimmedName(std::string_view name)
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

inline std::string_view trimmed(std::string_view text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

template <class Word> Word loadWord(const char* at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether two texts of one size hold the same bytes; names are short, so those of 8 to 16 bytes
// are compared as two words.
inline bool sameBytes(const char* a, const char* b, std::size_t size)
{
    if (size >= 8 && size <= 16) {
        const std::size_t last = size - 8;
        return ((loadWord<std::uint64_t>(a) ^ loadWord<std::uint64_t>(b)) |
                (loadWord<std::uint64_t>(a + last) ^ loadWord<std::uint64_t>(b + last))) == 0;
    }
    return size == 0 || std::memcmp(a, b, size) == 0;
}

// Both names trimmed; compared letter case aside, without making a folded copy. Names asked for
// are mostly written as the file holds them: equal bytes are found without folding.
inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (sameBytes(a.data(), b.data(), a.size()))
        return true;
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

inline SipKey processKey()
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

// Eight bytes of a name folded as the table folds them, in the order a word loads them.
inline std::uint64_t foldedWord(const char* bytes, std::size_t size)
{
    unsigned char folded[8] = {};
    for (std::size_t i = 0; i < size; ++i)
        folded[i] = foldTable.map[static_cast<unsigned char>(bytes[i])];
    std::uint64_t word;
    std::memcpy(&word, folded, 8);
    return word;
}

// The same for a word of ASCII letters, digits and signs (no byte above 127 nor below 14, where
// a line break would be): only A to Z change, all eight at once.
inline std::uint64_t foldedPlainWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint64_t fromA = word + ones * (0x80 - 'A');     // high bit where the byte >= 'A'
    const std::uint64_t pastZ = word + ones * (0x80 - 'Z' - 1); // and where it is > 'Z'
    return word | ((fromA & ~pastZ & highs) >> 2);
}

inline std::uint32_t hashName(std::string_view name)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    static const SipKey key = processKey();
    // The keys of numbered lines ("1" to "9999999", a description's thousands) are hashed as their
    // number, multiplied by the key and shifted (a universal family): as unforeseeable to a file's
    // writer at a fraction of the cost. Such a name equals no name but itself.
    if (!name.empty() && name.size() <= 7 && name[0] >= '1' && name[0] <= '9') {
        std::uint64_t n = 0;
        std::size_t i = 0;
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
            n = n * 10 + static_cast<std::uint64_t>(name[i] - '0');
        if (i == name.size())
            return static_cast<std::uint32_t>((n * (key.k0 | 1) + key.k1) >> 32);
    }
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
               key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        const bool plain = ((word & highs) | ((word - ones * 14) & ~word & highs)) == 0;
        s.absorb(plain ? foldedPlainWord(word) : foldedWord(name.data() + i, 8));
    }
    s.absorb(foldedWord(name.data() + i, name.size() - i) |
             (static_cast<std::uint64_t>(name.size() & 0xff) << 56));
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    const std::uint64_t h = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

inline std::string oneLine(std::string_view text)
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
inline std::string nameOf(std::string_view name)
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
    // The number of names held: equal names count once.
    std::size_t size() const { return m_used; }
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

    // Adds the name at the position unless an equal name is there already; says whether it did.
    template <class NameAt>
    bool insert(std::string_view name, std::size_t position, const NameAt& nameAt)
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
                return true;
            }
            if (s.hash == h && sameName(nameAt(s.position - 1), name))
                return false;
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

// A value's byte as written: line breaks become blanks, as a value is one line.
inline char writtenByte(char c)
{
    return c == '\r' || c == '\n' ? ' ' : c;
}

// Line breaks in a value are rare, so a value is looked at eight bytes at a time: a word with
// no byte below 14 holds neither CR (13) nor LF (10). Other bytes below 14 (a tab) only cost a
// look at the word's bytes.
template <class Word> Word bytesBelow14(Word word)
{
    constexpr Word ones = static_cast<Word>(0x0101010101010101ull);
    constexpr Word highs = static_cast<Word>(0x8080808080808080ull);
    return (word - ones * 14) & ~word & highs;
}

inline void blankLineBreaks(char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = writtenByte(bytes[i]);
}

// Copies the bytes as written, in one pass that copies them in words and looks at each word as
// it goes; the last word overlaps the one before rather than ending byte by byte. `out` must not
// overlap the bytes. Returns the end of the copy.
[[gnu::always_inline]] inline char* copyWritten(char* out, const char* from, std::size_t size)
{
    // Copies `Word`s at the offsets, then puts blanks for line breaks where any was seen.
    auto copy = [out, from](auto word, std::size_t at, std::size_t other) {
        using Word = decltype(word);
        const Word a = loadWord<Word>(from + at);
        const Word b = loadWord<Word>(from + other);
        std::memcpy(out + at, &a, sizeof a);
        std::memcpy(out + other, &b, sizeof b);
        if (bytesBelow14(a) | bytesBelow14(b)) {
            blankLineBreaks(out + at, sizeof a);
            blankLineBreaks(out + other, sizeof b);
        }
    };
    if (size >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16)
            copy(std::uint64_t(), i, i + 8);
        if (i < size)
            copy(std::uint64_t(), size - 16, size - 8);
    } else if (size >= 8) {
        copy(std::uint64_t(), 0, size - 8);
    } else if (size >= 4) {
        copy(std::uint32_t(), 0, size - 4);
    } else {
        for (std::size_t i = 0; i < size; ++i)
            out[i] = writtenByte(from[i]);
    }
    return out + size;
}

// The same in place.
inline void toWrittenBytes(char* bytes, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
        if (bytesBelow14(loadWord<std::uint64_t>(bytes + i)))
            blankLineBreaks(bytes + i, 8);
    blankLineBreaks(bytes + i, size - i);
}

// Whether a value written as it is would not read back unchanged: reading drops the blanks at
// its ends (a line break at an end is written as one) and one enclosing pair of quotes.
inline bool needsQuotes(std::string_view value)
{
    if (value.empty())
        return false;
    const char first = writtenByte(value.front());
    const char last = writtenByte(value.back());
    return isBlank(first) || isBlank(last) ||
           (value.size() >= 2 && (first == '"' || first == '\'') && last == first);
}

// Appends a name as a file line holds it (see nameOf).
inline void appendName(std::string& text, std::string_view name)
{
    name = trimmedName(name);
    const std::size_t from = text.size();
    text.append(name);
    toWrittenBytes(text.data() + from, name.size());
}

} // namespace ininames
