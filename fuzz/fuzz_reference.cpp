// The reference data readers on arbitrary bytes: the platform, file group and compiler lists and
// the category and author category lists, as the start-up and the group choice read them.
#include "FuzzSupport.h"

#include "Compilers.h"
#include "FileLists.h"
#include "IniFile.h"
#include "VTNErrors.h"

#include <vector>

namespace {

bool validEntry(const std::string& name)
{
    return name.size() >= 2 && name[0] != '!';
}

// A category list as the combo fills read it; a refused count is an error, never a huge list.
void readCategories(const TIniFile& ini, const std::string& section)
{
    std::vector<std::string> lines;
    try {
        ReadIniLines(ini, section, lines);
    } catch (const EVTNError&) {
        return;
    }
    FUZZ_CHECK(lines.size() <= ini.SectionKeys(section).size() + MaxMissingIniLines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile("wyrbuild.dat", data, size);
    std::unique_ptr<TIniFile> ini;
    try {
        ini = std::make_unique<TIniFile>(file);
    } catch (const EVTNError&) {
        return 0;
    }

    TVTNFilePlatformList platforms;
    try {
        platforms.LoadFromIni(*ini);
    } catch (const EVTNError&) {
    } catch (const EVTNAbort&) {
    }
    for (int i = 0; i < platforms.Count(); ++i) {
        FUZZ_CHECK(validEntry(platforms.Items(i).Name));
        FUZZ_CHECK(platforms.Items(i).ID == -1);
    }

    TVTNFileGroupList groups;
    try {
        groups.LoadFromIni(*ini);
    } catch (const EVTNError&) {
    }
    for (int i = 0; i < groups.Count(); ++i) {
        const TVTNFileGroup& group = groups.Items(i);
        FUZZ_CHECK(validEntry(group.Name));
        int first = 0;
        while (groups.Items(first).Name != group.Name)
            ++first;
        FUZZ_CHECK(groups.DirectoryOf(group.Name) == groups.Items(first).Directory);
        readCategories(*ini, group.Name);
    }

    TVTNCompilerList compilers;
    try {
        compilers.LoadFromIni(*ini);
    } catch (const EVTNError&) {
    } catch (const EVTNAbort&) {
    }
    for (int i = 0; i < compilers.Count(); ++i)
        readCategories(*ini, compilers.Items(i).Name);
    if (compilers.Count() > 0) {
        FUZZ_CHECK(compilers.FirstCompatibleID().empty());
        FUZZ_CHECK(compilers.FindByID(compilers.Items(0).ID).ID == compilers.Items(0).ID);
    }
    readCategories(*ini, "Author Section");
    return 0;
}
