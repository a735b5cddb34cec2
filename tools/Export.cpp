/*
 * Exports site uploads as .wyr files. The arguments become FileIDs, either by exact FileID or by
 * every upload of a FileName. Each upload is imported into one shared record, which is cleared
 * each time, then put in the form the save command writes. It is checked against the save rule and
 * written under a name unique within the run. A failing upload is reported and the rest go on.
 */
#include "Export.h"
#include "CodePage.h"

#include "Post.h"
#include "Terminal.h"

#include "Codec.h"
#include "DescriptionRules.h"
#include "InfoClass.h"
#include "Paths.h"
#include "ReferenceData.h"
#include "SitePost.h"
#include "SiteUpload.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"
#include "VTNTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <iostream>
#include <set>

namespace {

std::string forTerminal(const std::string& message)
{
    return EscapeControls(message);
}

std::string pathForTerminal(const QString& path)
{
    return EscapeControls(path.toUtf8().toStdString());
}

// The site's tables the import reads, opened on the tool's connection.
struct TUploadTables
{
    // The seven tables are declared before Tables, so member order builds them before Tables is
    // made from them.
    TVTNTable Files, FilesAut, Authors, SitesCat, FilesGrp, FilesCat, FilesPlt;
    TSiteUploadTables Tables{Files, FilesAut, Authors, SitesCat, FilesGrp, FilesCat, FilesPlt};

