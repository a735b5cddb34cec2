// A second program for the tests of what one run leaves to the next, run from the test's own
// program folder and ended by the test with SIGKILL:
//   wyr_run_child type FILE-NAME CONTACT   the wizard, offscreen, with FILE-NAME typed on page
//                                          "FileInfo1" and CONTACT typed into the uploader's
//                                          entry without applying it; prints "typed" and runs on
//   wyr_run_child cut-save FILE TEXT       an in-place save of TEXT over FILE that ends between
//                                          writing and cutting the file, as a kill there does
#include "AppFiles.h"
#include "ScriptedPrompts.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "cut-save") == 0) {
        SaveTestHooks().WriteInPlace = true;
        SaveTestHooks().AtStep = [](const char*) { ::_exit(9); };
        WriteFileAtomically(argv[2], argv[3]);
        return 0;
    }
    if (argc != 4 || std::strcmp(argv[1], "type") != 0)
        return 64;
    QApplication app(argc, argv);
    TScriptedPrompts prompts;
    TFormVTNMain window;
    window.show();
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    const QString contact = QString::fromLocal8Bit(argv[3]);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&]() {
        // As a person types: once the start has settled on the description it shows (every
        // page built).
        if (!window.PageBuilt(6) || window.DescriptionChanged())
            return;
        poll.stop();
        window.findChild<QLineEdit*>(QStringLiteral("FName"))->setText(fileName);
        window.ShowPage(1);
        window.findChild<QLineEdit*>(QStringLiteral("AuthorContact"))->setText(contact);
        std::puts("typed");
        std::fflush(stdout);
    });
    poll.start(20);
    return QApplication::exec();
}
