#pragma once
// The file category dialog of the other groups, TCategoryOtherAddDlg ("Add <group> Category").
#include "DBNavigator.h"
#include <cstdint>
#include <string>

class QPushButton;
class TDBGrid;
class TDBNavigator;
class TDM;

class TCategoryOtherAddDlg : public TDBEditDialog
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

    TDBNavigator* DBNavigator1 = nullptr; // first, prior, next, last
    TDBNavigator* DBNavigator2 = nullptr; // insert, post, cancel
    QPushButton* OKBtn = nullptr;

private:
    TDM& m_dm;
};
