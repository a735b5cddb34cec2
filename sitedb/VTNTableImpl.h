#pragma once
// The walk's page sizes, shared by the files of the site table TVTNTable beyond its header.

namespace vtntable {
// Rows fetched at a time while walking a table.
inline constexpr int PageSize = 64;
// Rows fetched first after a look-up of one row: a walk on from a found key mostly reads only the
// key's few rows, and the pages grow to the full size from there.
inline constexpr int FirstFetch = 4;
} // namespace vtntable
