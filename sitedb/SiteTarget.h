#pragma once
// Where the site database lives: an SQLite file, or a database on a PostgreSQL server named by a
// connection address (postgresql://user@host:port/dbname?sslmode=...). A password never comes
// from the address: the server's client library reads ~/.pgpass or PGPASSWORD.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

enum class TSiteEngine { SQLite, PostgreSQL };

struct TSiteTarget
{
    TSiteEngine Engine = TSiteEngine::SQLite;
    QString FileName; // SQLite
    QString Host;     // PostgreSQL: a name, an address or a socket folder
    int Port = -1;
    QString User;
    QString Database;
    QString Options; // "key=value;key=value" for the driver
    QString Display; // the target as messages show it, without any secret
};

// Whether the text names a database on a server rather than a file.
bool IsServerAddress(const QString& text);

// Reads an SQLite file name or a server address. Throws EVTNError, naming the address without
// the password, when the address holds one or cannot be read.
TSiteTarget ParseSiteTarget(const QString& text);

// The text with any password of a server address taken out, for messages.
QString SafeTargetText(const QString& text);

// The Qt SQL driver of an engine; throws EVTNError naming its package when it is not installed.
QString DriverName(TSiteEngine engine);

// Sets host, port, user, database and options of a connection made for the target's engine.
void ConfigureServerConnection(QSqlDatabase& db, const TSiteTarget& target);

// The connection's own bounds on a network that stops carrying ("key=value" items: keepalives and
// tcp_user_timeout), each unless the given options name it.
QStringList NetworkBoundOptions(const QString& options);

// The driver options of a connection on which every transaction reads only.
QString ReadOnlyServerOptions(const QString& options);
