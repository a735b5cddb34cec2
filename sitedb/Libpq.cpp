/*
 * Gives each libpq function the programs use a forwarder that loads the library on its first call
 * and then calls the function found there. TLibpq holds one pointer per function in
 * WYR_LIBPQ_FUNCTIONS; load fills it, and libpq() keeps the one filled copy in a function-local
 * static. Every forwarder and RequireLibpq share that copy, so whichever comes first does the load
 * and receives its EVTNError.
 */
#include "LoadedLibrary.h"
#include "VTNErrors.h"

#include <dlfcn.h>
#include <string>

#include "Libpq.h"

namespace {
// The functions as the library has them, found once by name.
struct TLibpq
{
// With Libpq.h's macros in force, ::name names wyrpq's forwarder, declared with libpq's own type,
// while name##_ pastes the bare name, such as PQclear_.
#define WYR_LIBPQ_SLOT(name) decltype(&::name) name##_ = nullptr;
    WYR_LIBPQ_FUNCTIONS(WYR_LIBPQ_SLOT)
#undef WYR_LIBPQ_SLOT
};

// The soname of the client library's ABI that Qt's PostgreSQL driver links too: once that driver
// is loaded, this finds the very same copy.
const char* const LibraryName = "libpq.so.5";

TLibpq load()
{
    const char* const named = "PostgreSQL's client library libpq (package libpq5)";
    // RTLD_NOW resolves the library's own symbols at open rather than at a first call, and
    // RTLD_LOCAL keeps them from resolving symbols of libraries loaded later.
    void* library = wyrload::Open(LibraryName, RTLD_NOW | RTLD_LOCAL, named);
    TLibpq functions;
    std::string missing;
// #name stringizes the argument before the header's macros rename it, so dlsym looks up libpq's
// own symbol, such as "PQexec", not the forwarder.
#define WYR_LIBPQ_FIND(name) wyrload::Find(library, #name, functions.name##_, missing);
    WYR_LIBPQ_FUNCTIONS(WYR_LIBPQ_FIND)
#undef WYR_LIBPQ_FIND
    wyrload::RequireAll(library, missing, named);
    return functions; // the library stays loaded for the rest of the run
}

// Loaded on the first call; a failed load is tried again by the next.
const TLibpq& libpq()
{
    // C++ runs this initialisation once even when threads race here; each later call only reads
    // the finished table.
    static const TLibpq functions = load();
    return functions;
}
} // namespace

// Calls libpq() only for its side effect, so a missing or old library fails here, before a
// connection, rather than inside the first forwarder.
void wyrpq::RequireLibpq()
{
    libpq();
}

// The forwarders, one per function of the list, with libpq's own signatures.
int PQcancel(PGcancel* cancel, char* buffer, int size)
{
    // Every forwarder fetches the table anew; after the first success that is a read of the
    // static, and arguments and result pass through unchanged.
    return libpq().PQcancel_(cancel, buffer, size);
}
void PQclear(PGresult* result)
{
    libpq().PQclear_(result);
}
PostgresPollingStatusType PQconnectPoll(PGconn* conn)
{
    return libpq().PQconnectPoll_(conn);
}
PGconn* PQconnectStart(const char* info)
{
    return libpq().PQconnectStart_(info);
}
char* PQerrorMessage(const PGconn* conn)
{
    return libpq().PQerrorMessage_(conn);
}
PGresult* PQexec(PGconn* conn, const char* query)
{
    return libpq().PQexec_(conn, query);
}
PGresult* PQexecParams(PGconn* conn, const char* command, int count, const Oid* types,
                       const char* const* values, const int* lengths, const int* formats,
                       int resultFormat)
{
    return libpq().PQexecParams_(conn, command, count, types, values, lengths, formats,
                                 resultFormat);
}
PGresult* PQexecPrepared(PGconn* conn, const char* name, int count, const char* const* values,
                         const int* lengths, const int* formats, int resultFormat)
{
    return libpq().PQexecPrepared_(conn, name, count, values, lengths, formats, resultFormat);
}
void PQfinish(PGconn* conn)
{
    libpq().PQfinish_(conn);
}
char* PQfname(const PGresult* result, int column)
{
    return libpq().PQfname_(result, column);
}
void PQfreeCancel(PGcancel* cancel)
{
    libpq().PQfreeCancel_(cancel);
}
void PQfreemem(void* memory)
{
    libpq().PQfreemem_(memory);
}
Oid PQftype(const PGresult* result, int column)
{
    return libpq().PQftype_(result, column);
}
PGcancel* PQgetCancel(PGconn* conn)
{
    return libpq().PQgetCancel_(conn);
}
int PQgetCopyData(PGconn* conn, char** buffer, int async)
{
    return libpq().PQgetCopyData_(conn, buffer, async);
}
PGresult* PQgetResult(PGconn* conn)
{
    return libpq().PQgetResult_(conn);
}
int PQgetisnull(const PGresult* result, int row, int column)
{
    return libpq().PQgetisnull_(result, row, column);
}
int PQgetlength(const PGresult* result, int row, int column)
{
    return libpq().PQgetlength_(result, row, column);
}
char* PQgetvalue(const PGresult* result, int row, int column)
{
    return libpq().PQgetvalue_(result, row, column);
}
int PQnfields(const PGresult* result)
{
    return libpq().PQnfields_(result);
}
int PQntuples(const PGresult* result)
{
    return libpq().PQntuples_(result);
}
PGresult* PQprepare(PGconn* conn, const char* name, const char* query, int count, const Oid* types)
{
    return libpq().PQprepare_(conn, name, query, count, types);
}
int PQputCopyEnd(PGconn* conn, const char* error)
{
    return libpq().PQputCopyEnd_(conn, error);
}
char* PQresultErrorField(const PGresult* result, int field)
{
    return libpq().PQresultErrorField_(result, field);
}
char* PQresultErrorMessage(const PGresult* result)
{
    return libpq().PQresultErrorMessage_(result);
}
ExecStatusType PQresultStatus(const PGresult* result)
{
    return libpq().PQresultStatus_(result);
}
int PQsendQueryParams(PGconn* conn, const char* command, int count, const Oid* types,
                      const char* const* values, const int* lengths, const int* formats,
                      int resultFormat)
{
    return libpq().PQsendQueryParams_(conn, command, count, types, values, lengths, formats,
                                      resultFormat);
}
int PQsetSingleRowMode(PGconn* conn)
{
    return libpq().PQsetSingleRowMode_(conn);
}
int PQsocket(const PGconn* conn)
{
    return libpq().PQsocket_(conn);
}
ConnStatusType PQstatus(const PGconn* conn)
{
    return libpq().PQstatus_(conn);
}
PGTransactionStatusType PQtransactionStatus(const PGconn* conn)
{
    return libpq().PQtransactionStatus_(conn);
}
unsigned char* PQunescapeBytea(const unsigned char* text, size_t* length)
{
    return libpq().PQunescapeBytea_(text, length);
}
