// Time from program start to the first paint of the main window, against a bare Qt window with
// one label started and painted the same way: in database mode on the sample site, and without a
// site database (the no-database dialog answered at once); an uploader stored in both, so no
// other message. Each iteration starts a copy of this program as a child that shows its window
// and ends right after its first paint; the parent measures the whole run of the child: wall
// time, and the child's CPU time and peak memory as counters.
#include "AppFiles.h"
#include "DataModule.h"
#include "Prompts.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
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

// Ends the program once the window has painted for the first time: what a start costs ends there,
// so the child leaves at once, without taking its window and application down.
class TFirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued behind the rest of this paint, the children's included.
            QTimer::singleShot(0, qApp, []() { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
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
        auto* label = new QLabel(QStringLiteral("VTN wyr file builder"), window.get());
        label->move(20, 20);
    }
    TFirstPaint firstPaint;
    window->installEventFilter(&firstPaint);
    window->show();
    const int rc = QApplication::exec();
    window.reset();
    if (wizard)
        DestroyDataModule();
    SetPrompts(nullptr);
    return rc;
}

// This program, copied into a folder of its own with the sample site, and into another without.
std::string g_program;
std::string g_programWithoutSite;

// Wall time is the benchmark's; the child's CPU time and peak memory are counters.
void runProgram(benchmark::State& state, std::string& program, const char* mode)
{
    std::vector<char*> args{program.data(), const_cast<char*>(mode), nullptr};
    double cpuMs = 0;
    double peakMiB = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        struct rusage usage = {};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
        cpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        peakMiB += usage.ru_maxrss / 1024.0;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = benchmark::Counter(peakMiB, benchmark::Counter::kAvgIterations);
}

void BM_BareWindow(benchmark::State& state)
{
    runProgram(state, g_program, "--bare");
}
void BM_WizardWindow(benchmark::State& state)
{
    runProgram(state, g_program, "--wizard");
}
void BM_WizardWithoutSite(benchmark::State& state)
{
    runProgram(state, g_programWithoutSite, "--wizard");
}

// A program folder with the reference data and a stored uploader, so the start shows no message,
// and the sample site database with its alias unless without.
std::string makeProgramFolder(const std::string& self, bool withSite)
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
    if (!withSite)
        return (folder / "bench_startup").string();
    // Database mode on the sample site, as on the maintainer's machine.
    std::filesystem::copy_file(from / "sample" / "vtn.db", folder / "vtn.db");
    std::ofstream(folder / "settings.ini", std::ios::binary)
        << "[Database Aliases]\r\nVantorin=vtn.db\r\n";
    return (folder / "bench_startup").string();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--wizard")
        return runChild(argc, argv, true);
    if (argc > 1 && std::string(argv[1]) == "--bare")
        return runChild(argc, argv, false);
    g_program = makeProgramFolder(ApplicationDir() + "bench_startup", true);
    g_programWithoutSite = makeProgramFolder(ApplicationDir() + "bench_startup", false);
    if (g_program.empty() || g_programWithoutSite.empty())
        return 1;
    // For a profile of one start: the folders are left, named, and nothing is measured.
    if (argc > 1 && std::string(argv[1]) == "--folders") {
        std::printf("with the site database: %s\nwithout: %s\n",
                    std::filesystem::path(g_program).parent_path().c_str(),
                    std::filesystem::path(g_programWithoutSite).parent_path().c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    // Named "row:side" for scripts/bench_ratios.py: each row has the bare window beside it, so
    // that each ratio pairs runs made at the same time.
    const struct
    {
        const char* Name;
        void (*Run)(benchmark::State&);
    } rows[] = {{"Startup:bare", BM_BareWindow},
                {"Startup:ours", BM_WizardWindow},
                {"StartupNoSite:bare", BM_BareWindow},
                {"StartupNoSite:ours", BM_WizardWithoutSite}};
    for (const auto& row : rows)
        benchmark::RegisterBenchmark(row.Name, row.Run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& program : {g_program, g_programWithoutSite})
        std::filesystem::remove_all(std::filesystem::path(program).parent_path());
    return 0;
}
