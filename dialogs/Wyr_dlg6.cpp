// The co-author pick dialog TSelectCoAuthor.
#include "Wyr_dlg6.h"

#include "Codec.h"
#include "DialogKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Needs no data module: the caller offers names through AddName and reads the choice back with
// SelectedNames.
TSelectCoAuthor::TSelectCoAuthor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSelectCoAuthor"));
    setWindowTitle(QStringLiteral("Select Author(s)"));
    SetDialogFont(this, 15);

    AuthorList = new TSortedListBox(this);
    AuthorList->setObjectName(QStringLiteral("AuthorList"));
    // The list has no label of its own; the dialog's caption names it.
    AuthorList->setAccessibleName(QStringLiteral("Select Author(s)"));
    // Ctrl-click and Shift-click select several names at once.
    AuthorList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Selection by keyboard counts as much as a click.
    connect(AuthorList, &QListWidget::itemSelectionChanged, this,
            &TSelectCoAuthor::AuthorListClick);

    BtnExit = new QPushButton(QStringLiteral("&OK"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAccessibleName(QStringLiteral("OK"));
    // OK starts disabled because nothing is selected yet; AuthorListClick enables it.
    BtnExit->setEnabled(false);
    BtnExit->setDefault(true);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AuthorList, 1);
    layout->addLayout(buttons);
    SetStartSize(this, QSize(300, 320));
}

void TSelectCoAuthor::AddName(const std::string& name)
{
    AuthorList->AddSorted(ToQ(name));
}

// Walks the rows by index, so the names come out in the list's sorted order, not the order they
// were selected; none selected yields an empty vector.
std::vector<std::string> TSelectCoAuthor::SelectedNames() const
{
    std::vector<std::string> out;
    for (int i = 0; i < AuthorList->count(); ++i) {
        const QListWidgetItem* item = AuthorList->item(i);
        if (item->isSelected())
            out.push_back(FromQ(item->text()));
    }
    return out;
}

void TSelectCoAuthor::AuthorListClick()
{
    // Clearing the last selection disables OK again.
    BtnExit->setEnabled(!AuthorList->selectedItems().isEmpty());
}
