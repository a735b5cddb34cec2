#pragma once
// What the tools print to a terminal: text from the files and the site may hold control
// characters, which would move the cursor, clear the screen or retitle the window. They are
// shown escaped instead.
#include <string>

// UTF-8 text with every control character but the line break and the tab written as "\r",
// "\x1B" or, for the C1 controls, "\u009B".
std::string EscapeControls(const std::string& utf8);
