#pragma once
// The maintainer's query of the select-file dialog, read like a table.
#include "QueryRun.h"
#include "SiteTable.h"
#include "VTNDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The maintainer's query: its text runs as typed and its result is read like a table. Only one
// statement that reads is run, on a read-only connection of its own, within Limits. The result
// is read when the query opens, up to the row and byte bounds.
class TVTNQuery : public TSiteTable
{
public:
    explicit TVTNQuery(TVTNDatabase& database);
    ~TVTNQuery() override;
    TVTNQuery(const TVTNQuery&) = delete;
    TVTNQuery& operator=(const TVTNQuery&) = delete;

    QString SQL;
    TQueryLimits Limits;

    std::string TableName() const override { return "QueryFile"; }
    TVTNDatabase& Database() const { return m_database; }
    // Runs SQL and waits for its end; throws EVTNError with the engine's message.
    void Open() override;
    // Starts SQL on the query's own connection and thread and returns; `finished` is called on
    // that thread when it has ended, and Finish then takes its result. Throws EVTNError when the
    // text cannot run at all.
    void Start(std::function<void()> finished);
    // Waits for the started statement and takes its result: the query opens, or the statement's
    // error is thrown (EVTNAbort when it was cancelled).
    void Finish();
    bool Running() const;
    // Stops the running statement at once; from any thread.
    void Cancel();
    void Close();
    bool Active() const override { return m_active; }
    void SetIndexName(const std::string& order) override; // only "" is known
    void First() override;
    void Next() override;
    bool Eof() const override { return !m_hasRow; }
    // The result has no key to search by: both throw EVTNError.
    bool FindKey(std::int64_t key) override;
    bool FindKey(const std::string& key) override;

    bool HasField(const std::string& field) const override;
    int FindField(const std::string& field) const;
    QStringList FieldNames() const { return m_columns; }
    bool IsNull(const std::string& field) const override;
    std::string AsString(const std::string& field) const override;
    std::int64_t AsInteger(const std::string& field) const override;
    bool AsBoolean(const std::string& field) const override;
    int RecNo() const { return m_rowIndex; } // 0-based index of the current row
    // The result as read when the query opened: what the grid shows is what the import takes.
    // Whether the query gave more rows than Limits.RowLimit, and the message saying so.
    bool Cut() const { return m_cut != TQueryCut::None; }
    QString CutText() const;
    int RowCount() const { return m_active ? static_cast<int>(m_rows.size()) : 0; }
    const QVector<QVariant>& RowValues(int row) const;
    void MoveTo(int row); // makes a row of the result current; outside of it nothing changes

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);

private:
    int fieldIndex(const std::string& field) const;
    void readRow();
    void checkActive() const;

    TVTNDatabase& m_database;
    // The whole result, read when the query opens: an open statement would hold SQLite's shared
    // lock and keep other programs from writing to the site database.
    std::vector<QVector<QVariant>> m_rows;
    bool m_active = false;
    TQueryCut m_cut = TQueryCut::None;
    // The query's own connection, made for the site database's target on first use.
    std::unique_ptr<TQueryConnection> m_connection;
    bool m_hasRow = false;
    int m_rowIndex = -1;
    QStringList m_columns;
    QVector<QVariant> m_values;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
};
