// The navigator TDBNavigator: its buttons, their names and hints, and each button carried out on
// the grid.
#include "DBNavigator.h"

#include "DataSource.h"
#include "Prompts.h"
#include "VTNErrors.h"

#include <QHBoxLayout>
#include <QStyle>

// Gives each button its name, which is also its hint. The constructor builds the object name from
// the first word, so "First record" becomes "nbFirst"; changing a name's first word changes that
// object name.
QString NavigateBtnName(TNavigateBtn button)
{
    switch (button) {
    case TNavigateBtn::nbFirst:
        return QStringLiteral("First record");
    case TNavigateBtn::nbPrior:
        return QStringLiteral("Prior record");
    case TNavigateBtn::nbNext:
        return QStringLiteral("Next record");
    case TNavigateBtn::nbLast:
        return QStringLiteral("Last record");
    case TNavigateBtn::nbInsert:
        return QStringLiteral("Insert record");
    case TNavigateBtn::nbDelete:
        return QStringLiteral("Delete record");
    case TNavigateBtn::nbEdit:
        return QStringLiteral("Edit record");
    case TNavigateBtn::nbPost:
        return QStringLiteral("Post edit");
    case TNavigateBtn::nbCancel:
        return QStringLiteral("Cancel edit");
    case TNavigateBtn::nbRefresh:
        return QStringLiteral("Refresh data");
    }
    // Reached only for a value outside the listed buttons, which then gets an empty name and the
    // object name "nb".
    return QString();
}

// Lays the buttons out left to right in the order given. Each entry makes its own button, so a
// repeated entry makes two buttons.
TDBNavigator::TDBNavigator(std::initializer_list<TNavigateBtn> buttons, QWidget* parent)
    : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (TNavigateBtn b : buttons) {
        auto* button = new QToolButton(this);
        const QString name = NavigateBtnName(b);
        button->setObjectName(QStringLiteral("nb") + name.section(QLatin1Char(' '), 0, 0));
        button->setAccessibleName(name);
        button->setToolTip(name);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // SP_CustomBase marks "no standard icon": buttons left with it show their text instead.
        QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
        QString text;
        switch (b) {
        case TNavigateBtn::nbFirst:
            icon = QStyle::SP_MediaSkipBackward;
            break;
        case TNavigateBtn::nbPrior:
            icon = QStyle::SP_MediaSeekBackward;
            break;
        case TNavigateBtn::nbNext:
            icon = QStyle::SP_MediaSeekForward;
            break;
        case TNavigateBtn::nbLast:
            icon = QStyle::SP_MediaSkipForward;
            break;
        case TNavigateBtn::nbInsert:
            text = QStringLiteral("+");
            break;
        case TNavigateBtn::nbDelete:
            text = QStringLiteral("\u2212");
            break;
        case TNavigateBtn::nbEdit:
            text = QStringLiteral("\u25B2");
            break;
        case TNavigateBtn::nbPost:
            text = QStringLiteral("\u2713");
            break;
        case TNavigateBtn::nbCancel:
            text = QStringLiteral("\u2717");
            break;
        case TNavigateBtn::nbRefresh:
            icon = QStyle::SP_BrowserReload;
            break;
        }
        if (icon != QStyle::SP_CustomBase)
            button->setIcon(style()->standardIcon(icon));
        else
            button->setText(text);
        // Captures the button's kind by value, so each button's click carries out its own
        // operation.
        connect(button, &QToolButton::clicked, this, [this, b]() { BtnClick(b); });
        layout->addWidget(button);
        m_buttons.emplace_back(b, button);
    }
    // No grid is set yet, so every button starts disabled.
    UpdateButtons();
}

void TDBNavigator::SetGrid(TDBGrid* grid)
{
    // Drops the previous grid's link, so only the present grid's RowChanged refreshes the buttons.
    // On the first call the connection is empty and nothing is disconnected.
    disconnect(m_connection);
    m_grid = grid;
    if (grid)
        m_connection = connect(grid, &TDBGrid::RowChanged, this, &TDBNavigator::UpdateButtons);
    UpdateButtons();
}

// Linear search that returns the first button of that kind, or nullptr when the navigator was
// built without it.
QToolButton* TDBNavigator::Buttons(TNavigateBtn button) const
{
    for (const auto& b : m_buttons)
        if (b.first == button)
            return b.second;
    return nullptr;
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // Without a grid a click does nothing, and the buttons stay as they are.
    if (!m_grid)
        return;
    // The grid operation runs inside Guarded, which shows an error the operation throws in the
    // error box, as the header describes.
    Guarded(this, [&]() {
        switch (button) {
        case TNavigateBtn::nbFirst:
            m_grid->First();
            break;
        case TNavigateBtn::nbPrior:
            m_grid->Prior();
            break;
        case TNavigateBtn::nbNext:
            m_grid->Next();
            break;
        case TNavigateBtn::nbLast:
            m_grid->Last();
            break;
        case TNavigateBtn::nbInsert:
            m_grid->Insert();
            break;
        case TNavigateBtn::nbDelete:
            m_grid->Delete();
            break;
        case TNavigateBtn::nbEdit:
            m_grid->Edit();
            break;
        case TNavigateBtn::nbPost:
            m_grid->Post();
            break;
        case TNavigateBtn::nbCancel:
            m_grid->Cancel();
            break;
        case TNavigateBtn::nbRefresh:
            m_grid->Refresh();
            break;
        }
    });
    // Refreshes the buttons once the operation is over, since it may have changed the current row
    // or the editing state.
    UpdateButtons();
}

void TDBNavigator::UpdateButtons()
{
    const bool bound = m_grid && m_grid->Bound();
    const int row = bound ? m_grid->CurrentRow() : -1;
    const QAbstractItemModel* model = bound ? m_grid->model() : nullptr;
    // Only a model that is a table's data source counts as editable. A grid on the query never
    // enables Insert, Delete or Edit.
    const bool editable =
        bound && !m_grid->ReadOnly() && qobject_cast<const TVTNDataSource*>(model);
    const bool editing = bound && m_grid->Editing();
    // With 5 rows and the grid on row 4, 4 + 1 < 5 fails, so Next and Last are disabled unless the
    // model can still fetch more rows.
    const bool more = model && (row + 1 < model->rowCount() || model->canFetchMore(QModelIndex()));
    for (const auto& [b, button] : m_buttons) {
        bool enabled = false;
        switch (b) {
        case TNavigateBtn::nbFirst:
        case TNavigateBtn::nbPrior:
            // Row 0, or no current row (-1), disables First and Prior.
            enabled = row > 0;
            break;
        case TNavigateBtn::nbNext:
        case TNavigateBtn::nbLast:
            enabled = row >= 0 && more;
            break;
        case TNavigateBtn::nbInsert:
            enabled = editable;
            break;
        case TNavigateBtn::nbDelete:
            enabled = editable && row >= 0;
            break;
        case TNavigateBtn::nbEdit:
            enabled = editable && row >= 0 && !editing;
            break;
        case TNavigateBtn::nbPost:
        case TNavigateBtn::nbCancel:
            // Post and Cancel follow only the editing state, so they stay enabled for a row being
            // edited even on a read-only grid.
            enabled = editing;
            break;
        case TNavigateBtn::nbRefresh:
            enabled = bound;
            break;
        }
        button->setEnabled(enabled);
    }
}
