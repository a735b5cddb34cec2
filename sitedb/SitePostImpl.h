#pragma once
// The parts of a post that the planning and the writing share: the helpers, the plan of an
// author, and the poster's state with its statements. Private to the posting files.
#include "SitePost.h"
#include "SitePostParts.h"
#include "SitePostSql.h"

#include "Codec.h"
#include "DescriptionGuards.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "Paths.h"
#include "ReferenceData.h"
#include "SiteMessages.h"
#include "SiteSql.h"
#include "SiteUpload.h"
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

namespace sitepost {

// Posts of two connections on a server wait for each other on this transaction-scoped lock
// ("WYRPOST" in ASCII), as SQLite's write lock makes them do on a file.
const qint64 PostLockKey = 0x00575952504F5354LL;

// An empty text that binds as '' (a null QString binds as NULL).
inline QString emptyText()
{
    return QStringLiteral("");
}

inline QVariant textNull()
{
    return QVariant(QMetaType(QMetaType::QString));
}

inline QVariant intNull()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

inline QVariant integer(std::int64_t value)
{
    return QVariant(static_cast<qlonglong>(value));
}

// A stored text as the program reads it: in the code page, null as empty.
inline std::string asRead(const QVariant& value)
{
    return value.isNull() ? std::string() : FromQ(value.toString());
}

inline std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

inline bool sameStored(const QVariant& a, const QVariant& b)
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

// A stored row of FILES as the import reads a table's current row: the post reads what the
// import would make of it through the same column table (SiteUpload.h).
class TStoredRow : public TSiteTable
{
public:
    explicit TStoredRow(QSqlRecord record) : m_record(std::move(record)) {}
    std::string TableName() const override { return "FILES.DB"; }
    void Open() override {}
    bool Active() const override { return true; }
    void SetIndexName(const std::string&) override {}
    void First() override {}
    void Next() override {}
    bool Eof() const override { return false; }
    bool FindKey(std::int64_t) override { return false; }
    bool FindKey(const std::string&) override { return false; }
    bool HasField(const std::string& field) const override
    {
        return m_record.indexOf(ToQ(field)) >= 0;
    }
    bool IsNull(const std::string& field) const override { return value(field).isNull(); }
    std::string AsString(const std::string& field) const override
    {
        return VariantToString(value(field));
    }
    std::int64_t AsInteger(const std::string& field) const override
    {
        return VariantToInteger(value(field), ToQ(field), QStringLiteral("FILES.DB"));
    }
    bool AsBoolean(const std::string& field) const override
    {
        return VariantToBoolean(value(field), ToQ(field), QStringLiteral("FILES.DB"));
    }

private:
    QSqlRecord m_record;
    QVariant value(const std::string& field) const
    {
        const int i = m_record.indexOf(ToQ(field));
        if (i < 0)
            throw EVTNError("Field '" + field + "' not found in FILES.DB");
        return m_record.value(i);
    }
};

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
inline const TNamedRow* pickByName(const std::vector<TNamedRow>& rows, const std::string& name,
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

inline QString idList(const std::vector<std::int64_t>& ids)
{
    QStringList parts;
    for (std::int64_t id : ids)
        parts << QString::number(id);
    return parts.join(QStringLiteral(", "));
}

// The five bytes that Windows-1252 leaves undefined, and NUL, which no text column takes.
inline int unholdableByte(const std::string& text)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return b;
    }
    return -1;
}

// Rows a post read ahead, given to the statement that would read them.
class TReadAhead : public TPostRows
{
public:
    QString Sql;
    QVariantList Binds;
    QStringList Names;
    std::vector<QVariantList> Rows;
    int At = -1;

    bool next() override { return ++At < int(Rows.size()); }
    QVariant value(int column) const override
    {
        return At >= 0 && At < int(Rows.size()) ? Rows[std::size_t(At)].value(column) : QVariant();
    }
    int columns() const override { return int(Names.size()); }
    QString columnName(int column) const override { return Names.value(column); }
    void finish() override { At = -1; }
};

// One kind of read of a post: the columns it gives, which of them after the first are whole
// numbers, and the rest of its statement (FROM, WHERE) with the order by the first column or none.
// Its texts are made once: the statement the plan runs, and its branch of the read-ahead.
struct TLookupKind
{
    // Every branch of the read-ahead gives this many columns after its tag: the widest read's.
    static constexpr int Width = 7;

    QStringList Columns;
    std::vector<int> Numbers;
    QString From;
    bool Ordered = true;
    QString Sql;
    QString Branch[2]; // after "SELECT <tag>": on SQLite, on a server

