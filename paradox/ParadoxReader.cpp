// Reads the site's tables in a program of its own (started with exec, so nothing of the importing
// process but its arguments reaches it), within a time and a memory limit, so that a fault left
// in pxlib becomes a refusal naming the table. The records come over a pipe as they are read:
// the reader waits while the pipe is full, so neither side ever holds a whole table.
#include "ParadoxParts.h"

#if defined(__SANITIZE_ADDRESS__)
#define WYR_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WYR_HAS_ASAN 1
#endif
#endif
#ifndef WYR_HAS_ASAN
#define WYR_HAS_ASAN 0
#endif

#include "AppFiles.h"
#include "Codec.h"
#include "Paths.h"
#include "VTNErrors.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QVariant>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ParadoxDetail {
namespace {

// The reader's messages, each a frame: its payload's size (4 bytes), its kind (1 byte), a count
// (4 bytes, the records of a Records frame) and a payload in Qt's data stream.
enum TReaderMessage : quint8 {
    Opening = 1,  // a table is being opened and checked: its name
    Ready = 2,    // every table is open
    Head = 3,     // a table's name, code page, fields and number of records
    Records = 4,  // records of the current table: for each, its bad-text field and its values
    TableEnd = 5, // the current table is read
    End = 6,      // every table is read
    Failed = 7    // the reader stops: the message
};
constexpr int FrameHead = 9;
constexpr auto StreamVersion = QDataStream::Qt_6_4;
// The reader hands records over in frames of about this size; the pipe holds a few of them.
constexpr int FrameBytes = 32 * 1024;

// The reader's side: frames built in one buffer and written whole, waiting while the pipe is
// full.
class TFrameWriter
{
public:
    explicit TFrameWriter(int fd) : m_fd(fd) {}

