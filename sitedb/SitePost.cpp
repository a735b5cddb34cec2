#include "SitePost.h"

#include "Codec.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "Paths.h"
#include "SiteMessages.h"
#include "SiteSql.h"
#include "TextLines.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"
#include "VTNTable.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>
#include <set>

namespace {

const char* const ComponentGroup = "Component/Code";
// The import marks an other version whose FileID FILES lacks with these behind the FileID.
const std::string Unresolved(24, '?');
// Posts of two connections on a server wait for each other on this transaction-scoped lock
// ("WYRPOST" in ASCII), as SQLite's write lock makes them do on a file.
const qint64 PostLockKey = 0x00575952504F5354LL;
// The external description choices of the page, beyond the empty one; the import picks the one
// whose first character ExtDescFile starts with.
const char* const ExtDescChoices[] = {"HTML file ( extension htm )", "Text file ( extension txt )"};

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString quoted(const std::string& text)
{
    return quoted(ToQ(text));
}

// An empty text that binds as '' (a null QString binds as NULL).
QString emptyText()
{
    return QStringLiteral("");
}

QVariant textNull()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant intNull()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

QVariant integer(std::int64_t value)
{
    return QVariant(static_cast<qlonglong>(value));
}

// Letter case ignored as the site's names sort (SQLite's NOCASE): for A to Z only, so that both
// engines find the same rows.
bool sameFolded(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// A stored text as the program reads it: in the code page, null as empty.
std::string asRead(const QVariant& value)
{
    return value.isNull() ? std::string() : FromQ(value.toString());
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// ExtDescFile as the import reads it into the page's choice.
std::string extDescAsRead(const QVariant& value)
{
    const std::string text = asRead(value);
    if (text.empty())
        return {};
    for (const char* choice : ExtDescChoices)
        if (choice[0] == text[0])
            return choice;
    return {};
}

bool sameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant& v) {
        const int id = v.metaType().id();
        return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Bool ||
               id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::Short;
    };
    if (numeric(a) || numeric(b))
        return a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString();
}

// A site's file as the pages name it: an address alone, otherwise its directory and its name.
QString siteFileName(const QString& fileName, const QString& directory)
{
    return fileName.contains(QLatin1String("://")) ? fileName
                                                   : directory + QLatin1Char('/') + fileName;
}

struct TSiteFile
{
    std::int64_t FileID = -1;
    QString FileName;
    QString VTNDir;
};

struct TNamedRow
{
    std::int64_t ID = -1;
    std::string Name; // as the program reads it
    std::int64_t Group = -1;
    QString Directory;
};

// The row named by the text: exactly first, else with letter case ignored. Several of either
// kind give none and set ambiguous.
const TNamedRow* pickByName(const std::vector<TNamedRow>& rows, const std::string& name,
                            std::vector<std::int64_t>* ambiguous = nullptr)
{
    for (int pass = 0; pass < 2; ++pass) {
        const TNamedRow* found = nullptr;
        std::vector<std::int64_t> ids;
        for (const TNamedRow& r : rows) {
            if (pass == 0 ? r.Name == name : sameFolded(r.Name, name)) {
                found = found ? found : &r;
                ids.push_back(r.ID);
            }
        }
        if (ids.size() > 1 && ambiguous) {
            *ambiguous = ids;
            return nullptr;
        }
        if (found)
            return found;
    }
    return nullptr;
}

QString idList(const std::vector<std::int64_t>& ids)
{
    QStringList parts;
    for (std::int64_t id : ids)
        parts << QString::number(id);
    return parts.join(QStringLiteral(", "));
}

// The five bytes that Windows-1252 leaves undefined, and NUL, which no text column takes.
int unholdableByte(const std::string& text)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return b;
    }
    return -1;
}

