#pragma once
// The PostgreSQL client library, reached only when a server site is opened: the programs do not
// link it, so that a start without a server site loads none of its stack (TLS, Kerberos, LDAP
// and the rest). libpq's own header gives the types; each function used here is a forwarder of
// the same name in the namespace wyrpq (hidden, so that it never takes the place of libpq's own
// function for Qt's PostgreSQL driver), and the macros below let the callers keep libpq's
// spelling. Include it only in a source file: a libpq function missing from
// the list fails at link time rather than linking libpq back in.
#include <libpq-fe.h>

#define WYR_LIBPQ_FUNCTIONS(X)                                                                     \
    X(PQcancel)                                                                                    \
    X(PQclear)                                                                                     \
    X(PQconnectPoll)                                                                               \
    X(PQconnectStart)                                                                              \
    X(PQerrorMessage)                                                                              \
    X(PQexec)                                                                                      \
    X(PQexecParams)                                                                                \
    X(PQexecPrepared)                                                                              \
    X(PQfinish)                                                                                    \
    X(PQfname)                                                                                     \
    X(PQfreeCancel)                                                                                \
    X(PQfreemem)                                                                                   \
    X(PQftype)                                                                                     \
    X(PQgetCancel)                                                                                 \
    X(PQgetCopyData)                                                                               \
    X(PQgetResult)                                                                                 \
    X(PQgetisnull)                                                                                 \
    X(PQgetlength)                                                                                 \
    X(PQgetvalue)                                                                                  \
    X(PQnfields)                                                                                   \
    X(PQntuples)                                                                                   \
    X(PQprepare)                                                                                   \
    X(PQputCopyEnd)                                                                                \
    X(PQresultErrorField)                                                                          \
    X(PQresultErrorMessage)                                                                        \
    X(PQresultStatus)                                                                              \
    X(PQsendQueryParams)                                                                           \
    X(PQsetSingleRowMode)                                                                          \
    X(PQsocket)                                                                                    \
    X(PQstatus)                                                                                    \
    X(PQtransactionStatus)                                                                         \
    X(PQunescapeBytea)

// Hidden, so that a forwarder never takes the place of libpq's own function in another library.
#pragma GCC visibility push(hidden)
namespace wyrpq {
// Loads the library once; an error (EVTNError) names the package when it cannot. Called where a
// server connection is made or taken over; every other function needs one of its handles.
void RequireLibpq();

#define WYR_LIBPQ_DECLARE(name) decltype(::name) name;
WYR_LIBPQ_FUNCTIONS(WYR_LIBPQ_DECLARE)
#undef WYR_LIBPQ_DECLARE
} // namespace wyrpq
#pragma GCC visibility pop

#define PQcancel wyrpq::PQcancel
#define PQclear wyrpq::PQclear
#define PQconnectPoll wyrpq::PQconnectPoll
#define PQconnectStart wyrpq::PQconnectStart
#define PQerrorMessage wyrpq::PQerrorMessage
#define PQexec wyrpq::PQexec
#define PQexecParams wyrpq::PQexecParams
#define PQexecPrepared wyrpq::PQexecPrepared
#define PQfinish wyrpq::PQfinish
#define PQfname wyrpq::PQfname
#define PQfreeCancel wyrpq::PQfreeCancel
#define PQfreemem wyrpq::PQfreemem
#define PQftype wyrpq::PQftype
#define PQgetCancel wyrpq::PQgetCancel
#define PQgetCopyData wyrpq::PQgetCopyData
#define PQgetResult wyrpq::PQgetResult
#define PQgetisnull wyrpq::PQgetisnull
#define PQgetlength wyrpq::PQgetlength
#define PQgetvalue wyrpq::PQgetvalue
#define PQnfields wyrpq::PQnfields
#define PQntuples wyrpq::PQntuples
#define PQprepare wyrpq::PQprepare
#define PQputCopyEnd wyrpq::PQputCopyEnd
#define PQresultErrorField wyrpq::PQresultErrorField
#define PQresultErrorMessage wyrpq::PQresultErrorMessage
#define PQresultStatus wyrpq::PQresultStatus
#define PQsendQueryParams wyrpq::PQsendQueryParams
#define PQsetSingleRowMode wyrpq::PQsetSingleRowMode
#define PQsocket wyrpq::PQsocket
#define PQstatus wyrpq::PQstatus
#define PQtransactionStatus wyrpq::PQtransactionStatus
#define PQunescapeBytea wyrpq::PQunescapeBytea
