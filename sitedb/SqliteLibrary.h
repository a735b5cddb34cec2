#pragma once
// SQLite's library is loaded with the first call that needs it (SqliteLibrary.cpp), not linked.

namespace wyrsqlite {
// Loads the library once, before Qt's SQLite driver does; an error (EVTNError) names the package
// when it cannot.
void RequireSqlite();
} // namespace wyrsqlite
