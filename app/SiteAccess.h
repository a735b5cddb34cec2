#pragma once
// What the main window takes from the site database in database mode.
#include <string>
#include <vector>

class TVTNCompilerBaseList;
class TVTNFileGroupList;
class TVTNFilePlatformList;

// True when the data module found the site database for this run.
bool SiteDatabaseMode();
void SiteLoadCompilers(TVTNCompilerBaseList& compilers);
void SiteLoadGroups(TVTNFileGroupList& groups);
void SiteLoadPlatforms(TVTNFilePlatformList& platforms);
std::vector<std::string> SiteAuthorCategories();

enum class TSiteGroupKind {
    Component, // the site's group 1: its categories follow the compilers
    Other,
};
// Finds the group by name (error "Invalid Group Name" when the site has none) and, for a group
// other than the component group, gives its categories in the order of their names.
TSiteGroupKind SiteGroupCategories(const std::string& group, std::vector<std::string>& categories);
// The categories of the component group whose column for the compiler ID is set.
std::vector<std::string> SiteCompilerCategories(const std::string& compilerID);
