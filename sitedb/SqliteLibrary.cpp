// SQLite's library, loaded with the first site or query that needs it rather than linked: a start
// without a site, and every command that opens none, then maps and binds none of it (its own
// relocations are more than a thousand symbol look-ups). Qt's SQLite driver links the same
// library, so once either has loaded it both use the one copy. The functions the programs call
// are defined here under SQLite's own names, each a forwarder to the library's function;
// hidden, so that no forwarder ever takes the place of the library's own function for the
// library itself or for Qt's driver. A function missing from the list fails at link time
// rather than linking the library back in.
#include "SqliteLibrary.h"
#include "LoadedLibrary.h"
#include "VTNErrors.h"

#include <dlfcn.h>

#include <cstdarg>
#include <string>

#pragma GCC visibility push(hidden)
#include <sqlite3.h>

#define WYR_SQLITE_FUNCTIONS(X)                                                                    \
    X(sqlite3_bind_blob)                                                                           \
    X(sqlite3_bind_double)                                                                         \
    X(sqlite3_bind_int)                                                                            \
    X(sqlite3_bind_int64)                                                                          \
    X(sqlite3_bind_null)                                                                           \
    X(sqlite3_bind_text)                                                                           \
    X(sqlite3_bind_text16)                                                                         \
    X(sqlite3_busy_timeout)                                                                        \
    X(sqlite3_changes)                                                                             \
    X(sqlite3_clear_bindings)                                                                      \
    X(sqlite3_close)                                                                               \
    X(sqlite3_close_v2)                                                                            \
    X(sqlite3_column_blob)                                                                         \
    X(sqlite3_column_bytes)                                                                        \
    X(sqlite3_column_count)                                                                        \
    X(sqlite3_column_double)                                                                       \
    X(sqlite3_column_int64)                                                                        \
    X(sqlite3_column_name)                                                                         \
    X(sqlite3_column_text)                                                                         \
    X(sqlite3_column_type)                                                                         \
    X(sqlite3_db_config)                                                                           \
    X(sqlite3_errcode)                                                                             \
    X(sqlite3_errmsg)                                                                              \
    X(sqlite3_errmsg16)                                                                            \
    X(sqlite3_exec)                                                                                \
    X(sqlite3_finalize)                                                                            \
    X(sqlite3_free)                                                                                \
    X(sqlite3_interrupt)                                                                           \
    X(sqlite3_limit)                                                                               \
    X(sqlite3_open_v2)                                                                             \
    X(sqlite3_prepare_v2)                                                                          \
    X(sqlite3_prepare_v3)                                                                          \
    X(sqlite3_reset)                                                                               \
    X(sqlite3_set_authorizer)                                                                      \
    X(sqlite3_step)                                                                                \
    X(sqlite3_stmt_readonly)

namespace {
// The functions as the library has them, found once by name.
struct TSqlite
{
#define WYR_SQLITE_SLOT(name) decltype(&::name) name##_ = nullptr;
    WYR_SQLITE_FUNCTIONS(WYR_SQLITE_SLOT)
#undef WYR_SQLITE_SLOT
};

// The soname of the library's ABI, the one Qt's SQLite driver links too.
const char* const LibraryName = "libsqlite3.so.0";

// The library's own functions call each other through its exported names, more than a thousand
// of them bound at load: bound within the library first, each takes one look-up instead of one
// through every library of the program. The sanitizers' run-time replaces the C library's
// functions for every library and refuses such a load.
#if defined(__SANITIZE_ADDRESS__)
constexpr int DeepBind = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int DeepBind = 0;
#else
constexpr int DeepBind = RTLD_DEEPBIND;
#endif
#else
constexpr int DeepBind = RTLD_DEEPBIND;
#endif

TSqlite load()
{
    const char* const named = "SQLite's library libsqlite3 (package libsqlite3-0)";
    void* library = wyrload::Open(LibraryName, RTLD_NOW | RTLD_LOCAL | DeepBind, named);
    TSqlite functions;
    std::string missing;
#define WYR_SQLITE_FIND(name) wyrload::Find(library, #name, functions.name##_, missing);
    WYR_SQLITE_FUNCTIONS(WYR_SQLITE_FIND)
#undef WYR_SQLITE_FIND
    wyrload::RequireAll(library, missing, named);
    return functions; // the library stays loaded for the rest of the run
}

// Loaded on the first call; a failed load is tried again by the next. A call that only lets go
// of nothing (a null handle) does not load it, so that a clean-up never fails here.
const TSqlite& sqlite()
{
    static const TSqlite functions = load();
    return functions;
}
} // namespace

void wyrsqlite::RequireSqlite()
{
    sqlite();
}

// The forwarders, with the library's own signatures.
int sqlite3_bind_blob(sqlite3_stmt* a0, int a1, const void* a2, int a3, void (*a4)(void*))
{
    return sqlite().sqlite3_bind_blob_(a0, a1, a2, a3, a4);
}

int sqlite3_bind_double(sqlite3_stmt* a0, int a1, double a2)
{
    return sqlite().sqlite3_bind_double_(a0, a1, a2);
}

int sqlite3_bind_int(sqlite3_stmt* a0, int a1, int a2)
{
    return sqlite().sqlite3_bind_int_(a0, a1, a2);
}

int sqlite3_bind_int64(sqlite3_stmt* a0, int a1, sqlite3_int64 a2)
{
    return sqlite().sqlite3_bind_int64_(a0, a1, a2);
}

