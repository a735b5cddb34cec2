/*
 * Loads the platform and file-group reference lists, either from the numbered entries of an INI
 * section or from the rows of a site table, and gives bounds-checked access to them. Each list
 * owns its entries through unique_ptr and releases them last to first on destruction. The INI
 * loaders read keys "1" to count and throw EVTNError at the first invalid entry; only the platform
 * loader treats a zero count as EVTNAbort. Groups other than the component group must also name a
 * directory in a section of their own name, which DirectoryOf returns later. Entries read from the
 * INI file keep ID -1, while table rows carry their database IDs.
 */
#include "FileLists.h"
#include "CodePage.h"

#include "AppFiles.h"
#include "FileLocations.h"
#include "IniFile.h"
#include "ReferenceData.h"
#include "SiteTable.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cctype>

namespace {

bool invalidEntry(const std::string& value)
{
    // The loaders pass "!" as the default for a missing key. So a missing key, any value starting
    // with '!' and any value shorter than two characters are all invalid: "A" is refused, "AB"
    // accepted.
    return value.size() < 2 || value[0] == '!';
}

// These lists need no bound on a count beyond their keys: a missing key is an invalid entry,
// which ends the reading, so they never read more entries than their section holds plus one.
int checkedCount(const TIniFile& ini, const std::string& section)
{
    // A missing count reads as 0. A negative count passes this check and makes the loaders read
    // nothing.
    const int count = ini.ReadInteger(section, "count", 0);
    if (count > MaxIniLineCount)
        throw EVTNError("Invalid count in section [" + section + "]\r\nFile: " + ini.FileName());
    return count;
}

bool sameTextAscii(const std::string& a, const std::string& b)
{
    // Compares byte by byte ignoring case, so the component group is recognised however the file
    // capitalises it. The unsigned char cast keeps bytes above 127 from reaching tolower as
    // negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <typename T> void destroyBackwards(std::vector<std::unique_ptr<T>>& items)
{
    // pop_back destroys the entries in the reverse of their load order.
    while (!items.empty())
        items.pop_back();
}

} // namespace

TVTNFilePlatformList::~TVTNFilePlatformList()
{
    destroyBackwards(m_items);
}

int TVTNFilePlatformList::Count() const
{
    return static_cast<int>(m_items.size());
}

TVTNFilePlatform& TVTNFilePlatformList::Items(int index) const
{
    // Any index outside 0..Count()-1, negatives included, throws rather than returning an entry.
    if (index < 0 || index >= Count())
        throw EVTNError("List index out of bounds");
    return *m_items[static_cast<std::size_t>(index)];
}

void TVTNFilePlatformList::LoadFromReferenceFile()
{
    TIniFile ini(ReferenceFileName());
    LoadFromIni(ini);
}

void TVTNFilePlatformList::LoadFromIni(const TIniFile& ini)
{
    // Only platforms abort on zero; the group loader accepts an empty section.
    const int count = checkedCount(ini, PlatformSection);
    if (count == 0)
        throw EVTNAbort();
    // Entries are appended to whatever the list already holds.
    for (int k = 1; k <= count; ++k) {
        auto entry = std::make_unique<TVTNFilePlatform>();
        entry->ID = -1;
        entry->Name = ini.ReadString(PlatformSection, std::to_string(k), "!");
        if (invalidEntry(entry->Name))
            throw EVTNError("Invalid entry in section [" + std::string(PlatformSection) +
                            "]\r\nLine : " + std::to_string(k) + "\r\nFile: " + ini.FileName());
        m_items.push_back(std::move(entry));
    }
}

void TVTNFilePlatformList::LoadFromDataSet(TSiteTable& table)
{
    // The table is opened when needed and left open; rows are taken from the first to the end in
    // the table's current order.
    if (!table.Active())
        table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        auto entry = std::make_unique<TVTNFilePlatform>();
        entry->Name = table.AsString("PlatformName");
        entry->ID = static_cast<int>(table.AsInteger("PlatformID"));
        m_items.push_back(std::move(entry));
    }
}

TVTNFileGroupList::~TVTNFileGroupList()
{
    destroyBackwards(m_items);
}

int TVTNFileGroupList::Count() const
{
    return static_cast<int>(m_items.size());
}

TVTNFileGroup& TVTNFileGroupList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EVTNError("List index out of bounds");
    return *m_items[static_cast<std::size_t>(index)];
}

void TVTNFileGroupList::LoadFromReferenceFile()
{
    TIniFile ini(ReferenceFileName());
    LoadFromIni(ini);
}

void TVTNFileGroupList::LoadFromIni(const TIniFile& ini)
{
    const int count = checkedCount(ini, GroupSection);
    for (int k = 1; k <= count; ++k) {
        auto entry = std::make_unique<TVTNFileGroup>();
        entry->ID = -1;
        entry->Name = ini.ReadString(GroupSection, std::to_string(k), "!");
        if (invalidEntry(entry->Name))
            throw EVTNError("Invalid entry in section [" + std::string(GroupSection) +
                            "]\r\nLine : " + std::to_string(k) + "\r\nFile: " + ini.FileName());
        // The component group needs no Directory key, so its Directory stays empty.
        if (!sameTextAscii(entry->Name, ComponentGroup)) {
            // The directory comes from a section named after the group: a group X reads key
            // Directory of section [X].
            entry->Directory = ini.ReadString(entry->Name, "Directory", "!");
            if (invalidEntry(entry->Directory))
                throw EVTNError("Couldn't locate directory of " + CodePageToUtf8(entry->Name) +
                                "\r\nFile: " + ini.FileName());
        }
        m_items.push_back(std::move(entry));
    }
}

void TVTNFileGroupList::LoadFromDataSet(TSiteTable& table)
{
    if (!table.Active())
        table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        auto entry = std::make_unique<TVTNFileGroup>();
        entry->Name = table.AsString("FileGrpName");
        entry->Directory = table.AsString("VTNDir");
        entry->ID = static_cast<int>(table.AsInteger("FileGrpID"));
        m_items.push_back(std::move(entry));
    }
}

std::string TVTNFileGroupList::DirectoryOf(const std::string& name) const
{
    // Matching is exact and case-sensitive, unlike sameTextAscii. The first of any duplicate names
    // wins, and a component group read from the INI file returns an empty directory.
    for (const auto& item : m_items)
        if (item->Name == name)
            return item->Directory;
    throw EVTNUnknownGroup(name);
}
