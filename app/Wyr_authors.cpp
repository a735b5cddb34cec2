// The authors page: one author of the description at a time, walked with the list navigator.
#include "CodePage.h"
#include "Wyr_main.h"

#include "AppFiles.h"
#include "Codec.h"
#include "FileLocations.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "PageUploader.h"
#include "Prompts.h"
#include "VTNErrors.h"
#include "Widgets.h"
#include "WyrClassExt.h"
#include "Wyr_dlg6.h"
#include "Wyr_dlg8.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <utility>

TListNavigator& TFormVTNMain::navigator() const
{
    return m_uploaderPage->Navigator();
}

bool TFormVTNMain::navigatorBrowsing() const
{
    return navigator().State() == TListNavState::Browsing;
}

void TFormVTNMain::updatePickButtons()
{
    // The author page sets its buttons itself when it is built.
    if (!PageBuilt(1))
        return;
    // While an author is being edited or added the picks stay still, so that a CANCEL removes
    // exactly the author its ADD brought in.
    const bool browsing = navigatorBrowsing();
    m_uploaderPage->SetPicksEnabled(m_coAuthorsAvailable && browsing, browsing);
}

void TFormVTNMain::ShowCurrentAuthor()
{
    const int current = navigator().Current();
    if (current < 0 || current >= Info->Authors->Count())
        return;
    m_uploaderPage->ShowAuthor(Info->Authors->Items(current));
}

void TFormVTNMain::StoreCurrentAuthor()
{
    const int current = navigator().Current();
    if (current < 0 || current >= Info->Authors->Count())
        return;
    m_uploaderPage->CopyToAuthor(Info->Authors->Items(current));
}

bool TFormVTNMain::AuthorEditChanged() const
{
    if (!PageBuilt(1) || navigatorBrowsing())
        return false;
    const int current = navigator().Current();
    if (current < 0 || current >= Info->Authors->Count())
        return false;
    const TVTNAuthor& stored = Info->Authors->Items(current);
    TVTNAuthor shown;
    shown.Assign(stored);
    m_uploaderPage->CopyToAuthor(shown);
    return shown.Name != stored.Name || shown.Contact != stored.Contact ||
           shown.EMail != stored.EMail || shown.URL != stored.URL ||
           shown.Section != stored.Section || shown.Details != stored.Details ||
           shown.UpdateVTN != stored.UpdateVTN;
}

bool TFormVTNMain::cancelKeyMayCancel()
{
    return !AuthorEditChanged() ||
           Prompts().Confirm(this, QStringLiteral("Discard the changes to this author?"));
}

void TFormVTNMain::ListNavigator1CurrentChanged(int)
{
    ShowCurrentAuthor();
}

void TFormVTNMain::ListNavigator1Clicking(TListNavigateBtn button)
{
    const int current = navigator().Current();
    switch (button) {
    case TListNavigateBtn::ADD:
        if (Info->Authors->Count() == 0)
            Info->Authors->Add();
        else
            Info->Authors->Insert(current + 1);
        break;
    case TListNavigateBtn::DELETE:
        if (Info->Authors->Count() == 1 ||
            (Info->Authors->Count() > 1 && Info->Authors->Items(current).Name == Uploader->Name))
            throw EVTNError("Sorry - you cannot delete yourself from the authors list");
        m_deletingAuthor = current >= 0 && current < Info->Authors->Count()
                               ? Info->Authors->Items(current).Name
                               : std::string();
        break;
    case TListNavigateBtn::CANCEL:
        if (UploaderUnsaved && navigator().State() == TListNavState::Adding)
            throw EVTNError("Sorry - you have to save author data first!");
        break;
    case TListNavigateBtn::APPLY: {
        const std::string name = m_uploaderPage->AuthorNameText();
        if (name.empty())
            throw EVTNError("Each author should have a name !");
        const int at = Info->Authors->IndexOf(name);
        if (at != -1 && at != current)
            throw EVTNError("Author: " + CodePageToUtf8(name) + " already defined in your list");
        m_addingAuthor = navigator().State() == TListNavState::Adding;
        break;
    }
    default:
        break;
    }
}

