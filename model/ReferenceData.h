#pragma once
// The names the reference data and the descriptions share, and the one reader of its list
// sections.
#include <string>
#include <vector>

class TIniFile;

// The group of components and source code: no directory of its own, its categories follow the
// base compiler, and its compiler list is the reference data's section of the same name.
inline constexpr char ComponentGroup[] = "Component/Code";
// The one group for which the platform is asked.
inline constexpr char ToolsGroup[] = "Tools";

// Sections of the reference data file.
inline constexpr char PlatformSection[] = "Platform";
inline constexpr char GroupSection[] = "VTN File Group";
inline constexpr char CompilerSection[] = "Component/Code";
inline constexpr char AuthorCategorySection[] = "Author Section";

// What a list section without entries (a count of 0) means to its reader.
enum class TEmptyList {
    Aborts, // a silent abort (EVTNAbort): the combo boxes of the wizard
    IsEmpty // no entries: a check that looks a value up
};

// The numbered values "1" to "count" of a list section, in that order, each as it stands (a
// missing one empty). A negative count gives none; an absurd one raises ReadIniCount's error.
std::vector<std::string> ReadReferenceList(const TIniFile& ini, const std::string& section,
                                           TEmptyList empty);
// The same from the reference data file in use.
std::vector<std::string> ReadReferenceList(const std::string& section, TEmptyList empty);

// Whether a combo box holding the entries can show the text: entries are picked by their text
// without regard to letter case (of the code page's letters).
bool ListOffers(const std::vector<std::string>& entries, const std::string& text);
