// Reads the site's tables in a process of its own, within a time and a memory limit, so that a
// fault left in pxlib becomes a refusal naming the table.
#include "ParadoxParts.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WYR_HAS_ASAN 1
#endif
#endif
#ifndef WYR_HAS_ASAN
#define WYR_HAS_ASAN 0
#endif

#include "Codec.h"
#include "Paths.h"
#include "VTNErrors.h"

#include <QDir>
#include <QVariant>

#include <QDataStream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cstring>

namespace ParadoxDetail {
namespace {
QDataStream& operator<<(QDataStream& out, const TParadoxData& d)
{
    out << d.Name << qint32(d.Page) << quint32(d.FieldList.size());
    for (const auto& f : d.FieldList)
        out << f.Name << qint32(f.Type) << qint32(f.Length);
    out << quint32(d.Records.size());
    for (std::size_t r = 0; r < d.Records.size(); ++r) {
        out << qint32(d.BadText[r]);
        for (const QVariant& v : d.Records[r])
            out << v;
    }
    return out;
}

QDataStream& operator>>(QDataStream& in, TParadoxData& d)
{
    qint32 page = 0;
    quint32 fields = 0;
    in >> d.Name >> page >> fields;
    d.Page = page;
    for (quint32 i = 0; i < fields && in.status() == QDataStream::Ok; ++i) {
        TParadoxField f;
        qint32 type = 0, length = 0;
        in >> f.Name >> type >> length;
        f.Type = type;
        f.Length = length;
        d.FieldList.push_back(f);
    }
    quint32 records = 0;
    in >> records;
    for (quint32 r = 0; r < records && in.status() == QDataStream::Ok; ++r) {
        qint32 bad = -1;
        in >> bad;
        std::vector<QVariant> values(d.FieldList.size());
        for (QVariant& v : values)
            in >> v;
        d.BadText.push_back(bad);
        d.Records.push_back(std::move(values));
    }
    return in;
}

} // namespace

// The reader's messages to the importing process: a table begun, a table read, an error.
enum TReaderMessage : quint8 { Begun = 1, Read = 2, Failed = 3 };

void sendMessage(int fd, TReaderMessage kind, const std::function<void(QDataStream&)>& body)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint8(kind);
        body(out);
    }
    const quint32 size = quint32(bytes.size());
    QByteArray frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame += bytes;
    for (qsizetype done = 0; done < frame.size();) {
        const ssize_t n = ::write(fd, frame.constData() + done, std::size_t(frame.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(2);
        done += n;
    }
}

// The reading process: pxlib runs here, where a fault it has left becomes the end of this
// process, not of the import. Its own output lines go nowhere; its errors arrive through the
// handler and are sent as the table's refusal.
[[noreturn]] void readerMain(const QDir& dir, int fd, const TParadoxLimits& limits)
{
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
    }
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlim_t seconds = rlim_t(limits.TimeLimitMs / 1000 + 1);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !WYR_HAS_ASAN
    // AddressSanitizer reserves terabytes of address space up front: no limit under it.
    const rlimit memory{rlim_t(limits.MemoryBytes), rlim_t(limits.MemoryBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    try {
        for (const QString& name : ParadoxSiteTables()) {
            sendMessage(fd, Begun, [&](QDataStream& out) { out << name; });
            const TParadoxData data = readTable(dir, name);
            sendMessage(fd, Read, [&](QDataStream& out) { out << data; });
        }
    } catch (const EVTNError& e) {
        sendMessage(fd, Failed, [&](QDataStream& out) { out << MessageToQ(e.what()); });
    } catch (const std::bad_alloc&) {
        sendMessage(fd, Failed, [&](QDataStream& out) {
            out << QStringLiteral("reading needs more than %1 MB of memory")
                       .arg(limits.MemoryBytes >> 20);
        });
    }
    ::_exit(0);
}

// Reads the site's tables in a process of its own with a time and a memory limit.
std::vector<TParadoxData> readGuarded(const QDir& dir, const TParadoxLimits& limits)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail(QStringLiteral("Couldn't start reading the Paradox tables: ") +
             QString::fromLocal8Bit(std::strerror(errno)));
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        fail(QStringLiteral("Couldn't start reading the Paradox tables: ") +
             QString::fromLocal8Bit(std::strerror(error)));
    }
    if (pid == 0) {
        ::close(fds[0]);
        readerMain(dir, fds[1], limits);
    }
    ::close(fds[1]);
    QByteArray received;
    bool timedOut = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.TimeLimitMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    std::vector<TParadoxData> tables;
    QString current;
    QString failure;
    for (qsizetype at = 0; at + qsizetype(sizeof(quint32)) <= received.size();) {
        quint32 size = 0;
        std::memcpy(&size, received.constData() + at, sizeof size);
        at += sizeof size;
        if (qsizetype(size) > received.size() - at)
            break; // the reader stopped in the middle of a message
        QDataStream in(received.mid(at, size));
        at += size;
        quint8 kind = 0;
        in >> kind;
        if (kind == Begun) {
            in >> current;
        } else if (kind == Read) {
            TParadoxData data;
            in >> data;
            if (in.status() == QDataStream::Ok)
                tables.push_back(std::move(data));
        } else if (kind == Failed) {
            in >> failure;
        }
    }
    if (!failure.isEmpty())
        fail(failure);
    const QString table = current.isEmpty() ? QStringLiteral("The Paradox tables") : current;
    if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        fail(table + QStringLiteral(" cannot be read: reading it took longer than ") +
             QString::number(limits.TimeLimitMs / 1000.0, 'g', 3) +
             QStringLiteral(" seconds, so it was stopped"));
    if (WIFSIGNALED(status))
        fail(table + QStringLiteral(" cannot be read: the Paradox reader failed on it (signal ") +
             QString::number(WTERMSIG(status)) + QStringLiteral("), so the table is damaged"));
    if (tables.size() != ParadoxSiteTables().size())
        fail(table + QStringLiteral(" cannot be read: the Paradox reader stopped on it"));
    return tables;
}

} // namespace ParadoxDetail