    TLookupKind(QStringList columns, std::vector<int> numbers, QString from, bool ordered)
        : Columns(std::move(columns)), Numbers(std::move(numbers)), From(std::move(from)),
          Ordered(ordered)
    {
        Sql = QStringLiteral("SELECT ") + Columns.join(QStringLiteral(", ")) + QLatin1Char(' ') +
              From + (Ordered ? QStringLiteral(" ORDER BY ") + Columns.front() : QString());
        // A server wants one type per column, so every column but the first (a key) goes as
        // text and is turned back after.
        for (int server = 0; server < 2; ++server) {
            QString& b = Branch[server];
            for (int c = 0; c < Width; ++c) {
                b += QStringLiteral(", ");
                if (c >= Columns.size())
                    b += QStringLiteral("NULL");
                else if (c == 0 || !server)
                    b += Columns[c];
                else
                    b += QStringLiteral("CAST(") + Columns[c] + QStringLiteral(" AS TEXT)");
            }
            b += QLatin1Char(' ') + From;
        }
    }
};

// One read of a post: its kind and the values bound.
struct TLookup
{
    const TLookupKind* Kind = nullptr;
    QVariantList Binds;
};

struct TAuthorPlan
{
    std::string Name;
    std::int64_t AuthorID = -1; // -1: a new author
    std::size_t Change = 0;     // index of its change in the report
};

} // namespace sitepost

using namespace sitepost;

struct TSitePost::TImpl
{
    QSqlDatabase Db;
    bool Server = false;
    bool LayoutRead = false;
    QStringList FilesColumns;  // as the site spells them
    QHash<QString, int> Sizes; // "files.fileversion" -> declared characters
    bool UniqueIndex = false;  // FILES (FileName) is known to be unique
    bool IndexPending = false; // this post is to make it so
    TPostSql Sql;
    std::vector<TReadAhead> ReadAhead;

    explicit TImpl(QSqlDatabase db)
        : Db(std::move(db)), Server(Db.driverName() == QLatin1String("QPSQL")), Sql(Db)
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
    TPostRows& run(const QString& sql, const QVariantList& binds = {})
    {
        for (TReadAhead& r : ReadAhead)
            if (r.Sql == sql && r.Binds == binds) {
                r.finish();
                return r;
            }
        return Sql.run(sql, binds, QStringLiteral("The site database failed"));
    }

