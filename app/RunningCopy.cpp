/*
 * Lets a later start of the program hand a file name to the copy already running, over a Unix
 * socket that only the user can reach. Listen, run by the first copy, makes the server socket and
 * watches it with Qt socket notifiers. accept takes each connection, and read collects its line,
 * answers "ok" and passes the trimmed name to take. HandOver, run by a later start, connects,
 * sends the name and a newline, and succeeds only on that exact answer. Names that arrive before
 * SetReceiver are kept and delivered when it is called.
 */
#include "RunningCopy.h"

#include "AppFiles.h"
#include "FileLocations.h"
#include "Paths.h"
#include "VTNErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {
// One line each way: the file's full path, then "ok" once the running copy has taken it.
const QByteArray Taken = "ok\n";

// Closes a descriptor when it goes.
struct TDescriptor
{
    int Fd = -1;
    explicit TDescriptor(int fd) : Fd(fd) {}
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
};

bool socketAddress(const QString& name, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // memset cleared the buffer, so a path at least one byte shorter than sun_path stays
    // zero-terminated.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Waits until the socket is ready for the events, at most until the deadline.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point until)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd ready{fd, events, 0};
        // The remaining time is clamped at zero, so a deadline that has passed polls once without
        // waiting. After EINTR the loop recomputes the time and polls again.
        const int n = ::poll(&ready, 1, int(std::max<long long>(0, left.count())));
        if (n > 0)
            return (ready.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// A connection to the socket of the running copy, or -1 when none answers.
int connectTo(const QString& name, int waitMs)
{
    sockaddr_un address;
    if (!socketAddress(name, address))
        return -1;
    TDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.Fd < 0)
        return -1;
    // A non-blocking connect may not finish at once. The socket becoming writable marks its end,
    // and SO_ERROR then tells whether it succeeded.
    if (::connect(socket.Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        int failure = 0;
        socklen_t size = sizeof failure;
        if (!waitFor(socket.Fd, POLLOUT, until) ||
            ::getsockopt(socket.Fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0)
            return -1;
    }
    // exchange hands the descriptor to the caller, so the guard's destructor leaves it open.
    return std::exchange(socket.Fd, -1);
}
} // namespace

// One connection of a later start: its line grows until the newline.
struct TRunningCopy::TClient
{
    int Fd = -1;
    QByteArray Line;
    std::unique_ptr<QSocketNotifier> Notifier;
    ~TClient()
    {
        Notifier.reset();
        ::close(Fd);
    }
};

QString TRunningCopy::ServerName()
{
    // The first 16 hex digits of the SHA-1 of the user's data folder keep copies that use
    // different folders apart.
    const QString folder = PathToQ(FileLocations().UserDataDir);
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString name =
        QStringLiteral("wyrbuilder-") + QString::fromLatin1(hash) + QStringLiteral(".socket");
    // Without a usable runtime folder the socket goes to the shared temporary folder, with the
    // user id added. mid(11) drops the 11 characters of "wyrbuilder-", so for user id 1000 the
    // name becomes "wyrbuilder-1000-" followed by the hash and ".socket".
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) {
        runtime = QDir::tempPath();
        name = QStringLiteral("wyrbuilder-") + QString::number(::getuid()) + QLatin1Char('-') +
               name.mid(11);
    }
    return QDir(runtime).filePath(name);
}

bool TRunningCopy::HandOver(const QString& fileName, int waitMs)
{
    TDescriptor socket(connectTo(ServerName(), waitMs));
    if (socket.Fd < 0)
        return false;
    // This deadline starts only after the connect, which had its own waitMs, so a whole hand-over
    // can last up to about twice waitMs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const QByteArray line = fileName.toUtf8() + '\n';
    for (qsizetype sent = 0; sent < line.size();) {
        const ssize_t n = ::send(socket.Fd, line.constData() + sent,
                                 std::size_t(line.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else if (!waitFor(socket.Fd, POLLOUT, until))
            return false;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        char buffer[64];
        const ssize_t n = ::recv(socket.Fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
        else if (!waitFor(socket.Fd, POLLIN, until))
            break;
    }
    // Anything but exactly "ok" and a newline counts as not taken, including a closed connection
    // or a timeout.
    return answer == Taken;
}

bool TRunningCopy::Listen()
{
    const QString name = ServerName();
    sockaddr_un address;
    // A copy that is already listening refuses a second Listen.
    if (m_server >= 0 || !socketAddress(name, address))
        return false;
    try {
        // Two copies starting at once: one finds the other's server, never removes it.
        const TFileLock lock(PathFromQ(name), 3000);
        // Any copy that answers within half a second is taken to be the running one.
        if (const TDescriptor probe(connectTo(name, 500)); probe.Fd >= 0)
            return false;
        // A socket left by a copy that was killed.
        ::unlink(address.sun_path);
        TDescriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (server.Fd < 0 ||
            ::bind(server.Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return false;
        // Only the user's own later starts may hand files over; no connection comes before
        // listen.
        if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(server.Fd, 16) != 0) {
            ::unlink(address.sun_path);
            return false;
        }
        m_server = std::exchange(server.Fd, -1);
    } catch (const EVTNError&) {
        // An EVTNError raised while the lock is held makes this copy give up listening.
        return false;
    }
    m_serverName = name;
    // The notifier fires when connections are waiting, and accept takes them all.
    m_notifier = std::make_unique<QSocketNotifier>(m_server, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this]() { accept(); });
    return true;
}

TRunningCopy::TRunningCopy() = default;

TRunningCopy::~TRunningCopy()
{
    // The clients go first, closing their notifiers and descriptors, before the server's notifier
    // and descriptor.
    m_clients.clear();
    m_notifier.reset();
    if (m_server >= 0) {
        ::close(m_server);
        // The socket goes with the copy that listened on it.
        QFile::remove(m_serverName);
    }
}

void TRunningCopy::accept()
{
    for (;;) {
        // The server is non-blocking, so accept4 fails once no connection is waiting and the loop
        // ends. Each connection gets its own notifier and is kept in the map under its descriptor.
        const int fd = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto client = std::make_unique<TClient>();
        client->Fd = fd;
        client->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(client->Notifier.get(), &QSocketNotifier::activated, this,
                [this, fd]() { read(fd); });
        m_clients[fd] = std::move(client);
    }
}

void TRunningCopy::read(int fd)
{
    const auto it = m_clients.find(fd);
    if (it == m_clients.end())
        return;
    TClient& client = *it->second;
    bool done = false;
    // The loop reads everything available now. An end of stream or a hard error finishes the
    // client, while EAGAIN just waits for the next notification.
    for (;;) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            client.Line.append(buffer, n);
            continue;
        }
        done = n == 0 || (errno != EAGAIN && errno != EINTR);
        break;
    }
    const qsizetype end = client.Line.indexOf('\n');
    QString file;
    // Only the text up to the first newline is used. The answer is sent and the client finished
    // even when that text is empty.
    if (end >= 0) {
        file = QString::fromUtf8(client.Line.left(end)).trimmed();
        ::send(fd, Taken.constData(), std::size_t(Taken.size()), MSG_NOSIGNAL);
        done = true;
    }
    if (done) {
        // Deleted later: this runs inside the notifier's own signal.
        client.Notifier->setEnabled(false);
        // release comes before erase, so TClient's destructor deletes no notifier while still
        // closing the descriptor.
        client.Notifier.release()->deleteLater();
        m_clients.erase(it);
    }
    // An empty or blank name is answered but never delivered.
    if (!file.isEmpty())
        take(file);
}

void TRunningCopy::SetReceiver(std::function<void(const QString&)> receiver)
{
    m_receiver = std::move(receiver);
    // m_kept is emptied before the replay. If the new receiver is empty, take puts each name back,
    // so they stay kept in their order.
    const QStringList kept = std::exchange(m_kept, QStringList());
    for (const QString& file : kept)
        take(file);
}

void TRunningCopy::take(const QString& fileName)
{
    if (m_receiver)
        m_receiver(fileName);
    else
        m_kept.append(fileName);
}
