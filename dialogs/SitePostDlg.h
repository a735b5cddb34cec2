#pragma once
// The report of a post into the site database, TSitePostReportDlg: what the site would take or
// took, or why it refuses the upload; asking, before a post, whether to go on.
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TSitePostReportDlg : public QDialog
{
    Q_OBJECT
public:
    // With a question, the dialog answers Yes (accepted) or No (rejected, the default button and
    // Esc); without one it only shows the report and closes.
    TSitePostReportDlg(const QString& report, const QString& question, QWidget* parent = nullptr);

    QPlainTextEdit* ReportMemo = nullptr;
    QLabel* QuestionLabel = nullptr;     // null without a question
    QPushButton* YesBtn = nullptr;       // null without a question
    QPushButton* NoBtn = nullptr;        // "No", or "Close" without a question
    QCheckBox* LinkUploaderCB = nullptr; // null unless OfferUploaderLink was called

    // Adds the check box that links the local uploader as an author of the upload, ticked or
    // not; each change shows the report that replan gives for the new choice.
    void OfferUploaderLink(const QString& uploader, bool checked,
                           std::function<QString(bool)> replan);
};
