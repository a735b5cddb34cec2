#pragma once
// The data-aware pieces of the database dialogs: a grid over a data source of the data module,
// a navigator with the buttons each dialog asks for, and a check box bound to one column.
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class TVTNDataSource;
class TVTNQuerySource;

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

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

// The navigator: a row of small buttons acting on a grid. The buttons not meaningful in the
// present state are disabled.
class TDBNavigator : public QFrame
{
    Q_OBJECT
public:
    TDBNavigator(std::initializer_list<TNavigateBtn> buttons, QWidget* parent = nullptr);

    void SetGrid(TDBGrid* grid);
    TDBGrid* Grid() const { return m_grid; }
    QToolButton* Buttons(TNavigateBtn button) const;
    // Carries out a button as the user's click does; an error is shown in the error box.
    void BtnClick(TNavigateBtn button);
    void UpdateButtons();

private:
    std::vector<std::pair<TNavigateBtn, QToolButton*>> m_buttons;
    TDBGrid* m_grid = nullptr;
    QMetaObject::Connection m_connection;
};

// A check box showing and editing one boolean column of the grid's current row.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    TDBCheckBox(const QString& caption, TDBGrid* grid, const QString& field,
                QWidget* parent = nullptr);

    QString DataField() const { return m_field; }
    void UpdateFromRow();

private:
    void userClicked(bool checked);

    TDBGrid* m_grid;
    QString m_field;
};

// The navigator buttons' names and hints, as the user reads them.
QString NavigateBtnName(TNavigateBtn button);

// A maintenance dialog over one grid: OK writes a row still being edited first and stays open
// when that write fails; closing otherwise (the close box, Esc) asks about such a row first.
class TDBEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TDBEditDialog(QWidget* parent = nullptr) : QDialog(parent) {}
    void accept() override;
    void reject() override;

    TDBGrid* DBGrid1 = nullptr;
};