struct TAuthorPlan
{
    std::string Name;
    std::int64_t AuthorID = -1; // -1: a new author
    std::size_t Change = 0;     // index of its change in the report
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct TSitePost::TImpl
{
    QSqlDatabase Db;
    bool Server = false;
    bool LayoutRead = false;
    QStringList FilesColumns;  // as the site spells them
    QHash<QString, int> Sizes; // "files.fileversion" -> declared characters
    bool UniqueIndex = false;  // FILES (FileName) is known to be unique
    bool IndexPending = false; // this post is to make it so
    QHash<QString, QSqlQuery> Statements;

    explicit TImpl(QSqlDatabase db)
        : Db(std::move(db)), Server(Db.driverName() == QLatin1String("QPSQL"))
    {
    }

    [[noreturn]] void fail(const QSqlQuery& q, const QString& what)
    {
        throw EVTNError(MessageFromQ(what + QStringLiteral(": ") +
                                     CleanEngineText(q.lastError().databaseText().isEmpty()
                                                         ? q.lastError().text()
                                                         : q.lastError().databaseText())));
    }

    // A statement prepared once on the connection and kept; run with the values bound. Whoever
    // reads it calls finish() after, so that SQLite lets go of its read lock.
    QSqlQuery& run(const QString& sql, const QVariantList& binds = {})
    {
        auto it = Statements.find(sql);
        if (it == Statements.end()) {
            QSqlQuery q(Db);
            if (!q.prepare(sql))
                fail(q, QStringLiteral("The site database refused a statement"));
            it = Statements.insert(sql, q);
        }
        QSqlQuery& q = *it;
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        if (!q.exec())
            fail(q, QStringLiteral("The site database failed"));
        return q;
    }

    // Writes the columns (names as the statement spells them, from the site's own layout) into
    // a new row of the table, giving its key, or into the row of the key, giving it back.
    std::int64_t writeRow(const QString& table, const QString& keyColumn,
                          TSitePostChange::TAction action, std::int64_t key,
                          const QStringList& names, QVariantList values)
    {
        if (action == TSitePostChange::TAction::Insert) {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            QSqlQuery& q = run(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                   names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                   marks.join(QStringLiteral(", ")) +
                                   QStringLiteral(") RETURNING ") + keyColumn,
                               values);
            if (!q.next())
                fail(q, table + QStringLiteral(" gave no ") + keyColumn);
            const std::int64_t made = q.value(0).toLongLong();
            q.finish();
            return made;
        }
        values << integer(key);
        run(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ") + keyColumn +
                QStringLiteral(" = ?"),
            values)
            .finish();
        return key;
    }

    void plain(const QString& sql)
    {
        QSqlQuery q(Db);
        if (!q.exec(sql))
            fail(q, QStringLiteral("The site database failed"));
    }

    void readLayout()
    {
        if (LayoutRead)
            return;
        QSqlQuery q(Db);
        if (Server) {
            if (!q.exec(QStringLiteral(
                    "SELECT table_name, column_name, character_maximum_length FROM "
                    "information_schema.columns WHERE table_schema = current_schema() AND "
                    "table_name IN ('files', 'authors') ORDER BY table_name, ordinal_position")))
                fail(q, QStringLiteral("The site's tables cannot be read"));
            while (q.next()) {
                const QString table = q.value(0).toString().toLower();
                const QString column = q.value(1).toString();
                if (table == QLatin1String("files"))
                    FilesColumns << column;
                if (!q.value(2).isNull())
                    Sizes.insert(table + QLatin1Char('.') + column.toLower(), q.value(2).toInt());
            }
        } else {
            // SQLite keeps a declared size such as VARCHAR(40) without enforcing it: the site's
            // rule all the same.
            static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
            for (const QString& table : {QStringLiteral("files"), QStringLiteral("authors")}) {
                if (!q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')')))
                    fail(q, QStringLiteral("The site's tables cannot be read"));
                while (q.next()) {
                    const QString column = q.value(1).toString();
                    if (table == QLatin1String("files"))
                        FilesColumns << column;
                    const QRegularExpressionMatch m = size.match(q.value(2).toString());
                    if (m.hasMatch())
                        Sizes.insert(table + QLatin1Char('.') + column.toLower(),
                                     m.captured(1).toInt());
                }
            }
        }
        if (FilesColumns.isEmpty())
            throw EVTNError("The site database has no table FILES");
        q.finish();
        LayoutRead = true;
    }

    // The FILES column of that name as the site spells it, or empty.
    QString filesColumn(const QString& name) const
    {
        for (const QString& c : FilesColumns)
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return {};
    }

    bool indexExists()
    {
        QSqlQuery& q = run(Server ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE "
                                                   "schemaname = current_schema() AND indexname = "
                                                   "'uniquefilename'")
                                  : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                   "type = 'index' AND lower(name) = "
                                                   "'uniquefilename'"));
        const bool exists = q.next() && q.value(0).toInt() > 0;
        q.finish();
        return exists;
    }

    // The refusal of a site that holds one FileName in several rows, or empty.
    QString duplicatesRefusal()
    {
        QSqlQuery& q = run(QStringLiteral(
            "SELECT FileName, FileID FROM FILES WHERE FileName IN (SELECT FileName FROM FILES "
            "GROUP BY FileName HAVING count(*) > 1) ORDER BY FileName, FileID"));
        QStringList names;
        QString current;
        std::vector<std::int64_t> ids;
        auto flush = [&]() {
            if (!ids.empty())
                names << quoted(current) + QStringLiteral(" (FileID ") + idList(ids) +
                             QLatin1Char(')');
            ids.clear();
        };
        while (q.next()) {
            if (q.value(0).toString() != current) {
                flush();
                current = q.value(0).toString();
            }
            ids.push_back(q.value(1).toLongLong());
        }
        flush();
        q.finish();
        if (names.isEmpty())
            return {};
        return QStringLiteral("FILES holds one FileName in several rows, so the site cannot keep "
                              "file names unique; remove the duplicates first: ") +
               names.join(QStringLiteral(", "));
    }

    // Makes FileName unique in FILES, once: the rule the server keeps however the rows come.
    // A dry run only looks whether it could be made.
    // Whether FileName is unique in FILES; when it is not yet, a site that holds one name twice
    // is refused, and otherwise the post makes it so (makeUniqueIndex), in its own transaction.
    // Read only.
    void checkUniqueIndex(TSitePostReport& report)
    {
        IndexPending = false;
        if (UniqueIndex)
            return;
        if (indexExists()) {
            UniqueIndex = true;
            return;
        }
        const QString duplicates = duplicatesRefusal();
        if (!duplicates.isEmpty())
            report.Refusals << duplicates;
        else
            IndexPending = true;
    }

    // The rule the database keeps however the rows come, made by the first post that writes.
    void makeUniqueIndex(bool dryRun, TSitePostReport& report)
    {
        if (!IndexPending)
            return;
        report.Notes << QStringLiteral("FILES gets the unique index UniqueFileName on FileName");
        if (dryRun)
            return;
        QSqlQuery q(Db);
        if (!q.exec(QStringLiteral(
                "CREATE UNIQUE INDEX IF NOT EXISTS UniqueFileName ON FILES (FileName)")))
            fail(q, QStringLiteral("FileName cannot be made unique in FILES"));
    }

    void begin(bool dryRun)
    {
        if (Server) {
            plain(QStringLiteral("BEGIN"));
            if (!dryRun) {
                try {
                    QSqlQuery& q = run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"),
                                       {QVariant(PostLockKey)});
                    q.finish();
                } catch (const EVTNError&) {
                    QSqlQuery(Db).exec(QStringLiteral("ROLLBACK"));
                    throw;
                }
            }
        } else {
            // A real post takes the write lock before it reads, so that a second one waits and
            // then reads what the first wrote.
            plain(dryRun ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        }
    }

    void rollback() noexcept
    {
        for (auto& q : Statements)
            q.finish();
        QSqlQuery(Db).exec(QStringLiteral("ROLLBACK"));
    }

    std::optional<TSiteFile> fileByID(std::int64_t id)
    {
        QSqlQuery& q = run(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE "
                                          "FileID = ?"),
                           {integer(id)});
        std::optional<TSiteFile> found;
        if (q.next())
            found =
                TSiteFile{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
        q.finish();
        return found;
    }

    // The upload a text names as the pages write it: an address, or "dir/name" (split at the
    // last "/"), or a bare name.
    std::optional<TSiteFile> findFile(const std::string& text)
    {
        const QString t = ToQ(text);
        QSqlQuery* q = nullptr;
        const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
        if (t.contains(QLatin1String("://")) || slash < 0)
            q = &run(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE FileName = "
                                    "? ORDER BY FileID"),
                     {t});
        else
            q = &run(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE VTNDir = ? "
                                    "AND FileName = ? ORDER BY FileID"),
                     {t.left(slash), t.mid(slash + 1)});
        std::optional<TSiteFile> found;
        if (q->next())
            found =
                TSiteFile{q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toString()};
        q->finish();
        return found;
    }

    std::vector<TNamedRow> rows(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery& q = run(sql, binds);
        std::vector<TNamedRow> list;
        // A record is made afresh on each call: its width is asked once.
        const int columns = q.record().count();
        while (q.next()) {
            TNamedRow r;
            r.ID = q.value(0).toLongLong();
            r.Name = asRead(q.value(1));
            if (columns > 2)
                r.Group = q.value(2).toLongLong();
            if (columns > 3)
                r.Directory = q.value(3).toString();
            list.push_back(std::move(r));
        }
        q.finish();
        return list;
    }

    void checkText(const QString& table, const QString& column, const QVariant& value,
                   const QString& who, QStringList& refusals)
    {
        if (value.isNull())
            return;
        const QString text = value.toString();
        const int bad = unholdableByte(FromQ(text));
        if (bad >= 0)
            refusals << who + table + QLatin1Char('.') + column +
                            QStringLiteral(" holds a character the site's code page cannot "
                                           "hold (byte 0x%1)")
                                .arg(QString::number(bad, 16).toUpper().rightJustified(
                                    2, QLatin1Char('0')));
        const int size = Sizes.value(table.toLower() + QLatin1Char('.') + column.toLower(), -1);
        if (size >= 0 && text.size() > size)
            refusals << who + table + QLatin1Char('.') + column +
                            QStringLiteral(" holds %1 characters, more than the column's %2")
                                .arg(text.size())
                                .arg(size);
    }

    void plan(const TVTNInfoBaseClass& info, TSitePostReport& report);
    void apply(TSitePostReport& report, const std::vector<TAuthorPlan>& authors);

    // What plan leaves for apply.
    std::optional<TSiteFile> Replaced;
    std::vector<TAuthorPlan> Authors;
};

