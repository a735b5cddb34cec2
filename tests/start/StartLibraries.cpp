// Which shared libraries the real programs load, read from the dynamic loader's own log
// (LD_DEBUG=files): a start without a server site and the tool's commands on an SQLite site load
// nothing of PostgreSQL's client stack, which comes only with a server site; SQLite's library
// comes only with an SQLite site.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// The client library and the stack it pulls in (TLS, Kerberos, LDAP).
const char* const ClientStack[] = {"libpq.so", "libssl.so", "libkrb5.so", "libgssapi_krb5.so",
                                   "libldap"};

struct TRun
{
    const char* Name;
    bool Wizard;                   // WyrBuilder's start to its first paint, else wyrtool
    bool Site;                     // the sample site as an SQLite file beside the program
    std::vector<std::string> Args; // wyrtool's; "SITE" and "OUT" stand for paths of the run
    bool ServerSite;               // names a server: the stack must be there
};

class StartLibraries : public ::testing::TestWithParam<TRun>
{
protected:
    void SetUp() override
    {
        m_folder = fs::absolute(fs::path("run_") += GetParam().Name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "log");
        fs::create_directories(m_folder / "out");
        const fs::path bin = fs::path(WYRBUILDER_PATH).parent_path();
        fs::copy_file(WYRBUILDER_PATH, m_folder / "WyrBuilder");
        fs::copy_file(WYRTOOL_PATH, m_folder / "wyrtool");
        fs::copy_file(bin / "wyrbuild.dat", m_folder / "wyrbuild.dat");
        std::ofstream(m_folder / "uploader.dat", std::ios::binary)
            << "[Uploader]\r\nAuthor name=John Smith\r\nAuthor E-mail=john@example.org\r\n";
        if (GetParam().Site) {
            fs::copy_file(WYR_SAMPLE_SITE, m_folder / "vtn.db");
            std::ofstream(m_folder / "settings.ini", std::ios::binary)
                << "[Database Aliases]\r\nVantorin=vtn.db\r\n";
        }
    }

    // Runs the program to its end (the wizard ends at its first paint) and returns the names
    // of the files the loader loaded, as its log says.
    std::string run()
    {
        const TRun& run = GetParam();
        std::vector<std::string> args{(m_folder / (run.Wizard ? "WyrBuilder" : "wyrtool"))};
        for (const std::string& a : run.Args)
            args.push_back(a == "SITE"  ? (m_folder / "vtn.db").string()
                           : a == "OUT" ? (m_folder / "out").string()
                                        : a);
        std::vector<std::string> env{
            "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (m_folder / "log" / "ld").string(),
            "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + m_folder.string(),
            "HOME=" + m_folder.string()};
        if (run.Wizard)
            env.push_back(std::string("LD_PRELOAD=") + FIRST_PAINT_SHIM);
        // A sanitized build keeps its options; its runtime, which the shim is preloaded before,
        // is told not to refuse that order.
        std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.rfind("PATH=", 0) == 0 || entry.rfind("LSAN_OPTIONS=", 0) == 0 ||
                entry.rfind("UBSAN_OPTIONS=", 0) == 0)
                env.push_back(entry);
            else if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
                asan = entry + ":verify_asan_link_order=0";
        }
        env.push_back(asan);
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0)
            return std::string();
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!run.ServerSite) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        std::ostringstream loaded;
        for (const auto& log : fs::directory_iterator(m_folder / "log")) {
            std::ifstream in(log.path());
            for (std::string line; std::getline(in, line);)
                if (const auto at = line.find("file="); at != std::string::npos)
                    loaded << line.substr(at + 5, line.find(' ', at) - at - 5) << '\n';
        }
        return loaded.str();
    }

    fs::path m_folder;
};

TEST_P(StartLibraries, TheClientStackComesOnlyWithAServerSite)
{
    const std::string loaded = run();
    // The log is read at all: the Qt libraries every run loads are in it.
    ASSERT_NE(loaded.find("libQt6Core.so"), std::string::npos) << loaded;
    for (const char* library : ClientStack) {
        const bool found = loaded.find(library) != std::string::npos;
        if (GetParam().ServerSite && std::string(library) == "libpq.so") {
            EXPECT_TRUE(found) << loaded;
        } else if (!GetParam().ServerSite) {
            EXPECT_FALSE(found) << library << " loaded:\n" << loaded;
        }
    }
}

TEST_P(StartLibraries, SqlitesLibraryComesOnlyWithAnSqliteSite)
{
    const std::string loaded = run();
    ASSERT_NE(loaded.find("libQt6Core.so"), std::string::npos) << loaded;
    const bool found = loaded.find("libsqlite3.so") != std::string::npos;
    // The tool's connection starts on SQLite's driver before it reads a server's address, so a
    // server site's run may load it as well.
    if (GetParam().Site || !GetParam().ServerSite) {
        EXPECT_EQ(found, GetParam().Site) << loaded;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StartLibraries,
    ::testing::Values(
        TRun{"WizardWithoutSite", true, false, {}, false},
        TRun{"WizardOnSqliteSite", true, true, {}, false},
        TRun{"ToolVersion", false, false, {"--version"}, false},
        TRun{"ToolExportFromSqliteSite",
             false,
             true,
             {"export", "--site", "SITE", "--out", "OUT"},
             false},
        // A server that does not answer: the site is named, so its client library comes.
        TRun{"ToolOnServerSite",
             false,
             false,
             {"export", "--site", "postgresql://wyr@127.0.0.1:1/vtn?connect_timeout=2", "--out",
              "OUT"},
             true}),
    [](const ::testing::TestParamInfo<TRun>& info) { return std::string(info.param.Name); });
} // namespace
