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

#include <QLineEdit>

void TFormVTNMain::AuthorInfoChanged()
{
    const int current = navigator().Current();
    if (current >= 0 && current < Info->Authors->Count() &&
        Info->Authors->Items(current).Name == Uploader->Name)
        UploaderUnsaved = true;
    navigator().BeginEdit();
    updatePickButtons();
    markUnsavedSoon();
}

void TFormVTNMain::ClearBtnClick()
{
    if (holdForUploader(QStringLiteral("Clear all fields")))
        return;
    if (!Prompts().Confirm(this, QStringLiteral("Clear all fields ?")))
        return;
    navigator().Reset();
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
    navigator().BindList(Info->Authors->ItemList);
    navigator().SetCurrent(0);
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
