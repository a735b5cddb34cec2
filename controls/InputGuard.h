#pragma once
// Two rules for every text box of the program, kept in one place:
// - a paste takes text only when the clipboard really holds some, and goes in as typed text does,
//   through the box's own checks. Qt 6.4's text controls end the program on a paste from an X
//   clipboard that no program owns (nothing copied yet, or the program that copied has ended);
// - Alt with a letter never types into a box: it is a shortcut or nothing, also when the
//   shortcut's button is disabled.
#include <QClipboard>

class QWidget;

// Watches every widget of the application; more calls change nothing.
void InstallInputGuard();

// Whether the key being handled was pressed while a pop-up (an open drop-down list, a menu) was
// shown: such a key is the pop-up's, also when the pop-up has closed before a shortcut hears it.
bool KeyPressedInPopup();

// Inserts the clipboard's text at the box's cursor as the box takes typed text; false when the
// clipboard holds no text or the box cannot be written.
bool GuardedPaste(QWidget* box, QClipboard::Mode mode = QClipboard::Clipboard);
