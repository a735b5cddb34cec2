/*
 * Reads one upload from the site's Files table into a TVTNInfoBaseClass, together with its
 * authors, group, category, platform and compiler entries. Columns drives the reading. Each entry
 * names a Files column and holds a reader that fills the info from the current Files row. Some
 * entries also hold a value to bind and a comparer of two infos, and FilesColumnTable hands these
 * out. ImportSiteUpload puts Files on the FileID, walks the author links, runs every reader in
 * table order, and for components turns each compiler's other-version FileID into a site file
 * name.
 */
#include "SiteUpload.h"

#include "CodePage.h"
#include "Codec.h"
#include "InfoClass.h"
#include "ReferenceData.h"
#include "TextLines.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"

namespace {

// Lines are joined with CRLF and no trailing break: {"a","b"} gives "a\r\nb", and no lines give
// "".
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

QVariant text(const std::string& value)
{
    return QVariant(ToQ(value));
}

QVariant flag(bool value)
{
    // Booleans are bound as the integers 1 and 0.
    return QVariant(static_cast<qlonglong>(value ? 1 : 0));
}

// The FileID that an other version names: the engine's conversion error when it is none.
std::int64_t otherVersionFileID(const std::string& value)
{
    return VariantToInteger(QVariant(ToQ(value)), QStringLiteral("FileID"),
                            QStringLiteral("FILES.DB"));
}

void readGroup(TFilesReadContext& c)
{
    // Without tables, the group, category and platform are left as they were in the info.
    if (!c.Tables)
        return;
    TSiteTable& groups = c.Tables->FilesGrp;
    groups.SetIndexName("");
    if (!groups.FindKey(c.Files.AsInteger("FileGrpID")))
        throw EVTNError("Couldn't locate group ID: " +
                        CodePageToUtf8(c.Files.AsString("FileGrpID")));
    c.Info.Group = groups.AsString("FileGrpName");
}

void readCategory(TFilesReadContext& c)
{
    if (!c.Tables)
        return;
    TSiteTable& categories = c.Tables->FilesCat;
    // The table is set back to the unnamed index for the ID look-up, because the end of this
    // reader leaves it on ByFileCatName.
    categories.SetIndexName("");
    if (!categories.FindKey(c.Files.AsInteger("FileCatID")))
        throw EVTNError("Couldn't locate category ID: " +
                        CodePageToUtf8(c.Files.AsString("FileCatID")));
    c.Info.Category = categories.AsString("FileCatName");
    // The category dialogs find their rows by name.
    categories.SetIndexName("ByFileCatName");
}

void readPlatform(TFilesReadContext& c)
{
    // A null PlatformID leaves Platform unchanged, whereas a group or category that is not found
    // throws.
    if (!c.Tables || c.Files.IsNull("PlatformID"))
        return;
    TSiteTable& platforms = c.Tables->FilesPlt;
    platforms.SetIndexName("");
    if (!platforms.FindKey(c.Files.AsInteger("PlatformID")))
        throw EVTNError("Couldn't locate platform ID: " +
                        CodePageToUtf8(c.Files.AsString("PlatformID")));
    c.Info.Platform = platforms.AsString("PlatformName");
}

// ExtDescFile names the choice by its first character; none, or an empty one, picks none.
void readExtDesc(TFilesReadContext& c)
{
    if (c.Files.IsNull("ExtDescFile"))
        return;
    const std::string stored = c.Files.AsString("ExtDescFile");
    if (stored.empty())
        return;
    // For example, a stored value starting with 'T' picks "Text file ( extension txt )". A first
    // character that matches no choice leaves AdditionalInfo unchanged.
    for (const std::string& choice : c.Choices) {
        if (!choice.empty() && choice.front() == stored.front()) {
            c.Info.AdditionalInfo = choice;
            return;
        }
    }
}

// ImportSiteUpload runs the readers in this order. Entries without a value or comparer are only
// read. FileName appears twice, and the second entry fills only ReplaceFile.
const std::vector<TFilesColumn> Columns = {
    {"FileName", [](TFilesReadContext& c) { c.Info.FileName = c.Files.AsString("FileName"); },
     [](const TVTNInfoBaseClass& i) { return text(i.FileName); },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) {
         return a.FileName == b.FileName;
     }},
    {"VTNDir", [](TFilesReadContext& c) { c.Info.SiteDir = c.Files.AsString("VTNDir"); }, nullptr,
     nullptr},
    {"Free", [](TFilesReadContext& c) { c.Info.Freeware = c.Files.AsBoolean("Free"); },
     [](const TVTNInfoBaseClass& i) { return flag(i.Freeware); },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) {
         return a.Freeware == b.Freeware;
     }},
    {"FileGrpID", readGroup, nullptr, nullptr},
    {"FileCatID", readCategory, nullptr, nullptr},
    // The upload replaces itself: posted back, it updates its own row.
    {"FileName",
     [](TFilesReadContext& c) {
         // For example, FileName "x.zip" with VTNDir "comp" gives "comp/x.zip".
         c.Info.ReplaceFile =
             SiteFileName(c.Files.AsString("FileName"), c.Files.AsString("VTNDir"));
     },
     nullptr, nullptr},
    {"Description",
     [](TFilesReadContext& c) { c.Info.Description = SplitLines(c.Files.AsString("Description")); },
     [](const TVTNInfoBaseClass& i) { return text(joinLines(i.Description)); },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) {
         return a.Description == b.Description;
     }},
    // The note's lines as the page's memo gives them back: the line breaks the site keeps stay.
    {"Condition", [](TFilesReadContext& c) { c.Info.Note = c.Files.AsString("Condition"); },
     [](const TVTNInfoBaseClass& i) { return text(i.Note); },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) {
         return SplitLines(a.Note) == SplitLines(b.Note);
     }},
    {"FileVersion", [](TFilesReadContext& c) { c.Info.Version = c.Files.AsString("FileVersion"); },
     [](const TVTNInfoBaseClass& i) { return text(i.Version); },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) { return a.Version == b.Version; }},
    {"ExtDescFile", readExtDesc,
     [](const TVTNInfoBaseClass& i) {
         // An empty choice is bound as a null QVariant of string type, which Qt SQL stores as
         // NULL, and readExtDesc reads that back as no choice.
         return i.AdditionalInfo.empty() ? QVariant(QMetaType(QMetaType::QString))
                                         : text(i.AdditionalInfo);
     },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) {
         return a.AdditionalInfo == b.AdditionalInfo;
     }},
    {"WithSource",
     [](TFilesReadContext& c) { c.Info.FullSource = c.Files.AsBoolean("WithSource"); },
     [](const TVTNInfoBaseClass& i) { return flag(i.FullSource); },
     [](const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b) {
         return a.FullSource == b.FullSource;
     }},
    {"PlatformID", readPlatform, nullptr, nullptr},
};
} // namespace

