#include "StatementWatch.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <cstring>
#include <sys/socket.h>

#include "Libpq.h"

namespace {
// The socket of a server connection, or -1.
int socketOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return -1;
    const QVariant handle = db.driver()->handle();
    // The driver's handle is the client library's connection, named by its typedef or its struct.
    if (!handle.isValid() || (std::strcmp(handle.typeName(), "PGconn*") != 0 &&
                              std::strcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        return -1;
    // The driver has loaded the client library already; this finds its functions.
    wyrpq::RequireLibpq();
    return PQsocket(connection);
}
} // namespace

TStatementWatch::TStatementWatch() : m_thread([this] { run(); }) {}

TStatementWatch::~TStatementWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TStatementWatch::Arm(const QSqlDatabase& db, std::chrono::milliseconds limit)
{
    Arm(socketOf(db), limit);
}

void TStatementWatch::Arm(int socket, std::chrono::milliseconds limit)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_socket = socket;
        m_deadline = std::chrono::steady_clock::now() + limit;
        // A cut connection stays cut: its later statements fail as the cut one did, and say so.
        if (socket != m_cutSocket)
            m_fired = false;
        // A thread already waiting for an earlier time wakes then and waits on for this one:
        // statements one after the other cost no wake of the thread each.
        wake = !m_timing || m_deadline < m_timingUntil;
    }
    if (wake)
        m_wake.notify_all();
}

// The thread finds nothing to watch when it next wakes.
void TStatementWatch::Disarm()
{
    std::lock_guard lock(m_mutex);
    m_socket = -1;
}

void TStatementWatch::Forget()
{
    std::lock_guard lock(m_mutex);
    m_socket = -1;
    m_cutSocket = -1;
    m_fired = false;
}

bool TStatementWatch::Armed() const
{
    std::lock_guard lock(m_mutex);
    return m_socket >= 0;
}

bool TStatementWatch::Fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

void TStatementWatch::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_socket < 0) {
            m_timing = false;
            m_wake.wait(lock);
            continue;
        }
        m_timing = true;
        m_timingUntil = m_deadline;
        if (m_wake.wait_until(lock, m_timingUntil) == std::cv_status::timeout && m_socket >= 0 &&
            std::chrono::steady_clock::now() >= m_deadline) {
            // Under the lock: the connection is closed only after Disarm, so the socket is still
            // the connection's own. The blocked read returns and the statement fails.
            ::shutdown(m_socket, SHUT_RDWR);
            m_cutSocket = m_socket;
            m_socket = -1;
            m_fired = true;
        }
    }
}
