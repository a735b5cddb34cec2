/*
 * Opens a library by soname and turns a missing library, or missing functions, into EVTNError
 * naming it.
 */
#include "LoadedLibrary.h"

#include "VTNErrors.h"

void* wyrload::Open(const char* soname, int flags, const char* named)
{
    void* library = dlopen(soname, flags);
    if (!library)
        throw EVTNError(std::string(named) + " is not installed");
    return library;
}

void wyrload::RequireAll(void* library, const std::string& missing, const char* named)
{
    if (missing.empty())
        return;
    // Closed before throwing, so a library lacking functions is not left loaded.
    dlclose(library);
    throw EVTNError(std::string(named) + " is too old: it lacks " + missing);
}
