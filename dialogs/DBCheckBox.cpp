// The check box TDBCheckBox: showing and editing one boolean column of a grid's current row.
#include "DBCheckBox.h"

#include "DBGrid.h"

TDBCheckBox::TDBCheckBox(const QString& caption, TDBGrid* grid, const QString& field,
                         QWidget* parent)
    : QCheckBox(caption, parent), m_grid(grid), m_field(field)
{
    setAccessibleName(caption);
    // Each row change in the grid refreshes the box's state.
    connect(grid, &TDBGrid::RowChanged, this, &TDBCheckBox::UpdateFromRow);
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::userClicked);
    // The box shows the current row from the moment it is made.
    UpdateFromRow();
}

void TDBCheckBox::UpdateFromRow()
{
    // The box is enabled only when the grid is bound, has a current row and has the column, and is
    // not read-only.
    const bool onRow = m_grid->Bound() && m_grid->CurrentRow() >= 0 && m_grid->Column(m_field) >= 0;
    setEnabled(onRow && !m_grid->ReadOnly());
    const QVariant v = onRow ? m_grid->Value(m_field) : QVariant();
    // A missing or null value reads as unchecked, and any nonzero number reads as checked.
    const bool checked = v.isValid() && !v.isNull() && v.toLongLong() != 0;
    if (isChecked() != checked)
        setChecked(checked);
}

void TDBCheckBox::userClicked(bool checked)
{
    // The slot is connected to clicked rather than toggled, so the setChecked in UpdateFromRow
    // never writes back. The value is written as 1 or 0.
    m_grid->SetValue(m_field, QVariant(static_cast<qlonglong>(checked ? 1 : 0)));
}
