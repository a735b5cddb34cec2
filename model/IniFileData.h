#pragma once
// The lines a TIniFile holds as read or written, its sections and the indexes of their names,
// and the parse of a file's text into them. Shared by the reading and the writing files of
// TIniFile; not for users of IniFile.h.
#include "IniFile.h"
#include "IniNames.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Names and values are views: into the file's text as read, which is kept unchanged, or into
// strings this object made for what was written. The lines of all sections are kept in one
// vector in file order, each section holding a range of it, so that a file of many small
// sections costs no allocation per section.
struct TIniFile::Data
{
    static constexpr std::size_t npos = ininames::NameIndex::npos;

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
        ininames::NameIndex keys; // positions counted from first
        bool firstOfName = true;  // no section before it has its name
    };

    std::string text; // the file as read; never changed, names and values read point into it
    std::deque<std::string> made; // names and values written; a deque never moves them
    std::vector<Entry> entries;   // the lines before the first section, then every section's
    std::size_t preambleCount = 0;
    std::vector<Section> sections;
    ininames::NameIndex index; // section names -> first section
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
        name = ininames::trimmedName(name);
        if (lastFound != npos && ininames::sameName(sections[lastFound].name, name))
            return lastFound;
        // Or the one after it, as a reader of numbered sections asks.
        const std::size_t next = lastFound + 1;
        if (lastFound != npos && next < sections.size() && sections[next].firstOfName &&
            ininames::sameName(sections[next].name, name))
            return lastFound = next;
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
            if (e[i].isKey && ininames::sameName(e[i].key, name))
                return i;
        return npos;
    }

    const Entry* find(std::string_view section, std::string_view key) const
    {
        const std::size_t at = findSection(section);
        if (at == npos)
            return nullptr;
        const Section& s = sections[at];
        const std::size_t i = findKey(s, ininames::trimmedName(key));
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
        addSection(keep(ininames::nameOf(section)));
        return sections.size() - 1;
    }

    void addSection(std::string_view name)
    {
        sections.push_back(Section{name, entries.size(), 0, {}, true});
        // The index keeps an earlier section of the name.
        sections.back().firstOfName = index.insert(name, sections.size() - 1, sectionNameAt());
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
        line = ininames::trimmed(line);
        if (line.empty())
            return; // blank lines carry nothing; the writer puts its own between sections
        // Searches stay inside the line: a long file without "=" or "]" must read in linear time.
        if (line[0] == '[') {
            const std::size_t close = line.find(']', 1);
            addSection(
                ininames::trimmed(line.substr(1, close == line.npos ? line.npos : close - 1)));
            ++entryCount;
            return;
        }
        std::size_t& count = sections.empty() ? preambleCount : sections.back().count;
        const std::size_t eq = line[0] == ';' ? line.npos : line.find('=');
        if (eq == line.npos) {
            addRemark(count, line);
            return;
        }
        entries.push_back(Entry{ininames::trimmed(line.substr(0, eq)), line.substr(eq + 1), true});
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
        // Room for a line each of about 32 bytes, which most lines pass: counting the lines first
        // would read the text twice. Files of shorter lines (junk, say) let the vector grow.
        entries.reserve(text.size() / 32 + 16);
        // The next CR and the next LF, each searched for again only once passed.
        const char* cr = nullptr;
        const char* lf = nullptr;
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

    // The value of a line as ReadString gives it, a value cut at MaxValueLength noted as lost.
    std::string valueOf(const Entry& entry, std::string_view section, std::string_view key);

    void eraseSections(std::string_view name)
    {
        std::vector<Entry> kept(entries.begin(),
                                entries.begin() + static_cast<std::ptrdiff_t>(preambleCount));
        std::vector<Section> left;
        for (Section& s : sections) {
            if (ininames::sameName(s.name, name))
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
            sections[i].firstOfName = index.insert(sections[i].name, i, sectionNameAt());
    }
};
