/*
 * Builds the byte-to-character table of the files' code page once, when the program starts. It
 * also turns text in that code page into UTF-8 for messages.
 */
#include "CodePage.h"

namespace {
constexpr std::array<char16_t, 256> makeTable()
{
    std::array<char16_t, 256> table{};
    // Each byte starts as the character of the same number. Only 0x80 to 0x9F are then replaced.
    for (std::size_t b = 0; b < 256; ++b)
        table[b] = static_cast<char16_t>(b);
    // The upper control range is where the code page differs from Latin-1.
    constexpr std::array<char16_t, 32> upper = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (std::size_t i = 0; i < upper.size(); ++i)
        table[0x80 + i] = upper[i];
    return table;
}
} // namespace

const std::array<char16_t, 256> CodePageCharacters = makeTable();

std::string CodePageToUtf8(const std::string& text)
{
    std::string out;
    // A guess for text with some non-ASCII bytes; the string grows past it when needed.
    out.reserve(text.size() + text.size() / 2);
    for (const char byte : text) {
        const char32_t c = CodePageCharacters[static_cast<unsigned char>(byte)];
        // Every table entry fits in char16_t, so each byte becomes one to three UTF-8 bytes. Byte
        // 0xE9 keeps its own number and becomes 0xC3 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
