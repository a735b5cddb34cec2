// A legacy ".inf" file imported, saved as a WYR file and read again: the record comes back equal.
#include "FuzzRecord.h"

#include "VTNErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile("in.inf", data, size);
    auto info = NewFuzzRecord();
    try {
        info->ImportInfFile(file);
    } catch (const EVTNError&) {
        return 0; // refused counts and oversized files
    }
    FUZZ_CHECK(info->Group == "Component/Code");
    FUZZ_CHECK(!info->Description.empty());
    CheckRoundTrip(*info, true);
    return 0;
}
