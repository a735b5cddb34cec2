// The import of a Paradox site: the target file, the one transaction that fills it, and the
// report of what was brought over.
#include "ParadoxParts.h"
#include "ParadoxServerRows.h"

#include "NewSiteFile.h"
#include "SiteSql.h"
#include "SiteTarget.h"
#include "SqlScript.h"
#include "VTNErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include "Libpq.h"
// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace ParadoxDetail {
namespace {

// The import makes a site, it never replaces one: an existing file that holds anything is
// refused before the tables are read into a new file (TNewSiteFile, as wyrmakesitedb builds
// one: beside the target, synced, renamed only once the whole site is in, with a new file's
// mode, and removed on failure or on SIGINT and SIGTERM).
void refuseExistingTarget(const QString& target)
{
    const QFileInfo info(target);
    if ((info.exists() || info.isSymLink()) && (!info.isFile() || info.size() > 0))
        fail(target + QStringLiteral(" already exists; the import makes a new site "
                                     "database and leaves an existing one alone"));
}

class TImport
{
public:
    TImport(QSqlDatabase& db, TParadoxImportReport& report, const TParadoxProgress& progress)
        : m_db(db), m_report(report), m_progress(progress),
          m_server(db.driverName() == QLatin1String("QPSQL"))
    {
        // An embedded database is written through its own library, on the driver's connection
        // and in its transaction: Qt's binding of each value costs more than the engine's insert.
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<sqlite3* const*>(handle.constData());
        // A server's rows go through its client library on the driver's connection, as texts
        // bound to a statement prepared once: Qt's driver writes every value into the
        // statement's text, which the server then parses again.
        if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 ||
                                 qstrcmp(handle.typeName(), "pg_conn*") == 0)) {
            wyrpq::RequireLibpq();
            m_serverRows.emplace(*static_cast<PGconn* const*>(handle.constData()));
        }
    }
    ~TImport() { finishSqlite(); }
    TImport(const TImport&) = delete;
    TImport& operator=(const TImport&) = delete;

    // Brings the table over as its records arrive. After a refused record nothing will be
    // written, but the records still go in (the transaction is rolled back at the end), so that
    // the database keeps telling duplicate keys apart and the report names every refused
    // record; nothing of a table is held in memory but a batch of rows.
    void Table(const TParadoxHead& px, TParadoxStream& stream)
    {
        const QString& fileName = px.Name;
        TParadoxTableReport& out = m_report.Tables.emplace_back();
        out.Table = fileName;
        const QString table = sqlTable(fileName);
        addMissingColumns(table, px);
        m_columns = targetColumns(table, px, fileName);
        m_fileName = fileName;

        QStringList names;
        for (const TColumn& c : m_columns)
            // A server folded the unquoted names of the schema to lower case.
            names << m_db.driver()->escapeIdentifier(catalogName(c.Name), QSqlDriver::FieldName);
        m_keyColumns.clear();
        QStringList keyNames;
        const QSqlIndex key = m_db.primaryIndex(catalogName(table));
        for (int k = 0; k < key.count(); ++k)
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                if (m_columns[c].Name.compare(key.fieldName(k), Qt::CaseInsensitive) == 0) {
                    m_keyColumns.push_back(int(c));
                    keyNames << names[int(c)];
                }
        m_insertHead = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                       names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
        m_rowMarks =
            QLatin1Char('(') +
            QStringList(int(m_columns.size()), QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');
        // A key already there keeps its row, and the row not inserted is the duplicate.
        m_insertTail.clear();
        if (!m_keyColumns.empty())
            m_insertTail = QStringLiteral(" ON CONFLICT (") + keyNames.join(QStringLiteral(", ")) +
                           QStringLiteral(") DO NOTHING RETURNING ") +
                           keyNames.join(QStringLiteral(", "));
        // Rows go in a batch to a statement: far fewer round trips to a server, and fewer
        // statements for the engine, within the engines' limit of bound values.
        m_batchRows = std::clamp(MaxBoundValues / std::max(1, int(m_columns.size())), 1, 256);
        m_statements.clear();
        forgetServerStatements();
        m_pending.clear();
        finishSqlite();
        if (m_sqlite) {
            QString sql = m_insertHead + m_rowMarks;
            if (!m_keyColumns.empty())
                sql += QStringLiteral(" ON CONFLICT (") + keyNames.join(QStringLiteral(", ")) +
                       QStringLiteral(") DO NOTHING");
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &m_sqliteInsert,
                                   nullptr) != SQLITE_OK)
                fail(fileName + QStringLiteral(": ") + sqliteError());
        }

        std::vector<QVariant> values;
        std::vector<QVariant> row(m_columns.size());
        long r = 0;
        int badText = -1;
        while (stream.NextRecord(values, badText)) {
            ++r;
            ++out.Read;
            if (m_progress)
                m_progress(fileName, r);
            if (badText >= 0) {
                refuse(out, r,
                       px.Fields()[std::size_t(badText)].Name +
                           QStringLiteral(": text with bytes that code page ") +
                           QString::number(px.CodePage()) +
                           QStringLiteral(" has no character for"));
                continue;
            }
            QString reason;
            bool fits = true;
            for (std::size_t c = 0; c < m_columns.size() && fits; ++c) {
                const TColumn& col = m_columns[c];
                const QVariant source =
                    col.Source >= 0 ? values[std::size_t(col.Source)] : QVariant(qint64(r));
                std::optional<QVariant> v = fit(source, col, reason);
                if (v)
                    row[c] = std::move(*v);
                else
                    fits = false;
            }
            if (!fits) {
                refuse(out, r, reason);
                continue;
            }
            if (m_sqliteInsert) {
                insertSqlite(out, r, row);
                continue;
            }
            m_pending.push_back({r, row});
            if (int(m_pending.size()) >= m_batchRows)
                flush(out);
        }
        flush(out);
        m_statements.clear();
        forgetServerStatements();
        finishSqlite();
        // Refusals found by the database come when their batch goes in: in record order again.
        std::stable_sort(
            out.Refused.begin(), out.Refused.end(),
            [](const TParadoxRefusal& a, const TParadoxRefusal& b) { return a.Record < b.Record; });
    }

    bool Refused() const { return m_refused; }

