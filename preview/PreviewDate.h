#pragma once
// The date the preview page shows, one rule for the wizard and the tools.
#include <string>

// The date as dd/mm/yyyy (day and month with two digits, the year with four), with the date
// separator of the user's locale in place of "/". The separator is taken from the locale's short
// date format, given in the files' code page with '?' for what it cannot hold ("dd.MM.yy",
// "d MMM yyyy"): its first character that is no letter and no quote. A format without one, a blank
// (the C locale's "d MMM yyyy") or a character the code page cannot hold keeps "/".
std::string PreviewDateText(int year, int month, int day, const std::string& shortDateFormat);
