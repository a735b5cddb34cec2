#pragma once
// The file category dialog of Component/Code uploads, TCategoryAddDlg: the group's categories
// with one check box per compiler for which a category is offered.
#include "DBNavigator.h"
#include <string>
#include <vector>

class QPushButton;
class QWidget;
class TDBCheckBox;
class TDBGrid;
class TDBNavigator;
class TDM;

class TCategoryAddDlg : public TDBEditDialog
{
    Q_OBJECT
public:
    // FormCreate: binds the grid and the navigators to DSFilesCat, installs the before-post hook
    // (FileGrpID 1), filters FILESCAT.DB to "FileGrpID = 1" and makes the compiler check boxes.
    explicit TCategoryAddDlg(TDM& dm, QWidget* parent = nullptr);
    // FormDestroy: lifts the filter, unbinds, and removes the hook.
    ~TCategoryAddDlg() override;

    void CreateCompilerCheckBoxes();
    // Shows the order ByFileCatName and makes the category of this name current.
    bool Locate(const std::string& category);

    QWidget* PanelC = nullptr;
    TDBNavigator* DBNavigator1 = nullptr; // first, prior, next, last
    TDBNavigator* DBNavigator2 = nullptr; // insert, post, cancel
    QPushButton* OKBtn = nullptr;
    std::vector<TDBCheckBox*> CompilerBoxes;

private:
    TDM& m_dm;
};
