#include "SiteTarget.h"

#include "Codec.h"
#include "Paths.h"
#include "VTNErrors.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Connecting to a server that does not answer gives up after this many seconds unless the
// address says otherwise.
const char* const DefaultConnectTimeout = "10";

[[noreturn]] void refuse(const QString& message)
{
    throw EVTNError(MessageFromQ(message));
}
} // namespace

bool IsServerAddress(const QString& text)
{
    // Only the scheme is checked, with letter case ignored and surrounding blanks dropped.
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString SafeTargetText(const QString& text)
{
    if (!IsServerAddress(text))
        return text;
    QUrl url(text.trimmed());
    // An address QUrl cannot read is not echoed at all, so a password inside it never reaches a
    // message.
    if (!url.isValid())
        return QStringLiteral("postgresql://(an address that cannot be read)");
    url.setPassword(QString());
    QUrlQuery query(url);
    // A password given as a query item, such as ?Password=x, is dropped too; each spelling found
    // is removed by its own key.
    for (const auto& item : query.queryItems())
        if (item.first.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            query.removeAllQueryItems(item.first);
    url.setQuery(query);
    return url.toString(QUrl::RemovePassword);
}

QString DriverName(TSiteEngine engine)
{
    const bool server = engine == TSiteEngine::PostgreSQL;
    const QString driver = server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    // Each driver is a plug-in of a package of its own: without it Qt says no more than "Driver
    // not loaded" on the first statement.
    if (!QSqlDatabase::isDriverAvailable(driver))
        refuse(server ? QStringLiteral("Qt's PostgreSQL driver (package libqt6sql6-psql) is not "
                                       "installed")
                      : QStringLiteral("Qt's SQLite driver (package libqt6sql6-sqlite) is not "
                                       "installed"));
    return driver;
}

TSiteTarget ParseSiteTarget(const QString& text)
{
    TSiteTarget target;
    // Text that is not an address is kept as is, and Engine stays SQLite.
    if (!IsServerAddress(text)) {
        target.FileName = text;
        target.Display = text;
        return target;
    }
    target.Engine = TSiteEngine::PostgreSQL;
    // Display is set before the first refusal, so every message below names the address without
    // its password.
    target.Display = SafeTargetText(text);
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        refuse(QStringLiteral("The site database address cannot be read: ") + target.Display);
    const QUrlQuery query(url);
    // A password counts whether it is in the user part or in a query item named password in any
    // letter case.
    bool password = !url.password().isEmpty();
    for (const auto& item : query.queryItems())
        password =
            password || item.first.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
    if (password)
        refuse(QStringLiteral("The site database address ") + target.Display +
               QStringLiteral(" holds a password; keep it in ~/.pgpass or PGPASSWORD instead"));
    target.Host = url.host();
    // port(-1) gives -1 when the address names no port, the same as the struct's default.
    target.Port = url.port(-1);
    target.User = url.userName();
    target.Database = url.path().mid(1);
    QStringList options;
    bool timeout = false;
    // Query items override the parts read from the authority above, and a later item overrides an
    // earlier one with the same key, since keys are compared in lower case.
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        const QString key = item.first.toLower();
        if (key == QLatin1String("host")) {
            target.Host = item.second; // a socket folder, as libpq reads it
            continue;
        }
        if (key == QLatin1String("port")) {
            // A port value that is not a number becomes 0.
            target.Port = item.second.toInt();
            continue;
        }
        if (key == QLatin1String("user")) {
            target.User = item.second;
            continue;
        }
        if (key == QLatin1String("dbname")) {
            target.Database = item.second;
            continue;
        }
        // The driver hands "key=value" pairs, separated by semicolons, to the client library.
        if (key.contains(QLatin1Char(';')) || item.second.contains(QLatin1Char(';')) ||
            key.contains(QLatin1Char('=')) || item.second.contains(QLatin1Char(' ')))
            refuse(QStringLiteral("The site database address has an option that cannot be "
                                  "passed on: ") +
                   key);
        // The address's own connect_timeout, in any letter case, stops the default from being
        // added below.
        timeout = timeout || key == QLatin1String("connect_timeout");
        options << key + QLatin1Char('=') + item.second;
    }
    if (!timeout)
        options << QStringLiteral("connect_timeout=") + QLatin1String(DefaultConnectTimeout);
    // For example, ?sslmode=require gives "sslmode=require;connect_timeout=10".
    target.Options = options.join(QLatin1Char(';'));
    if (target.Database.isEmpty())
        refuse(QStringLiteral("The site database address names no database: ") + target.Display);
    return target;
}

void ConfigureServerConnection(QSqlDatabase& db, const TSiteTarget& target)
{
    db.setHostName(target.Host);
    db.setPort(target.Port);
    db.setUserName(target.User);
    db.setPassword(QString());
    db.setDatabaseName(target.Database);
    db.setConnectOptions(target.Options);
}

QStringList NetworkBoundOptions(const QString& options)
{
    // Keepalive probes on an idle connection and a limit on data left unacknowledged
    // (milliseconds).
    static const char* const bounds[][2] = {{"keepalives", "1"},
                                            {"keepalives_idle", "30"},
                                            {"keepalives_interval", "10"},
                                            {"keepalives_count", "3"},
                                            {"tcp_user_timeout", "30000"}};
    // The given item names are compared without regard to letter case or blanks around the key.
    // For example, "keepalives=0;sslmode=require" yields the four other items, without keepalives.
    const QStringList given = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList added;
    for (const auto& bound : bounds) {
        bool named = false;
        for (const QString& g : given)
            named = named || g.section(QLatin1Char('='), 0, 0)
                                     .trimmed()
                                     .compare(QLatin1String(bound[0]), Qt::CaseInsensitive) == 0;
        if (!named)
            added << QLatin1String(bound[0]) + QLatin1Char('=') + QLatin1String(bound[1]);
    }
    return added;
}

QString ReadOnlyServerOptions(const QString& options)
{
    // libpq's "options" item passes settings to the server at connection start; one already in
    // the address is kept.
    QStringList items = options.isEmpty() ? QStringList() : options.split(QLatin1Char(';'));
    // With no options, the result is "options='-c default_transaction_read_only=on'". With
    // "sslmode=require", that item comes after "sslmode=require;".
    QString serverOptions = QStringLiteral("-c default_transaction_read_only=on");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].startsWith(QLatin1String("options="))) {
            // Each options item found is put in front of what has been gathered so far, so a later
            // one ends up first. The match is exact and case-sensitive on "options=".
            serverOptions = items[i].mid(8) + QLatin1Char(' ') + serverOptions;
            // The post-decrement keeps i on the item that moved into the removed one's place.
            items.removeAt(i--);
        }
    }
    // A conninfo value in single quotes takes backslash escapes.
    serverOptions.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    serverOptions.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    items << QStringLiteral("options='") + serverOptions + QLatin1Char('\'');
    return items.join(QLatin1Char(';'));
}
