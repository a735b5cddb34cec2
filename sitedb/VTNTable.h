#pragma once
// One table of the site database, walked in a chosen order. Every value of a lookup is bound as a
// parameter.
#include "SiteTable.h"
#include "VTNDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;
struct pg_result;

enum class TVTNTableState { Browse, Insert, Edit };

// One table of the site database, walked in a chosen order without ever reading it whole: the
// current row's sort key is kept and the next rows are fetched a page at a time after it. Each
// kind of look-up runs one statement kept prepared on the connection, its values, the filter's
// group included, bound as parameters. The look-ups run in each engine's own client library
// (TVTNDatabase::SqliteStatement, ServerStatement), which give the values Qt's drivers give;
// a server table with a column of dates or times, which Qt reads by rules of its own, and the
// counts go through Qt SQL (TVTNDatabase::Statement).
class TVTNTable : public TSiteTable
{
public:
    // fileName is the site's name of the table, such as "FILES.DB"; the SQLite table is the part
    // before the dot.
    TVTNTable(TVTNDatabase& database, std::string fileName);
    ~TVTNTable() override;
    TVTNTable(const TVTNTable&) = delete;
    TVTNTable& operator=(const TVTNTable&) = delete;

    std::string TableName() const override { return m_fileName; }
    QString SqlName() const { return m_sqlName; }
    // The table's name as the engine stores it (lower case on a server).
    QString StoredName() const { return storedName(); }
    TVTNDatabase& Database() const { return m_database; }

    // Throws EVTNError naming the table with the engine's message; the table then stays closed,
    // and every later operation on it fails with that message.
    void Open() override;
    void Close();
    bool Active() const override { return m_active; }

    // "" is the key; any other name is one of the table's named orders (letter case ignored).
    // Throws EVTNError for an order the table lacks.
    void SetIndexName(const std::string& order) override;
    std::string IndexName() const { return m_orderName; }
    // The columns of the current order, then those that tell rows apart ("rowid" of a file, the
    // primary key on a server).
    QStringList OrderColumns() const;
    // The ORDER BY text of the current order, for the data source's grid.
    QString OrderByClause() const;

    void First() override;
    void Next() override;
    bool Eof() const override { return m_eof; }
    bool HasRow() const { return m_hasRow; }
    void Refresh(); // reads the current row again
    std::int64_t RecordCount() const;
    // How many rows, filter or not, hold this value in the field (the rows that use a key).
    std::int64_t CountWhere(const std::string& field, const QVariant& value) const;

    bool FindKey(std::int64_t key) override;
    bool FindKey(const std::string& key) override;
    // The first row, in the current order, whose key is not less than the text. When none is,
    // the last row becomes current (as the site's engine did) and the result is false.
    bool FindNearest(const std::string& text);
    // Makes the row whose primary key columns hold these values current.
    bool GotoPrimaryKey(const QVariantList& values);

    // Restricts the rows to "FileGrpID = n"; the text form accepts exactly that pattern.
    void SetFilter(const std::string& filter);
    void SetFileGroupFilter(std::int64_t groupID);
    void ClearFilter();
    bool Filtered() const { return m_filtered; }
    std::int64_t FilterGroup() const { return m_filterGroup; }
    // The WHERE text of the filter ("" without one); the group is an integer of ours.
    QString FilterClause() const;

    // Fields of the current row, or of the row being inserted or edited.
    bool HasField(const std::string& field) const override;
    int FindField(const std::string& field) const; // -1 when the table has no such field
    QStringList FieldNames() const { return m_columns; }
    QStringList PrimaryKey() const { return m_primaryKey; }
    bool IsNull(const std::string& field) const override;
    std::string AsString(const std::string& field) const override;
    std::int64_t AsInteger(const std::string& field) const override;
    bool AsBoolean(const std::string& field) const override;
    QVariant Value(const std::string& field) const;

