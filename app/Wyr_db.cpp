// The main window's commands in database mode.
#include "Wyr_main.h"

#include "VTNErrors.h"

void TFormVTNMain::BtnReadVTNClick()
{
    throw EVTNError("Import from VTN database is not available yet");
}

void TFormVTNMain::AuthorGroupBtnClick()
{
    throw EVTNError("Author categories are not available yet");
}

void TFormVTNMain::BtnUseVTNAuthorsClick()
{
    throw EVTNError("VTN authors are not available yet");
}

void TFormVTNMain::ReplaceFileBtnClick(QWidget*)
{
    throw EVTNError("VTN files are not available yet");
}

void TFormVTNMain::CategoryBtnClick()
{
    throw EVTNError("File categories are not available yet");
}
