#pragma once
// Hands a file or an address to the desktop's default program for it, without waiting for that
// program, and tells the user when the desktop could not open it, naming the file or address so
// that it can be opened by hand.
#include <QString>

#include <functional>

// opened, when given, hears whether the desktop took the target (also on the quiet path).
void OpenWithDesktop(const QString& target, std::function<void(bool opened)> opened = {});

// The message shown when the desktop could not open the target.
QString CannotOpenMessage(const QString& target);

// Makes descriptor `target` the same file as `fd`, kept open across exec (close-on-exec cleared
// also when fd is target already). Safe in a forked child. Gives false when that fails.
bool KeepAcrossExec(int fd, int target) noexcept;
