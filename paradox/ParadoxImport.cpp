// The import of a Paradox site: the target file, the one transaction that fills it, and the
// report of what was brought over.
#include "ParadoxParts.h"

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

#include <cerrno>
#include <chrono>
#include <csignal>
#include <unistd.h>
// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <optional>
#include <unordered_set>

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
    TImport(QSqlDatabase& db, TParadoxImportReport& report) : m_db(db), m_report(report) {}

    void Table(const QString& fileName, const TParadoxData& px)
    {
        TParadoxTableReport& out = m_report.Tables.emplace_back();
        out.Table = fileName;
        const QString table = sqlTable(fileName);
        // Once a record is refused nothing will be written: the rest is only read and checked,
        // so the report names every refused record (a server also refuses any further
        // statement of a transaction after a failed one).
        if (!m_refused)
            addMissingColumns(table, px);
        std::vector<TColumn> columns = targetColumns(table, px, fileName);

        QSqlQuery insert(m_db);
        if (!m_refused) {
            QStringList names, marks;
            for (const TColumn& c : columns) {
                // A server folded the unquoted names of the schema to lower case.
                names << m_db.driver()->escapeIdentifier(catalogName(c.Name),
                                                         QSqlDriver::FieldName);
                marks << QStringLiteral("?");
            }
            const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (!insert.prepare(sql))
                fail(fileName + QStringLiteral(": ") + engineText(insert.lastError()));
        }
        std::vector<int> keyColumns;
        const QSqlIndex key = m_db.primaryIndex(catalogName(table));
        for (int k = 0; k < key.count(); ++k)
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].Name.compare(key.fieldName(k), Qt::CaseInsensitive) == 0)
                    keyColumns.push_back(int(c));
        std::unordered_set<QString> keys;

        std::vector<QVariant> values;
        std::vector<QVariant> row(columns.size());
        const int count = px.RecordCount();
        for (int r = 0; r < count; ++r) {
            int badText = -1;
            px.Read(r, values, badText);
            ++out.Read;
            const auto refuse = [&](const QString& reason) {
                out.Refused.push_back({r + 1, reason});
                m_refused = true;
            };
            if (badText >= 0) {
                refuse(px.Fields()[std::size_t(badText)].Name +
                       QStringLiteral(": text with bytes that code page ") +
                       QString::number(px.CodePage()) + QStringLiteral(" has no character for"));
                continue;
            }
            QString reason;
            bool fits = true;
            for (std::size_t c = 0; c < columns.size() && fits; ++c) {
                const TColumn& col = columns[c];
                const QVariant source =
                    col.Source >= 0 ? values[std::size_t(col.Source)] : QVariant(qint64(r + 1));
                std::optional<QVariant> v = fit(source, col, reason);
                if (v)
                    row[c] = *v;
                else
                    fits = false;
            }
            if (!fits) {
                refuse(reason);
                continue;
            }
            if (!keyColumns.empty()) {
                QStringList parts;
                for (int c : keyColumns)
                    parts << columns[std::size_t(c)].Name + QLatin1Char(' ') +
                                 row[std::size_t(c)].toString();
                const QString k = parts.join(QStringLiteral(", "));
                if (!keys.insert(k).second) {
                    refuse(QStringLiteral("duplicate key ") + k);
                    continue;
                }
            }
            if (m_refused)
                continue;
            for (std::size_t c = 0; c < columns.size(); ++c)
                insert.bindValue(int(c), row[c]);
            if (!insert.exec()) {
                refuse(engineText(insert.lastError()));
                continue;
            }
            ++out.Written;
        }
    }

    bool Refused() const { return m_refused; }

private:
    void addMissingColumns(const QString& table, const TParadoxData& px)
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

    std::vector<TColumn> targetColumns(const QString& table, const TParadoxData& px,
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
    bool m_refused = false;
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
                                       const TParadoxLimits& limits)
{
    const QDir dir(folder);
    if (!dir.exists())
        fail(QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist"));

    // Every table is read and checked before anything is made.
    const std::vector<TParadoxData> tables = readGuarded(dir, limits);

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
            TImport import(db, report);
            for (std::size_t i = 0; i < tables.size(); ++i)
                import.Table(ParadoxSiteTables()[i], tables[i]);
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
