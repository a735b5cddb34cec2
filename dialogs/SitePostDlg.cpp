// The report window of a post into the site database.
#include "SitePostDlg.h"

#include "DialogKit.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSitePostReportDlg::TSitePostReportDlg(const QString& report, const QString& question,
                                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TSitePostReportDlg"));
    setWindowTitle(QStringLiteral("Post to site database"));

    ReportMemo = new QPlainTextEdit(this);
    ReportMemo->setObjectName(QStringLiteral("ReportMemo"));
    ReportMemo->setAccessibleName(QStringLiteral("Report"));
    ReportMemo->setReadOnly(true);
    // Columns and values line up one under the other; long values are the report's to cut.
    ReportMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ReportMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ReportMemo->setPlainText(report);

    // The report memo is item 0 of this layout; OfferUploaderLink inserts its check box at index
    // 1, between the memo and the question.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ReportMemo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Without a question, QuestionLabel and YesBtn stay null and only NoBtn is made, as "Close".
    if (!question.isEmpty()) {
        QuestionLabel = new QLabel(question, this);
        QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
        QuestionLabel->setWordWrap(true);
        layout->addWidget(QuestionLabel);
        YesBtn = new QPushButton(QStringLiteral("&Yes"), this);
        YesBtn->setObjectName(QStringLiteral("YesBtn"));
        YesBtn->setAccessibleName(QStringLiteral("Yes"));
        YesBtn->setAutoDefault(false);
        // Yes is the only button that accepts the dialog.
        connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(YesBtn);
    }
    NoBtn = new QPushButton(question.isEmpty() ? QStringLiteral("&Close") : QStringLiteral("&No"),
                            this);
    NoBtn->setObjectName(QStringLiteral("NoBtn"));
    NoBtn->setAccessibleName(question.isEmpty() ? QStringLiteral("Close") : QStringLiteral("No"));
    // Return answers No: a post is only made by choosing Yes.
    NoBtn->setDefault(true);
    connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(NoBtn);
    layout->addLayout(buttons);

    // This runs after the layout is complete, because the start size reads the minimum size hint.
    SetStartSize(this, QSize(640, 420));
    // Keyboard input starts on No (or Close), so a key press cannot post by chance.
    NoBtn->setFocus();
}

void TSitePostReportDlg::OfferUploaderLink(const QString& uploader, bool checked,
                                           std::function<QString(bool)> replan)
{
    LinkUploaderCB = new QCheckBox(
        QStringLiteral("&Link %1 (the uploader) as an author of this upload").arg(uploader), this);
    LinkUploaderCB->setObjectName(QStringLiteral("LinkUploaderCB"));
    LinkUploaderCB->setChecked(checked);
    // Above the question: it changes what the question is about.
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    box->insertWidget(1, LinkUploaderCB);
    // replan is moved into the slot, and each toggle replaces the whole report text with what
    // replan returns for the new state.
    connect(LinkUploaderCB, &QCheckBox::toggled, this,
            [this, replan = std::move(replan)](bool on) { ReportMemo->setPlainText(replan(on)); });
}
