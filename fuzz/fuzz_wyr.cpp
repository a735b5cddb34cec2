// A WYR file read, saved and read again: the record comes back equal.
#include "FuzzRecord.h"

#include "VTNErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = WriteFuzzFile("in.wyr", data, size);
    auto info = NewFuzzRecord();
    bool groupKnown = true;
    try {
        info->LoadFromFile(file);
    } catch (const EVTNError& e) {
        // Refused counts and oversized files end the read early; only the group error of the
        // last step leaves a whole record behind.
        if (std::string(e.what()).rfind("Couldn't locate directory for group: ", 0) != 0)
            return 0;
        groupKnown = false;
    }
    CheckRoundTrip(*info, groupKnown);
    return 0;
}
