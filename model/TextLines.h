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
