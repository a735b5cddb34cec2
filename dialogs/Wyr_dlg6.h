#pragma once
// The co-author pick dialog TSelectCoAuthor ("Select Author(s)").
#include "DialogKit.h"

#include <QDialog>
#include <string>
#include <vector>

class QPushButton;

class TSelectCoAuthor : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectCoAuthor(QWidget* parent = nullptr);

    // Offers one name; the list keeps its names sorted.
    void AddName(const std::string& name);
    // The selected names, visited from top to bottom of the list.
    std::vector<std::string> SelectedNames() const;

    // Enables BtnExit exactly when at least one name is selected.
    void AuthorListClick();

    TSortedListBox* AuthorList = nullptr; // several names selectable
    QPushButton* BtnExit = nullptr;       // OK; disabled until a name is selected
};
