#pragma once
// The navigator of the database dialogs: a row of buttons acting on a grid. It brings the grid,
// the check box and the edit dialog along, so that a dialog includes this one header.
#include "DBCheckBox.h"
#include "DBEditDialog.h"
#include "DBGrid.h"

#include <QFrame>
#include <QToolButton>
#include <initializer_list>
#include <vector>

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

// The navigator buttons' names and hints, as the user reads them.
QString NavigateBtnName(TNavigateBtn button);
