#pragma once
// The checks of `wyrtool check`: what the wizard's Next and Save would refuse in a description
// (the rules of DescriptionRules.h), and what the reference data does not know.
#include <string>
#include <vector>

class TIniFile;
class TVTNInfoBaseClass;

// Clears the record, reads the WYR file into it and returns its problems in the order of the
// wizard's pages, as 8-bit text; none when it passes. The record's reference lists must be
// loaded; the category lists are read from the reference data file.
// With reference null the site judges the lists, the authors and the text (CheckAgainstSite):
// only what the Next rule refuses beyond the post's refusals is returned.
std::vector<std::string> CheckDescription(TVTNInfoBaseClass& info, const std::string& fileName,
                                          const TIniFile* reference);
