#pragma once
// The site author pick dialog TSelectVTNAuthor ("Select Author(s)"): AUTHORS.DB by name.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TDM;

class TSelectVTNAuthor : public QDialog
{
    Q_OBJECT
public:
    // Binds the grid to DSAuthors, AUTHORS.DB in the order ByAuthorName.
    explicit TSelectVTNAuthor(TDM& dm, QWidget* parent = nullptr);
    ~TSelectVTNAuthor() override;

    // Makes current the first author whose name is not less than the text of LocateAuthor.
    void LocateAuthorChange();

    TDBGrid* DBGrid1 = nullptr;
    QLabel* LocateLabel = nullptr;
    QLineEdit* LocateAuthor = nullptr;
    QPushButton* BtnExit = nullptr;

private:
    TDM& m_dm;
};
