// The program entry: the data module first, then the main window when the run goes on.
#include "CommandLine.h"
#include "DataModule.h"
#include "InputGuard.h"
#include "MessageLine.h"
#include "Paths.h"
#include "Prompts.h"
#include "RunningCopy.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {
const char* const Usage =
    "usage: WyrBuilder [--help | --version | [--new-window] [--] FILE.wyr|FILE.inf]\n"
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
    "$XDG_CONFIG_HOME/wyrbuilder (~/.config/wyrbuilder).\n"
    "Exit status: 64 wrong usage.\n";

// What the command line asks for. The answers and the usage errors come before the window
// system is touched, so that they work without a display.
struct TStart
{
    int Answered = -1;      // an exit status when the run ends here
    QString FileName;       // a description to open once the start's questions are answered
    bool NewWindow = false; // a window of this start's own, whatever copy runs already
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
        const TCommandSyntax syntax{.Options = {{.Name = "-platform", .TakesValue = true},
                                                {.Name = "-display", .TakesValue = true},
                                                {.Name = "-style", .TakesValue = true},
                                                {.Name = "-geometry", .TakesValue = true},
                                                {.Name = "-reverse"},
                                                {.Name = "--new-window"}},
                                    .MaxOperands = 1};
        const TParsedArguments parsed = ParseArguments(args, syntax);
        if (!parsed.Operands.empty())
            start.FileName = PathToQ(parsed.Operands[0]);
        start.NewWindow = parsed.Has("--new-window");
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
    // A description named on the command line (the file manager's "open with").
    const QString fileName = start.FileName;
    if (!start.NewWindow && !fileName.isEmpty() &&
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
