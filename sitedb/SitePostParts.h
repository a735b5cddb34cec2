#pragma once
// What the parts of posting share: the quoting of names in reports and refusals, and names
// compared as the site sorts them. Private to the posting files.
#include "Codec.h"

#include <QString>
#include <string>

namespace sitepost {
inline QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

inline QString quoted(const std::string& text)
{
    return quoted(ToQ(text));
}

// Letter case ignored as the site's names sort (SQLite's NOCASE): for A to Z only, so that both
// engines find the same rows.
inline bool sameFolded(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}
} // namespace sitepost
