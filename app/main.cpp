// The program entry: the data module first, then the main window when the run goes on.
#include "CommandLine.h"
#include "DataModule.h"
#include "InputGuard.h"
#include "Paths.h"
#include "Prompts.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {
const char* const Usage =
    "usage: WyrBuilder [--help | --version | [--] FILE.wyr]\n"
    "The VTN wyr file builder: a wizard for the description file (.wyr) of an upload to the\n"
    "Vantorin. Started without arguments it opens its window; with a file (.wyr, or an older\n"
    ".inf) it opens that description once the start's questions are answered.\n"
    "\n"
    "Files: a portable copy (its folder holds wyrbuild.dat and can be written) keeps\n"
    "everything beside the program. An installed copy reads wyrbuild.dat from its data folder\n"
    "(../share/wyrbuilder from the program's folder) and keeps uploader.dat, uploaders.dat and\n"
    "check.htm in $XDG_DATA_HOME/wyrbuilder (~/.local/share/wyrbuilder) and settings.ini in\n"
    "$XDG_CONFIG_HOME/wyrbuilder (~/.config/wyrbuilder).\n"
    "Exit status: 64 wrong usage.\n";

// What the command line asks for. The answers and the usage errors come before the window
// system is touched, so that they work without a display.
struct TStart
{
    int Answered = -1; // an exit status when the run ends here
    QString FileName;  // a description to open once the start's questions are answered
};

TStart readCommandLine(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    TStart start;
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("WyrBuilder %s\n", WYR_VERSION);
        start.Answered = 0;
        return start;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(Usage, stdout);
        start.Answered = 0;
        return start;
    }
    try {
        // Qt's own options of the window system pass to QApplication, which takes them.
        const TCommandSpec spec{.Options = {{.Name = "-platform", .TakesValue = true},
                                            {.Name = "-display", .TakesValue = true},
                                            {.Name = "-style", .TakesValue = true},
                                            {.Name = "-geometry", .TakesValue = true},
                                            {.Name = "-reverse"}},
                                .MaxOperands = 1};
        const TParsedArguments parsed = ParseArguments(args, spec);
        if (!parsed.Operands.empty())
            start.FileName = PathToQ(parsed.Operands[0]);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "WyrBuilder: %s\n", e.Problem.c_str());
        std::fputs(Usage, stderr);
        start.Answered = ExitUsage;
    }
    return start;
}
} // namespace

int main(int argc, char* argv[])
{
    const TStart start = readCommandLine(argc, argv);
    if (start.Answered >= 0)
        return start.Answered;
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
        if (!start.FileName.isEmpty()) {
            const QString fileName = start.FileName;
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
