/*
 * Puts the engines' error texts into the form the maintainer reads, and says why a path cannot be
 * read as a file. The table, index, column and constraint names are taken from the schema the
 * program carries, read once into a map from lower-case form to spelling. CleanEngineText uses
 * that map to restore spellings. SchemaSpelling looks names up in it, and SiteRuleText matches
 * rule names in text that CleanEngineText has already cleaned.
 */
#include "SiteMessages.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

// Outside any namespace: the macro declares the resource's function where it stands.
static void loadSiteResources()
{
    // Registers the embedded sitedb resources so that ":/sitedb/schema.sql" can be opened.
    Q_INIT_RESOURCE(sitedb);
}

namespace {
// The schema's names by their lower-case form, read once from the schema the program carries.
const QHash<QString, QString>& schemaNames()
{
    // A function-local static: the lambda runs once, on the first call, and C++ makes that
    // initialization thread-safe.
    static const QHash<QString, QString> names = [] {
        loadSiteResources();
        QHash<QString, QString> out;
        QFile file(QStringLiteral(":/sitedb/schema.sql"));
        // If the resource cannot be opened the map stays empty. CleanEngineText then leaves names
        // as the server gave them, and SchemaSpelling returns empty text.
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QString schema = QString::fromUtf8(file.readAll());
        // There are three alternatives: the name after CREATE TABLE or CREATE [UNIQUE] INDEX, an
        // indented name before one of four column types, and a constraint name. MultilineOption
        // lets "^" match at each line start. For example, the line "  FileCatName TEXT" fills
        // group 2 with "FileCatName".
        static const QRegularExpression name(
            QStringLiteral("(?:CREATE\\s+(?:UNIQUE\\s+)?(?:TABLE|INDEX)\\s+(\\w+))|"
                           "(?:^\\s+(\\w+)\\s+(?:INTEGER|TEXT|BOOLEAN|REAL)\\b)|"
                           "(?:CONSTRAINT\\s+(\\w+))"),
            QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        for (auto it = name.globalMatch(schema); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // One group is filled per match, and the first spelling seen for a lower-case form is
            // the one kept.
            for (int group = 1; group <= 3; ++group)
                if (const QString n = m.captured(group); !n.isEmpty() && !out.contains(n.toLower()))
                    out.insert(n.toLower(), n);
        }
        return out;
    }();
    return names;
}

bool secondaryLine(const QString& line)
{
    static const QRegularExpression secondary(
        QStringLiteral("^(?:DETAIL|HINT|CONTEXT|QUERY|STATEMENT|LOCATION|LINE \\d+):"));
    // A line that begins with "^" is the server's caret marker under a quoted statement.
    return secondary.match(line).hasMatch() || line.startsWith(QLatin1Char('^'));
}
} // namespace

QString CleanEngineText(const QString& text)
{
    static const QRegularExpression severity(QStringLiteral("^(?:ERROR|FATAL|PANIC|WARNING):\\s*"));
    QStringList parts;
    // Splitting on runs of CR and LF gives no empty pieces for Windows line ends, and simplified
    // collapses inner runs of blanks.
    for (QString line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        line = line.simplified();
        if (line.isEmpty() || line == QLatin1String(".") || line == QLatin1String("()"))
            continue;
        // Detail lines before any message are skipped. Once a message is kept, the first detail
        // line ends the scan, so any later message is dropped too.
        if (secondaryLine(line)) {
            if (!parts.isEmpty())
                break; // the rest explains the first message
            continue;
        }
        // Example: "ERROR:  relation x does not exist" becomes "relation x does not exist".
        line.remove(severity);
        if (line.endsWith(QLatin1String(" ()")))
            line.chop(3);
        if (!line.isEmpty())
            parts << line;
    }
    // A continuation line that starts a sentence of its own ends the one before it.
    QString out;
    for (const QString& part : parts) {
        if (!out.isEmpty()) {
            // Example: the parts "no such table" and "Try again" join as "no such table. Try
            // again", while "value:" and "Foo" join as "value: Foo".
            const QChar end = out.back();
            const bool closed = end == QLatin1Char('.') || end == QLatin1Char(':') ||
                                end == QLatin1Char(';') || end == QLatin1Char(',');
            out += !closed && part.front().isUpper() ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        out += part;
    }
    // "filecatname" of a server as the schema has it: "FileCatName".
    static const QRegularExpression quotedName(QStringLiteral("\"([a-z_][a-z0-9_]*)\""));
    const QHash<QString, QString>& names = schemaNames();
    QString spelled;
    qsizetype last = 0;
    // The text is rebuilt piece by piece. Only an all-lower-case identifier in double quotes is a
    // candidate, and one the schema does not know is copied unchanged with its quotes.
    for (auto it = quotedName.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        spelled += out.mid(last, m.capturedStart() - last);
        const auto found = names.constFind(m.captured(1));
        spelled += found == names.constEnd() ? m.captured(0)
                                             : QLatin1Char('"') + *found + QLatin1Char('"');
        last = m.capturedEnd();
    }
    // This is the tail after the last match, or the whole text when nothing matched.
    spelled += out.mid(last);
    return spelled;
}

QString SiteRuleText(const QString& cleaned)
{
    struct TRule
    {
        const char* Unique; // the rule's name in a server's message
        const char* Column; // the column in SQLite's message of a unique rule
        const char* Own;    // the site's words
    };
    // Rules are tried in order, and the first that fits wins. Example: "UNIQUE constraint failed:
    // FILESCAT.FileCatName" becomes "The group already has a file category of that name (UNIQUE
    // constraint failed: FILESCAT.FileCatName)".
    static const TRule rules[] = {
        {"UniqueFileCatName", "FILESCAT.FileCatName",
         "The group already has a file category of that name"},
        {"UniqueSiteCatDescription", "SITESCAT.Description",
         "There is already an author category of that name"},
        {"FileCatNameFilled", nullptr, "A file category needs a name"},
        {"DescriptionFilled", nullptr, "An author category needs a name"},
    };
    for (const TRule& rule : rules) {
        // The name is matched without regard to case, so it is still found where the server's text
        // has it in lower case. The SQLite phrase itself must match exactly.
        const bool named = cleaned.contains(QLatin1String(rule.Unique), Qt::CaseInsensitive);
        const bool unique = rule.Column &&
                            cleaned.contains(QLatin1String("UNIQUE constraint failed")) &&
                            cleaned.contains(QLatin1String(rule.Column), Qt::CaseInsensitive);
        if (named || unique)
            return QLatin1String(rule.Own) + QStringLiteral(" (") + cleaned + QLatin1Char(')');
    }
    return cleaned;
}

QString FileRefusal(const std::string& path)
{
    struct stat status = {};
    // stat follows symbolic links: a link to a regular file passes, and a dangling link reports
    // ENOENT.
    if (::stat(path.c_str(), &status) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("no such file");
        case ELOOP:
            return QStringLiteral("a loop of symbolic links, not a file");
        default:
            // For any other failure, such as EACCES, the system's own words are used, decoded from
            // the local encoding.
            return QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder, not a file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a FIFO (named pipe), not a file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device, not a file");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket, not a file");
    return QStringLiteral("not a regular file");
}

QString SchemaSpelling(const QString& name)
{
    // Lookup is by lower-case form, so any casing of a known name gives the schema's spelling. An
    // unknown name gives QHash's default, an empty QString.
    return schemaNames().value(name.toLower());
}