void TSitePost::TImpl::plan(const TVTNInfoBaseClass& info, TSitePostReport& report)
{
    QStringList& refuse = report.Refusals;
    Replaced.reset();
    Authors.clear();

    // The file: where it goes and what it replaces.
    if (info.FileName.empty())
        refuse << QStringLiteral("The description has no file name");
    const std::vector<TNamedRow> groups =
        rows(QStringLiteral("SELECT FileGrpID, FileGrpName, FileGrpID, VTNDir FROM FILESGRP "
                            "ORDER BY FileGrpID"));
    const TNamedRow* group = pickByName(groups, info.Group);
    if (!group)
        refuse << QStringLiteral("Unknown group ") + quoted(info.Group);
    const bool component = info.Group == ComponentGroup;

    const TNamedRow* category = nullptr;
    const std::vector<TNamedRow> categories =
        rows(QStringLiteral("SELECT FileCatID, FileCatName, FileGrpID FROM FILESCAT WHERE "
                            "lower(FileCatName) = lower(?) ORDER BY FileCatID"),
             {ToQ(info.Category)});
    if (group) {
        std::vector<TNamedRow> inGroup;
        for (const TNamedRow& c : categories)
            if (c.Group == group->ID)
                inGroup.push_back(c);
        const TNamedRow* found = pickByName(inGroup, info.Category);
        if (found) {
            for (const TNamedRow& c : categories)
                if (c.ID == found->ID)
                    category = &c;
        } else if (const TNamedRow* other = pickByName(categories, info.Category)) {
            const TNamedRow* otherGroup = nullptr;
            for (const TNamedRow& g : groups)
                if (g.ID == other->Group)
                    otherGroup = &g;
            refuse << QStringLiteral("Category ") + quoted(info.Category) +
                          QStringLiteral(" belongs to the group ") +
                          (otherGroup ? quoted(otherGroup->Name)
                                      : QStringLiteral("with FileGrpID ") +
                                            QString::number(other->Group)) +
                          QStringLiteral(", not to ") + quoted(group->Name);
        } else {
            refuse << QStringLiteral("Unknown category ") + quoted(info.Category) +
                          QStringLiteral(" in the group ") + quoted(group->Name);
        }
    }

    QVariant platformID = intNull();
    if (!info.Platform.empty()) {
        const std::vector<TNamedRow> platforms = rows(
            QStringLiteral("SELECT PlatformID, PlatformName FROM FILESPLT ORDER BY PlatformID"));
        if (const TNamedRow* p = pickByName(platforms, info.Platform))
            platformID = integer(p->ID);
        else
            refuse << QStringLiteral("Unknown platform ") + quoted(info.Platform);
    }

    QSqlRecord stored; // the replaced row
    if (!info.ReplaceFile.empty()) {
        Replaced = findFile(info.ReplaceFile);
        if (!Replaced) {
            refuse << QStringLiteral("Replaced file ") + quoted(info.ReplaceFile) +
                          QStringLiteral(" is not in FILES");
        } else {
            QSqlQuery& q = run(QStringLiteral("SELECT * FROM FILES WHERE FileID = ?"),
                               {integer(Replaced->FileID)});
            if (q.next())
                stored = q.record();
            q.finish();
        }
    }
    if (!info.FileName.empty()) {
        QSqlQuery& q = run(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE "
                                          "FileName = ? ORDER BY FileID"),
                           {ToQ(info.FileName)});
        while (q.next()) {
            const std::int64_t id = q.value(0).toLongLong();
            if (Replaced && id == Replaced->FileID)
                continue;
            refuse << QStringLiteral("FileName ") + quoted(info.FileName) +
                          QStringLiteral(" is already taken by FileID ") + QString::number(id) +
                          QStringLiteral(" (") +
                          siteFileName(q.value(1).toString(), q.value(2).toString()) +
                          QLatin1Char(')');
            break;
        }
        q.finish();
    }
    report.NewFile = !Replaced;
    report.FileID = Replaced ? Replaced->FileID : -1;
    const bool update = Replaced && !stored.isEmpty();
    auto storedValue = [&](const QString& column) {
        return update ? stored.value(column) : QVariant();
    };

    // The row's columns: on an update only those whose stored value the import would read
    // otherwise than the record has it, so that a description imported and posted back changes
    // nothing.
    TSitePostChange file;
    file.Table = QStringLiteral("FILES");
    file.Action = update ? TSitePostChange::TAction::Update : TSitePostChange::TAction::Insert;
    file.Key = report.FileID;
    file.Subject = ToQ(info.FileName);
    auto put = [&](const QString& column, const QVariant& value, bool same) {
        if (update && same)
            return;
        file.Columns.push_back({column, update ? storedValue(column) : QVariant(), value});
    };
    auto putText = [&](const QString& column, const std::string& value) {
        put(column, ToQ(value),
            asRead(storedValue(column)) == value && !storedValue(column).isNull());
    };
    auto putInt = [&](const QString& column, const QVariant& value) {
        put(column, value, sameStored(storedValue(column), value));
    };
    putText(QStringLiteral("FileName"), info.FileName);
    if (group) {
        // The group's folder; a row that stays in its group keeps its own.
        const bool sameGroup = update && !stored.value(QStringLiteral("FileGrpID")).isNull() &&
                               stored.value(QStringLiteral("FileGrpID")).toLongLong() == group->ID;
        put(QStringLiteral("VTNDir"), group->Directory, sameGroup);
        putInt(QStringLiteral("FileGrpID"), integer(group->ID));
    }
    if (category)
        putInt(QStringLiteral("FileCatID"), integer(category->ID));
    // The wizard keeps no platform for a Component/Code upload: an empty one leaves the row's.
    if (!(component && info.Platform.empty() && update))
        putInt(QStringLiteral("PlatformID"), platformID);
    putInt(QStringLiteral("Free"), integer(info.Freeware ? 1 : 0));
    putInt(QStringLiteral("WithSource"), integer(info.FullSource ? 1 : 0));
    const QVariant oldDescription = storedValue(QStringLiteral("Description"));
    put(QStringLiteral("Description"), ToQ(joinLines(info.Description)),
        !oldDescription.isNull() && SplitLines(asRead(oldDescription)) == info.Description);
    // The note's lines as the page's memo gives them back: the line breaks the site keeps stay.
    const QVariant oldCondition = storedValue(QStringLiteral("Condition"));
    put(QStringLiteral("Condition"), ToQ(info.Note),
        !oldCondition.isNull() && SplitLines(asRead(oldCondition)) == SplitLines(info.Note));
    putText(QStringLiteral("FileVersion"), info.Version);
    put(QStringLiteral("ExtDescFile"),
        info.AdditionalInfo.empty() ? textNull() : QVariant(ToQ(info.AdditionalInfo)),
        extDescAsRead(storedValue(QStringLiteral("ExtDescFile"))) == info.AdditionalInfo);

    // Compilers: the import reads them for Component/Code uploads only, and leaves an other
    // version of a compatible compiler unread.
    if (component) {
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            const TVTNCompilerBase& c = info.Compilers->Items(i);
            const bool compatible = c.IsCompatible();
            const std::string other = compatible ? std::string() : c.GetOtherVersion();
            const QString flag = filesColumn(ToQ(c.ID));
            const QString where = filesColumn(ToQ(c.ID) + QLatin1Char('a'));
            for (const QString& missing :
                 {flag.isEmpty() ? ToQ(c.ID) : QString(),
                  where.isEmpty() ? ToQ(c.ID) + QLatin1Char('a') : QString()})
                if (!missing.isEmpty() && (compatible || !other.empty()))
                    refuse << QStringLiteral("Compiler ") + quoted(c.Name) + QStringLiteral(" (") +
                                  ToQ(c.ID) + QStringLiteral("): FILES has no column ") + missing;
            if (!flag.isEmpty())
                putInt(flag, integer(compatible ? 1 : 0));
            if (where.isEmpty())
                continue;
            if (compatible) {
                if (!update)
                    file.Columns.push_back({where, QVariant(), emptyText()});
                continue;
            }
            QString reference = emptyText();
            bool same = false;
            const QVariant old = storedValue(where);
            if (other.empty()) {
                same = !old.isNull() && old.toString().isEmpty();
            } else if (other.size() > Unresolved.size() &&
                       other.compare(other.size() - Unresolved.size(), Unresolved.size(),
                                     Unresolved) == 0 &&
                       !old.isNull() &&
                       asRead(old) == other.substr(0, other.size() - Unresolved.size())) {
                // What the import could not resolve goes back as it was.
                reference = old.toString();
                same = true;
            } else if (const auto target = findFile(other)) {
                reference = QString::number(target->FileID);
                same = !old.isNull() && old.toString() == reference;
            } else {
                refuse << QStringLiteral("Other version for ") + quoted(c.Name) +
                              QStringLiteral(": ") + quoted(other) +
                              QStringLiteral(" is not in FILES");
            }
            put(where, reference, same);
        }
    }
    for (const TSitePostColumn& column : file.Columns)
        checkText(QStringLiteral("FILES"), column.Column, column.New, QString(), refuse);

    // Authors: found by AuthorID when the record has one, else by name.
    std::vector<TSitePostChange> authorChanges;
    std::vector<std::int64_t> linked;
    bool anyAuthor = false;
    const QString authorColumns = QStringLiteral(
        "SELECT AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property FROM AUTHORS ");
    for (int i = 0; i < info.Authors->Count(); ++i) {
        const TVTNAuthor& a = info.Authors->Items(i);
        // The .wyr writer leaves an author without a name out; so does the post.
        if (a.Name.empty())
            continue;
        anyAuthor = true;
        const QString who = QStringLiteral("Author ") + quoted(a.Name) + QStringLiteral(": ");
        std::vector<QSqlRecord> candidates;
        auto collect = [&](QSqlQuery& q) {
            while (q.next())
                candidates.push_back(q.record());
            q.finish();
        };
        if (a.AuthorID >= 0) {
            collect(
                run(authorColumns + QStringLiteral("WHERE AuthorID = ?"), {integer(a.AuthorID)}));
            if (candidates.empty()) {
                refuse << who + QStringLiteral("AuthorID %1 is not in AUTHORS").arg(a.AuthorID);
                continue;
            }
        } else {
            collect(run(authorColumns + (Server ? QStringLiteral("WHERE lower(AuthorName) = "
                                                                 "lower(?) ORDER BY AuthorID")
                                                : QStringLiteral("WHERE AuthorName = ? ORDER BY "
                                                                 "AuthorID")),
                        {ToQ(a.Name)}));
            // A name read from the site with characters the code page cannot hold came with a
            // "?" for each: it still names that author.
            if (candidates.empty() && a.Name.find('?') != std::string::npos) {
                QString pattern = ToQ(a.Name);
                pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
                    .replace(QLatin1Char('%'), QStringLiteral("!%"))
                    .replace(QLatin1Char('_'), QStringLiteral("!_"))
                    .replace(QLatin1Char('?'), QLatin1Char('_'));
                collect(run(authorColumns + QStringLiteral("WHERE lower(AuthorName) LIKE "
                                                           "lower(?) ESCAPE '!' ORDER BY "
                                                           "AuthorID"),
                            {pattern}));
            }
            std::vector<TNamedRow> named;
            for (const QSqlRecord& r : candidates)
                named.push_back(TNamedRow{r.value(0).toLongLong(), asRead(r.value(1)), -1, {}});
            std::vector<std::int64_t> ambiguous;
            const TNamedRow* match = pickByName(named, a.Name, &ambiguous);
            if (!ambiguous.empty()) {
                refuse << QStringLiteral("Author ") + quoted(a.Name) +
                              QStringLiteral(" matches several authors of the site (AuthorID ") +
                              idList(ambiguous) + QLatin1Char(')');
                continue;
            }
            std::vector<QSqlRecord> chosen;
            for (const QSqlRecord& r : candidates)
                if (match && r.value(0).toLongLong() == match->ID)
                    chosen.push_back(r);
            candidates = chosen;
        }
        const bool known = !candidates.empty();
        const QSqlRecord row = known ? candidates.front() : QSqlRecord();
        const std::int64_t id = known ? row.value(0).toLongLong() : -1;
        if (known && std::find(linked.begin(), linked.end(), id) != linked.end())
            continue; // named twice: one link
        TSitePostChange change;
        change.Table = QStringLiteral("AUTHORS");
        change.Key = id;
        change.Subject = ToQ(a.Name);
        if (known && !a.UpdateVTN) {
            change.Action = TSitePostChange::TAction::Keep;
        } else {
            change.Action =
                known ? TSitePostChange::TAction::Update : TSitePostChange::TAction::Insert;
            auto putAuthor = [&](const QString& column, const QVariant& value, bool same) {
                if (known && same)
                    return;
                change.Columns.push_back({column, known ? row.value(column) : QVariant(), value});
            };
            auto optionalText = [](const std::string& s) {
                return s.empty() ? textNull() : QVariant(ToQ(s));
            };
            putAuthor(QStringLiteral("AuthorName"), ToQ(a.Name),
                      asRead(row.value(QStringLiteral("AuthorName"))) == a.Name);
            putAuthor(QStringLiteral("Contact"), optionalText(a.Contact),
                      asRead(row.value(QStringLiteral("Contact"))) == a.Contact);
            putAuthor(QStringLiteral("Email"), optionalText(a.EMail),
                      asRead(row.value(QStringLiteral("Email"))) == a.EMail);
            putAuthor(QStringLiteral("URL"), optionalText(a.URL),
                      asRead(row.value(QStringLiteral("URL"))) == a.URL);
            // The author category by its name; the import reads a category the site lacks as
            // none.
            QVariant category = intNull();
            std::string oldSection;
            const std::vector<TNamedRow> sections = rows(
                QStringLiteral("SELECT SiteCatID, Description FROM SITESCAT ORDER BY SiteCatID"));
            if (!a.Section.empty()) {
                if (const TNamedRow* s = pickByName(sections, a.Section))
                    category = integer(s->ID);
                else
                    refuse << who + QStringLiteral("unknown author category ") + quoted(a.Section);
            }
            if (known && !row.value(QStringLiteral("SiteCatID")).isNull())
                for (const TNamedRow& s : sections)
                    if (s.ID == row.value(QStringLiteral("SiteCatID")).toLongLong())
                        oldSection = s.Name;
            putAuthor(QStringLiteral("SiteCatID"), category, oldSection == a.Section);
            const QVariant oldProperty = row.value(QStringLiteral("Property"));
            putAuthor(QStringLiteral("Property"),
                      a.Details.empty() ? textNull() : QVariant(ToQ(joinLines(a.Details))),
                      SplitLines(asRead(oldProperty)) == a.Details);
            if (known && change.Columns.empty())
                change.Action = TSitePostChange::TAction::Keep;
            for (const TSitePostColumn& column : change.Columns)
                checkText(QStringLiteral("AUTHORS"), column.Column, column.New, who, refuse);
        }
        if (known)
            linked.push_back(id);
        Authors.push_back(TAuthorPlan{a.Name, id, authorChanges.size()});
        authorChanges.push_back(std::move(change));
    }

    // Links: the replaced upload's links follow the record's authors.
    std::vector<std::int64_t> current;
    if (Replaced) {
        QSqlQuery& q = run(QStringLiteral("SELECT AuthorID FROM FILESAUT WHERE FileID = ? ORDER "
                                          "BY AuthorID"),
                           {integer(Replaced->FileID)});
        while (q.next())
            current.push_back(q.value(0).toLongLong());
        q.finish();
    }
    // An upload needs an author; one the site keeps without any may stay so.
    if (!anyAuthor && !(Replaced && current.empty()))
        refuse << QStringLiteral("The description names no author");
    std::vector<TSitePostChange> linkChanges;
    for (const TAuthorPlan& p : Authors) {
        if (p.AuthorID >= 0 &&
            std::find(current.begin(), current.end(), p.AuthorID) != current.end())
            continue;
        TSitePostChange link;
        link.Table = QStringLiteral("FILESAUT");
        link.Action = TSitePostChange::TAction::Link;
        link.Key = p.AuthorID;
        link.Subject = ToQ(p.Name);
        linkChanges.push_back(std::move(link));
    }
    for (std::int64_t id : current) {
        if (std::find(linked.begin(), linked.end(), id) != linked.end())
            continue;
        TSitePostChange unlink;
        unlink.Table = QStringLiteral("FILESAUT");
        unlink.Action = TSitePostChange::TAction::Unlink;
        unlink.Key = id;
        QSqlQuery& q =
            run(QStringLiteral("SELECT AuthorName FROM AUTHORS WHERE AuthorID = ?"), {integer(id)});
        unlink.Subject = q.next() ? q.value(0).toString() : QStringLiteral("(not in AUTHORS)");
        q.finish();
        linkChanges.push_back(std::move(unlink));
    }

    if (!update || !file.Columns.empty())
        report.Changes.push_back(std::move(file));
    const std::size_t authorBase = report.Changes.size();
    for (TAuthorPlan& p : Authors)
        p.Change += authorBase;
    for (auto& c : authorChanges)
        report.Changes.push_back(std::move(c));
    for (auto& c : linkChanges)
        report.Changes.push_back(std::move(c));
}

