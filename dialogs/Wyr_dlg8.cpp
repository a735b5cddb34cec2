// The co-author manager TCoAuthorManager.
#include "Wyr_dlg8.h"

#include "Authors.h"
#include "Codec.h"
#include "DialogKit.h"
#include "Prompts.h"
#include "VTNErrors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The list's accessible name is copied from the label, so the label must already hold its text;
// single selection means BtnEraseClick handles one name at a time.
TSortedListBox* makeList(QWidget* parent, const QString& name, QLabel* label)
{
    auto* list = new TSortedListBox(parent);
    list->setObjectName(name);
    list->setAccessibleName(label->text());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    label->setBuddy(list);
    return list;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Two long captions side by side: on a narrow screen each takes two lines.
    label->setWordWrap(true);
    return label;
}
} // namespace

// Two labelled lists side by side, an erase button under the right one, and Close; the lists stay
// empty until FillLists runs.
TCoAuthorManager::TCoAuthorManager(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCoAuthorManager"));
    setWindowTitle(QStringLiteral("Manage Co-Authors"));
    SetDialogFont(this, 15);

    LabelWYR = makeLabel(this, QStringLiteral("LabelWYR"),
                         QStringLiteral("Authors included in the current WYR description"));
    LB_WYR = makeList(this, QStringLiteral("LB_WYR"), LabelWYR);
    LabelCo = makeLabel(this, QStringLiteral("LabelCo"),
                        QStringLiteral("Following authors can be removed"));
    LB_CO = makeList(this, QStringLiteral("LB_CO"), LabelCo);

    BtnErase = new QPushButton(QStringLiteral("Erase from Co-Author list"), this);
    BtnErase->setObjectName(QStringLiteral("BtnErase"));
    BtnErase->setAccessibleName(BtnErase->text());
    // Close is the default button, so Enter closes the dialog and never erases a co-author.
    BtnErase->setAutoDefault(false);
    // Runs through Guarded because BtnEraseClick throws EVTNError when AuthorsCo is not set.
    connect(BtnErase, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { BtnEraseClick(); }); });

    BtnClose = new QPushButton(QStringLiteral("&Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAccessibleName(QStringLiteral("Close"));
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    // Bottom alignment keeps each label against its list when one caption wraps to more lines than
    // the other.
    grid->addWidget(LabelWYR, 0, 0, Qt::AlignBottom);
    grid->addWidget(LabelCo, 0, 1, Qt::AlignBottom);
    grid->addWidget(LB_WYR, 1, 0);
    grid->addWidget(LB_CO, 1, 1);
    grid->addWidget(BtnErase, 2, 1);
    grid->setHorizontalSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    SetStartSize(this, QSize(600, 340));
}

// All three checks come before the lists are cleared, so a missing property leaves both lists as
// they were.
void TCoAuthorManager::FillLists()
{
    if (!Uploader)
        throw EVTNError("Uploader not assigned");
    if (!AuthorsWYR)
        throw EVTNError("AuthorsWYR not assigned");
    if (!AuthorsCo)
        throw EVTNError("AuthorsCo not assigned");

    LB_WYR->clear();
    LB_CO->clear();
    // With the uploader alone there is nobody else in the description to show.
    if (AuthorsWYR->Count() > 1) {
        for (const auto& author : AuthorsWYR->ItemList)
            if (author->Name != Uploader->Name)
                LB_WYR->AddSorted(ToQ(author->Name));
    }
    // Only co-authors the description does not use may be erased.
    for (const auto& author : AuthorsCo->ItemList)
        if (AuthorsWYR->IndexOf(author->Name) == -1)
            LB_CO->AddSorted(ToQ(author->Name));
}

void TCoAuthorManager::BtnEraseClick()
{
    if (!AuthorsCo)
        throw EVTNError("AuthorsCo not assigned");
    // With single selection at most one item is selected; nothing selected does nothing.
    const QList<QListWidgetItem*> selected = LB_CO->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.constFirst();
    const int index = AuthorsCo->IndexOf(FromQ(item->text()));
    // A name no longer in AuthorsCo leaves both the list and the dialog unchanged.
    if (index == -1)
        return;
    AuthorsCo->ItemList.erase(AuthorsCo->ItemList.begin() + index);
    // takeItem hands the item back to the caller, so it is deleted here once removed from the
    // list.
    delete LB_CO->takeItem(LB_CO->row(item));
}
