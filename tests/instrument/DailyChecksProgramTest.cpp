// The daily checks of the real Tavolen3 program against the simulator program, both on the fast
// clock: the operator's attachments come from the simulator's steering file, the clicks from a UI
// script; the stored rows are read back with sqlite3.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Program.h"
#include "tests/support/WaitFor.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
class DailyChecksProgramTest : public ::testing::Test {
protected:
    static constexpr char kTimeScale[] = "0.01";

    void TearDown() override { StopSim(); }
    void StopSim()
    {
        if (m_simPid > 0) {
            ::kill(m_simPid, SIGTERM);
            ::waitpid(m_simPid, nullptr, 0);
            m_simPid = 0;
        }
    }

    // Starts the simulator program with the steering lines; the TCP port it serves, or "" for serial.
    // extra: further options of the simulator (for example what is attached from the start).
    std::string StartSim(const std::string& model, const std::string& steering, std::vector<std::string> extra = {})
    {
        std::ofstream(m_dir / "steer.txt") << steering;
        const std::string program = std::string(TAVOLEN_BINARY_DIR) + "/sim/ambrix-sim";
        const std::string steer = (m_dir / "steer.txt").string(), out = (m_dir / "sim.out").string();
        const std::string ports = (m_dir / "ports").string(), log = (m_dir / "sim.log").string();
        std::vector<std::string> args = {program, "--model", model, "--com", "3", "--com-dir", ports,
                                         "--noise", "0", "--log", log, "--steer", steer};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::setenv("TAVOLEN_TIME_SCALE", kTimeScale, 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(posix_spawn(&m_simPid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::unsetenv("TAVOLEN_TIME_SCALE");
        std::string ready;
        tav::test::WaitFor([&] { return tav::test::FirstLine(out, &ready); });
        EXPECT_EQ(ready.rfind("ready", 0), 0u) << ready;
        if (model == "6410" || model == "6415")
            return "";
        return ready.substr(ready.rfind(':') + 1);
    }

    // Runs Tavolen3 on the fast clock with the UI script, on the serial link or the TCP port.
    tav::test::ProgramRun RunProgram(const std::string& tcpPort, const std::string& script)
    {
        tav::test::ProgramOptions options;
        // The links keep a fifth of their real time-outs: at the clock's scale a loaded machine's late
        // reply would end the checks.
        options.environment = {"TAVOLEN_TIME_SCALE=" + std::string(kTimeScale), "TAVOLEN_IO_TIME_SCALE=0.2"};
        if (!tcpPort.empty()) {
            options.environment.insert(options.environment.end(),
                                       {"TAVOLEN_AMBRIX_ADDRESS=127.0.0.1", "TAVOLEN_AMBRIX_PORT=" + tcpPort});
            std::ofstream(m_dir / "Tavolen.ini") << "[TCPIPSelect]\r\nPort Type=1\r\n";
        }
        return m_program->Run(script, options);
    }

    std::string DailyRows()
    {
        return m_program->Query("SELECT PARTICLE,ZERO,MAXFF,AMBIENT,SAMPLE,MINFF,N95VANT FROM Daily");
    }

    // Each case starts from a fresh folder.
    void NewFolder()
    {
        m_program.emplace();
        m_dir = m_program->Path();
    }

    std::optional<tav::test::ProgramFolder> m_program{std::in_place};
    fs::path m_dir = m_program->Path();
    pid_t m_simPid = 0;
};

// The start-up's daily checks: particle, zero with the filter that the simulator attaches when the
// zero check first selects the mask path, maximum fit factor, Advanced and the valve check with the
// filter taken off when the valve check selects the mask path; then the wizard's person step, left at
// once, and Exit.
std::string Script(const std::string& particle, const std::string& maxFitFactor, const std::string& snapshot)
{
    return "dialog 237\nclick 1159\n"
           "dialog 192\nclick 1129\n"
           "message \"Perform Daily Checks?\" answer IDYES\n"
           "dialog 13\n"
           "click 87\nwait 120000 until 88 \"Attach HEPA filter. Press start to begin zero check.\"\n"
           "expect 444 \"Particle Check = " + particle + " <PASS>\"\n"
           "click 87\nwait 120000 until 88 \"Checks are complete.\"\n"
           "expect 445 \"Zero Check = 0 particles per minute <PASS>\"\n"
           "expect 447 \"Maximum Fit Factor Check = " + maxFitFactor + " <PASS>\"\n"
           "click 86\nwait 120000 until 88 \"Remove HEPA filter or mask. Press start to begin valve check.\"\n"
           "click 87\nwait 120000 until 449 \"Valve Check = 1.0 <PASS>\"\n"
           "wait 120000 until 88 \"Checks are complete.\"\n"
           "snapshot " + snapshot + "\n"
           "click 1122\n"
           "dialog 14\nclick 1123\n"
           "command 57665\n"
           "message \"Exit Tavolen Application?\" answer IDYES\n";
}
}  // namespace

// The ordinary instruments in a room of 1200 particles per cc; and the 6415 as the run command starts
// it (its N95 accessory attached, a respirator of fit factor 250 on the sample line, a room of 8000),
// which counts one particle in twenty and is checked against the N95 limits.
TEST_F(DailyChecksProgramTest, BothFamiliesRunAllFourChecksAndStoreTwoRows)
{
    struct Case {
        const char* model;
        const char* maskValve;
        const char* steering;
        std::vector<std::string> simOptions;
        const char* particle;
        const char* maxFitFactor;
        const char* rows;
    };
    const Case cases[] = {
        {"6410", "VF", "ambient 1200\n", {}, "1200", "120000",
         "1200|0.0|120000|1200|0.0|0|N\n1200|0.0|120000|1200|1200|1.0|N\n"},
        {"6425", "\"WSVALVE M\"", "ambient 1200\n", {}, "1200", "120000",
         "1200|0.0|120000|1200|0.0|0|N\n1200|0.0|120000|1200|1200|1.0|N\n"},
        {"6415", "VF", "", {"--fit-factor", "250"}, "400", "200+",
         "400|0.0|200|400|0.0|0|Y\n400|0.0|200|400|400|1.0|Y\n"},
    };
    for (const Case& c : cases) {
        const std::string valve = c.maskValve;
        const std::string port = StartSim(c.model,
                                          c.steering + ("at command " + valve + " 1 attach filter\nat command " + valve +
                                                        " 3 detach\n"),
                                          c.simOptions);
        const std::string snapshot = (fs::path(TAVOLEN_BINARY_DIR) / "daily-checks-run.png").string();
        const tav::test::ProgramRun run = RunProgram(port, Script(c.particle, c.maxFitFactor, snapshot));
        EXPECT_EQ(run.status, 0) << c.model << run.output;
        EXPECT_EQ(DailyRows(), c.rows) << c.model;
        StopSim();
        NewFolder();
    }
}
