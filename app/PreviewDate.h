#pragma once
// The date shown on the preview page.
#include <QDate>
#include <QLocale>
#include <string>

// The date as dd/mm/yyyy, with the date separator of the locale in place of "/". A locale that
// gives no separator, a blank (the C locale's "d MMM yyyy") or one the code page cannot hold
// keeps "/".
std::string PreviewDateText(const QDate& date, const QLocale& locale);
