#pragma once
// Where the user left the program's windows, kept in the section "Window" of "settings.ini" for
// the next start, and where a window opens beside another.
#include <QRect>

class QWidget;

#include <optional>

// The size and place last written for the window named key ("Main", "Help"), when one is stored
// and readable.
std::optional<QRect> ReadWindowPlace(const char* key);
// Keeps the window's size and place. Only a change is written; a "settings.ini" that cannot be
// written keeps its old place, which costs nothing but the convenience.
void WriteWindowPlace(const char* key, const QRect& place);

// Keeps a top-level window's whole state as the desktop keeps it: its place and size, the frame
// counted, and whether it is maximised.
void WriteWindowState(const char* key, const QWidget& window);
// Gives the window the state kept for key, before it is shown; a place no longer on a screen comes
// back on one. False when none is kept or it cannot be read.
bool RestoreWindowState(const char* key, QWidget& window);

// The place moved, and shrunk where needed, so that the window is whole on the screen that shows
// its middle, or on the primary screen when none does.
QRect OnScreen(const QRect& place);

// Where a window of the given size opens beside the owner's frame on the screen: to its right,
// else to its left, else centred on the owner; always on the screen as far as it fits.
QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen);