void TSitePost::TImpl::apply(TSitePostReport& report, const std::vector<TAuthorPlan>& authors)
{
    std::int64_t fileID = report.FileID;
    for (TSitePostChange& change : report.Changes) {
        if (change.Table == QLatin1String("FILES")) {
            QStringList names;
            QVariantList values;
            for (const TSitePostColumn& c : change.Columns) {
                // Only names of the site's own layout reach the statement.
                const QString column = filesColumn(c.Column);
                if (column.isEmpty())
                    throw EVTNError(
                        MessageFromQ(QStringLiteral("FILES has no column ") + c.Column));
                names << sitesql::quoted(column);
                values << c.New;
            }
            fileID = writeRow(QStringLiteral("FILES"), QStringLiteral("FileID"), change.Action,
                              fileID, names, values);
            change.Key = fileID;
        }
    }
    report.FileID = fileID;
    std::vector<std::int64_t> authorIDs;
    for (const TAuthorPlan& p : authors) {
        TSitePostChange& change = report.Changes[p.Change];
        std::int64_t id = p.AuthorID;
        QStringList names;
        QVariantList values;
        for (const TSitePostColumn& c : change.Columns) {
            names << c.Column;
            values << c.New;
        }
        if (change.Action == TSitePostChange::TAction::Insert ||
            change.Action == TSitePostChange::TAction::Update) {
            id = writeRow(QStringLiteral("AUTHORS"), QStringLiteral("AuthorID"), change.Action, id,
                          names, values);
            change.Key = id;
        }
        authorIDs.push_back(id);
    }
    // The links of new authors learn their keys in the order the authors were planned.
    std::size_t next = 0;
    for (TSitePostChange& change : report.Changes) {
        if (change.Table != QLatin1String("FILESAUT"))
            continue;
        if (change.Action == TSitePostChange::TAction::Unlink) {
            run(QStringLiteral("DELETE FROM FILESAUT WHERE FileID = ? AND AuthorID = ?"),
                {integer(fileID), integer(change.Key)})
                .finish();
            continue;
        }
        if (change.Key < 0) {
            while (next < authors.size() && authors[next].AuthorID >= 0)
                ++next;
            change.Key = authorIDs[next++];
        }
        run(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (?, ?)"),
            {integer(fileID), integer(change.Key)})
            .finish();
    }
}

