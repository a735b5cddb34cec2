#pragma once
// The check box of the database dialogs bound to one column of a grid's current row.
#include <QCheckBox>

class TDBGrid;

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
