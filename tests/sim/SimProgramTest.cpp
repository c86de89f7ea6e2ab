// The simulator as its own program, steered through its control FIFO, and its steering lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "instrument/NetLink.h"
#include "sim/AmbrixSimulator.h"
#include "tests/support/WaitFor.h"

// Runs the simulator's steering lines in process through Steer, and in a spawned ambrix-sim that
// takes them from a start file and a FIFO while a CNetLink talks to it over TCP. The spawned run
// depends on its order: the steering file is complete before the start, the port comes from the
// program's first output line, and the log is read only after quit has ended the process. The last
// test expects exit status 2 for a steering file with a bad line.
extern char** environ;

namespace {
TEST(SimSteeringTest, LinesChangeTheStateOrAnswerWithUsage)
{
    sim::AmbrixSimulator simulator(sim::SimOptions{});
    struct Case {
        const char* line;
        const char* answerStart;
    };
    // The cases run in order on one simulator, so state carries over. The bare "ambient" near the
    // end must be refused without losing the 900 set by the first line, which the state check
    // below relies on.
    for (const Case& test : {Case{"ambient 900", "ok"}, Case{"attach respirator 50", "ok"}, Case{"attach filter", "ok"},
                             Case{"detach", "ok"}, Case{"script 1 2.5", "ok"}, Case{"accessory on", "ok"},
                             Case{"local maybe", "usage: local"}, Case{"attach helmet", "usage: attach"},
                             Case{"fault late 2 300", "ok"}, Case{"fault othervalve", "ok"}, Case{"fault gremlins", "usage: fault"},
                             Case{"fault clear", "ok"}, Case{"ambient", "usage: ambient"}, Case{"dance", "unknown"}}) {
        // With start position 0, rfind can match only at the beginning, so this tests a prefix:
        // "usage: attach" passes whatever text follows it.
        EXPECT_EQ(simulator.Steer(test.line).rfind(test.answerStart, 0), 0u) << test.line;
    }
    EXPECT_NE(simulator.Steer("state").find("accessory 1"), std::string::npos);
    EXPECT_NE(simulator.Steer("state").find("ambient 900"), std::string::npos);
}

TEST(SimProgramTest, ServesTcpAndFollowsTheControlFifo)
{
    const std::string dir = "/tmp/tav_simprog_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    const std::string fifo = dir + "/ctl", log = dir + "/log", out = dir + "/out", steer = dir + "/steer";
    const std::string program = std::string(TAVOLEN_BINARY_DIR) + "/sim/ambrix-sim";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // spawn. The comment, the blank line and the indentation are part of what the program must
    // accept.
    std::ofstream(steer) << "# set before the run\nservice 07/25\n\n  at reading 1 ambient 100\n";
    const char* argv[] = {program.c_str(), "--model", "6420", "--control", fifo.c_str(), "--log", log.c_str(),
                          "--steer", steer.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    std::string ready;
    tav::test::WaitFor([&] { return tav::test::FirstLine(out, &ready); });
    // The port is the text after the last colon of the ready line; without a colon there is
    // nothing to connect to.
    const auto colon = ready.rfind(':');
    ASSERT_NE(colon, std::string::npos) << ready;
    ::setenv("TAVOLEN_AMBRIX_ADDRESS", "127.0.0.1", 1);
    ::setenv("TAVOLEN_AMBRIX_PORT", ready.substr(colon + 1).c_str(), 1);

    CNetLink link;
    CString address, status;
    ASSERT_TRUE(link.ConnectNet(TRUE, &address, &status));
    EXPECT_EQ(link.SendNetCommand("RSLOCK"), "UNLOCK");
    EXPECT_EQ(link.SendNetCommand("RSLSDATE"), "07/25");
    // No noise setting is on the command line, hence a tolerance instead of an exact 100.
    EXPECT_NEAR(std::atof(link.SendNetCommand("RMCONC")), 100.0, 2.0);
    // The FIFO and the TCP link have no common order, so the lock state is polled up to 100 times.
    std::ofstream(fifo) << "local on\n";
    CString reply;
    for (int i = 0; i < 100 && reply != "LOCAL"; ++i)
        reply = link.SendNetCommand("RSLOCK");
    EXPECT_EQ(reply, "LOCAL");
    link.CloseNet();

    std::ofstream(fifo) << "quit\n";
    int status_ = 0;
    // Waiting for the exit also ensures that the program writes no more to the log read next.
    ASSERT_EQ(::waitpid(pid, &status_, 0), pid);
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0);
    std::ifstream commands(log);
    std::string first;
    std::getline(commands, first);
    EXPECT_EQ(first, "RSLOCK");
    ::unsetenv("TAVOLEN_AMBRIX_ADDRESS");
    ::unsetenv("TAVOLEN_AMBRIX_PORT");
    std::remove(fifo.c_str());
    std::remove(log.c_str());
    std::remove(out.c_str());
    std::remove(steer.c_str());
    ::rmdir(dir.c_str());
}

TEST(SimProgramTest, AWrongSteeringFileStopsTheStart)
{
    const std::string steer = "/tmp/tav_simsteer_" + std::to_string(::getpid());
    std::ofstream(steer) << "ambient 900\nattach helmet\n";
    const std::string program = std::string(TAVOLEN_BINARY_DIR) + "/sim/ambrix-sim";
    const std::string command = "'" + program + "' --model 6420 --steer '" + steer + "' </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    std::remove(steer.c_str());
}
}  // namespace
