// The edit dialog TDBEditDialog: OK and closing settle a row still being edited first.
#include "DBEditDialog.h"

#include "DBGrid.h"
#include "Prompts.h"

void TDBEditDialog::accept()
{
    bool posted = false;
    Guarded(this, [&]() {
        DBGrid1->Post();
        posted = true;
    });
    if (posted)
        QDialog::accept();
}

void TDBEditDialog::reject()
{
    // Closing with a change not yet written asks; only No drops it.
    bool settled = false;
    Guarded(this, [&]() { settled = DBGrid1->SettleEdit(); });
    if (settled)
        QDialog::reject();
}