TSitePost::TSitePost(QSqlDatabase db) : m(std::make_unique<TImpl>(std::move(db))) {}

TSitePost::~TSitePost() = default;

TSitePostReport TSitePost::Post(const TVTNInfoBaseClass& info, bool dryRun)
{
    TSitePostReport report;
    report.DryRun = dryRun;
    report.FileName = ToQ(info.FileName);
    m->readLayout();
    m->checkUniqueIndex(report);
    m->begin(dryRun);
    try {
        m->plan(info, report);
        if (report.Refused() || dryRun) {
            if (!report.Refused())
                m->makeUniqueIndex(true, report);
            m->rollback();
        } else {
            try {
                m->makeUniqueIndex(false, report);
                m->apply(report, m->Authors);
            } catch (const EVTNError&) {
                m->rollback();
                // Rows of one name that came meanwhile keep the index from being made.
                const QString duplicates = m->IndexPending ? m->duplicatesRefusal() : QString();
                if (!duplicates.isEmpty()) {
                    report.Refusals << duplicates;
                } else {
                    // Whatever wrote the name first, the unique index kept it one row.
                    const auto taken = m->findFile(info.FileName);
                    if (!taken || (m->Replaced && taken->FileID == m->Replaced->FileID))
                        throw;
                    report.Refusals << QStringLiteral("Another post took the FileName ") +
                                           quoted(info.FileName) +
                                           QStringLiteral(" at the same time (FileID ") +
                                           QString::number(taken->FileID) +
                                           QStringLiteral("); nothing was written");
                }
            }
            if (!report.Refused()) {
                m->plain(QStringLiteral("COMMIT"));
                m->UniqueIndex = m->UniqueIndex || m->IndexPending;
            }
        }
    } catch (const EVTNError&) {
        m->rollback();
        throw;
    }
    if (report.Refused()) {
        report.Changes.clear();
        report.Notes.clear();
        report.FileID = -1;
    } else if (dryRun && report.NewFile) {
        report.FileID = -1;
    }
    return report;
}

