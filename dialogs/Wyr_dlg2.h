#pragma once
// The author category dialog TAuthorCategoryAdd ("Add Author Category"): SITESCAT.DB in a grid.
#include <QDialog>

class QPushButton;
class TDBGrid;
class TDBNavigator;
class TDM;

class TAuthorCategoryAdd : public QDialog
{
    Q_OBJECT
public:
    // FormCreate: binds the grid and the navigator to DSSitesCat, in the order byDescription.
    explicit TAuthorCategoryAdd(TDM& dm, QWidget* parent = nullptr);
    // FormDestroy: unbinds them.
    ~TAuthorCategoryAdd() override;

    // Makes the category of this description current; false when there is none.
    bool Locate(const std::string& description);
    // OK writes a row still being edited first; a failed write keeps the dialog open.
    void accept() override;
    void reject() override;

    TDBGrid* DBGrid1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    TDM& m_dm;
};
