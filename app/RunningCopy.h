#pragma once
// One window per user and folder of user files: a later start that names a description hands it
// to the copy that already runs (as the desktop's file manager expects of a double click), and
// that copy opens it. "--new-window" starts a separate copy all the same. A Unix socket of the
// system's own, watched by the event loop: a start loads no network library for it.
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class TRunningCopy : public QObject
{
    Q_OBJECT

public:
    // The hand-off socket's path: in the user's runtime folder ($XDG_RUNTIME_DIR, else the
    // temporary folder with the user's id in the name), named after the folder of the user's
    // files, so that copies keeping their files apart (portable copies, tests) never meet.
    static QString ServerName();
    // Hands the file (a full path) to the running copy; true when that copy took it.
    static bool HandOver(const QString& fileName, int waitMs = 3000);

    // Becomes the copy that later starts hand their files to, unless another running copy is
    // that already; false then. Files handed over before a receiver is set are kept for it.
    bool Listen();
    TRunningCopy();
    ~TRunningCopy() override;
    // Takes the files handed over, those kept so far first.
    void SetReceiver(std::function<void(const QString&)> receiver);

private:
    struct TClient;
    void accept();
    void read(int fd);
    void take(const QString& fileName);
    int m_server = -1;
    QString m_serverName;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, std::unique_ptr<TClient>> m_clients;
    std::function<void(const QString&)> m_receiver;
    QStringList m_kept;
};
