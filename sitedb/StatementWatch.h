#pragma once
// A bound on how long one statement may keep the program waiting for a server. The server's own
// statement_timeout and the connection's keepalives and tcp_user_timeout cover a busy server and a
// lost network; a server process that stops answering while its host still acknowledges every
// packet (a process stopped or hung) covers none of them, and the client library would wait for
// ever. The watch shuts the connection's socket down once a statement has run past its limit, so
// the statement fails as a lost connection does and the next action connects again.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDatabase;

class TStatementWatch
{
public:
    TStatementWatch();
    ~TStatementWatch();
    TStatementWatch(const TStatementWatch&) = delete;
    TStatementWatch& operator=(const TStatementWatch&) = delete;

    // A statement on this server connection begins: it may run for the limit from now. Armed
    // and disarmed by TWatchedStatement, around one statement each.
    void Arm(const QSqlDatabase& db, std::chrono::milliseconds limit);
    // The same for a connection of the client library's own, by its socket.
    void Arm(int socket, std::chrono::milliseconds limit);
    // No statement runs (the program works on what it read, waits for the user, or the
    // connection closes).
    void Disarm();
    // The connection closes: what the watch knew of its socket goes with it.
    void Forget();
    // Whether a statement is watched now.
    bool Armed() const;
    // Whether the watch cut the connection of the last Arm, since it was last given another
    // socket or forgotten.
    bool Fired() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_socket = -1;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_fired = false;
    int m_cutSocket = -1; // the socket the watch cut
    bool m_stop = false;
    bool m_timing = false; // the thread waits until m_timingUntil
    std::chrono::steady_clock::time_point m_timingUntil;
    // Last: the thread starts once every member it reads is made.
    std::thread m_thread;
};

// The watch armed for one statement, its rows' fetching included, and disarmed when the
// statement is done, however it ends: between statements the program may take as long as it
// needs without its connection being cut. An empty one watches nothing (a file site, or no
// action running).
class TWatchedStatement
{
public:
    TWatchedStatement() = default;
    TWatchedStatement(TStatementWatch& watch, const QSqlDatabase& db,
                      std::chrono::milliseconds limit)
        : m_watch(&watch)
    {
        watch.Arm(db, limit);
    }
    TWatchedStatement(TStatementWatch& watch, int socket, std::chrono::milliseconds limit)
        : m_watch(&watch)
    {
        watch.Arm(socket, limit);
    }
    ~TWatchedStatement()
    {
        if (m_watch)
            m_watch->Disarm();
    }
    TWatchedStatement(TWatchedStatement&& other) noexcept : m_watch(other.m_watch)
    {
        other.m_watch = nullptr;
    }
    TWatchedStatement(const TWatchedStatement&) = delete;
    TWatchedStatement& operator=(const TWatchedStatement&) = delete;
    TWatchedStatement& operator=(TWatchedStatement&&) = delete;

private:
    TStatementWatch* m_watch = nullptr;
};