int sqlite3_bind_null(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_bind_null_(a0, a1);
}

int sqlite3_bind_text(sqlite3_stmt* a0, int a1, const char* a2, int a3, void (*a4)(void*))
{
    return sqlite().sqlite3_bind_text_(a0, a1, a2, a3, a4);
}

int sqlite3_bind_text16(sqlite3_stmt* a0, int a1, const void* a2, int a3, void (*a4)(void*))
{
    return sqlite().sqlite3_bind_text16_(a0, a1, a2, a3, a4);
}

int sqlite3_busy_timeout(sqlite3* a0, int a1)
{
    return sqlite().sqlite3_busy_timeout_(a0, a1);
}

int sqlite3_changes(sqlite3* a0)
{
    return sqlite().sqlite3_changes_(a0);
}

int sqlite3_clear_bindings(sqlite3_stmt* a0)
{
    return sqlite().sqlite3_clear_bindings_(a0);
}

int sqlite3_close(sqlite3* a0)
{
    if (!a0)
        return SQLITE_OK;
    return sqlite().sqlite3_close_(a0);
}

int sqlite3_close_v2(sqlite3* a0)
{
    if (!a0)
        return SQLITE_OK;
    return sqlite().sqlite3_close_v2_(a0);
}

const void* sqlite3_column_blob(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_blob_(a0, a1);
}

int sqlite3_column_bytes(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_bytes_(a0, a1);
}

int sqlite3_column_count(sqlite3_stmt* a0)
{
    return sqlite().sqlite3_column_count_(a0);
}

double sqlite3_column_double(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_double_(a0, a1);
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_int64_(a0, a1);
}

const char* sqlite3_column_name(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_name_(a0, a1);
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_text_(a0, a1);
}

int sqlite3_column_type(sqlite3_stmt* a0, int a1)
{
    return sqlite().sqlite3_column_type_(a0, a1);
}

int sqlite3_db_config(sqlite3* a0, int a1, ...)
{
    // The options this library's callers set take an int and an int* for the old value; the
    // two of another shape are passed as they are.
    va_list args;
    va_start(args, a1);
    int result = SQLITE_MISUSE;
    if (a1 == SQLITE_DBCONFIG_MAINDBNAME) {
        const char* name = va_arg(args, const char*);
        result = sqlite().sqlite3_db_config_(a0, a1, name);
    } else if (a1 == SQLITE_DBCONFIG_LOOKASIDE) {
        void* buffer = va_arg(args, void*);
        const int size = va_arg(args, int);
        const int count = va_arg(args, int);
        result = sqlite().sqlite3_db_config_(a0, a1, buffer, size, count);
    } else {
        const int value = va_arg(args, int);
        int* old = va_arg(args, int*);
        result = sqlite().sqlite3_db_config_(a0, a1, value, old);
    }
    va_end(args);
    return result;
}

int sqlite3_errcode(sqlite3* a0)
{
    return sqlite().sqlite3_errcode_(a0);
}

const char* sqlite3_errmsg(sqlite3* a0)
{
    return sqlite().sqlite3_errmsg_(a0);
}

const void* sqlite3_errmsg16(sqlite3* a0)
{
    return sqlite().sqlite3_errmsg16_(a0);
}

int sqlite3_exec(sqlite3* a0, const char* a1, int (*a2)(void*, int, char**, char**), void* a3,
                 char** a4)
{
    return sqlite().sqlite3_exec_(a0, a1, a2, a3, a4);
}

int sqlite3_finalize(sqlite3_stmt* a0)
{
    if (!a0)
        return SQLITE_OK;
    return sqlite().sqlite3_finalize_(a0);
}

void sqlite3_free(void* a0)
{
    if (!a0)
        return;
    sqlite().sqlite3_free_(a0);
}

void sqlite3_interrupt(sqlite3* a0)
{
    sqlite().sqlite3_interrupt_(a0);
}

int sqlite3_limit(sqlite3* a0, int a1, int a2)
{
    return sqlite().sqlite3_limit_(a0, a1, a2);
}

int sqlite3_open_v2(const char* a0, sqlite3** a1, int a2, const char* a3)
{
    return sqlite().sqlite3_open_v2_(a0, a1, a2, a3);
}

int sqlite3_prepare_v2(sqlite3* a0, const char* a1, int a2, sqlite3_stmt** a3, const char** a4)
{
    return sqlite().sqlite3_prepare_v2_(a0, a1, a2, a3, a4);
}

int sqlite3_prepare_v3(sqlite3* a0, const char* a1, int a2, unsigned int a3, sqlite3_stmt** a4,
                       const char** a5)
{
    return sqlite().sqlite3_prepare_v3_(a0, a1, a2, a3, a4, a5);
}

int sqlite3_reset(sqlite3_stmt* a0)
{
    return sqlite().sqlite3_reset_(a0);
}

int sqlite3_set_authorizer(sqlite3* a0,
                           int (*a1)(void*, int, const char*, const char*, const char*,
                                     const char*),
                           void* a2)
{
    return sqlite().sqlite3_set_authorizer_(a0, a1, a2);
}

int sqlite3_step(sqlite3_stmt* a0)
{
    return sqlite().sqlite3_step_(a0);
}

int sqlite3_stmt_readonly(sqlite3_stmt* a0)
{
    return sqlite().sqlite3_stmt_readonly_(a0);
}
#pragma GCC visibility pop
