// The INI reader on arbitrary bytes: every query on every section and key answers within its
// bounds, and the text the reader would write reads again to the same sections, keys and values.
#include "FuzzSupport.h"

#include "IniFile.h"
#include "VTNErrors.h"

#include <vector>

namespace {

struct Snapshot
{
    std::vector<std::string> sections;
    std::vector<std::vector<std::string>> keys;
    std::vector<std::vector<std::string>> values;
};

Snapshot query(const TIniFile& ini)
{
    Snapshot s;
    s.sections = ini.SectionNames();
    for (const std::string& section : s.sections) {
        FUZZ_CHECK(ini.SectionExists(section));
        std::vector<std::string> keys = ini.SectionKeys(section);
        std::vector<std::string> values;
        for (const std::string& key : keys) {
            FUZZ_CHECK(ini.ValueExists(section, key));
            const std::string value = ini.ReadString(section, key, "\x01");
            FUZZ_CHECK(value.size() <= TIniFile::MaxValueLength);
            values.push_back(value);
            (void)ini.ReadInteger(section, key, 0);
        }
        std::vector<std::string> lines;
        try {
            ReadIniLines(ini, section, lines);
            FUZZ_CHECK(lines.size() <= keys.size() + MaxMissingIniLines);
        } catch (const EVTNError&) {
        }
        s.keys.push_back(std::move(keys));
        s.values.push_back(std::move(values));
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile("in.ini", data, size);
    try {
        const TIniFile ini(file);
        const Snapshot first = query(ini);
        const std::string text = ini.Text();

        const std::string again = FuzzFile("again.ini");
        {
            std::ofstream out(again, std::ios::binary | std::ios::trunc);
            out << text;
        }
        const TIniFile reread(again);
        const Snapshot second = query(reread);
        FUZZ_CHECK(first.sections == second.sections);
        FUZZ_CHECK(first.keys == second.keys);
        FUZZ_CHECK(first.values == second.values);
        FUZZ_CHECK(reread.Text() == text);
    } catch (const EVTNError&) {
        // A file of too many entries is refused as a whole.
    }
    return 0;
}
