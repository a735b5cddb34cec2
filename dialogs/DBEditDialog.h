#pragma once
// The maintenance dialog over one grid of the database dialogs.
#include <QDialog>

class TDBGrid;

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
