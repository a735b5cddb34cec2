// Time from program start to the main window shown, against a bare Qt window started the same
// way. Each iteration starts a copy of this program as a child that shows its window and ends as
// soon as the window is on screen; the parent measures the whole run of the child.
#include "AppFiles.h"
#include "DataModule.h"
#include "Prompts.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
// The no-database dialog is answered with OK, as the user does every week.
class TAnswerOK : public TDesktopPrompts
{
public:
    int ExecModal(QDialog&) override { return QDialog::Accepted; }
};

int runChild(int argc, char** argv, bool wizard)
{
    QApplication app(argc, argv);
    TAnswerOK prompts;
    SetPrompts(&prompts);
    std::unique_ptr<QWidget> window;
    if (wizard) {
        CreateDataModule();
        window = std::make_unique<TFormVTNMain>();
    } else {
        window = std::make_unique<QWidget>();
        window->resize(499, 451);
    }
    window->show();
    // Queued behind the events that put the window on screen.
    QTimer::singleShot(0, &app, &QApplication::quit);
    const int rc = QApplication::exec();
    window.reset();
    if (wizard)
        DestroyDataModule();
    SetPrompts(nullptr);
    return rc;
}

std::string g_program; // this program, copied into a folder of its own

void runProgram(benchmark::State& state, const char* mode)
{
    std::vector<char*> args{g_program.data(), const_cast<char*>(mode), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, g_program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void BM_BareWindow(benchmark::State& state)
{
    runProgram(state, "--bare");
}
void BM_WizardWindow(benchmark::State& state)
{
    runProgram(state, "--wizard");
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WizardWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A program folder with the reference data and a stored uploader, so the start shows no message.
std::string makeProgramFolder(const std::string& self)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wyrstart.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        return std::string();
    const std::filesystem::path folder(name.data());
    const std::filesystem::path from = std::filesystem::path(self).parent_path();
    std::filesystem::copy_file(self, folder / "bench_startup");
    std::filesystem::copy_file(from / "wyrbuild.dat", folder / "wyrbuild.dat");
    std::ofstream(folder / "uploader.dat", std::ios::binary)
        << "[Uploader]\r\nAuthor name=John Smith\r\nAuthor E-mail=john@example.org\r\n";
    return (folder / "bench_startup").string();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--wizard")
        return runChild(argc, argv, true);
    if (argc > 1 && std::string(argv[1]) == "--bare")
        return runChild(argc, argv, false);
    g_program = makeProgramFolder(ApplicationDir() + "bench_startup");
    if (g_program.empty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::path(g_program).parent_path());
    return 0;
}
