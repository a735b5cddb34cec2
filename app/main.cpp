// The program entry: the data module first, then the main window when the run goes on.
#include "DataModule.h"
#include "InputGuard.h"
#include "Prompts.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {
const char* const Usage =
    "usage: WyrBuilder [--help | --version | FILE.wyr]\n"
    "The VTN wyr file builder: a wizard for the description file (.wyr) of an upload to the\n"
    "Vantorin. Started without arguments it opens its window; with a file (.wyr, or an older\n"
    ".inf) it opens that description once the start's questions are answered.\n"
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle());
    // Before the first window, so that every text box of the run pastes safely.
    InstallInputGuard();
    int rc = 0;
    CreateDataModule();
    if (DM && DM->ContinueRun) {
        TFormVTNMain window;
        window.show();
        // A description named on the command line (the file manager's "open with").
        if (argc >= 2 && argv[1][0] != '-') {
            const QString fileName = QFile::decodeName(QByteArray(argv[1]));
            QTimer::singleShot(0, &window, [&window, fileName]() {
                Guarded(&window, [&window, &fileName]() { window.OpenDescriptionFile(fileName); });
            });
        }
        rc = QApplication::exec();
    }
    DestroyDataModule();
    // What the window's dialogs or the data module could not clean up at the end.
    ReportCleanupErrors(nullptr);
    return rc;
}