private:
    // SQLite takes up to 32766 bound values in a statement, a server 65535.
    static constexpr int MaxBoundValues = 30000;

    struct TPendingRow
    {
        long Record = 0;
        std::vector<QVariant> Values;
    };

    void refuse(TParadoxTableReport& out, long record, const QString& reason)
    {
        out.Refused.push_back({record, reason});
        m_refused = true;
    }

    // The prepared statement for a batch of rows.
    QSqlQuery& statement(int rows)
    {
        auto found = m_statements.find(rows);
        if (found != m_statements.end())
            return found->second;
        QSqlQuery& q = m_statements.emplace(rows, QSqlQuery(m_db)).first->second;
        q.setForwardOnly(true);
        if (!q.prepare(batchSql(rows)))
            fail(m_fileName + QStringLiteral(": ") + engineText(q.lastError()));
        return q;
    }

    void forgetServerStatements()
    {
        if (m_serverRows)
            m_serverRows->Forget();
    }

    // The insert of a batch of rows.
    QString batchSql(int rows) const
    {
        QStringList marks;
        for (int i = 0; i < rows; ++i)
            marks << m_rowMarks;
        return m_insertHead + marks.join(QLatin1Char(',')) + m_insertTail;
    }

    QString keyText(const std::vector<QVariant>& row) const
    {
        QStringList parts;
        for (int c : m_keyColumns)
            parts << m_columns[std::size_t(c)].Name + QLatin1Char(' ') +
                         row[std::size_t(c)].toString();
        return parts.join(QStringLiteral(", "));
    }

    // A server refuses every further statement of a transaction after a failed one, unless the
    // failed one is undone to a savepoint; an embedded engine undoes just the failed statement.
    void savepoint(const char* what)
    {
        if (!m_server)
            return;
        if (m_serverRows)
            m_serverRows->Savepoint(what);
        else
            exec(QString::fromLatin1(what) + QStringLiteral(" SAVEPOINT paradox_rows"));
    }

    // Inserts the rows; the number that went in. A row whose key is there already (returned by
    // no row) is refused as a duplicate.
    long insert(TParadoxTableReport& out, const TPendingRow* rows, int count, QString& error)
    {
        if (m_serverRows)
            return insertServer(out, rows, count, error);
        QSqlQuery& q = statement(count);
        int at = 0;
        for (int i = 0; i < count; ++i)
            for (const QVariant& v : rows[i].Values)
                q.bindValue(at++, v);
        if (!q.exec()) {
            error = engineText(q.lastError());
            return -1;
        }
        if (m_keyColumns.empty())
            return count;
        QHash<QString, int> inserted;
        long got = 0;
        while (q.next()) {
            QStringList parts;
            for (std::size_t k = 0; k < m_keyColumns.size(); ++k)
                parts << q.value(int(k)).toString();
            ++inserted[parts.join(QChar(0x1f))];
            ++got;
        }
        q.finish();
        return duplicates(out, rows, count, inserted, got);
    }

    // The same through the server's client library.
    long insertServer(TParadoxTableReport& out, const TPendingRow* rows, int count, QString& error)
    {
        const QByteArray* name = m_serverRows->Statement(count);
        if (!name)
            name = &m_serverRows->Prepare(count, batchSql(count), m_fileName);
        m_serverRows->Clear();
        for (int i = 0; i < count; ++i)
            for (const QVariant& v : rows[i].Values)
                m_serverRows->Add(v);
        QHash<QString, int> inserted;
        const long got = m_serverRows->Insert(*name, m_keyColumns.size(), inserted, error);
        if (got < 0 || m_keyColumns.empty())
            return got < 0 ? -1 : count;
        return duplicates(out, rows, count, inserted, got);
    }

    // The rows whose keys the insert did not return met them there already: each is refused.
    long duplicates(TParadoxTableReport& out, const TPendingRow* rows, int count,
                    QHash<QString, int>& inserted, long got)
    {
        if (got == count)
            return got;
        for (int i = 0; i < count; ++i) {
            QStringList parts;
            for (int c : m_keyColumns)
                parts << rows[i].Values[std::size_t(c)].toString();
            int& left = inserted[parts.join(QChar(0x1f))];
            if (left > 0)
                --left;
            else
                refuse(out, rows[i].Record,
                       QStringLiteral("duplicate key ") + keyText(rows[i].Values));
        }
        return got;
    }

    QString sqliteError() const
    {
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(m_sqlite)));
    }

    void finishSqlite()
    {
        if (m_sqliteInsert)
            sqlite3_finalize(m_sqliteInsert);
        m_sqliteInsert = nullptr;
    }

    // The row into the embedded database, each value bound as Qt's driver binds it; a row that
    // changes nothing met its key already there.
    void insertSqlite(TParadoxTableReport& out, long record, const std::vector<QVariant>& row)
    {
        sqlite3_stmt* s = m_sqliteInsert;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const QVariant& v = row[i];
            const int at = int(i) + 1;
            if (v.isNull()) {
                sqlite3_bind_null(s, at);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::LongLong:
                sqlite3_bind_int64(s, at, v.toLongLong());
                break;
            case QMetaType::Bool:
                sqlite3_bind_int(s, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
                sqlite3_bind_double(s, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                if (bytes->isNull())
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_blob(s, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
                break;
            }
            case QMetaType::QString: {
                const QString* text = static_cast<const QString*>(v.constData());
                if (text->isNull())
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_text16(s, at, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
                break;
            }
            default: {
                const QString text = v.toString();
                sqlite3_bind_text16(s, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            }
            }
        }
        const int result = sqlite3_step(s);
        if (result == SQLITE_DONE) {
            if (sqlite3_changes(m_sqlite) > 0)
                ++out.Written;
            else
                refuse(out, record, QStringLiteral("duplicate key ") + keyText(row));
        } else {
            refuse(out, record, sqliteError());
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    void flush(TParadoxTableReport& out)
    {
        if (m_pending.empty())
            return;
        QString error;
        savepoint("");
        long written = insert(out, m_pending.data(), int(m_pending.size()), error);
        if (written >= 0) {
            savepoint("RELEASE");
        } else {
            // A row of the batch was refused by the engine: row by row to find which.
            savepoint("ROLLBACK TO");
            written = 0;
            for (const TPendingRow& row : m_pending) {
                savepoint("");
                const long one = insert(out, &row, 1, error);
                if (one >= 0) {
                    written += one;
                    savepoint("RELEASE");
                } else {
                    refuse(out, row.Record, error);
                    savepoint("ROLLBACK TO");
                }
            }
        }
        out.Written += written;
        m_pending.clear();
    }

    void addMissingColumns(const QString& table, const TParadoxHead& px)
    {
        const bool postgres = m_db.driverName() == QLatin1String("QPSQL");
        bool added = false;
        const QSqlRecord record = m_db.record(catalogName(table));
        QStringList logicals;
        for (const auto& f : px.Fields())
            if (f.Type == pxfLogical)
                logicals << f.Name.toLower();
        for (const auto& f : px.Fields()) {
            if (record.indexOf(f.Name) >= 0 || hasColumn(record, f.Name))
                continue;
            if (!plainName(f.Name))
                fail(table + QStringLiteral(".DB: the field \"") + f.Name +
                     QStringLiteral("\" cannot become a column of the site database"));
            const bool compilerText = table == QLatin1String("FILES") && isTextType(f.Type) &&
                                      f.Name.endsWith(QLatin1Char('a'), Qt::CaseInsensitive) &&
                                      logicals.contains(f.Name.left(f.Name.size() - 1).toLower());
            // Written as the schema is, so that a server takes it in its own dialect.
            RunSqlScript(m_db, QStringLiteral("ALTER TABLE ") + table +
                                   QStringLiteral(" ADD COLUMN ") + f.Name + QLatin1Char(' ') +
                                   columnType(f, compilerText, postgres));
            added = true;
        }
        // A server fixes a view's columns when it is made: the views named by file name must
        // show the new columns too.
        if (added && postgres) {
            QSqlQuery views(m_db);
            if (!views.exec(QStringLiteral("SELECT table_name FROM information_schema.views "
                                           "WHERE table_schema = current_schema()")))
                fail(engineText(views.lastError()));
            QStringList names;
            while (views.next())
                if (views.value(0).toString().compare(table + QStringLiteral(".DB"),
                                                      Qt::CaseInsensitive) == 0)
                    names << views.value(0).toString();
            for (const QString& name : names)
                exec(QStringLiteral("CREATE OR REPLACE VIEW ") + sitesql::quoted(name) +
                     QStringLiteral(" AS SELECT * FROM ") + table);
        }
    }

    void exec(const QString& sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            fail(engineText(q.lastError()));
    }

    // The name the engine's catalogue knows a table by: a server folds unquoted names to
    // lower case.
    QString catalogName(const QString& table) const
    {
        return m_db.driverName() == QLatin1String("QPSQL") ? table.toLower() : table;
    }

    static bool hasColumn(const QSqlRecord& record, const QString& name)
    {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    std::vector<TColumn> targetColumns(const QString& table, const TParadoxHead& px,
                                       const QString& fileName)
    {
        const QSqlRecord record = m_db.record(catalogName(table));
        const QSqlIndex key = m_db.primaryIndex(catalogName(table));
        // Qt's drivers report a missing default and a default of '' alike; the engine's own
        // description of the table tells them apart.
        QHash<QString, QVariant> defaults;
        QSqlQuery info(m_db);
        const bool described =
            m_db.driverName() == QLatin1String("QPSQL")
                ? info.prepare(QStringLiteral("SELECT column_name, column_default FROM "
                                              "information_schema.columns WHERE table_schema = "
                                              "current_schema() AND table_name = ?"))
                : info.prepare(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"));
        if (described) {
            info.addBindValue(catalogName(table));
            if (info.exec())
                while (info.next())
                    defaults.insert(info.value(0).toString().toLower(), info.value(1));
        }
        std::vector<TColumn> columns;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            TColumn c;
            c.Name = field.name();
            c.Kind = kindOf(field);
            const bool isKey = key.indexOf(c.Name) >= 0;
            // The report names columns as the schema spells them, whatever the engine folded.
            if (const QString spelled = SchemaSpelling(c.Name); !spelled.isEmpty())
                c.Name = spelled;
            c.Required = isKey || field.requiredStatus() == QSqlField::Required;
            if (!isKey)
                c.Default = parseDefault(defaults.contains(c.Name.toLower())
                                             ? defaults.value(c.Name.toLower())
                                             : field.defaultValue());
            for (std::size_t s = 0; s < px.Fields().size(); ++s)
                if (px.Fields()[s].Name.compare(c.Name, Qt::CaseInsensitive) == 0) {
                    c.Source = int(s);
                    // A column the schema does not name is spelled as the table spells it.
                    if (SchemaSpelling(c.Name).isEmpty())
                        c.Name = px.Fields()[s].Name;
                }
            if (c.Source < 0) {
                // The site keeps its compilers in the order of VTNCOMP.DB's records.
                if (table == QLatin1String("VTNCOMP") &&
                    c.Name.compare(QLatin1String("SortOrder"), Qt::CaseInsensitive) == 0) {
                    columns.push_back(c);
                    continue;
                }
                if (c.Required && c.Default.isNull())
                    fail(fileName + QStringLiteral(" has no field ") + c.Name);
                continue; // the schema's default fills it
            }
            columns.push_back(c);
        }
        return columns;
    }

    QSqlDatabase& m_db;
    TParadoxImportReport& m_report;
    const TParadoxProgress& m_progress;
    const bool m_server;
    bool m_refused = false;
    QString m_fileName;
    std::vector<TColumn> m_columns;
    std::vector<int> m_keyColumns;
    QString m_insertHead, m_rowMarks, m_insertTail;
    int m_batchRows = 1;
    std::map<int, QSqlQuery> m_statements;
    std::optional<TServerRows> m_serverRows;
    std::vector<TPendingRow> m_pending;
    sqlite3* m_sqlite = nullptr;
    sqlite3_stmt* m_sqliteInsert = nullptr;
};

void exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(engineText(q.lastError()));
}

} // namespace
} // namespace ParadoxDetail

using namespace ParadoxDetail;

const std::vector<QString>& ParadoxSiteTables()
{
    static const std::vector<QString> tables{
        QStringLiteral("VTNCOMP.DB"),  QStringLiteral("FILESGRP.DB"), QStringLiteral("FILESCAT.DB"),
        QStringLiteral("FILESPLT.DB"), QStringLiteral("SITESCAT.DB"), QStringLiteral("AUTHORS.DB"),
        QStringLiteral("FILES.DB"),    QStringLiteral("FILESAUT.DB")};
    return tables;
}

bool TParadoxImportReport::Complete() const
{
    for (const TParadoxTableReport& t : Tables)
        if (!t.Refused.empty())
            return false;
    return true;
}

QStringList TParadoxImportReport::Lines() const
{
    QStringList lines;
    long refused = 0;
    for (const TParadoxTableReport& t : Tables) {
        lines << t.Table + QStringLiteral(": ") + QString::number(t.Read) +
                     QStringLiteral(" read, ") + QString::number(t.Written) +
                     QStringLiteral(" written, ") + QString::number(t.Refused.size()) +
                     QStringLiteral(" refused");
        for (const TParadoxRefusal& r : t.Refused)
            lines << QStringLiteral("  record ") + QString::number(r.Record) +
                         QStringLiteral(": ") + r.Reason;
        refused += long(t.Refused.size());
    }
    if (refused > 0)
        lines << QStringLiteral("Nothing was written: ") + QString::number(refused) +
                     (refused == 1 ? QStringLiteral(" record was")
                                   : QStringLiteral(" records were")) +
                     QStringLiteral(" refused.");
    return lines;
}

TParadoxImportReport ImportParadoxSite(const QString& folder, const QString& target,
                                       const TParadoxLimits& limits,
                                       const TParadoxProgress& progress)
{
    const QDir dir(folder);
    if (!dir.exists())
        fail(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist"));

    // Every table is opened and checked before anything is made; the records follow as the
    // import takes them.
    TParadoxStream stream(dir, limits);

    TParadoxImportReport report;
    const bool server = IsServerAddress(target);
    std::optional<TNewSiteFile> file;
    if (!server) {
        refuseExistingTarget(target);
        file.emplace(target, false);
    }
    const QString connection = QStringLiteral("paradox-import-") + QUuid::createUuid().toString();
    bool complete = false;
    {
        QSqlDatabase db = OpenSiteTarget(server ? target : file->WorkFile(), connection, !server);
        try {
            if (server) {
                // A database on a server is made by its administrator; the import fills an
                // empty one and never mixes a site into another's tables.
                if (!db.tables(QSql::Tables).isEmpty() || !db.tables(QSql::Views).isEmpty())
                    fail(SafeTargetText(target) +
                         QStringLiteral(" already holds tables; the import fills an empty "
                                        "database only"));
            } else {
                // The file is new and thrown away on any failure, so nothing needs syncing
                // while it fills; it is synced once, whole, before it takes the target's name.
                exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
                exec(db, QStringLiteral("PRAGMA journal_mode = MEMORY"));
                exec(db, QStringLiteral("PRAGMA cache_size = -65536"));
            }
            // One transaction, the schema included: a server takes its tables back too.
            exec(db, QStringLiteral("BEGIN"));
            CreateSiteSchema(db);
            TImport import(db, report, progress);
            TParadoxHead head;
            while (stream.NextTable(head))
                import.Table(head, stream);
            if (import.Refused()) {
                exec(db, QStringLiteral("ROLLBACK"));
                for (TParadoxTableReport& t : report.Tables)
                    t.Written = 0;
            } else {
                FinishSiteData(db);
                exec(db, QStringLiteral("COMMIT"));
                complete = true;
            }
        } catch (const EVTNError&) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (complete && file)
        file->Commit();
    return report;
}
