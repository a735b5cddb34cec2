#pragma once
// The walk's page sizes, shared by the files of the site table TVTNTable beyond its header.

namespace vtntable {
// Rows fetched at a time while walking a table.
inline constexpr int PageSize = 64;
// Rows fetched first after a look-up of one row: a walk on from a found key mostly reads only the
// key's few rows, and the pages grow to the full size from there.
inline constexpr int FirstFetch = 4;
// Rows fetched with a row found by its key: it and the next, all that a walk over the key's rows
// needs for a key of one row (a file of one author, the most common), in one statement.
inline constexpr int FoundFetch = 2;
} // namespace vtntable