void TFormVTNMain::ListNavigator1Clicked(TListNavigateBtn button)
{
    // Also when storing the uploader fails: the navigator is browsing again all the same.
    const auto picks = qScopeGuard([this] { updatePickButtons(); });
    switch (button) {
    case TListNavigateBtn::ADD:
        // The new author starts with his name.
        m_uploaderPage->StartNewAuthor();
        break;
    case TListNavigateBtn::DELETE:
        m_coAuthorsAvailable = true;
        MessageLine->ShowStatus(QStringLiteral("Author ") + ToQ(m_deletingAuthor) +
                                QStringLiteral(" deleted from the description."));
        break;
    case TListNavigateBtn::CANCEL:
        // A cancelled edit of the uploader's own entry ends its pending save; only a missing
        // uploader record keeps the next APPLY storing the uploader.
        if (!Uploader->Name.empty())
            UploaderUnsaved = false;
        break;
    case TListNavigateBtn::APPLY:
        if (UploaderUnsaved) {
            // Storing the uploader on a first start is no change of the description.
            const bool pristine = m_remembered && descriptionText() == *m_remembered;
            StoreCurrentAuthor();
            Uploader->Assign(Info->Authors->Items(navigator().Current()));
            writeUploaderFile();
            Info->Authors->ExcludeName = Uploader->Name;
            UploaderUnsaved = false;
            BackBtn->setEnabled(true);
            NextBtn->setEnabled(true);
            if (pristine)
                rememberDescription();
            // A description named at the start opens now that the uploader is known.
            if (!m_pendingOpen.isEmpty()) {
                const QString pending = std::exchange(m_pendingOpen, QString());
                openNamedFile(pending);
            }
        } else {
            const int current = navigator().Current();
            int co = CoAuthors->IndexOf(Info->Authors->Items(current).Name);
            StoreCurrentAuthor();
            // A new author who is a known co-author updates that entry rather than adding the
            // same name to the co-author file twice.
            if (co == -1)
                co = CoAuthors->IndexOf(Info->Authors->Items(current).Name);
            if (co != -1) {
                CoAuthors->Items(co).Assign(Info->Authors->Items(current));
            } else {
                CoAuthors->Items(CoAuthors->Add()).Assign(Info->Authors->Items(current));
            }
            MessageLine->ShowStatus(
                QStringLiteral("Author ") + ToQ(Info->Authors->Items(current).Name) +
                (m_addingAuthor ? QStringLiteral(" added to the description.")
                                : QStringLiteral(" changed in the description.")));
        }
        break;
    default:
        break;
    }
}

void TFormVTNMain::showAddedAuthor()
{
    // The pick appends, so the new author is the last one, wherever the navigator stood.
    navigator().SetCurrent(Info->Authors->Count() - 1);
}

void TFormVTNMain::appendAuthorCopy(const TVTNAuthor& source)
{
    Info->Authors->Items(Info->Authors->Add()).Assign(source);
    showAddedAuthor();
}

void TFormVTNMain::BtnUseCoAuthorClick()
{
    if (!navigatorBrowsing())
        return;
    TSelectCoAuthor dialog(this);
    for (int i = 0; i < CoAuthors->Count(); ++i) {
        const TVTNAuthor& co = CoAuthors->Items(i);
        if (Info->Authors->IndexOf(co.Name) == -1)
            dialog.AddName(co.Name);
    }
    if (Prompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    for (const std::string& name : dialog.SelectedNames()) {
        const int co = CoAuthors->IndexOf(name);
        if (co >= 0)
            appendAuthorCopy(CoAuthors->Items(co));
    }
}

void TFormVTNMain::BtnUseCoAuthorMouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    TCoAuthorManager manager(this);
    manager.Uploader = Uploader.get();
    manager.AuthorsWYR = Info->Authors.get();
    manager.AuthorsCo = CoAuthors.get();
    manager.FillLists();
    Prompts().ExecModal(manager);
}