const std::string& UnresolvedMark()
{
    // The mark is 24 '?' characters, appended to an other-version reference that names no file
    // found.
    static const std::string mark(24, '?');
    return mark;
}

const std::vector<std::string>& ExtDescChoices()
{
    // readExtDesc matches stored values by the first characters of these choices, 'H' and 'T'.
    static const std::vector<std::string> choices{"HTML file ( extension htm )",
                                                  "Text file ( extension txt )"};
    return choices;
}

std::string SiteFileName(const std::string& fileName, const std::string& directory)
{
    // A name holding "://" is kept whole; any other name is joined to the directory with '/'.
    if (fileName.find("://") != std::string::npos)
        return fileName;
    return directory + "/" + fileName;
}

const std::vector<TFilesColumn>& FilesColumnTable()
{
    return Columns;
}

std::string ImportedOtherVersion(
    const std::string& stored,
    const std::function<std::optional<std::pair<std::string, std::string>>(std::int64_t)>& findFile)
{
    // An empty value stays empty without any look-up.
    if (stored.empty())
        return stored;
    // For example, "17" naming a row with "a.zip" in "comp" gives "comp/a.zip". A FileID with no
    // row gives "17" followed by the mark.
    if (const auto file = findFile(otherVersionFileID(stored)))
        return SiteFileName(file->first, file->second);
    return stored + UnresolvedMark();
}

void ImportSiteUpload(TSiteUploadTables& tables, std::int64_t fileID, const std::string& fileIDText,
                      TVTNInfoBaseClass& info, const std::vector<std::string>& choices,
                      const std::function<bool(const std::string&)>& keepGoing)
{
    TSiteTable& files = tables.Files;
    files.SetIndexName("");
    if (!files.FindKey(fileID))
        throw EVTNError("Couldn't locate FileID filed: " + CodePageToUtf8(fileIDText) +
                        " + in Files.DB table");

    TSiteTable& links = tables.FilesAut;
    TSiteTable& authors = tables.Authors;
    links.SetIndexName("ByFileID");
    authors.SetIndexName("");
    if (links.FindKey(fileID)) {
        // A file's links are read as a run of rows from the first match. The run ends at the first
        // row of another FileID or at the end of the table.
        for (; !links.Eof() && links.AsInteger("FileID") == fileID; links.Next()) {
            const std::int64_t authorID = links.AsInteger("AuthorID");
            // For a missing author, keepGoing is asked. False aborts the import, and true skips
            // only that author.
            if (authors.FindKey(authorID)) {
                info.Authors->Items(info.Authors->Add()).LoadFromDataSet(authors, tables.SitesCat);
            } else if (!keepGoing("Cannot locate Author ID : " + std::to_string(authorID) +
                                  "\r\nContinue ?")) {
                throw EVTNAbort();
            }
        }
    }

    // The context gives the readers the Files row, the info, the choices and the tables, so that
    // group, category and platform are resolved by ID.
    TFilesReadContext context{files, info, choices, &tables};
    for (const TFilesColumn& column : Columns)
        column.Read(context);

    // Compiler entries are read only for uploads in the component group.
    if (info.Group == ComponentGroup) {
        info.Compilers->ReadAllFromFilesRecord(files);
        // findFile moves Files off the upload's row. It is therefore used only after the readers
        // and ReadAllFromFilesRecord have taken what they need from that row. Afterwards, Files
        // may rest on another file's row.
        const auto findFile =
            [&](std::int64_t id) -> std::optional<std::pair<std::string, std::string>> {
            if (!files.FindKey(id))
                return std::nullopt;
            return std::make_pair(files.AsString("FileName"), files.AsString("VTNDir"));
        };
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            TVTNCompilerBase& compiler = info.Compilers->Items(i);
            const std::string other = compiler.GetOtherVersion();
            if (!other.empty())
                compiler.SetOtherVersion(ImportedOtherVersion(other, findFile));
        }
    }
}

void ImportChosenUpload(TSiteTable& query, TSiteUploadTables& tables, TVTNInfoBaseClass& info,
                        const std::vector<std::string>& choices,
                        const std::function<bool(const std::string&)>& keepGoing)
{
    // The query must be active and have a FileID field. The FileID's text is also passed on, for
    // the not-found message.
    if (!query.Active() || !query.HasField("FileID"))
        throw EVTNError("FileID filed of Files.DB not in query");
    const std::int64_t fileID = query.AsInteger("FileID");
    ImportSiteUpload(tables, fileID, query.AsString("FileID"), info, choices, keepGoing);
}