    // Runs the reads a plan will make as one statement, so that a post on a server costs one
    // round trip for all of them; the plan's own statements then find their rows here.
    void readAhead(const std::vector<TLookup>& lookups)
    {
        ReadAhead.clear();
        std::vector<const TLookup*> distinct;
        for (const TLookup& l : lookups) {
            bool seen = false;
            for (const TLookup* d : distinct)
                seen = seen || (d->Kind == l.Kind && d->Binds == l.Binds);
            if (seen)
                continue;
            TReadAhead r;
            r.Sql = l.Kind->Sql;
            r.Binds = l.Binds;
            r.Names = l.Kind->Columns;
            ReadAhead.push_back(std::move(r));
            distinct.push_back(&l);
        }
        if (distinct.empty())
            return;
        // Each read is one branch, tagged with its place. The rows are put in order here rather
        // than by the statement: an order over the whole union costs the engine a sort of every
        // branch.
        QString sql;
        QVariantList binds;
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            const TLookup& l = *distinct[i];
            if (i)
                sql += QStringLiteral(" UNION ALL ");
            sql += QStringLiteral("SELECT ") + QString::number(i) + l.Kind->Branch[Server ? 1 : 0];
            binds << l.Binds;
        }
        TPostRows& q = Sql.run(sql, binds, QStringLiteral("The site database failed"));
        while (q.next()) {
            const std::size_t i = std::size_t(q.value(0).toLongLong());
            if (i >= distinct.size())
                continue;
            const TLookupKind& k = *distinct[i]->Kind;
            QVariantList row;
            row.reserve(k.Columns.size());
            for (int c = 0; c < k.Columns.size(); ++c) {
                QVariant v = q.value(c + 1);
                if (Server && !v.isNull() &&
                    std::find(k.Numbers.begin(), k.Numbers.end(), c) != k.Numbers.end())
                    v = QVariant(v.toString().toLongLong());
                row << v;
            }
            ReadAhead[i].Rows.push_back(std::move(row));
        }
        q.finish();
        // Each read's rows by its first column, the key, as its own statement orders them.
        for (TReadAhead& r : ReadAhead)
            std::stable_sort(r.Rows.begin(), r.Rows.end(),
                             [](const QVariantList& a, const QVariantList& b) {
                                 return a.front().toLongLong() < b.front().toLongLong();
                             });
    }

    // Writes the columns (names as the statement spells them, from the site's own layout) into
    // a new row of the table, giving its key, or into the row of the key, giving it back.
    std::int64_t writeRow(const QString& table, const QString& keyColumn,
                          TSitePostChange::TAction action, std::int64_t key,
                          const QStringList& names, QVariantList values)
    {
        // The text is made in one string: a post writes a row or two, each of many columns.
        QString sql;
        sql.reserve(64 + names.size() * 24);
        if (action == TSitePostChange::TAction::Insert) {
            sql += QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (i)
                    sql += QStringLiteral(", ");
                sql += names[i];
            }
            sql += QStringLiteral(") VALUES (");
            for (qsizetype i = 0; i < names.size(); ++i)
                sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            sql += QStringLiteral(") RETURNING ") + keyColumn;
            TPostRows& q = run(sql, values);
            if (!q.next())
                throw EVTNError(MessageFromQ(table + QStringLiteral(" gave no ") + keyColumn));
            const std::int64_t made = q.value(0).toLongLong();
            q.finish();
            return made;
        }
        values << integer(key);
        sql += QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i)
                sql += QStringLiteral(", ");
            sql += names[i] + QStringLiteral(" = ?");
        }
        sql += QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ?");
        run(sql, values).finish();
        return key;
    }

    void plain(const QByteArray& sql)
    {
        if (!Sql.exec(sql))
            throw EVTNError(MessageFromQ(QStringLiteral("The site database failed: ") +
                                         CleanEngineText(Sql.error())));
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

    // The FILES column of that name as the site spells it, or empty. A post asks for the same
    // few names again and again: each is looked for once.
    QString filesColumn(const QString& name)
    {
        const auto known = FilesColumnOf.constFind(name);
        if (known != FilesColumnOf.constEnd())
            return *known;
        QString found;
        for (const QString& c : FilesColumns)
            if (c.compare(name, Qt::CaseInsensitive) == 0) {
                found = c;
                break;
            }
        FilesColumnOf.insert(name, found);
        return found;
    }
    QHash<QString, QString> FilesColumnOf;

    // The same as a statement names it, or empty.
    QString quotedFilesColumn(const QString& name)
    {
        const auto known = FilesColumnQuoted.constFind(name);
        if (known != FilesColumnQuoted.constEnd())
            return *known;
        const QString column = filesColumn(name);
        const QString quoted = column.isEmpty() ? QString() : sitesql::quoted(column);
        FilesColumnQuoted.insert(name, quoted);
        return quoted;
    }
    QHash<QString, QString> FilesColumnQuoted;

    // The declared size of the column, or -1; each name looked for once.
    int declaredSize(const QString& table, const QString& column)
    {
        QHash<QString, int>& known = SizeOf[table];
        const auto at = known.constFind(column);
        if (at != known.constEnd())
            return *at;
        const int size = Sizes.value(table.toLower() + QLatin1Char('.') + column.toLower(), -1);
        known.insert(column, size);
        return size;
    }
    QHash<QString, QHash<QString, int>> SizeOf;

    bool indexExists()
    {
        TPostRows& q = run(Server ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE "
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
        TPostRows& q = run(QStringLiteral(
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
            if (dryRun) {
                plain("BEGIN");
                return;
            }
            // One round trip: the transaction and its lock.
            if (!Sql.exec("BEGIN; SELECT pg_advisory_xact_lock(" + QByteArray::number(PostLockKey) +
                          ")")) {
                const QString error = Sql.error();
                Sql.exec("ROLLBACK");
                throw EVTNError(MessageFromQ(QStringLiteral("The site database failed: ") +
                                             CleanEngineText(error)));
            }
        } else {
            // A real post takes the write lock before it reads, so that a second one waits and
            // then reads what the first wrote.
            plain(dryRun ? "BEGIN" : "BEGIN IMMEDIATE");
        }
    }

    void rollback() noexcept
    {
        ReadAhead.clear();
        Sql.finishAll();
        Sql.exec("ROLLBACK");
    }

    std::optional<TSiteFile> fileByID(std::int64_t id)
    {
        TPostRows& q = run(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE "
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
        TPostRows* q = nullptr;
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
        TPostRows& q = run(sql, binds);
        std::vector<TNamedRow> list;
        // A record is made afresh on each call: its width is asked once.
        const int columns = q.columns();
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
        // Plain ASCII without NUL, most values, holds none of the bytes looked for.
        const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() > 0 && c.unicode() < 0x80;
        });
        const int bad = plain ? -1 : unholdableByte(FromQ(text));
        if (bad >= 0)
            refusals << who + table + QLatin1Char('.') + column +
                            QStringLiteral(" holds a character the site's code page cannot "
                                           "hold (byte 0x%1)")
                                .arg(QString::number(bad, 16).toUpper().rightJustified(
                                    2, QLatin1Char('0')));
        const int size = declaredSize(table, column);
        if (size >= 0 && text.size() > size)
            refusals << who + table + QLatin1Char('.') + column +
                            QStringLiteral(" holds %1 characters, more than the column's %2")
                                .arg(text.size())
                                .arg(size);
    }

    void readAheadFor(const TVTNInfoBaseClass& info);
    void plan(const TVTNInfoBaseClass& info, TSitePostReport& report);
    void apply(TSitePostReport& report, const std::vector<TAuthorPlan>& authors);

    std::string LeaveOut; // an author the record holds but the post leaves out

    // What plan leaves for apply.
    std::optional<TSiteFile> Replaced;
    std::vector<TAuthorPlan> Authors;
};
