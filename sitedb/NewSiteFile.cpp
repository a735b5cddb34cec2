#include "NewSiteFile.h"

#include "SiteSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using sitesql::fail;

namespace {
// The temporary being built, for the signal handler: plain bytes, read without any allocation.
char g_workFile[4096];
char g_workJournal[4096 + 16];
volatile std::sig_atomic_t g_working = 0;

void setWorking(const QString& fileName)
{
    g_working = 0;
    const QByteArray name = QFile::encodeName(fileName);
    const QByteArray journal = name + "-journal";
    if (std::size_t(journal.size()) >= sizeof g_workFile)
        return;
    std::memcpy(g_workFile, name.constData(), std::size_t(name.size()) + 1);
    std::memcpy(g_workJournal, journal.constData(), std::size_t(journal.size()) + 1);
    g_working = 1;
}

extern "C" void removeWorkFile(int signal)
{
    if (g_working) {
        ::unlink(g_workFile);
        ::unlink(g_workJournal);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// ".<target's name>.<process id>.XXXXXX": hidden, beside the target, and telling which run made it.
QString temporaryPrefix(const QFileInfo& target)
{
    return QLatin1Char('.') + target.fileName() + QLatin1Char('.');
}

bool isSQLiteFile(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}
} // namespace

namespace {
// The file a target names: through a symbolic link, the file the link names, so that a
// replacement replaces that file and the link stays.
QString resolvedTarget(const QString& target)
{
    const QFileInfo given(target);
    if (!given.isSymLink())
        return target;
    const QString canonical = given.canonicalFilePath();
    return canonical.isEmpty() ? given.symLinkTarget() : canonical;
}
} // namespace

TNewSiteFile::TNewSiteFile(const QString& target, bool replace)
    : m_target(resolvedTarget(target)), m_replace(replace)
{
    // Before anything is refused: a killed run's leftovers go whatever this run does.
    RemoveStale(m_target);
    const QFileInfo info(m_target);
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile())
            fail(target + QStringLiteral(" exists and is not a file; wyrmakesitedb leaves it "
                                         "alone"));
        if (info.size() > 0) {
            if (!replace)
                fail(target + QStringLiteral(" already exists; wyrmakesitedb leaves an existing "
                                             "file alone (--replace replaces a site database "
                                             "once the new one is complete)"));
            // By its mode, not by access(): root may write anywhere, yet a 0444 site is kept.
            if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
                fail(target + QStringLiteral(" is write protected; wyrmakesitedb does not "
                                             "replace it"));
            if (!isSQLiteFile(target))
                fail(target + QStringLiteral(" is not an SQLite database; wyrmakesitedb "
                                             "replaces only a site database"));
        }
    }
    if (!info.absoluteDir().exists())
        fail(QStringLiteral("The folder of ") + target + QStringLiteral(" does not exist"));
    m_temp.setFileTemplate(info.absoluteDir().filePath(
        temporaryPrefix(info) + QString::number(::getpid()) + QStringLiteral(".XXXXXX")));
    if (!m_temp.open())
        fail(QStringLiteral("Couldn't create ") + target + QStringLiteral(": ") +
             m_temp.errorString());
    m_temp.close();
    setWorking(m_temp.fileName());
}

TNewSiteFile::~TNewSiteFile()
{
    g_working = 0;
    QFile::remove(m_temp.fileName() + QStringLiteral("-journal"));
}

// A temporary whose run no longer exists was left by a kill that no handler could catch.
void TNewSiteFile::RemoveStale(const QString& target)
{
    const QFileInfo info(resolvedTarget(target));
    if (!info.absoluteDir().exists())
        return;
    const QRegularExpression own(QLatin1Char('^') +
                                 QRegularExpression::escape(temporaryPrefix(info)) +
                                 QStringLiteral("(\\d+)\\.[A-Za-z0-9]{6}(-journal)?$"));
    const QDir dir = info.absoluteDir();
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = own.match(name);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

void TNewSiteFile::Commit()
{
    const QString work = m_temp.fileName();
    QFile file(work);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        fail(QStringLiteral("Couldn't write ") + m_target + QStringLiteral(": ") +
             file.errorString());
    // The file gets the mode a new file would (or the old site's), not the temporary's 0600.
    const QFileInfo info(m_target);
    struct stat old = {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0 && old.st_size > 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(file.handle(), mode);
    file.close();
    const QByteArray from = QFile::encodeName(work);
    const QByteArray to = QFile::encodeName(m_target);
    if (info.exists() && info.isFile() && info.size() > 0) {
        if (!m_replace)
            fail(m_target + QStringLiteral(" appeared while the site database was made; it is "
                                           "left alone"));
        // rename() swaps the complete file in at once: the old site stays until then.
        if (::rename(from.constData(), to.constData()) != 0)
            fail(QStringLiteral("Couldn't replace ") + m_target + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        if (info.exists() && info.size() == 0)
            QFile::remove(m_target);
        // Without --replace nothing is ever renamed over a file: link() fails on an existing name.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
        } else {
            const int error = errno;
            // A file system without hard links: Qt's rename never replaces an existing file.
            const bool noLinks = error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
            if (!noLinks || !QFile::rename(work, m_target))
                fail(QStringLiteral("Couldn't create ") + m_target + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(error)));
        }
    }
    g_working = 0;
    m_temp.setAutoRemove(false);
    // The new name is on disc too.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void RemoveNewSiteFileOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = removeWorkFile;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