    explicit TUploadTables(TVTNDatabase& site)
        : Files(site, "FILES.DB"), FilesAut(site, "FILESAUT.DB"), Authors(site, "AUTHORS.DB"),
          SitesCat(site, "SITESCAT.DB"), FilesGrp(site, "FILESGRP.DB"),
          FilesCat(site, "FILESCAT.DB"), FilesPlt(site, "FILESPLT.DB")
    {
        for (TVTNTable* t :
             {&Files, &FilesAut, &Authors, &SitesCat, &FilesGrp, &FilesCat, &FilesPlt})
            t->Open();
    }
};

bool wholeNumber(const std::string& text)
{
    // At most 18 digits keeps std::stoll below the int64 limit, which has 19 digits.
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The FileIDs an argument names: a FileID the site holds, or every upload of that FileName.
std::vector<std::int64_t> named(TVTNDatabase& site, const std::string& argument)
{
    std::vector<std::int64_t> ids;
    QSqlQuery q(site.Database());
    // An argument made only of digits is looked up as a FileID and never as a FileName.
    if (wholeNumber(argument)) {
        q.prepare(QStringLiteral("SELECT FileID FROM FILES WHERE FileID = ?"));
        q.addBindValue(static_cast<qlonglong>(std::stoll(argument)));
    } else {
        q.prepare(QStringLiteral("SELECT FileID FROM FILES WHERE FileName = ? ORDER BY FileID"));
        q.addBindValue(ToQ(argument));
    }
    if (!q.exec())
        throw EVTNError(MessageFromQ(site.FailureText(q.lastError())));
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

std::vector<std::int64_t> everyUpload(TVTNDatabase& site)
{
    std::vector<std::int64_t> ids;
    QSqlQuery q(site.Database());
    if (!q.exec(QStringLiteral("SELECT FileID FROM FILES ORDER BY FileID")))
        throw EVTNError(MessageFromQ(site.FailureText(q.lastError())));
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

// The record as the save command writes it after the import: the pages keep no platform for a
// Component/Code upload, and every author with a name is written.
void asSavedByTheWizard(TVTNInfoBaseClass& info)
{
    // The platform is cleared for the Component group only; every other group keeps it.
    if (info.Group == ComponentGroup)
        info.Platform.clear();
    info.Authors->ExcludeName.clear();
}
} // namespace

std::string ExportFileName(const std::string& fileName)
{
    std::string name = fileName;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // The name is cut at its first dot, so "pack.tar.gz" gives "pack.wyr".
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    // A name that is no plain name of a folder (empty, hidden, or holding control characters)
    // gives none.
    if (name.empty())
        return {};
    // Any byte below 0x20 or equal to 0x7F makes the name unusable, so the caller falls back to
    // "upload-<id>.wyr".
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    return name + ".wyr";
}

int ExportUploads(const std::vector<std::string>& uploads, const std::optional<std::string>& site,
                  const std::optional<std::string>& outDir)
{
    const std::string target = SiteTargetFor(site);
    const auto app = StartQtForSite();

    const QString folder = outDir ? PathToQ(*outDir) : QDir::currentPath();
    if (!QFileInfo(folder).isDir())
        throw EVTNError((outDir ? *outDir : PathFromQ(folder)) + ": no such folder");
    const QDir out(folder);

    TToolSite open(QStringLiteral("wyrtool-export"));
    open.Database.Open(PathToQ(target));
    TVTNInfoClass info;
    LoadSiteReference(open.Database, info);
    TUploadTables tables(open.Database);

    int status = 0;
    std::vector<std::int64_t> ids;
    if (uploads.empty()) {
        ids = everyUpload(open.Database);
    } else {
        // seen drops a FileID named twice, for example by its FileID and by its FileName, and
        // keeps the order in which uploads were first named.
        std::set<std::int64_t> seen;
        for (const std::string& argument : uploads) {
            const std::vector<std::int64_t> found =
                named(open.Database, FromQ(QString::fromLocal8Bit(argument.c_str())));
            // An argument that matches nothing sets status 1, and the remaining arguments are
            // still exported.
            if (found.empty()) {
                std::cerr << "No upload of the site has the FileID or FileName "
                          << EscapeControls(argument) << ".\n";
                status = 1;
            }
            for (const std::int64_t id : found)
                if (seen.insert(id).second)
                    ids.push_back(id);
        }
    }

    // Two uploads of one proposed name: the later ones carry their FileID.
    std::set<std::string> used;
    for (const std::int64_t id : ids) {
        try {
            info.Clear();
            // The callback throws with the question's first line as the message. That ends this
            // upload through the EVTNError handler below instead of answering for the user.
            ImportSiteUpload(tables.Tables, id, std::to_string(id), info, ExtDescChoices(),
                             [](const std::string& question) -> bool {
                                 // No one to ask: the upload is not written without an author.
                                 throw EVTNError(
                                     CodePageToUtf8(question.substr(0, question.find("\r\n"))));
                             });
            asSavedByTheWizard(info);
            std::string name = ExportFileName(info.FileName);
            // A repeated or empty name gets the FileID: a second "demo.wyr" from FileID 42 becomes
            // "demo-42.wyr", and an empty one becomes "upload-42.wyr". The substr strips the four
            // characters of ".wyr".
            if (name.empty() || used.count(name))
                name = (name.empty() ? std::string("upload") : name.substr(0, name.size() - 4)) +
                       "-" + std::to_string(id) + ".wyr";
            used.insert(name);
            const QString path = out.filePath(ToQ(name));
            // The symlink test is needed because exists() follows links, so a dangling link
            // reports false and would otherwise be written through.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                throw EVTNError(
                    MessageFromQ(path + QStringLiteral(" exists; it was not replaced")));
            // The save rule is checked before any file is made, so a refused record leaves nothing
            // on disk.
            if (const std::optional<TRefusal> refused =
                    SaveRefusal(info, "FileID " + std::to_string(id)))
                throw EVTNError(refused->Text);
            info.SaveToFile(PathFromQ(path));
            std::cout << "FileID " << id << ": " << pathForTerminal(path) << "\n";
        } catch (const EVTNError& e) {
            std::cerr << "FileID " << id << ": " << forTerminal(e.what()) << ".\n";
            status = 1;
        } catch (const EVTNAbort&) {
            std::cerr << "FileID " << id << ": stopped.\n";
            status = 1;
        }
    }
    std::cout.flush();
    return status;
}
