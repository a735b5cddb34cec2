// Field rules of the main window and its two commands "Clear all fields" and About.
#include "Wyr_main.h"

#include "About.h"
#include "Codec.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "Prompts.h"
#include "ReferenceData.h"
#include "Widgets.h"
#include "WyrClassExt.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>

namespace {
constexpr int NoteLengthLimit = 250;
}

void TFormVTNMain::MemoChange()
{
    // A break at the very end starts no further line. A single line counts its whole text, a
    // closing break (CR LF, as the note is kept) included; across several lines each break
    // between two of them counts as one character.
    const QTextDocument* doc = AdditionalNote->document();
    int count = 0;
    int lines = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        count += static_cast<int>(b.text().size());
        ++lines;
    }
    if (lines > 1 && doc->lastBlock().text().isEmpty())
        --lines;
    if (lines == 1)
        count = static_cast<int>(AdditionalNote->Text().size());
    else
        count += lines - 1;

    QPalette p = AdditionalNote->palette();
    if (count <= NoteLengthLimit) {
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        AdditionalNote->setToolTip(QString::number(count));
    } else {
        p.setColor(QPalette::Base, Qt::red);
        AdditionalNote->setToolTip(QString::number(count) +
                                   QStringLiteral(" charactes - too long !!!"));
    }
    AdditionalNote->setPalette(p);
}

void TFormVTNMain::FNameExit()
{
    std::string name = FromQ(FName->text());
    if (name.empty() || name.find("://") != std::string::npos)
        return;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    const QString lowered = ToQ(name);
    if (lowered != FName->text())
        FName->setText(lowered);
}

void TFormVTNMain::AuthorInfoChanged()
{
    if (AuthorPageLoading)
        return;
    const int current = ListNavigator1->Current();
    if (current >= 0 && current < Info->Authors->Count() &&
        Info->Authors->Items(current).Name == Uploader->Name)
        UploaderUnsaved = true;
    ListNavigator1->BeginEdit();
    updatePickButtons();
}

void TFormVTNMain::ClearBtnClick()
{
    if (holdForUploader(QStringLiteral("Clear all fields")))
        return;
    if (!Prompts().Confirm(this, QStringLiteral("Clear all fields ?")))
        return;
    ListNavigator1->Reset();
    Info->Clear();
    Info->Group = ComponentGroup;
    try {
        InfoToForm();
    } catch (...) {
        // The site may lack the group; the author list was emptied all the same.
        keepNavigatorOnAuthors();
        throw;
    }
    Info->Authors->Add();
    UploaderUnsaved = false;
    Info->Authors->Items(0).Assign(*Uploader);
    ListNavigator1->BindList(Info->Authors->ItemList);
    ListNavigator1->SetCurrent(0);
    updatePickButtons();
    ShowPage(0);
    setCurrentFile(QString());
    rememberDescription();
    MessageLine->ShowStatus(QStringLiteral("All fields cleared."));
}

void TFormVTNMain::AboutBtnClick()
{
    TFormAbout about(this);
    Prompts().ExecModal(about);
}
