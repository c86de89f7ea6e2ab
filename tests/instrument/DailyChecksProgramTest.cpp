// The daily checks of the real Tavolen3 program against the simulator program, both on the fast
// clock: the operator's attachments come from the simulator's steering file, the clicks from a UI
// script; the stored rows are read back with sqlite3.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace fs = std::filesystem;
using tav::test::ReadFile;

namespace {
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

class DailyChecksProgramTest : public ::testing::Test {
protected:
    static constexpr char kTimeScale[] = "0.01";

    void SetUp() override
    {
        fs::remove_all(m_dir);  // each case starts from an empty folder
        fs::create_directories(m_dir / "ports");
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "Tavolen3Data.mdb");
    }
    void TearDown() override
    {
        if (m_simPid > 0) {
            ::kill(m_simPid, SIGTERM);
            ::waitpid(m_simPid, nullptr, 0);
            m_simPid = 0;
        }
    }

    // Starts the simulator program with the steering lines; the TCP port it serves, or "" for serial.
    std::string StartSim(const std::string& model, const std::string& steering)
    {
        std::ofstream(m_dir / "steer.txt") << steering;
        const std::string program = std::string(TAVOLEN_BINARY_DIR) + "/sim/ambrix-sim";
        const std::string steer = (m_dir / "steer.txt").string(), out = (m_dir / "sim.out").string();
        const std::string ports = (m_dir / "ports").string(), log = (m_dir / "sim.log").string();
        const char* argv[] = {program.c_str(), "--model", model.c_str(), "--com", "3", "--com-dir", ports.c_str(),
                              "--noise", "0", "--log", log.c_str(), "--steer", steer.c_str(), nullptr};
        ::setenv("TAVOLEN_TIME_SCALE", kTimeScale, 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(posix_spawn(&m_simPid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::unsetenv("TAVOLEN_TIME_SCALE");
        std::string ready;
        for (int i = 0; i < 300 && ready.empty(); ++i) {
            ::usleep(10000);
            std::getline(std::ifstream(out), ready);
        }
        EXPECT_EQ(ready.rfind("ready", 0), 0u) << ready;
        if (model == "6410" || model == "6415")
            return "";
        return ready.substr(ready.rfind(':') + 1);
    }

    // Runs Tavolen3 on the fast clock with the UI script; its exit status.
    int RunProgram(const std::string& tcpPort, const std::string& script)
    {
        std::ofstream(m_dir / "ui.script") << script;
        std::string environment = "TAVOLEN_COM_DIR=ports TAVOLEN_TIME_SCALE=" + std::string(kTimeScale) +
                                  " TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=offscreen";
        if (!tcpPort.empty()) {
            environment += " TAVOLEN_AMBRIX_ADDRESS=127.0.0.1 TAVOLEN_AMBRIX_PORT=" + tcpPort;
            std::ofstream(m_dir / "Tavolen.ini") << "[TCPIPSelect]\r\nPort Type=1\r\n";
        }
        const std::string command = "cd '" + m_dir.string() + "' && " + environment + " timeout 120 '" +
                                    std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3' 2> trace.txt";
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string DailyRows()
    {
        return Output("sqlite3 -separator '|' '" + (m_dir / "Tavolen3Data.mdb").string() +
                      "' 'SELECT PARTICLE,ZERO,MAXFF,AMBIENT,SAMPLE,MINFF,N95VANT FROM Daily'");
    }

    TempFolder m_folder;
    const fs::path m_dir = m_folder.Path();
    pid_t m_simPid = 0;
};

// The start-up's daily checks: particle, zero with the filter that the simulator attaches when the
// zero check first selects the mask path, maximum fit factor, Advanced and the valve check with the
// filter taken off when the valve check selects the mask path; then the wizard's person step, left at
// once, and Exit.
std::string Script(const std::string& snapshot)
{
    return "dialog 237\nclick 1159\n"
           "dialog 192\nclick 1129\n"
           "message \"Perform Daily Checks?\" answer IDYES\n"
           "dialog 13\n"
           "click 87\nwait 120000 until 88 \"Attach HEPA filter. Press start to begin zero check.\"\n"
           "expect 444 \"Particle Check = 1200 <PASS>\"\n"
           "click 87\nwait 120000 until 88 \"Checks are complete.\"\n"
           "expect 445 \"Zero Check = 0 particles per minute <PASS>\"\n"
           "expect 447 \"Maximum Fit Factor Check = 120000 <PASS>\"\n"
           "click 86\nwait 120000 until 88 \"Remove HEPA filter or mask. Press start to begin valve check.\"\n"
           "click 87\nwait 120000 until 449 \"Valve Check = 1.0 <PASS>\"\n"
           "snapshot " + snapshot + "\n"
           "click 1122\n"
           "dialog 14\nclick 1123\n"
           "command 57665\n"
           "message \"Exit Tavolen Application?\" answer IDYES\n";
}
}  // namespace

TEST_F(DailyChecksProgramTest, BothFamiliesRunAllFourChecksAndStoreTwoRows)
{
    struct Case {
        const char* model;
        const char* maskValve;
    };
    for (const Case& c : {Case{"6410", "VF"}, Case{"6425", "\"WSVALVE M\""}}) {
        const std::string valve = c.maskValve;
        const std::string port = StartSim(c.model, "ambient 1200\nat command " + valve + " 1 attach filter\nat command " +
                                                       valve + " 3 detach\n");
        const std::string snapshot = (fs::path(TAVOLEN_BINARY_DIR) / "daily-checks-run.png").string();
        EXPECT_EQ(RunProgram(port, Script(snapshot)), 0) << c.model << ReadFile(m_dir / "trace.txt");
        EXPECT_EQ(DailyRows(), "1200|0.0|120000|1200|0.0|0|N\n1200|0.0|120000|1200|1200|1.0|N\n") << c.model;
        TearDown();
        SetUp();
    }
}
