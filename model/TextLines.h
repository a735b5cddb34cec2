#pragma once
// Multi-line text of the site database and of query files, as a list of lines.
#include <string>
#include <vector>

// Splits a text at its line breaks (CR LF, LF or CR); a break at the very end makes no empty last
// line, and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text);

// The text of a file without the UTF-8 byte-order mark that editors on Windows may put at its
// start; left in, it would become part of the first line.
std::string WithoutByteOrderMark(std::string text);

// The text of a file in the code page (Windows-1252) the program's files are written in. A file
// that starts with the UTF-8 byte-order mark and is valid UTF-8 throughout, every character of
// it in the code page, was saved as UTF-8 by an editor: it is converted. Any other marked file
// keeps its bytes after the mark, so nothing it holds is lost; an unmarked file is taken as is.
std::string FileTextInCodePage(std::string text);
