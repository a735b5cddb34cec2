#pragma once
// The co-author manager TCoAuthorManager ("Manage Co-Authors").
#include "DialogKit.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TVTNAuthor;
class TVTNAuthorList;

class TCoAuthorManager : public QDialog
{
    Q_OBJECT
public:
    explicit TCoAuthorManager(QWidget* parent = nullptr);

    // Set by the caller before FillLists; not owned. BtnEraseClick removes entries of AuthorsCo.
    TVTNAuthor* Uploader = nullptr;
    TVTNAuthorList* AuthorsWYR = nullptr; // the description's authors
    TVTNAuthorList* AuthorsCo = nullptr;  // the co-author list

    // Fills LB_WYR and LB_CO afresh. Throws EVTNError when a property is not set.
    void FillLists();
    // Erases the co-author selected in LB_CO from AuthorsCo, without asking.
    void BtnEraseClick();

    QLabel* LabelWYR = nullptr;
    TSortedListBox* LB_WYR = nullptr;
    QLabel* LabelCo = nullptr;
    TSortedListBox* LB_CO = nullptr;
    QPushButton* BtnErase = nullptr;
    QPushButton* BtnClose = nullptr;
};
