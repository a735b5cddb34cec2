#include "PreviewDate.h"

#include <cstdio>

namespace {

// A letter of the Windows-1252 code page: the pattern letters, and words a format may hold.
bool isLetter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    switch (c) {
    case 0x83: // ƒ
    case 0x8A: // Š
    case 0x8C: // Œ
    case 0x8E: // Ž
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
    case 0x9F: // Ÿ
    case 0xAA: // ª
    case 0xB5: // µ
    case 0xBA: // º
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

char separatorOf(const std::string& format)
{
    for (const char ch : format) {
        const auto c = static_cast<unsigned char>(ch);
        if (isLetter(c) || c == '\'')
            continue;
        const bool usable = c != ' ' && c != '\t' && c != 0xA0 && c != '?' && c >= 0x20;
        return usable ? ch : '/';
    }
    return '/';
}

} // namespace

std::string PreviewDateText(int year, int month, int day, const std::string& shortDateFormat)
{
    char digits[32];
    const char separator = separatorOf(shortDateFormat);
    std::snprintf(digits, sizeof digits, "%02d%c%02d%c%04d", day, separator, month, separator,
                  year);
    return digits;
}
