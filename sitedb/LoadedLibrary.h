#pragma once
// Libraries the programs load when first needed instead of linking them (SQLite's, PostgreSQL's
// client library): each is opened by its soname and its functions found by name, once.
#include <dlfcn.h>

#include <string>

namespace wyrload {
// Opens the library; fails (EVTNError) saying that "named" is not installed.
void* Open(const char* soname, int flags, const char* named);

// Finds a function of the library by its name; a function not found is added to "missing".
template <class F> void Find(void* library, const char* name, F& function, std::string& missing)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function)
        missing += (missing.empty() ? "" : ", ") + std::string(name);
}

// Fails (EVTNError) when functions were missing, naming them, after letting the library go.
void RequireAll(void* library, const std::string& missing, const char* named);
} // namespace wyrload
