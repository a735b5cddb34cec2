#pragma once
// wyrtool export: the site's uploads as .wyr files, the other half of wyrtool post.
#include <optional>
#include <string>
#include <vector>

// Writes one .wyr file per upload named (by FileID, or by FileName), or per upload of the site
// when none is, into the folder outDir (the current folder when none is given): each as the
// wizard saves it after importing the upload, without the local uploader. A file that exists is
// not replaced. Prints one line per file written; an upload that cannot be exported is named on
// standard error and the others go on. Gives 0 when every upload was written, 1 otherwise.
// Throws EVTNError when the site cannot be opened or the folder is none.
int ExportUploads(const std::vector<std::string>& uploads, const std::optional<std::string>& site,
                  const std::optional<std::string>& outDir);

// The file name an upload is saved under: the save command's proposal (the name up to its first
// ".", then "wyr"), from the last part of an address, kept to one plain name of the folder.
// Empty when the name gives none.
std::string ExportFileName(const std::string& fileName);