    QDataStream& Begin(TReaderMessage kind)
    {
        m_kind = kind;
        m_count = 0;
        m_bytes.clear();
        m_out = std::make_unique<QDataStream>(&m_bytes, QIODevice::WriteOnly);
        m_out->setVersion(StreamVersion);
        const char zeros[FrameHead] = {};
        m_out->writeRawData(zeros, FrameHead);
        return *m_out;
    }
    void Count() { ++m_count; }
    qsizetype Size() const { return m_bytes.size(); }
    void Send()
    {
        m_out.reset();
        const quint32 size = quint32(m_bytes.size() - FrameHead);
        char* head = m_bytes.data();
        std::memcpy(head, &size, 4);
        head[4] = char(m_kind);
        std::memcpy(head + 5, &m_count, 4);
        for (qsizetype done = 0; done < m_bytes.size();) {
            const ssize_t n =
                ::write(m_fd, m_bytes.constData() + done, std::size_t(m_bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(2); // the importing side is gone
            done += n;
        }
    }
    void SendText(TReaderMessage kind, const QString& text)
    {
        Begin(kind) << text;
        Send();
    }

private:
    int m_fd;
    QByteArray m_bytes;
    std::unique_ptr<QDataStream> m_out;
    TReaderMessage m_kind = Failed;
    quint32 m_count = 0;
};

void applyLimits(const TParadoxLimits& limits)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlim_t seconds = rlim_t(limits.TimeLimitMs / 1000 + 1);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
#if !WYR_HAS_ASAN
    // AddressSanitizer reserves terabytes of address space up front: no limit under it.
    const rlimit memory{rlim_t(limits.MemoryBytes), rlim_t(limits.MemoryBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
}

// The address space this process takes now, in bytes.
long long addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

QString memoryText(const TParadoxLimits& limits)
{
    return QStringLiteral("reading it needs more than %1 MB of memory")
        .arg(limits.MemoryBytes >> 20);
}

} // namespace

const char* ParadoxReaderName()
{
    return "wyrparadoxread";
}

// The reader program: wyrparadoxread FOLDER TIME-LIMIT-MS MEMORY-BYTES, its frames on
// descriptor 3. pxlib's own output lines go nowhere (the importing side gives it /dev/null);
// its errors arrive through the handler and are sent as the table's refusal.
int ParadoxReaderMain(int argc, char* argv[])
{
    if (argc != 4 || ::fcntl(3, F_GETFD) < 0)
        return 64;
    TParadoxLimits limits;
    limits.TimeLimitMs = std::atoi(argv[2]);
    limits.MemoryBytes = std::atoll(argv[3]);
    TFrameWriter out(3);
    // A limit that the program's own start has nearly used up would make every later step fail
    // in its own way (a folder read as empty, say): refused as what it is.
    if (!WYR_HAS_ASAN && limits.MemoryBytes < addressSpace() + (16LL << 20)) {
        out.SendText(Failed, ParadoxSiteTables().front() + QStringLiteral(" cannot be read: ") +
                                 memoryText(limits));
        return 0;
    }
    applyLimits(limits);
    const QDir dir(QFile::decodeName(argv[1]));
    QString current;
    try {
        std::vector<std::unique_ptr<TParadoxSource>> tables;
        for (const QString& name : ParadoxSiteTables()) {
            current = name;
            out.SendText(Opening, name);
            tables.push_back(std::make_unique<TParadoxSource>(dir, name));
        }
        out.Begin(Ready);
        out.Send();
        std::vector<QVariant> values;
        for (const auto& table : tables) {
            const TParadoxHead head = table->Head();
            current = head.Name;
            QDataStream& h = out.Begin(Head);
            h << head.Name << qint32(head.Page) << qint64(head.Count)
              << quint32(head.FieldList.size());
            for (const TParadoxField& f : head.FieldList)
                h << f.Name << qint32(f.Type) << qint32(f.Length);
            out.Send();
            const int count = table->RecordCount();
            QDataStream* records = &out.Begin(Records);
            for (int r = 0; r < count; ++r) {
                int bad = -1;
                table->Read(r, values, bad);
                *records << qint32(bad);
                for (const QVariant& v : values)
                    *records << v;
                out.Count();
                if (out.Size() >= FrameBytes) {
                    out.Send();
                    records = &out.Begin(Records);
                }
            }
            out.Send();
            out.Begin(TableEnd);
            out.Send();
        }
        out.Begin(End);
        out.Send();
    } catch (const EVTNError& e) {
        out.SendText(Failed, MessageToQ(e.what()));
    } catch (const std::bad_alloc&) {
        out.SendText(Failed, current + QStringLiteral(" cannot be read: ") + memoryText(limits));
    }
    return 0;
}

TParadoxStream::TParadoxStream(const QDir& dir, const TParadoxLimits& limits) : m_limits(limits)
{
    const std::string program = ApplicationDir() + ParadoxReaderName();
    m_current = ParadoxSiteTables().front();
    const QString cannot = m_current + QStringLiteral(" cannot be read: the Paradox reader ") +
                           PathToQ(program) + QStringLiteral(" ");
    if (::access(program.c_str(), X_OK) != 0)
        fail(cannot + QStringLiteral("is missing (it belongs beside this program)"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail(cannot + QStringLiteral("cannot be started: ") +
             QString::fromLocal8Bit(std::strerror(errno)));
    // The reader's end becomes its descriptor 3 (dup2 onto itself would keep close-on-exec, so
    // it is first moved above the descriptors the reader is given).
    const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    m_fd = fds[0];
    if (writeEnd < 0) {
        const int error = errno;
        stop();
        fail(cannot + QStringLiteral("cannot be started: ") +
             QString::fromLocal8Bit(std::strerror(error)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGCHLD})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray folder = QFile::encodeName(dir.path());
    const std::string time = std::to_string(limits.TimeLimitMs);
    const std::string memory = std::to_string(limits.MemoryBytes);
    char* const args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.constData()),
                          const_cast<char*>(time.c_str()), const_cast<char*>(memory.c_str()),
                          nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(writeEnd);
    if (error != 0) {
        stop();
        fail(cannot + QStringLiteral("cannot be started: ") +
             QString::fromLocal8Bit(std::strerror(error)));
    }
    m_pid = pid;
    // Every table is opened and checked before anything is made of them.
    for (;;) {
        readFrame();
        if (m_kind == Ready)
            return;
        if (m_kind == Opening)
            *m_in >> m_current;
        else
            readerFailed();
    }
}

TParadoxStream::~TParadoxStream()
{
    stop();
}

void TParadoxStream::stop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
}

bool TParadoxStream::NextTable(TParadoxHead& head)
{
    if (m_done)
        return false;
    readFrame();
    if (m_kind == End) {
        m_done = true;
        // The reader has nothing more to say; it ends by itself.
        ::close(m_fd);
        m_fd = -1;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return false;
    }
    if (m_kind != Head)
        readerFailed();
    qint32 page = 0;
    qint64 count = 0;
    quint32 fields = 0;
    head = TParadoxHead();
    *m_in >> head.Name >> page >> count >> fields;
    head.Page = page;
    head.Count = count;
    for (quint32 i = 0; i < fields && m_in->status() == QDataStream::Ok; ++i) {
        TParadoxField f;
        qint32 type = 0, length = 0;
        *m_in >> f.Name >> type >> length;
        f.Type = type;
        f.Length = length;
        head.FieldList.push_back(f);
    }
    if (m_in->status() != QDataStream::Ok)
        readerFailed();
    m_current = head.Name;
    m_fieldCount = int(head.FieldList.size());
    m_inTable = true;
    m_left = 0;
    return true;
}

bool TParadoxStream::NextRecord(std::vector<QVariant>& values, int& badText)
{
    if (!m_inTable)
        return false;
    while (m_left == 0) {
        readFrame();
        if (m_kind == TableEnd) {
            m_inTable = false;
            return false;
        }
        if (m_kind != Records)
            readerFailed();
    }
    qint32 bad = -1;
    *m_in >> bad;
    values.resize(std::size_t(m_fieldCount));
    for (QVariant& v : values)
        *m_in >> v;
    if (m_in->status() != QDataStream::Ok)
        readerFailed();
    badText = bad;
    --m_left;
    return true;
}

// Reads the next frame whole. Only the time spent waiting for the reader counts against the
// time limit: while the import writes, the reader waits on the full pipe.
bool TParadoxStream::readFrame()
{
    m_in.reset();
    auto readExactly = [this](char* into, qsizetype size) {
        for (qsizetype done = 0; done < size;) {
            const qint64 leftUs = qint64(m_limits.TimeLimitMs) * 1000 - m_waitedUs;
            if (leftUs <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            const auto start = std::chrono::steady_clock::now();
            const int ready = ::poll(&p, 1, int(std::min<qint64>((leftUs + 999) / 1000, 1000)));
            m_waitedUs += std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            const ssize_t n = ::read(m_fd, into + done, std::size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    char head[FrameHead];
    if (m_fd < 0 || !readExactly(head, FrameHead))
        readerFailed();
    quint32 size = 0;
    std::memcpy(&size, head, 4);
    m_kind = quint8(head[4]);
    std::memcpy(&m_left, head + 5, 4);
    if (size > (64u << 20))
        readerFailed();
    m_frame.resize(qsizetype(size));
    if (!readExactly(m_frame.data(), m_frame.size()))
        readerFailed();
    m_in = std::make_unique<QDataStream>(m_frame);
    m_in->setVersion(StreamVersion);
    if (m_kind == Failed) {
        QString message;
        *m_in >> message;
        stop();
        fail(message);
    }
    if (m_kind != Records)
        m_left = 0;
    return true;
}

// The reader stopped without saying why (or said something out of order): why, from how it
// ended, naming the table it was reading.
void TParadoxStream::readerFailed()
{
    const bool timedOut = m_waitedUs >= qint64(m_limits.TimeLimitMs) * 1000;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    int status = 0;
    if (m_pid > 0) {
        if (timedOut)
            ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
    const QString table = m_current.isEmpty() ? QStringLiteral("The Paradox tables") : m_current;
    if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        fail(table + QStringLiteral(" cannot be read: reading it took longer than ") +
             QString::number(m_limits.TimeLimitMs / 1000.0, 'g', 3) +
             QStringLiteral(" seconds, so it was stopped"));
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        fail(table + QStringLiteral(" cannot be read: the Paradox reader was killed while "
                                    "reading it"));
    if (WIFSIGNALED(status))
        fail(table + QStringLiteral(" cannot be read: the Paradox reader failed on it (signal ") +
             QString::number(WTERMSIG(status)) + QStringLiteral("), so the table is damaged"));
    fail(table + QStringLiteral(" cannot be read: the Paradox reader stopped on it"));
}

} // namespace ParadoxDetail
