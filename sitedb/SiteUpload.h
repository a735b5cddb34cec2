#pragma once
// One upload of the site and its description, both ways. The import reads an upload's row of
// FILES, with the rows it refers to, into a description record (the wizard's "Import from VTN
// database" and wyrtool export); the post (SitePost.h) plans the rows a description makes by the
// same rules, and writes a column only where the import of the stored row would give the record
// something else. The columns of FILES are read in one table (FilesColumnTable) that both walk, so
// that a description imported and posted back changes nothing.
#include "SiteTable.h"

#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TVTNInfoBaseClass;

// The import marks an other version whose FileID FILES lacks with these behind the FileID.
const std::string& UnresolvedMark();

// The external description choices of the page beyond its empty one, in the page's order. The
// import picks the one whose first character ExtDescFile starts with.
const std::vector<std::string>& ExtDescChoices();

// A site's file as the pages name it: an address alone, otherwise its directory and its name.
std::string SiteFileName(const std::string& fileName, const std::string& directory);

// The tables of the site that the import reads.
struct TSiteUploadTables
{
    TSiteTable& Files;
    TSiteTable& FilesAut;
    TSiteTable& Authors;
    TSiteTable& SitesCat;
    TSiteTable& FilesGrp;
    TSiteTable& FilesCat;
    TSiteTable& FilesPlt;
};

// What one column of FILES gives the record, and what the post writes for it. Read runs on the
// upload's current row; Tables is null when the post reads a stored row (then the columns that
// need another table are not read by this table: group, category and platform, which the post
// finds by name).
struct TFilesReadContext
{
    TSiteTable& Files;
    TVTNInfoBaseClass& Info;
    const std::vector<std::string>& Choices; // the external description choices
    TSiteUploadTables* Tables = nullptr;
};

struct TFilesColumn
{
    const char* Column;
    void (*Read)(TFilesReadContext& context);
    // The value the post writes for the record; null for a column the post sets by a lookup of
    // its own (the group's directory and ID, category, platform) or that it does not write.
    QVariant (*Write)(const TVTNInfoBaseClass& info);
    // Whether two records agree on what the column gives.
    bool (*Same)(const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b);
};

// In the order the import reads them.
const std::vector<TFilesColumn>& FilesColumnTable();

// The other version the import makes of a compiler's stored reference (the text of its column
// "xa"): empty stays empty; a FileID the site holds becomes that file as the pages name it
// (findFile gives its FileName and VTNDir); one it lacks gets UnresolvedMark behind it. Throws
// EVTNError with the engine's conversion error when the text is no whole number.
std::string ImportedOtherVersion(
    const std::string& stored,
    const std::function<std::optional<std::pair<std::string, std::string>>(std::int64_t)>&
        findFile);

// Fills the cleared record (its compiler list the site's) from the upload with that FileID:
// its authors, the columns of FILES and, for a Component/Code upload, its compilers with their
// other versions resolved. fileIDText is the FileID as the chooser gave it, for the message
// when FILES lacks it. keepGoing is asked for each author link whose author AUTHORS lacks, with
// the question's text; false ends the import with EVTNAbort. Throws EVTNError with the import's
// messages; the record then holds what was read up to the error.
void ImportSiteUpload(TSiteUploadTables& tables, std::int64_t fileID, const std::string& fileIDText,
                      TVTNInfoBaseClass& info, const std::vector<std::string>& choices,
                      const std::function<bool(const std::string&)>& keepGoing);

// The same for the current row of a query that chose the upload by its column FileID.
void ImportChosenUpload(TSiteTable& query, TSiteUploadTables& tables, TVTNInfoBaseClass& info,
                        const std::vector<std::string>& choices,
                        const std::function<bool(const std::string&)>& keepGoing);