TSitePostReport PostToSite(QSqlDatabase db, const TVTNInfoBaseClass& info, bool dryRun)
{
    TSitePost post(std::move(db));
    return post.Post(info, dryRun);
}

// ---------------------------------------------------------------------------------------------

namespace {
QString actionWord(TSitePostChange::TAction action, bool dryRun)
{
    using A = TSitePostChange::TAction;
    switch (action) {
    case A::Insert:
        return dryRun ? QStringLiteral("would insert") : QStringLiteral("inserted");
    case A::Update:
        return dryRun ? QStringLiteral("would update") : QStringLiteral("updated");
    case A::Keep:
        return dryRun ? QStringLiteral("would link as is") : QStringLiteral("linked as is");
    case A::Link:
        return dryRun ? QStringLiteral("would link") : QStringLiteral("linked");
    case A::Unlink:
        return dryRun ? QStringLiteral("would unlink") : QStringLiteral("unlinked");
    }
    return {};
}

QString actionName(TSitePostChange::TAction action)
{
    using A = TSitePostChange::TAction;
    switch (action) {
    case A::Insert:
        return QStringLiteral("insert");
    case A::Update:
        return QStringLiteral("update");
    case A::Keep:
        return QStringLiteral("keep");
    case A::Link:
        return QStringLiteral("link");
    case A::Unlink:
        return QStringLiteral("unlink");
    }
    return {};
}

// A value on one line of the report: NULL, a number, or quoted text with its line breaks shown
// as "\n" and cut after 60 characters.
QString shown(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    const int id = value.metaType().id();
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Bool)
        return QString::number(value.toLongLong());
    QString text = value.toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return quoted(text);
}

