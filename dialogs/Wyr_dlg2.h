#pragma once
// The author category dialog TAuthorCategoryAdd ("Add Author Category"): SITESCAT.DB in a grid.
#include "DBNavigator.h"

class QPushButton;
class TDBGrid;
class TDBNavigator;
class TDM;

class TAuthorCategoryAdd : public TDBEditDialog
{
    Q_OBJECT
public:
    // FormCreate: binds the grid and the navigator to DSSitesCat, in the order byDescription.
    explicit TAuthorCategoryAdd(TDM& dm, QWidget* parent = nullptr);
    // FormDestroy: unbinds them.
    ~TAuthorCategoryAdd() override;

    // Makes the category of this description current; false when there is none.
    bool Locate(const std::string& description);

    TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    TDM& m_dm;
};
