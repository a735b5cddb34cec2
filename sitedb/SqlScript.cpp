#include "SqlScript.h"

#include "Codec.h"
#include "NewSiteFile.h"
#include "Paths.h"
#include "SiteMessages.h"
#include "SiteTarget.h"
#include "VTNErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <optional>

namespace {
bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The dollar quote's tag starting at i ("$$" or "$name$"), or "" when none starts there.
QString dollarTag(const QString& script, qsizetype i)
{
    if (script[i] != QLatin1Char('$') || (i > 0 && identifierChar(script[i - 1])))
        return QString();
    qsizetype j = i + 1;
    if (j < script.size() && script[j].isDigit())
        return QString(); // $1 is a parameter
    while (j < script.size() && identifierChar(script[j]))
        ++j;
    if (j >= script.size() || script[j] != QLatin1Char('$'))
        return QString();
    return script.mid(i, j - i + 1);
}

// The word (letters, digits, "_") that starts at i, when one does.
QStringView wordAt(const QString& script, qsizetype i)
{
    if (!identifierChar(script[i]) || (i > 0 && identifierChar(script[i - 1])))
        return QStringView();
    qsizetype j = i;
    while (j < script.size() && identifierChar(script[j]))
        ++j;
    return QStringView(script).mid(i, j - i);
}

bool isWord(QStringView word, QLatin1StringView keyword)
{
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// Whether the statement so far is the start of CREATE [TEMP] TRIGGER, before that word.
bool createsTrigger(const QString& statement)
{
    static const QStringList starts{QStringLiteral("CREATE"),
                                    QStringLiteral("CREATE TEMP"),
                                    QStringLiteral("CREATE TEMPORARY"),
                                    QStringLiteral("CREATE OR REPLACE"),
                                    QStringLiteral("CREATE CONSTRAINT"),
                                    QStringLiteral("CREATE OR REPLACE CONSTRAINT")};
    return starts.contains(statement.simplified(), Qt::CaseInsensitive);
}
} // namespace

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;
    // A trigger's body holds statements of its own: its semicolons end nothing until the END
    // that closes its BEGIN (CASE ... END nests inside).
    bool trigger = false;
    int depth = 0;
    auto finish = [&]() {
        if (!current.trimmed().isEmpty())
            statements << current.trimmed();
        current.clear();
        trigger = false;
        depth = 0;
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < script.size() && script[i + 1] == QLatin1Char('-')) {
            while (i < script.size() && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < script.size() && script[i + 1] == QLatin1Char('*')) {
            const qsizetype close = script.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? script.size() : close + 1;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            continue;
        }
        if (const QString tag = dollarTag(script, i); !tag.isEmpty()) {
            // A server's function body: everything up to the same tag is text.
            const qsizetype close = script.indexOf(tag, i + tag.size());
            const qsizetype to = close < 0 ? script.size() : close + tag.size();
            current += script.mid(i, to - i);
            i = to - 1;
            continue;
        }
        if (const QStringView word = wordAt(script, i); !word.isEmpty()) {
            if (isWord(word, QLatin1StringView("TRIGGER")) && !trigger && createsTrigger(current))
                trigger = true;
            else if (trigger && (isWord(word, QLatin1StringView("BEGIN")) ||
                                 isWord(word, QLatin1StringView("CASE"))))
                ++depth;
            else if (trigger && isWord(word, QLatin1StringView("END")) && depth > 0)
                --depth;
            current += word;
            i += word.size() - 1;
            continue;
        }
        if (c == QLatin1Char(';') && depth == 0) {
            finish();
            continue;
        }
        current += c;
    }
    finish();
    return statements;
}

namespace {
// The spellings a view named by a table's file name answers to on a server, where a quoted name
// keeps its letter case: as the site's tools write it, in capitals and in lower case.
QStringList fileNameSpellings(const QString& table)
{
    static const QStringList known{QStringLiteral("Files"),    QStringLiteral("FilesAut"),
                                   QStringLiteral("Authors"),  QStringLiteral("SitesCat"),
                                   QStringLiteral("FilesGrp"), QStringLiteral("FilesCat"),
                                   QStringLiteral("FilesPlt"), QStringLiteral("VTNComp")};
    QStringList names{table.toUpper() + QStringLiteral(".DB"),
                      table.toLower() + QStringLiteral(".db")};
    for (const QString& k : known)
        if (k.compare(table, Qt::CaseInsensitive) == 0)
            names << k + QStringLiteral(".db");
    names.removeDuplicates();
    return names;
}

QString runError(const QSqlQuery& q, const QString& statement)
{
    return QStringLiteral("SQL error: ") + q.lastError().databaseText() +
           QStringLiteral("\r\nin: ") + statement.left(200);
}
} // namespace