QJsonValue jsonValue(const QVariant& value)
{
    if (value.isNull())
        return QJsonValue(QJsonValue::Null);
    const int id = value.metaType().id();
    if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Bool)
        return QJsonValue(value.toLongLong());
    return QJsonValue(value.toString());
}
} // namespace

QString TSitePostReport::Text() const
{
    const QString name = Source.isEmpty() ? FileName : Source;
    QStringList lines;
    if (Refused()) {
        lines << name + QStringLiteral(": refused, nothing was written:");
        for (const QString& r : Refusals)
            lines << QStringLiteral("  ") + r;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    if (DryRun)
        lines << name + (NewFile ? QStringLiteral(": would be posted as a new upload")
                                 : QStringLiteral(": would be posted over FileID ") +
                                       QString::number(FileID) + QStringLiteral(" in place"));
    else
        lines << name + QStringLiteral(": posted as FileID ") + QString::number(FileID) +
                     (NewFile ? QStringLiteral(" (a new upload)")
                              : QStringLiteral(" (updated in place)"));
    for (const QString& n : Notes)
        lines << QStringLiteral("  ") + n;
    for (const TSitePostChange& c : Changes) {
        const QString key =
            c.Key >= 0 ? QString::number(c.Key)
                       : (c.Table == QLatin1String("FILES") ? QStringLiteral("(new FileID)")
                                                            : QStringLiteral("(new AuthorID)"));
        QString line = QStringLiteral("  ") + actionWord(c.Action, DryRun) + QLatin1Char(' ') +
                       c.Table + QLatin1Char(' ');
        if (c.Table == QLatin1String("FILESAUT"))
            line += QStringLiteral("AuthorID ") + key + QLatin1Char(' ') + quoted(c.Subject);
        else
            line += key + QLatin1Char(' ') + quoted(c.Subject);
        QStringList columns;
        for (const TSitePostColumn& col : c.Columns)
            columns << (c.Action == TSitePostChange::TAction::Update
                            ? col.Column + QLatin1Char(' ') + shown(col.Old) +
                                  QStringLiteral(" -> ") + shown(col.New)
                            : col.Column + QLatin1Char(' ') + shown(col.New));
        if (!columns.isEmpty())
            line += QStringLiteral(": ") + columns.join(QStringLiteral(", "));
        lines << line;
    }
    const bool writes = std::any_of(Changes.begin(), Changes.end(), [](const TSitePostChange& c) {
        return c.Action != TSitePostChange::TAction::Keep;
    });
    if (!NewFile && !writes)
        lines << (DryRun ? QStringLiteral("  nothing would change")
                         : QStringLiteral("  nothing changed"));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QJsonObject TSitePostReport::Json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("Source"), Source);
    o.insert(QStringLiteral("FileName"), FileName);
    o.insert(QStringLiteral("DryRun"), DryRun);
    o.insert(QStringLiteral("Outcome"), Refused() ? QStringLiteral("refused")
                                        : DryRun  ? QStringLiteral("would post")
                                                  : QStringLiteral("posted"));
    o.insert(QStringLiteral("FileID"),
             FileID >= 0 ? QJsonValue(static_cast<qint64>(FileID)) : QJsonValue());
    o.insert(QStringLiteral("NewFile"), NewFile);
    o.insert(QStringLiteral("Refusals"), QJsonArray::fromStringList(Refusals));
    o.insert(QStringLiteral("Notes"), QJsonArray::fromStringList(Notes));
    QJsonArray changes;
    for (const TSitePostChange& c : Changes) {
        QJsonObject change;
        change.insert(QStringLiteral("Table"), c.Table);
        change.insert(QStringLiteral("Action"), actionName(c.Action));
        change.insert(QStringLiteral("Key"),
                      c.Key >= 0 ? QJsonValue(static_cast<qint64>(c.Key)) : QJsonValue());
        change.insert(QStringLiteral("Subject"), c.Subject);
        QJsonArray columns;
        for (const TSitePostColumn& col : c.Columns) {
            QJsonObject column;
            column.insert(QStringLiteral("Column"), col.Column);
            if (c.Action == TSitePostChange::TAction::Update)
                column.insert(QStringLiteral("Old"), jsonValue(col.Old));
            column.insert(QStringLiteral("New"), jsonValue(col.New));
            columns.append(column);
        }
        change.insert(QStringLiteral("Columns"), columns);
        changes.append(change);
    }
    o.insert(QStringLiteral("Changes"), changes);
    return o;
}

