#include "Terminal.h"

#include <cstdio>

std::string EscapeControls(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char code[8];
        if (b == '\n' || b == '\t') {
            out += utf8[i];
        } else if (b == '\r') {
            out += "\\r";
        } else if (b < 0x20 || b == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X", b);
            out += code;
        } else if (b == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            std::snprintf(code, sizeof code, "\\u%04X",
                          static_cast<unsigned>(static_cast<unsigned char>(utf8[i + 1])));
            out += code;
            // The second byte was consumed with the first, so it is skipped.
            ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}
