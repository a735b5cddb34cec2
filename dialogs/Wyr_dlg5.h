#pragma once
// The file category dialog of the other groups, TCategoryOtherAddDlg ("Add <group> Category").
#include <QDialog>
#include <cstdint>
#include <string>

class QPushButton;
class TDBGrid;
class TDBNavigator;
class TDM;

class TCategoryOtherAddDlg : public QDialog
{
    Q_OBJECT
public:
    // FormCreate for the group of FILESGRP.DB with this name and ID: the caption, the filter
    // "FileGrpID = <id>", the bound grid and navigators, the before-post hook.
    TCategoryOtherAddDlg(TDM& dm, const std::string& groupName, std::int64_t groupID,
                         QWidget* parent = nullptr);
    // FormDestroy: lifts the filter, unbinds, and removes the hook.
    ~TCategoryOtherAddDlg() override;

    bool Locate(const std::string& category);
    void accept() override;
    void reject() override;

    TDBGrid* DBGrid1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr; // first, prior, next, last
    TDBNavigator* DBNavigator2 = nullptr; // insert, post, cancel
    QPushButton* OKBtn = nullptr;

private:
    TDM& m_dm;
};
