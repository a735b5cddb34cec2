#pragma once
// The code page of the files' text (Windows-1252): the one table from its bytes to characters,
// shared by the crossing into Qt (codec/) and by the messages the model makes.
#include <array>
#include <string>

// The character of every byte. The five bytes the code page leaves undefined stand for the
// control characters of the same number.
extern const std::array<char16_t, 256> CodePageCharacters;

// Messages (EVTNError's and every text the model makes for the user) are UTF-8: paths go into
// them as the file system gives them, and text of the files goes in through this conversion,
// where the message is made.
std::string CodePageToUtf8(const std::string& text);
