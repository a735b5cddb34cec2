#pragma once
// The data sources of the site database: Qt item models over a table or the maintainer's query,
// for the grids and navigators of the database dialogs.
#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVariant>
#include <QVector>
#include <vector>

class TVTNTable;
class TVTNQuery;

// An editable model over one table, in the table's current order and filter. It reads rows only
// while a grid shows it, and then all of them at once: a half-read statement would keep SQLite's
// shared lock and stop other programs from writing to the site database. Rows that a grid writes
// pass through the table's BeforePost hook.
class TVTNDataSource : public QSqlTableModel
{
    Q_OBJECT

public:
    explicit TVTNDataSource(TVTNTable& table, QObject* parent = nullptr);
    ~TVTNDataSource() override;

    TVTNTable& DataSet() const { return m_table; }
    // A grid starts or stops showing the model; the last one to stop empties it.
    void Attach();
    void Detach();
    bool Attached() const { return m_views > 0; }
    // The model row of the table's current row, or -1 (rows are fetched until it is found).
    int CurrentRow();
    // Makes the row shown at this model row the table's current row.
    void SetCurrentRow(int row);

    bool submit() override;
    bool select() override;
    // Whether the last write failed because another program changed or removed the row.
    bool TakeConflict();
    // Deletes the row shown at this model row only while the stored row still holds the values
    // shown there (not those of a fresh read): otherwise throws EVTNError ("... changed by
    // another user") and nothing is deleted. The rows are read again either way, and the table
    // stands on the row after the deleted one.
    void DeleteShownRow(int row);

signals:
    void DataSetChanged();

protected:
    QString selectStatement() const override;
    // Rows are written only while the stored row still holds what was read.
    bool updateRowInTable(int row, const QSqlRecord& values) override;
    bool deleteRowFromTable(int row) override;
    bool insertRowIntoTable(const QSqlRecord& values) override;

private:
    void tableChanged();
    void beforePost(QSqlRecord& record, bool inserting);

    QVector<QVariant> valuesOf(const QSqlRecord& record) const;

    TVTNTable& m_table;
    int m_listener = 0;
    int m_views = 0;
    std::vector<QVector<QVariant>> m_read; // each row's values as read
    bool m_conflict = false;
};

// A read-only model over the result of the maintainer's query; it follows the query's opening
// and closing and shows the very rows the query read, so the highlighted row is the one taken.
class TVTNQuerySource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TVTNQuerySource(TVTNQuery& query, QObject* parent = nullptr);
    ~TVTNQuerySource() override;

    TVTNQuery& DataSet() const { return m_query; }
    // The result's columns, named as the engine gave them.
    QSqlRecord record() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void queryChanged();

    TVTNQuery& m_query;
    int m_listener = 0;
};
