#pragma once
// The About window TFormAbout: program title, version and the site's home address.
#include <QDialog>

class QLabel;
class QPushButton;

class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    void BitBtn1Click();

    QLabel* TitleLabel = nullptr;
    QLabel* ContributorsLabel = nullptr; // an empty line, then "  Contributors:"
    QLabel* HomeUrlLabel = nullptr;      // the setting SiteHomeUrl
    QLabel* HomeLabel = nullptr;
    QPushButton* BitBtn1 = nullptr; // "&Close"

protected:
    void showEvent(QShowEvent* event) override;
};
