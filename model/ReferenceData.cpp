/*
 * Reads the numbered list sections of the reference data and checks whether a list offers a text.
 * The count comes from ReadIniCount, and the keys "1" to count are then read in order. ListOffers
 * compares entries with the text byte by byte, after folding both to lower case in Windows-1252.
 */
#include "ReferenceData.h"

#include "FileLocations.h"
#include "IniFile.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cctype>

std::vector<std::string> ReadReferenceList(const TIniFile& ini, const std::string& section,
                                           TEmptyList empty)
{
    const int count = ReadIniCount(ini, section);
    // Only a count of 0 aborts; a negative count skips both the reservation and the loop, giving
    // no entries.
    if (count == 0 && empty == TEmptyList::Aborts)
        throw EVTNAbort();
    std::vector<std::string> entries;
    if (count > 0)
        entries.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
        entries.push_back(ini.ReadString(section, std::to_string(k), ""));
    return entries;
}

std::vector<std::string> ReadReferenceList(const std::string& section, TEmptyList empty)
{
    const TIniFile ini(ReferenceFileName());
    return ReadReferenceList(ini, section, empty);
}

namespace {

// The lower-case letter of a Windows-1252 byte, as a list control folds the character.
unsigned char folded(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
        return static_cast<unsigned char>(std::tolower(b));
    if (b == 0x8A || b == 0x8C || b == 0x8E) // Š Œ Ž
        return static_cast<unsigned char>(b + 0x10);
    if (b == 0x9F) // Ÿ
        return 0xFF;
    // Capitals 0xC0 to 0xDE map 0x20 up, so 0xC9 becomes 0xE9; 0xD7 keeps its byte.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) // À to Þ, × aside
        return static_cast<unsigned char>(b + 0x20);
    return b;
}

} // namespace

bool ListOffers(const std::vector<std::string>& entries, const std::string& text)
{
    const auto same = [&text](const std::string& entry) {
        return entry.size() == text.size() &&
               std::equal(entry.begin(), entry.end(), text.begin(),
                          [](char x, char y) { return folded(x) == folded(y); });
    };
    return std::any_of(entries.begin(), entries.end(), same);
}
