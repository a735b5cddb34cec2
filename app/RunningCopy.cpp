#include "RunningCopy.h"

#include "AppFiles.h"
#include "FileLocations.h"
#include "Paths.h"
#include "VTNErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

#include <unistd.h>

namespace {
// One line each way: the file's full path, then "ok" once the running copy has taken it.
const QByteArray Taken = "ok\n";
} // namespace

QString TRunningCopy::ServerName()
{
    const QString folder = PathToQ(FileLocations().UserDataDir);
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString name =
        QStringLiteral("wyrbuilder-") + QString::fromLatin1(hash) + QStringLiteral(".socket");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) {
        runtime = QDir::tempPath();
        name = QStringLiteral("wyrbuilder-") + QString::number(::getuid()) + QLatin1Char('-') +
               name.mid(11);
    }
    return QDir(runtime).filePath(name);
}

bool TRunningCopy::HandOver(const QString& fileName, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(fileName.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    return answer == Taken;
}

bool TRunningCopy::Listen()
{
    const QString name = ServerName();
    try {
        // Two copies starting at once: one finds the other's server, never removes it.
        const TFileLock lock(PathFromQ(name), 3000);
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500))
            return false;
        // A socket left by a copy that was killed.
        QLocalServer::removeServer(name);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(name))
            return false;
    } catch (const EVTNError&) {
        return false;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this]() {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
                if (!socket->canReadLine())
                    return;
                const QString file = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write(Taken);
                socket->flush();
                if (!file.isEmpty())
                    take(file);
            });
        }
    });
    return true;
}

void TRunningCopy::SetReceiver(std::function<void(const QString&)> receiver)
{
    m_receiver = std::move(receiver);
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
