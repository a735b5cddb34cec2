// The data-aware grid TDBGrid: bound to a table's or the query's data source, it moves with the
// data set's current row, edits a table's rows in place and writes them when the user leaves or
// posts the row.
#include "DBGrid.h"

#include "Codec.h"
#include "DataSource.h"
#include "FieldGuard.h"
#include "Paths.h"
#include "Prompts.h"
#include "VTNErrors.h"
#include "VTNQuery.h"
#include "VTNTable.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>

namespace {
std::string engineMessage(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return MessageFromQ(text);
}
// A cell's editor takes what the page's fields take: characters of the code page, no more than
// the column holds, and a value that the files it ends up in (a category in ".wyr" files and in
// "uploader.dat") read back whole.
class TGuardedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            int length = 0;
            if (const auto* table = qobject_cast<const QSqlTableModel*>(index.model()))
                length = table->record().field(index.column()).length();
            edit->setMaxLength(length > 0 ? length : 32767);
            GuardField(edit, TWrittenAs::Value);
        }
        return editor;
    }
};
} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(false);
    setItemDelegate(new TGuardedDelegate(this));
    setTabKeyNavigation(false);
}

TDBGrid::~TDBGrid()
{
    RunCleanup([this]() { Unbind(); });
}

QAbstractItemModel* TDBGrid::dataModel() const
{
    if (m_table)
        return m_table;
    return m_query;
}

void TDBGrid::SetDataSource(TVTNDataSource* source)
{
    Unbind();
    m_table = source;
    // The grid decides when a row is written, so that a failed write can keep the row edited.
    m_savedStrategy = source->editStrategy();
    source->setEditStrategy(QSqlTableModel::OnManualSubmit);
    source->Attach();
    setModel(source);
    m_resetConnection =
        connect(source, &QAbstractItemModel::modelReset, this, &TDBGrid::modelReset);
    m_dataSetConnection =
        connect(source, &TVTNDataSource::DataSetChanged, this, &TDBGrid::SyncFromDataSet);
    connect(source, &QAbstractItemModel::dataChanged, this, &TDBGrid::RowChanged);
    setEditTriggers(m_readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    applyColumns();
    SyncFromDataSet();
}

void TDBGrid::SetQuerySource(TVTNQuerySource* source)
{
    Unbind();
    m_query = source;
    setModel(source);
    m_resetConnection =
        connect(source, &QAbstractItemModel::modelReset, this, &TDBGrid::modelReset);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyColumns();
    SyncFromDataSet();
}

void TDBGrid::Unbind()
{
    if (!Bound())
        return;
    disconnect(m_resetConnection);
    disconnect(m_dataSetConnection);
    if (m_table) {
        disconnect(m_table, nullptr, this, nullptr);
        // Rows leaving the grid must not be taken for a user's move off an edited row.
        m_moving = true;
        m_table->revertAll();
        m_moving = false;
        m_table->setEditStrategy(static_cast<QSqlTableModel::EditStrategy>(m_savedStrategy));
    }
    TVTNDataSource* table = m_table;
    m_table = nullptr;
    m_query = nullptr;
    setModel(nullptr);
    if (table)
        table->Detach();
}

void TDBGrid::SetColumns(const QStringList& fields, const QStringList& titles)
{
    m_fields = fields;
    m_titles = titles;
    applyColumns();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly)
        setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TDBGrid::applyColumns()
{
    QAbstractItemModel* model = dataModel();
    if (!model || m_fields.isEmpty())
        return;
    const int n = model->columnCount();
    for (int c = 0; c < n; ++c)
        setColumnHidden(c, true);
    QHeaderView* header = horizontalHeader();
    for (int i = 0; i < m_fields.size(); ++i) {
        const int c = Column(m_fields[i]);
        if (c < 0)
            continue;
        setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), i);
        // Without a title of its own a column is headed by the field as the program spells it: a
        // server keeps the names in lower case.
        const bool titled = i < m_titles.size() && !m_titles[i].isEmpty();
        model->setHeaderData(c, Qt::Horizontal, titled ? m_titles[i] : m_fields[i]);
    }
    if (m_fields.size() == 1) {
        header->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        // Several columns: each wide enough to read, the grid scrolls sideways.
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setDefaultSectionSize(150);
        header->setStretchLastSection(true);
    }
}

void TDBGrid::modelReset()
{
    applyColumns();
    emit RowChanged();
}

