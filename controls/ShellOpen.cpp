#include "ShellOpen.h"

#include "Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A program that ends with an error later than this did start: the user saw it, and its exit
// status says nothing about the opening any more.
constexpr qint64 StartWindowMs = 15000;

// The shell reports the opener's exit status on descriptor 3, which the opener and the programs
// it starts do not inherit; the target is an argument of its own, never part of the command.
const char* const Script = "\"$1\" \"$2\" </dev/null 3>&-; printf '%s' \"$?\" >&3";

// Reads the status the shell writes once the opener has ended, or end of file without one.
class TOpenWatch : public QObject
{
public:
    TOpenWatch(int fd, QString target, std::function<void(bool)> opened)
        : QObject(QCoreApplication::instance()), m_fd(fd), m_target(std::move(target)),
          m_opened(std::move(opened)), m_notifier(fd, QSocketNotifier::Read)
    {
        m_started.start();
        connect(&m_notifier, &QSocketNotifier::activated, this, &TOpenWatch::read);
    }
    ~TOpenWatch() override { ::close(m_fd); }

private:
    void read()
    {
        char buffer[16];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            return;
        // The status comes in one write, or not at all (end of file).
        if (n > 0)
            m_status.append(buffer, static_cast<int>(n));
        m_notifier.setEnabled(false);
        const bool opened = m_status == "0" || m_started.elapsed() > StartWindowMs;
        const QString target = m_target;
        const auto report = std::move(m_opened);
        deleteLater();
        if (!opened)
            Guarded(nullptr,
                    [&target]() { Prompts().ShowMessage(nullptr, CannotOpenMessage(target)); });
        if (report)
            report(opened);
    }

    int m_fd;
    QString m_target;
    std::function<void(bool)> m_opened;
    QSocketNotifier m_notifier;
    QElapsedTimer m_started;
    QByteArray m_status;
};

void cannotOpen(const QString& target, const std::function<void(bool)>& opened)
{
    Guarded(nullptr, [&target]() { Prompts().ShowMessage(nullptr, CannotOpenMessage(target)); });
    if (opened)
        opened(false);
}
} // namespace

bool KeepAcrossExec(int fd, int target) noexcept
{
    // dup2 onto itself changes nothing, close-on-exec included: that flag is cleared by hand.
    if (fd == target)
        return ::fcntl(target, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

QString CannotOpenMessage(const QString& target)
{
    return QStringLiteral("The desktop could not open\r\n%1\r\nOpen it by hand with your browser "
                          "or another program.")
        .arg(target);
}

void OpenWithDesktop(const QString& target, std::function<void(bool opened)> opened)
{
    const bool address = target.contains(QStringLiteral("://"));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // No opener to ask: Qt's own way, which says only whether it started anything.
        const QUrl url = address ? QUrl(target) : QUrl::fromLocalFile(target);
        if (QDesktopServices::openUrl(url)) {
            if (opened)
                opened(true);
        } else {
            cannotOpen(target, opened);
        }
        return;
    }
    // Everything the children need is made before the fork: after it only calls that are safe
    // in a child of a threaded program.
    const QByteArray openerPath = QFile::encodeName(opener);
    const QByteArray argument = address ? target.toUtf8() : QFile::encodeName(target);
    const char* const shell = "/bin/sh";
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        cannotOpen(target, opened);
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own, and a grandchild that init adopts: the opened program outlives
        // the wizard and is never its zombie.
        ::setsid();
        const pid_t runner = ::fork();
        if (runner != 0)
            ::_exit(runner < 0 ? 1 : 0);
        // The shell writes the status on descriptor 3.
        if (!KeepAcrossExec(fds[1], 3))
            ::_exit(1);
        ::execl(shell, "sh", "-c", Script, "sh", openerPath.constData(), argument.constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        ::close(fds[0]);
        cannotOpen(target, opened);
        return;
    }
    new TOpenWatch(fds[0], target, std::move(opened));
}
