// The Paradox table reader on arbitrary tables and memo files: a table is read or refused with
// an error, never a crash, a hang or a read outside of pxlib's buffers. An input is the table's
// length in two bytes (little-endian), the table, and the rest as its memo file (none when empty).
#include "FuzzSupport.h"

#include "ParadoxImport.h"
#include "VTNErrors.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t tableSize = data[0] | (std::size_t(data[1]) << 8);
    tableSize = std::min(tableSize, size - 2);
    WriteFuzzFile("T.DB", data + 2, tableSize);
    if (size > 2 + tableSize)
        WriteFuzzFile("T.MB", data + 2 + tableSize, size - 2 - tableSize);
    else
        RemoveFuzzFile("T.MB");
    try {
        const int records =
            ReadParadoxTable(QString::fromStdString(FuzzFolder()), QStringLiteral("T.DB"));
        FUZZ_CHECK(records >= 0);
    } catch (const EVTNError&) {
    }
    return 0;
}