int TDBGrid::Column(const QString& field) const
{
    QSqlRecord record;
    if (m_table)
        record = m_table->record();
    else if (m_query)
        record = m_query->record();
    else
        return -1;
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDBGrid::firstVisibleColumn() const
{
    const QAbstractItemModel* model = dataModel();
    if (!model)
        return 0;
    const int logical = horizontalHeader()->logicalIndex(0);
    for (int v = 0; v < model->columnCount(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (!isColumnHidden(c))
            return c;
    }
    return logical < 0 ? 0 : logical;
}

int TDBGrid::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TDBGrid::RowCount()
{
    QAbstractItemModel* model = dataModel();
    if (!model)
        return 0;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    return model->rowCount();
}

bool TDBGrid::Editing() const
{
    return m_table && (m_table->isDirty() || state() == QAbstractItemView::EditingState);
}

QVariant TDBGrid::Value(const QString& field) const
{
    const QAbstractItemModel* model = dataModel();
    const int row = CurrentRow();
    const int c = Column(field);
    if (!model || row < 0 || c < 0)
        return QVariant();
    return model->data(model->index(row, c), Qt::EditRole);
}

void TDBGrid::SetValue(const QString& field, const QVariant& value)
{
    const int row = CurrentRow();
    const int c = Column(field);
    if (!m_table || m_readOnly || row < 0 || c < 0)
        return;
    m_table->setData(m_table->index(row, c), value, Qt::EditRole);
    emit RowChanged();
}

void TDBGrid::setCurrent(int row)
{
    QAbstractItemModel* model = dataModel();
    const bool moving = m_moving;
    m_moving = true;
    if (!model || row < 0 || row >= model->rowCount()) {
        if (selectionModel())
            selectionModel()->clear();
    } else {
        const QModelIndex index = model->index(row, firstVisibleColumn());
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_moving = moving;
}

void TDBGrid::followDataSet(int row)
{
    if (row < 0)
        return;
    if (m_table) {
        m_table->SetCurrentRow(row);
    } else if (m_query) {
        TVTNQuery& q = m_query->DataSet();
        if (!q.Active())
            return;
        q.MoveTo(row);
    }
}

void TDBGrid::SyncFromDataSet()
{
    QAbstractItemModel* model = dataModel();
    if (!model)
        return;
    int row = -1;
    if (m_table) {
        row = m_table->CurrentRow();
    } else if (m_query->DataSet().Active() && !m_query->DataSet().Eof()) {
        row = m_query->DataSet().RecNo();
        while (row >= model->rowCount() && model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
    }
    if (row < 0 && model->rowCount() > 0) {
        // The data set stands on no row shown here: both start at the first.
        row = 0;
        followDataSet(0);
    }
    setCurrent(row);
    emit RowChanged();
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_moving)
        return;
    if (current.row() != previous.row()) {
        if (m_table && previous.isValid() && m_table->isDirty()) {
            // Leaving a changed row writes it; when that fails the row stays the edited one.
            const QVariant wanted = keyOfRow(current.row());
            try {
                post(wanted);
            } catch (const EVTNError& e) {
                setCurrent(previous.row());
                Prompts().ShowError(this, MessageToQ(e.what()));
                emit RowChanged();
                return;
            }
            emit RowChanged();
            return;
        }
        // A click runs this from the event loop: a failed read is shown, never thrown through it.
        Guarded(this, [&]() { followDataSet(current.row()); });
    }
    emit RowChanged();
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_readOnly || !m_table)
        return false;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened)
        emit RowChanged();
    return opened;
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier);
        if (next.isValid() && next != currentIndex())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tab = hint == QAbstractItemDelegate::EditNextItem ||
                     hint == QAbstractItemDelegate::EditPreviousItem;
    if (tab && !(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        // Tab in a cell: what was typed stays in the row, which is written by Post, OK or
        // leaving it; the focus goes on to the next control.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        emit RowChanged();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void TDBGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QVariant TDBGrid::keyOfRow(int row) const
{
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return QVariant();
    const QStringList key = m_table->DataSet().PrimaryKey();
    if (key.size() != 1)
        return QVariant();
    return m_table->record(row).value(key.front());
}

int TDBGrid::rowOfKey(const QVariant& key)
{
    if (!m_table || !key.isValid() || key.isNull())
        return -1;
    TVTNTable& table = m_table->DataSet();
    if (!table.GotoPrimaryKey(QVariantList{key}))
        return -1;
    return m_table->CurrentRow();
}

void TDBGrid::post(const QVariant& keyToLocate)
{
    commitEditor();
    if (!m_table || !m_table->isDirty())
        return;
    const int row = CurrentRow();
    const bool inserting = insertingRow(row);
    if (untouchedInsert()) {
        // A new row left as it came, without a single value, is dropped rather than written,
        // as the platform's data sets cancel an unmodified insert.
        Cancel();
        return;
    }
    QVariant written = keyOfRow(row);
    if (!m_table->submitAll()) {
        // The typed row stays on screen, also when another program changed the row first:
        // Refresh (or Cancel) shows what is stored, after asking about the change.
        m_table->TakeConflict();
        throw EVTNError(engineMessage(m_table->lastError()));
    }
    if (inserting || written.isNull())
        written = m_table->DataSet().Database().LastInsertedKey();
    m_table->DataSet().Refresh();
    int target = rowOfKey(keyToLocate.isValid() ? keyToLocate : written);
    if (target < 0)
        target = rowOfKey(written);
    if (target < 0)
        target = m_table->CurrentRow();
    setCurrent(target);
    followDataSet(target);
    emit RowChanged();
}

bool TDBGrid::insertingRow(int row) const
{
    return m_table && row >= 0 &&
           m_table->headerData(row, Qt::Vertical).toString() == QLatin1String("*");
}

bool TDBGrid::untouchedInsert() const
{
    const int row = CurrentRow();
    if (!insertingRow(row))
        return false;
    const QSqlRecord values = m_table->record(row);
    for (int i = 0; i < values.count(); ++i)
        if (!values.value(i).isNull() && !values.value(i).toString().isEmpty())
            return false;
    return true;
}

void TDBGrid::MoveTo(int row)
{
    QAbstractItemModel* model = dataModel();
    if (!model)
        return;
    while (row >= model->rowCount() && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    if (row < 0 || row >= model->rowCount() || row == CurrentRow())
        return;
    if (Editing()) {
        post(keyOfRow(row));
        return;
    }
    setCurrent(row);
    followDataSet(row);
    emit RowChanged();
}

void TDBGrid::First()
{
    MoveTo(0);
}

void TDBGrid::Prior()
{
    MoveTo(CurrentRow() - 1);
}

void TDBGrid::Next()
{
    MoveTo(CurrentRow() + 1);
}

void TDBGrid::Last()
{
    MoveTo(RowCount() - 1);
}

void TDBGrid::Insert()
{
    if (!m_table || m_readOnly)
        return;
    if (Editing())
        post(QVariant());
    const int row = std::max(CurrentRow(), 0);
    if (!m_table->insertRow(row))
        throw EVTNError(engineMessage(m_table->lastError()));
    setCurrent(row);
    setFocus();
    QTableView::edit(m_table->index(row, firstVisibleColumn()));
    emit RowChanged();
}

void TDBGrid::Delete()
{
    if (!m_table || m_readOnly || CurrentRow() < 0)
        return;
    if (Editing()) {
        commitEditor();
        if (insertingRow(CurrentRow())) {
            // Deleting the new row drops what was typed into it: asked like any delete.
            if (untouchedInsert() || Prompts().Confirm(this, QStringLiteral("Delete record?")))
                Cancel();
            return;
        }
        // A changed row is settled first, so that its typing is never dropped unasked.
        if (!SettleEdit())
            return;
    }
    const QString question = DeleteQuestion ? DeleteQuestion() : QString();
    if (!Prompts().Confirm(this, question.isEmpty() ? QStringLiteral("Delete record?") : question))
        return;
    // Against the values the person saw: a row another program changed since is not deleted.
    m_table->DeleteShownRow(CurrentRow());
    SyncFromDataSet();
}

void TDBGrid::Edit()
{
    if (!m_table || m_readOnly || CurrentRow() < 0)
        return;
    setFocus();
    QTableView::edit(m_table->index(CurrentRow(), firstVisibleColumn()));
    emit RowChanged();
}

void TDBGrid::Post()
{
    post(QVariant());
}

void TDBGrid::Cancel()
{
    if (!m_table)
        return;
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (m_table->isDirty()) {
        const bool moving = m_moving;
        m_moving = true;
        m_table->revertAll();
        m_moving = moving;
    }
    SyncFromDataSet();
}

bool TDBGrid::SettleEdit()
{
    if (!Editing())
        return true;
    commitEditor();
    // A new row nobody typed into holds nothing to ask about.
    if (untouchedInsert()) {
        Cancel();
        return true;
    }
    const QString question = QStringLiteral("Post the change to ") +
                             ToQ(m_table->DataSet().TableName()) + QStringLiteral("?");
    switch (Prompts().AskYesNoCancel(this, question)) {
    case TAnswer::Yes:
        post(QVariant());
        return true;
    case TAnswer::No:
        Cancel();
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

void TDBGrid::Refresh()
{
    if (!SettleEdit())
        return;
    if (m_table) {
        m_table->select();
        SyncFromDataSet();
    } else if (m_query) {
        SyncFromDataSet();
    }
}
