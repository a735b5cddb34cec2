/*
 * Reads the site database's tables for the main window: compilers, file groups, platforms, author
 * categories, and the categories of a group or of a compiler. Every reader reaches the tables
 * through dm(), which throws an EVTNError while DM is not set. Several readers share the same
 * table objects and set an index on them before reading, which decides the order of the rows they
 * return.
 */
#include "SiteAccess.h"

#include "Compilers.h"
#include "DataModule.h"
#include "FileLists.h"
#include "VTNErrors.h"

namespace {
TDM& dm()
{
    if (!DM)
        throw EVTNError("The VTN database is not open");
    return *DM;
}
} // namespace

bool SiteDatabaseMode()
{
    return DM && DM->DatabaseMode;
}

void SiteLoadCompilers(TVTNCompilerBaseList& compilers)
{
    compilers.LoadFromTable(dm().TblVTNComp);
}

void SiteLoadGroups(TVTNFileGroupList& groups)
{
    // The index is reset because SiteGroupCategories leaves ByFileGrpName set on this same table.
    dm().TblFilesGrp.SetIndexName("");
    groups.LoadFromDataSet(dm().TblFilesGrp);
}

void SiteLoadPlatforms(TVTNFilePlatformList& platforms)
{
    dm().TblFilesPlt.SetIndexName("");
    platforms.LoadFromDataSet(dm().TblFilesPlt);
}

std::vector<std::string> SiteAuthorCategories()
{
    TVTNTable& t = dm().TblSitesCat;
    t.SetIndexName("");
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(t.AsString("Description"));
    return out;
}

TSiteGroupKind SiteGroupCategories(const std::string& group, std::vector<std::string>& categories)
{
    TVTNTable& groups = dm().TblFilesGrp;
    // The name lookup needs this index, and the table keeps it afterwards.
    groups.SetIndexName("ByFileGrpName");
    if (!groups.FindKey(group))
        throw EVTNError("Invalid Group Name");
    const std::int64_t id = groups.AsInteger("FileGrpID");
    // The component group's categories follow the compilers (see SiteCompilerCategories), so for
    // it the vector is left as it was passed in.
    if (id == 1)
        return TSiteGroupKind::Component;
    TVTNTable& t = dm().TblFilesCat;
    t.SetIndexName("ByFileCatName");
    // The whole table is scanned and filtered by group id, in name order. Found names are appended
    // and the vector is not cleared first.
    for (t.First(); !t.Eof(); t.Next())
        if (t.AsInteger("FileGrpID") == id)
            categories.push_back(t.AsString("FileCatName"));
    return TSiteGroupKind::Other;
}

std::vector<std::string> SiteCompilerCategories(const std::string& compilerID)
{
    TVTNTable& t = dm().TblFilesCat;
    t.SetIndexName("ByFileCatName");
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
        if (t.AsInteger("FileGrpID") == 1 && t.AsBoolean(compilerID))
            out.push_back(t.AsString("FileCatName"));
    return out;
}
