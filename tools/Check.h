#pragma once
// The checks of `wyrtool check`: what the wizard's Next rule would refuse in a description, and
// what the reference data does not know.
#include <string>
#include <vector>

class TIniFile;
class TVTNInfoBaseClass;

// The numbered entries of a reference data section, as a combo box would list them; a count of
// 0 or less gives none. Throws EVTNError for an absurd count.
std::vector<std::string> SectionEntries(const TIniFile& reference, const std::string& section);

// Clears the record, reads the WYR file into it and returns its problems in the order of the
// wizard's pages, as 8-bit text; none when it passes. The record's reference lists must be
// loaded; the category lists are read from the reference data file.
// With reference null the site judges the lists, the authors and the text (CheckAgainstSite):
// only what the Next rule refuses beyond the post's refusals is returned.
std::vector<std::string> CheckDescription(TVTNInfoBaseClass& info, const std::string& fileName,
                                          const TIniFile* reference);
