// The settings file on arbitrary bytes: three addresses, each a value or its default.
#include "FuzzSupport.h"

#include "IniFile.h"
#include "Settings.h"
#include "VTNErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile("settings.ini", data, size);
    try {
        const TWyrSettings settings = LoadSettings(file);
        const std::size_t longest = TIniFile::MaxValueLength + 64;
        FUZZ_CHECK(settings.SiteHomeUrl.size() <= TIniFile::MaxValueLength);
        FUZZ_CHECK(settings.DownloadBaseUrl.size() <= longest);
        FUZZ_CHECK(settings.DatabaseArchiveUrl.size() <= longest);
    } catch (const EVTNError&) {
        // an oversized file
    }
    return 0;
}
