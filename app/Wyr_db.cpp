// The main window's commands in database mode: the import of an upload from the site database,
// the site author and file picks, and the author and file category maintenance.
#include "CodePage.h"
#include "Wyr_main.h"

#include "Codec.h"
#include "DataModule.h"
#include "FieldGuard.h"
#include "InfoClass.h"
#include "ListNav.h"
#include "MessageLine.h"
#include "PageFileInfo.h"
#include "PageUploader.h"
#include "Paths.h"
#include "Prompts.h"
#include "ReferenceData.h"
#include "SitePost.h"
#include "SitePostDlg.h"
#include "SiteUpload.h"
#include "TextLines.h"
#include "VTNErrors.h"
#include "Widgets.h"
#include "WyrClassExt.h"
#include "Wyr_dlg1.h"
#include "Wyr_dlg2.h"
#include "Wyr_dlg3.h"
#include "Wyr_dlg4.h"
#include "Wyr_dlg5.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

namespace {

TDM& dataModule()
{
    if (!DM)
        throw EVTNError("The VTN database is not open");
    return *DM;
}

// The select-file dialog is made on its first use and lives with the main window, so that its
// query text, the open query and its row survive from one use to the next.
TSelectVTNFileDlg& selectFileDialog(TFormVTNMain& window)
{
    auto* dialog = window.findChild<TSelectVTNFileDlg*>(QStringLiteral("TSelectVTNFileDlg"),
                                                        Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new TSelectVTNFileDlg(dataModule(), &window);
    return *dialog;
}

// Fills the cleared record from the upload that the select-file dialog chose.
void importUpload(TFormVTNMain& w, TDM& dm, const std::vector<std::string>& choices)
{
    TSiteUploadTables tables{dm.TblFiles,    dm.TblFilesAut, dm.TblAuthors, dm.TblSitesCat,
                             dm.TblFilesGrp, dm.TblFilesCat, dm.TblFilesPlt};
    ImportChosenUpload(dm.QueryFile, tables, *w.Info, choices, [&w](const std::string& question) {
        return Prompts().Confirm(&w, ToQ(question));
    });
}

} // namespace

void TFormVTNMain::BtnReadVTNClick()
{
    if (!mayReplaceDescription())
        return;
    TDM& dm = dataModule();
    TSelectVTNFileDlg& dialog = selectFileDialog(*this);
    if (Prompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    const std::vector<std::string> choices = m_fileInfo3Page->DescriptionFileChoices();
    readDescription([&]() {
        importUpload(*this, dm, choices);
        ReportUnencodable(this);
    });
    MessageLine->ShowStatus(QStringLiteral("Imported \"") + ToQ(Info->FileName) +
                            QStringLiteral("\" from the site database"));
}

void TFormVTNMain::PostToSiteBtnClick()
{
    TDM& dm = dataModule();
    FormToInfo();
    TVTNDatabase& site = dm.VTNDatabase;
    const QString name = ToQ(Info->FileName);
    // A post runs in a transaction of its own: the action's read snapshot ends first.
    const auto post = [&](bool dryRun, bool linkUploader) {
        site.EnsureConnected();
        site.EndRead();
        return PostToSite(site.Database(), *Info, dryRun,
                          linkUploader ? std::string() : Uploader->Name);
    };
    TSitePostReport trial = post(true, true);
    // The pages put the local uploader first in every description read. Over an upload of the
    // site he is linked only when the maintainer asks: at first as the site has it.
    const bool offer =
        !trial.NewFile && !Uploader->Name.empty() && Info->Authors->IndexOf(Uploader->Name) >= 0;
    bool link = true;
    if (offer) {
        link = std::find(trial.SiteAuthors.begin(), trial.SiteAuthors.end(), Uploader->Name) !=
               trial.SiteAuthors.end();
        if (!link)
            trial = post(true, false);
    }
    if (trial.Refused()) {
        TSitePostReportDlg refused(trial.Text(), QString(), this);
        Prompts().ExecModal(refused);
        MessageLine->ShowStatus(QStringLiteral("Not posted: the site database cannot take \"") +
                                name + QStringLiteral("\""));
        return;
    }
    TSitePostReportDlg ask(trial.Text(),
                           QStringLiteral("Post \"") + name +
                               QStringLiteral("\" to the site database as shown above?"),
                           this);
    if (offer)
        ask.OfferUploaderLink(ToQ(Uploader->Name), link, [&post](bool on) {
            // Shown in the dialog: an error of the site is its text there, not a box.
            try {
                return post(true, on).Text();
            } catch (const EVTNError& e) {
                return MessageToQ(e.what());
            }
        });
    if (Prompts().ExecModal(ask) != QDialog::Accepted)
        return;
    if (offer)
        link = ask.LinkUploaderCB->isChecked();
    // The site may have changed since the trial: the post checks everything again.
    const TSitePostReport done = post(false, link);
    TSitePostReportDlg report(done.Text(), QString(), this);
    Prompts().ExecModal(report);
    if (done.Refused()) {
        MessageLine->ShowStatus(QStringLiteral("Not posted: the site database cannot take \"") +
                                name + QStringLiteral("\""));
        return;
    }
    // The site holds the description now: leaving it asks nothing more.
    rememberDescription();
    MessageLine->ShowStatus(QStringLiteral("Posted \"") + name +
                            QStringLiteral("\" to the site database as FileID ") +
                            QString::number(done.FileID));
}

void TFormVTNMain::AuthorGroupBtnClick()
{
    TDM& dm = dataModule();
    TAuthorCategoryAdd dialog(dm, this);
    const std::string current = m_uploaderPage->Category();
    if (!current.empty())
        dialog.Locate(current);
    if (Prompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    TVTNTable& categories = dm.TblSitesCat;
    const std::string chosen = categories.HasRow() ? categories.AsString("Description") : "";
    // Read whole before the box changes: a refresh that fails leaves the page's list and text.
    std::vector<std::string> list;
    categories.SetIndexName("byDescription");
    for (categories.First(); !categories.Eof(); categories.Next())
        list.push_back(categories.AsString("Description"));
    m_uploaderPage->ReplaceCategories(list, chosen);
}

void TFormVTNMain::BtnUseVTNAuthorsClick()
{
    TDM& dm = dataModule();
    // While an author is being edited the list stays still, as for the co-author pick.
    if (!navigatorBrowsing())
        return;
    TSelectVTNAuthor dialog(dm, this);
    if (Prompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    TVTNTable& authors = dm.TblAuthors;
    if (!authors.HasRow())
        return;
    // The author as stored now: another maintainer may have changed or removed the row since the
    // dialog found it.
    if (!authors.GotoPrimaryKey(QVariantList{authors.Value("AuthorID")}))
        throw EVTNError("AUTHORS.DB: The record was deleted by another user");
    const std::string name = authors.AsString("AuthorName");
    if (Info->Authors->IndexOf(name) >= 0)
        throw EVTNError("Author " + CodePageToUtf8(name) + " already on your authors list");
    TVTNAuthor& added = Info->Authors->Items(Info->Authors->Add());
    added.LoadFromDataSet(authors, dm.TblSitesCat);
    ReportUnencodable(this);
    showAddedAuthor();
    if (CoAuthors->IndexOf(name) < 0)
        CoAuthors->Items(CoAuthors->Add()).Assign(added);
}

void TFormVTNMain::ReplaceFileBtnClick(QWidget* button)
{
    TDM& dm = dataModule();
    TSelectVTNFileDlg& dialog = selectFileDialog(*this);
    if (Prompts().ExecModal(dialog) != QDialog::Accepted)
        return;
    const QVariant buttonTag = button ? button->property("tag") : QVariant();
    if (!buttonTag.isValid())
        return;
    const int wanted = buttonTag.toInt() - 1;
    // The edit box paired with the button: ReplaceFile, or the compiler row's edit box.
    QLineEdit* target = nullptr;
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        const QVariant tag = e->property("tag");
        if (tag.isValid() && tag.toInt() == wanted) {
            target = e;
            break;
        }
    }
    if (!target)
        return;
    const TVTNQuery& query = dm.QueryFile;
    SetWholeText(target, ToQ(SiteFileName(query.AsString("FileName"), query.AsString("VTNDir"))));
}

void TFormVTNMain::CategoryBtnClick()
{
    TDM& dm = dataModule();
    std::string category = categoryBox().Text();
    const std::string group = m_fileInfo1Page->Group();
    if (group == ComponentGroup) {
        {
            TCategoryAddDlg dialog(dm, this);
            dialog.Locate(category);
            if (Prompts().ExecModal(dialog) == QDialog::Accepted && dm.TblFilesCat.HasRow())
                category = dm.TblFilesCat.AsString("FileCatName");
        }
        LoadCompilerCategoryCombo();
    } else {
        TVTNTable& groups = dm.TblFilesGrp;
        groups.SetIndexName("ByFileGrpName");
        if (!groups.FindKey(group))
            return;
        {
            TCategoryOtherAddDlg dialog(dm, groups.AsString("FileGrpName"),
                                        groups.AsInteger("FileGrpID"), this);
            dialog.Locate(category);
            if (Prompts().ExecModal(dialog) == QDialog::Accepted && dm.TblFilesCat.HasRow())
                category = dm.TblFilesCat.AsString("FileCatName");
        }
        GroupCBChange();
    }
    if (category.empty())
        return;
    if (!categoryBox().HasEntry(category))
        throw EVTNError("Selected category : " + CodePageToUtf8(category) + "\r" +
                        "not on the Category List");
    categoryBox().PickText(category);
}
