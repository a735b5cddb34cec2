#pragma once
// What the site's intake refuses in a description beyond the site's own rules, shared by the
// post, wyrtool check and the wizard's open command: control characters in its values, and a
// file that is UTF-8 text without its byte-order mark (read as Windows-1252 it would reach the
// site as other letters).
#include <string>
#include <vector>

class TVTNInfoBaseClass;

// One text per value that holds a control character: below 0x20 except the tab in the
// description's lines (the tab too in the file name), naming the value as the .wyr file keys it,
// such as "[VTN upload] File Name holds a control character (byte 0x1B)".
std::vector<std::string> ControlCharacterProblems(const TVTNInfoBaseClass& info);

// When the bytes are valid UTF-8 holding multi-byte sequences and start without the mark, up to
// three words that hold them, as UTF-8; otherwise none.
std::vector<std::string> Utf8WithoutMarkSamples(const std::string& bytes);

// The refusal for such a file: "FILE looks like UTF-8 text without its mark: WORDS; save it as
// Windows-1252", as UTF-8; empty when the file is not one (or cannot be read).
std::string Utf8WithoutMarkProblem(const std::string& fileName, const std::string& shownName);
// The same for the bytes of a file read already.
std::string Utf8WithoutMarkBytesProblem(const std::string& bytes, const std::string& shownName);
