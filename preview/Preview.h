#pragma once
// The HTML preview page "check.htm": the upload roughly as the site will list it.
#include <string>

class TVTNInfoBaseClass;

// The part of the text after its last "/"; the whole text without "/"; empty after a final "/".
std::string UrlTail(const std::string& text);

// True when the file name is a full address rather than a name below the download area.
bool IsAddress(const std::string& fileName);

// The whole page as bytes, CR LF line ends, every value written as stored (no escaping).
// Reads the record only; the caller has copied the wizard's fields into it.
std::string BuildPreviewPage(const TVTNInfoBaseClass& info, const std::string& today,
                             const std::string& downloadBaseUrl);

// Writes the page to the file, replacing it in one step: a failure leaves the previous page and
// throws EVTNError("Unable to write to " + fileName).
void WritePreviewPage(const TVTNInfoBaseClass& info, const std::string& fileName,
                      const std::string& today, const std::string& downloadBaseUrl);