// ---------------------------------------------------------------------------------------------

void LoadSiteReference(TVTNDatabase& site, TVTNInfoBaseClass& info)
{
    TVTNTable compilers(site, "VTNCOMP.DB");
    info.Compilers->LoadFromTable(compilers);
    TVTNTable groups(site, "FILESGRP.DB");
    info.Groups.LoadFromDataSet(groups);
    TVTNTable platforms(site, "FILESPLT.DB");
    info.Platforms.LoadFromDataSet(platforms);
}

namespace {
// The keys of section "VTN upload" that are no compiler's.
bool uploadKey(const std::string& key)
{
    static const std::set<std::string> keys{
        "file name",       "replace file", "file status", "full source included",
        "version",         "description",  "count",       "note",
        "additional info", "category",     "platform",    "group"};
    std::string lower = key;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    if (keys.count(lower))
        return true;
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

// Compiler keys of the file that name no compiler of the site but give it a state.
QStringList unknownCompilers(const TVTNInfoBaseClass& info, const std::string& fileName)
{
    const TIniFile ini(fileName);
    auto known = [&](const std::string& key) {
        for (int i = 0; i < info.Compilers->Count(); ++i)
            if (sameFolded(info.Compilers->Items(i).Name, key))
                return true;
        return false;
    };
    QStringList refusals;
    std::set<std::string> seen;
    for (const std::string& key : ini.SectionKeys("VTN upload")) {
        if (uploadKey(key) || known(key))
            continue;
        const std::string state = ini.ReadString("VTN upload", key, "N");
        const std::string other = ini.ReadString("Versions available", key, "");
        if ((!state.empty() && state[0] == 'Y') || !other.empty())
            seen.insert(key);
    }
    for (const std::string& key : ini.SectionKeys("Versions available"))
        if (!known(key) && !ini.ReadString("Versions available", key, "").empty())
            seen.insert(key);
    for (const std::string& key : seen)
        refusals << QStringLiteral("Compiler ") + quoted(key) +
                        QStringLiteral(" is not one of the site's (VTNCOMP), so FILES has no "
                                       "column for it");
    return refusals;
}

// A file marked as UTF-8 keeps its bytes when it holds characters outside the code page
// (FileTextInCodePage): they would reach the site as other characters.
QString utf8Refusal(const std::string& fileName)
{
    QFile file(PathToQ(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Most files bear no mark: only a marked one is read whole.
    if (file.peek(3) != QByteArrayView("\xEF\xBB\xBF"))
        return {};
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes.mid(3));
    if (text.toUtf8() != bytes.mid(3))
        return {};
    const QStringList bad = Unencodable(text);
    if (bad.isEmpty())
        return {};
    return QStringLiteral("The file is UTF-8 text with characters the site's code page cannot "
                          "hold: ") +
           bad.join(QStringLiteral(", "));
}
} // namespace

TSitePostReport PostDescriptionFile(TSitePost& post, TVTNInfoBaseClass& info,
                                    const std::string& fileName, bool dryRun)
{
    if (!QFile::exists(PathToQ(fileName)))
        throw EVTNError(fileName + ": no such file");
    info.Clear();
    try {
        info.LoadFromFile(fileName);
    } catch (const EVTNError& e) {
        // An unknown group is the post's to refuse, with the rest.
        if (std::string(e.what()).rfind("Couldn't locate directory for group", 0) != 0)
            throw;
    }
    QStringList refusals;
    const std::string lost = ReadLossesText(info, fileName);
    if (!lost.empty())
        refusals << MessageToQ(lost);
    refusals << unknownCompilers(info, fileName);
    const QString utf8 = utf8Refusal(fileName);
    if (!utf8.isEmpty())
        refusals << utf8;
    TSitePostReport report = post.Post(info, dryRun || !refusals.isEmpty());
    report.Source = PathToQ(fileName);
    if (!refusals.isEmpty()) {
        report.DryRun = dryRun;
        report.Refusals = refusals + report.Refusals;
        report.Changes.clear();
        report.Notes.clear();
        report.FileID = -1;
    }
    return report;
}