    // Editing. Insert starts an empty row, Edit a copy of the current row; Post runs BeforePost,
    // then writes the row and makes it current; Cancel drops it. A failed Post throws EVTNError
    // with the engine's message, changes nothing and leaves the row being edited.
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    TVTNTableState State() const { return m_state; }
    void SetString(const std::string& field, const std::string& value);
    void SetInteger(const std::string& field, std::int64_t value);
    void SetBoolean(const std::string& field, bool value);
    void SetNull(const std::string& field);
    std::function<void(TVTNTable&)> BeforePost;
    // Writes the changed values of a row that was read with the values original, or removes it,
    // only while the stored row still holds every one of them: a row that another program changed
    // or removed in between fails with "The record was changed by another user" or "... deleted
    // by another user" and stays as that program left it.
    void UpdateStored(const QVector<QVariant>& original, const QVector<QVariant>& values,
                      const QVector<bool>& changed);
    void DeleteStored(const QVector<QVariant>& original);
    // Runs BeforePost on a row that a grid is about to write, as if it had been posted here.
    void ApplyBeforePost(QVector<QVariant>& values, QVector<bool>& changed, bool inserting);

    // Called after the table opened, closed, changed its order or filter, or wrote a row.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

private:
    // A row's values by column (or its identity): made whole as a file's row is read, or, for a
    // server's row, kept in the server's text form (the result shared by the rows read from it) and
    // each converted the first time it is asked for, so that a look-up pays only for the fields it
    // uses.
    class RowValues
    {
    public:
        RowValues() = default;
        explicit RowValues(QVector<QVariant> values)
            : m_values(std::move(values)), m_count(static_cast<int>(m_values.size()))
        {
        }
        RowValues(std::shared_ptr<const pg_result> result, int row, int first, int count)
            : m_result(std::move(result)), m_row(row), m_first(first), m_count(count)
        {
        }
        int size() const { return m_count; }
        const QVariant& operator[](int i) const
        {
            return m_result && (m_converted.empty() || !m_converted[std::size_t(i)]) ? convert(i)
                                                                                     : m_values[i];
        }
        QVector<QVariant> All() const;
        bool operator==(const RowValues& other) const;
        bool operator!=(const RowValues& other) const { return !(*this == other); }

