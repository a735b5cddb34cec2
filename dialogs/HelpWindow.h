#pragma once
// The help window: one non-modal window of the program that shows the help topic of a page.
#include <QString>

class QTextBrowser;
class QWidget;

// The select-file dialog's own topic (F1 there).
constexpr int SelectFileHelpContext = 1070;

// Opens the help window, or raises the one already open, at the topic of the context number
// (1000 + 10 x page index, 1000 to 1060). Another number shows the contents. With a parent the
// window closes together with it.
void ShowHelp(QWidget* parent, int context);

// The context number of the last ShowHelp call; 0 before the first.
int LastHelpContext();

// The resource address of the topic of a context number, such as "qrc:/help/fileinfo3.html".
QString HelpTopicUrl(int context);

// The open help window and its text browser, or nullptr while none is open.
QWidget* HelpWindow();
QTextBrowser* HelpBrowser();

// Closes the help window when one is open.
void CloseHelp();