QStringList ServerDialect(const QString& statement)
{
    static const QRegularExpression pragma(QStringLiteral("^\\s*PRAGMA\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (pragma.match(statement).hasMatch())
        return {};
    static const QRegularExpression view(
        QStringLiteral("^\\s*CREATE\\s+VIEW\\s+\"(\\w+)\\.DB\"\\s+AS\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = view.match(statement); m.hasMatch()) {
        QStringList views;
        for (const QString& name : fileNameSpellings(m.captured(1)))
            views << QStringLiteral("CREATE VIEW \"") + name + QStringLiteral("\" AS ") +
                         m.captured(2);
        return views;
    }
    QString s = statement;
    // Booleans stay 0 and 1 on both engines, so that "WHERE Free = 1" runs as typed anywhere.
    static const QRegularExpression boolean(QStringLiteral("\\bBOOLEAN\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    s.replace(boolean, QStringLiteral("SMALLINT"));
    // A key the engine numbers itself.
    static const QRegularExpression identity(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    s.replace(identity, QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    // Orders without letter case: an index on the lower-case text; columns compare as stored.
    static const QRegularExpression nocaseIndex(
        QStringLiteral("\\(\\s*(\\w+)\\s+COLLATE\\s+NOCASE\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    s.replace(nocaseIndex, QStringLiteral("(lower(\\1))"));
    // A column of a longer index list, such as a name unique within its group.
    static const QRegularExpression index(
        QStringLiteral("^(?:\\s*--[^\\n]*\\n)*\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nocaseColumn(
        QStringLiteral("\\b(\\w+)\\s+COLLATE\\s+NOCASE\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (index.match(s).hasMatch())
        s.replace(nocaseColumn, QStringLiteral("lower(\\1)"));
    static const QRegularExpression nocase(QStringLiteral("\\s+COLLATE\\s+NOCASE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    s.replace(nocase, QString());
    return {s};
}

namespace {
// The first words of a statement, upper case, after any leading comments.
QStringList firstWords(const QString& statement, int count)
{
    static const QRegularExpression comments(
        QStringLiteral("^(?:\\s+|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString rest = statement.mid(comments.match(statement).capturedLength());
    static const QRegularExpression word(QStringLiteral("[A-Za-z_]+"));
    QStringList words;
    for (auto it = word.globalMatch(rest); it.hasNext() && words.size() < count;)
        words << it.next().captured(0).toUpper();
    return words;
}

enum class TControl { None, Folded, Refused };

// A script's own transaction control. Starting and ending the transaction is folded into the
// caller's one transaction; what would end it early or undo part of it is refused, so that a
// failing call leaves nothing on either engine.
TControl transactionControl(const QString& statement)
{
    const QStringList words = firstWords(statement, 2);
    if (words.isEmpty())
        return TControl::None;
    const QString first = words[0];
    const QString second = words.size() > 1 ? words[1] : QString();
    if (second == QLatin1String("PREPARED") ||
        (first == QLatin1String("PREPARE") && second == QLatin1String("TRANSACTION")))
        return TControl::Refused;
    if (first == QLatin1String("BEGIN") || first == QLatin1String("COMMIT") ||
        first == QLatin1String("END") ||
        (first == QLatin1String("START") && second == QLatin1String("TRANSACTION")))
        return TControl::Folded;
    if (first == QLatin1String("ROLLBACK") || first == QLatin1String("ABORT") ||
        first == QLatin1String("SAVEPOINT") || first == QLatin1String("RELEASE"))
        return TControl::Refused;
    return TControl::None;
}

// Runs a script; inside a transaction of the caller's, the script's own control is left out or
// refused.
void runScript(QSqlDatabase& db, const QString& script, bool inTransaction)
{
    const bool server = db.driverName() == QLatin1String("QPSQL");
    for (const QString& statement : SplitSqlScript(script)) {
        if (inTransaction) {
            const TControl control = transactionControl(statement);
            if (control == TControl::Folded)
                continue;
            if (control == TControl::Refused)
                throw EVTNError(MessageFromQ(
                    QStringLiteral("A script may not end or undo part of the transaction that "
                                   "makes the site database; nothing was made: ") +
                    statement.simplified().left(200)));
        }
        for (const QString& s : server ? ServerDialect(statement) : QStringList{statement}) {
            QSqlQuery q(db);
            if (!q.exec(s))
                throw EVTNError(MessageFromQ(runError(q, s)));
        }
    }
}

// Whether a script holds a statement beyond its own transaction control.
bool holdsStatements(const QString& script)
{
    for (const QString& statement : SplitSqlScript(script))
        if (transactionControl(statement) == TControl::None)
            return true;
    return false;
}

void execOrThrow(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw EVTNError(MessageFromQ(runError(q, sql)));
}
} // namespace

void RunSqlScript(QSqlDatabase& db, const QString& script)
{
    runScript(db, script, false);
}

void FinishSiteData(QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return;
    // Rows loaded with their keys leave the key counters behind: a new row takes the next key.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND is_identity = 'YES'")))
        throw EVTNError(MessageFromQ(runError(q, QStringLiteral("identity columns"))));
    QList<QPair<QString, QString>> columns;
    while (q.next())
        columns << qMakePair(q.value(0).toString(), q.value(1).toString());
    for (const auto& c : columns) {
        const QString sql =
            QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE(MAX(%2), 0) "
                           "+ 1, false) FROM %1")
                .arg(c.first, c.second);
        QSqlQuery set(db);
        if (!set.exec(sql))
            throw EVTNError(MessageFromQ(runError(set, sql)));
    }
}

QSqlDatabase OpenSiteTarget(const QString& target, const QString& connectionName, bool makeFile)
{
    const TSiteTarget parsed = ParseSiteTarget(target);
    QSqlDatabase db = QSqlDatabase::addDatabase(DriverName(parsed.Engine), connectionName);
    if (parsed.Engine == TSiteEngine::PostgreSQL) {
        ConfigureServerConnection(db, parsed);
    } else {
        if (makeFile)
            QFile::remove(parsed.FileName);
        else if (!QFileInfo(parsed.FileName).isFile())
            throw EVTNError(MessageFromQ(QStringLiteral("Couldn't open ") + parsed.Display +
                                         QStringLiteral(": no such file")));
        db.setDatabaseName(parsed.FileName);
    }
    if (!db.open()) {
        const QString text = db.lastError().databaseText().isEmpty()
                                 ? db.lastError().text()
                                 : db.lastError().databaseText();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EVTNError(
            FromQ(QStringLiteral("Couldn't open ") + parsed.Display + QStringLiteral(": ") + text));
    }
    return db;
}

void CreateSiteSchema(QSqlDatabase& db)
{
    Q_INIT_RESOURCE(sitedb);
    QFile file(QStringLiteral(":/sitedb/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EVTNError("The site schema is missing from the program");
    RunSqlScript(db, QString::fromUtf8(file.readAll()));
}

void MakeSiteDatabase(const QString& target, const QStringList& scriptFiles, bool replace)
{
    const bool server = IsServerAddress(target);
    // A killed run's leftovers go, also when this run is refused.
    if (!server)
        TNewSiteFile::RemoveStale(target);
    QStringList scripts;
    for (const QString& f : scriptFiles) {
        // A FIFO or a device would keep the program waiting for ever.
        if (const QString refused = FileRefusal(PathFromQ(f)); !refused.isEmpty())
            throw EVTNError(MessageFromQ(QStringLiteral("Couldn't read ") + f +
                                         QStringLiteral(": ") + refused));
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            throw EVTNError(MessageFromQ(QStringLiteral("Couldn't read ") + f +
                                         QStringLiteral(": ") + file.errorString()));
        const QString script = QString::fromUtf8(file.readAll());
        if (!holdsStatements(script))
            throw EVTNError(MessageFromQ(f + QStringLiteral(" holds no SQL statement; nothing "
                                                            "was made")));
        scripts << script;
    }
    if (server && replace)
        throw EVTNError(MessageFromQ(
            QStringLiteral("--replace takes a database file; a database on a server is emptied "
                           "by its administrator")));
    std::optional<TNewSiteFile> file;
    if (!server)
        file.emplace(target, replace);
    const QString connection = QStringLiteral("make-site-db-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = OpenSiteTarget(server ? target : file->WorkFile(), connection, !server);
        try {
            if (server) {
                // Another site's tables, or a half-made one, are never mixed into.
                if (!db.tables(QSql::Tables).isEmpty() || !db.tables(QSql::Views).isEmpty())
                    throw EVTNError(MessageFromQ(
                        SafeTargetText(target) +
                        QStringLiteral(" already holds tables; wyrmakesitedb fills an empty "
                                       "database only")));
            } else {
                // A new file that is thrown away on failure needs no syncing to disc on each
                // step; it is synced once, whole, before it takes the target's name.
                RunSqlScript(
                    db, QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY"));
            }
            // One transaction for every script: on a server a failure takes the tables back too.
            execOrThrow(db, QStringLiteral("BEGIN"));
            for (const QString& s : scripts)
                runScript(db, s, true);
            FinishSiteData(db);
            execOrThrow(db, QStringLiteral("COMMIT"));
        } catch (const EVTNError&) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (file)
        file->Commit();
}
