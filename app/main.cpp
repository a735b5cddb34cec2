// The program entry: the data module first, then the main window when the run goes on.
#include "DataModule.h"
#include "InputGuard.h"
#include "MessageLine.h"
#include "Prompts.h"
#include "RunningCopy.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {
const char* const Usage =
    "usage: WyrBuilder [--help | --version | [--new-window] FILE.wyr]\n"
    "The VTN wyr file builder: a wizard for the description file (.wyr) of an upload to the\n"
    "Vantorin. Started without arguments it opens its window; with a file (.wyr, or an older\n"
    ".inf) it opens that description once the start's questions are answered; when a copy\n"
    "already runs for the same user files, that copy opens it instead (--new-window: this\n"
    "start opens a window of its own).\n"
    "\n"
    "Files: a portable copy (its folder holds wyrbuild.dat and can be written) keeps\n"
    "everything beside the program. An installed copy reads wyrbuild.dat from its data folder\n"
    "(../share/wyrbuilder from the program's folder) and keeps uploader.dat, uploaders.dat and\n"
    "check.htm in $XDG_DATA_HOME/wyrbuilder (~/.local/share/wyrbuilder) and settings.ini in\n"
    "$XDG_CONFIG_HOME/wyrbuilder (~/.config/wyrbuilder).\n";

// The command-line answers come before the window system is touched, so that they work
// without a display.
int answerCommandLine(int argc, char* argv[])
{
    if (argc < 2)
        return -1;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("WyrBuilder %s\n", WYR_VERSION);
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return -1;
}
} // namespace

int main(int argc, char* argv[])
{
    if (const int answered = answerCommandLine(argc, argv); answered >= 0)
        return answered;
    // "--new-window" first: a window of this start's own, whatever copy runs already.
    const bool newWindow = argc >= 2 && std::strcmp(argv[1], "--new-window") == 0;
    const char* named = argc >= 2 + (newWindow ? 1 : 0) ? argv[1 + (newWindow ? 1 : 0)] : nullptr;
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle());
    // A description named on the command line (the file manager's "open with").
    const QString fileName =
        named && named[0] != '-' ? QFile::decodeName(QByteArray(named)) : QString();
    if (!newWindow && !fileName.isEmpty() &&
        TRunningCopy::HandOver(QFileInfo(fileName).absoluteFilePath())) {
        std::printf("%s: handed to the copy of WyrBuilder that runs already\n",
                    QFile::encodeName(fileName).constData());
        return 0;
    }
    // Files handed over by later starts are kept until the window can take them.
    TRunningCopy running;
    const bool alone = running.Listen();
    // Before the first window, so that every text box of the run pastes safely.
    InstallInputGuard();
    int rc = 0;
    CreateDataModule();
    if (DM && DM->ContinueRun) {
        TFormVTNMain window;
        window.show();
        if (!alone && window.MessageLine->text().isEmpty())
            window.MessageLine->ShowStatus(
                QStringLiteral("Another copy of the wizard runs for the same files: the "
                               "co-authors each copy adds or changes are all kept."));
        if (!fileName.isEmpty()) {
            QTimer::singleShot(0, &window, [&window, fileName]() {
                Guarded(&window, [&window, &fileName]() { window.OpenDescriptionFile(fileName); });
            });
        }
        running.SetReceiver([&window](const QString& handed) {
            // The window comes up, asks before its unsaved work is replaced, then opens.
            window.showNormal();
            window.raise();
            window.activateWindow();
            QTimer::singleShot(0, &window, [&window, handed]() {
                Guarded(&window, [&window, &handed]() { window.OpenDescriptionFile(handed); });
            });
        });
        rc = QApplication::exec();
    }
    DestroyDataModule();
    // What the window's dialogs or the data module could not clean up at the end.
    ReportCleanupErrors(nullptr);
    return rc;
}
