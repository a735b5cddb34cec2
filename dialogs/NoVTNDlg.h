#pragma once
// The no-database dialog TNoVTNDlg, shown at start when the site database's alias is missing.
#include <QDialog>

class QLabel;
class QPushButton;

class TNoVTNDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TNoVTNDlg(QWidget* parent = nullptr);

    QLabel* MessageL;
    QPushButton* DownloadBtn;
    QPushButton* CancelBtn;
    QPushButton* OKBtn;

    void DownloadBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};
