#pragma once
// The data-aware grid of the database dialogs, over a data source of the data module.
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

class TVTNDataSource;
class TVTNQuerySource;

// A grid bound to a table's data source or to the query's. The grid's current row and the data
// set's current row move together. Rows of a table are edited in place and written when the
// user leaves the row or posts it; the table's before-post hook runs on every written row. When
// writing fails the engine's message is shown and the row stays the one being edited.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void SetDataSource(TVTNDataSource* source);
    void SetQuerySource(TVTNQuerySource* source);
    void Unbind();
    bool Bound() const { return m_table || m_query; }
    // Shows only these columns, in this order, with optional titles ("" keeps the field name).
    void SetColumns(const QStringList& fields, const QStringList& titles = QStringList());
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }

    // Puts the grid on the data set's current row (after the data set moved by itself).
    void SyncFromDataSet();
    int CurrentRow() const;
    int RowCount();
    // A row of the table being inserted or changed and not written yet.
    bool Editing() const;
    int Column(const QString& field) const;
    // A field of the grid's current row, and changing it as the user's typing does.
    QVariant Value(const QString& field) const;
    void SetValue(const QString& field, const QVariant& value);

    // The navigator's operations; each throws EVTNError with the engine's message on failure.
    void First();
    void Prior();
    void Next();
    void Last();
    void Insert();
    void Delete();
    void Edit();
    void Post();
    void Cancel();
    // Re-reads the rows; a row being edited is settled first (SettleEdit).
    void Refresh();
    // A row being edited asks "Post the change to <table>?": Yes writes it (a failed write
    // throws and keeps it), No drops it, Cancel keeps it and gives false.
    bool SettleEdit();
    // The question before a delete; "Delete record?" when it gives none.
    std::function<QString()> DeleteQuestion;
    // Moves to a row as a click does: a row being edited is written first.
    void MoveTo(int row);

signals:
    // The current row or its values changed.
    void RowChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Tab and Shift+Tab leave the grid for the dialog's next or previous control, also from a
    // cell being typed into (the typing stays, not yet written); Ctrl+Tab and Ctrl+Shift+Tab,
    // like the arrow keys, move from cell to cell inside it.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void applyColumns();
    void modelReset();
    // Writes the cached row; afterwards stands on the row with this key, or on the written one.
    void post(const QVariant& keyToLocate);
    QVariant keyOfRow(int row) const;
    int rowOfKey(const QVariant& key);
    int firstVisibleColumn() const;
    void setCurrent(int row);
    void followDataSet(int row);
    void commitEditor();
    bool insertingRow(int row) const;
    // The row being inserted holds no value yet.
    bool untouchedInsert() const;
    QAbstractItemModel* dataModel() const;

    TVTNDataSource* m_table = nullptr;
    TVTNQuerySource* m_query = nullptr;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_dataSetConnection;
    int m_savedStrategy = -1;
    QStringList m_fields;
    QStringList m_titles;
    bool m_readOnly = false;
    bool m_moving = false; // the grid moves its own current row
};