    private:
        const QVariant& convert(int i) const;
        mutable QVector<QVariant> m_values;
        mutable std::vector<bool> m_converted; // a server's row: per column, once one is asked for
        std::shared_ptr<const pg_result> m_result;
        int m_row = 0;
        int m_first = 0;
        int m_count = 0;
    };
    struct Row
    {
        RowValues Ident; // rowid of a file, the primary key on a server
        RowValues Values;
    };
    struct Order
    {
        QString Name;
        QStringList Columns;
        QStringList Collations;
    };
    bool server() const;
    // Makes the named order current without moving; false when the table lacks it.
    bool useOrder(const std::string& order);
    QString storedName() const;
    void readFileLayout(QSqlQuery& q, QStringList& columns, QStringList& primaryKey,
                        std::vector<Order>& orders) const;
    void readServerLayout(QSqlQuery& q, QStringList& columns, QStringList& primaryKey,
                          std::vector<Order>& orders) const;
    QString valueExpression(int i) const;
    QString orderTerm(int i, bool descending) const;
    QString sameAs() const;
    QVariantList identBinds(const Row& row) const;
    QString unchangedCondition(const QVector<QVariant>& original, QVariantList& binds) const;
    [[noreturn]] void failConflict(const QVector<QVariant>& original);
    // Runs an update or delete bound to the row as read; a row changed since is a conflict.
    void execUnlessChanged(const QString& sql, const QVariantList& binds,
                           const QVector<QVariant>& original);
    bool stale() const;
    void checkActive() const;
    void checkBrowse() const;
    int fieldIndex(const std::string& field) const; // throws for a missing field
    QString selectList() const;
    // The kinds of look-up with a statement of their own for the current order and filter.
    enum Lookup {
        LookPage,       // the first rows
        LookLast,       // the last row
        LookAfter,      // the rows after a row whose keys are all set
        LookEqual,      // the first row whose first order column equals a value
        LookAtLeast,    // ... is not less than a value
        LookFind,       // the rows from the first whose first order column equals a value,
                        // none when no row holds it
        LookIdent,      // the row itself
        LookPrimaryKey, // the row of primary key values
        LookCount,      // how many rows
        LookKinds
    };
    QString filterTerm() const;
    QString selectSql(const QString& condition, bool descending) const;
    QString lookupSql(Lookup kind) const;
    QSqlQuery& statement(Lookup kind) const;
    QSqlQuery& statement(const QString& sql) const;
    sqlite3_stmt* sqliteStatement(Lookup kind) const;
    sqlite3_stmt* sqliteStatement(const QString& sql) const;
    // A server's statement holds its limit: a limit it must guess at makes the server plan every
    // execution afresh rather than keep the plan of an index walk.
    QByteArray serverStatement(Lookup kind, int limit) const;
    QByteArray serverStatement(const QString& sql, int limit) const;
    void keepGeneration() const;
    void forgetStatements();
    // Runs a select with these binds and the filter's and limit's around them (a server's
    // statement holds its limit), through Qt SQL or an engine's client library.
    std::vector<Row> read(QSqlQuery& query, const QVariantList& binds, int limit) const;
    std::vector<Row> read(sqlite3_stmt* statement, const QVariantList& binds, int limit) const;
    std::vector<Row> readServer(const QByteArray& statement, const QVariantList& binds) const;
    // The server's look-ups run in its client library (not for a table of dates or times).
    bool serverNative() const;
    std::vector<Row> read(Lookup kind, const QVariantList& binds, int limit) const;
    std::vector<Row> read(const QString& sql, const QVariantList& binds, int limit) const;
    std::vector<Row> readAfter(const Row& row, int limit) const;
    QString afterSql() const;
    QString identSql() const;
    QString keyExpression(int i) const;
    bool loadFrom(std::vector<Row> rows, int limit);
    bool loadLast();
    bool findFirstColumn(Lookup kind, const QVariant& value);
    Row rowFrom(const QSqlQuery& query) const;
    Row rowFrom(sqlite3_stmt* statement) const;
    void setField(const std::string& field, const QVariant& value);
    void writeRow();
    void notify();
    [[noreturn]] void fail(const QString& message) const;

    TVTNDatabase& m_database;
    std::string m_fileName;
    QString m_sqlName;
    bool m_active = false;
    std::string m_openError;

    QStringList m_columns;
    mutable std::unordered_map<std::string, int> m_fieldIndex; // FindField's answers
    QStringList m_primaryKey;
    std::string m_orderName;
    QStringList m_orderColumns;    // without rowid
    QStringList m_orderCollations; // "" for the column's own

    bool m_filtered = false;
    std::int64_t m_filterGroup = 0;

    bool m_hasRow = false; // a current row exists; after the last Next it stays the last row
    bool m_eof = true;
    Row m_current;
    std::vector<Row> m_page; // rows fetched after the current one, nearest first
    std::size_t m_pagePos = 0;
    bool m_pageEnd = false; // m_page holds every row left
    int m_fetch = 0;        // rows the next page fetches

    // The statements of the current order and filter, while the connection keeps them.
    mutable std::array<QSqlQuery*, LookKinds> m_kept{};
    mutable std::array<sqlite3_stmt*, LookKinds> m_keptSqlite{};
    mutable std::array<std::vector<std::pair<int, QByteArray>>, LookKinds> m_keptServer{};
    mutable bool m_serverViaQt = false; // a server table with a column Qt reads by rules of its own
    mutable std::uint64_t m_keptGeneration = 0;

    std::vector<Order> m_orders;
    QStringList m_ident;
    mutable QVector<bool> m_numeric; // per column, on a server: holds numbers
    mutable QStringList m_notNull;   // on a server: the columns that cannot be empty

    TVTNTableState m_state = TVTNTableState::Browse;
    QVector<QVariant> m_edit;
    QVector<bool> m_changed;

    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
};
