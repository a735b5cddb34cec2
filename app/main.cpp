// The program entry: the data module first, then the main window when the run goes on.
#include "DataModule.h"
#include "Prompts.h"
#include "Wyr_main.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {
const char* const Usage =
    "usage: WyrBuilder [--help | --version]\n"
    "The VTN wyr file builder: a wizard for the description file (.wyr) of an upload to the\n"
    "Vantorin. Started without arguments it opens its window.\n"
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
    int rc = 0;
    CreateDataModule();
    if (DM && DM->ContinueRun) {
        TFormVTNMain window;
        window.show();
        rc = QApplication::exec();
    }
    DestroyDataModule();
    // What the window's dialogs or the data module could not clean up at the end.
    ReportCleanupErrors(nullptr);
    return rc;
}
