// The crash report, tried the way the world will: child processes that install it as the programs do
// and then die of a null dereference, a division by zero, abort, a stack overflow, an uncaught
// exception, and a fault inside the report itself.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/base/CrashHook.h"
#include "tests/support/Files.h"
#include "tests/support/WaitFor.h"

using tav::test::ReadFile;

namespace fs = std::filesystem;

namespace {
// Counts overlapping matches too, because the search resumes one character after each hit: "aa" is
// found twice in "aaa". The part must not be empty, since an empty text matches at every position.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// How a child ended, as waitpid tells it. A signal leaves status at -1 and an ordinary exit leaves
// signal at 0, so a failed check can still print the exit status of a child that survived.
struct Death {
    bool signalled = false;
    int signal = 0;
    int status = -1;
};

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("tav_crash_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // The program lies in bin but runs in work, so a report written to the current folder
        // instead of beside the executable can be told apart.
        fs::create_directories(m_dir / "bin");
        fs::create_directories(m_dir / "work");
        m_program = m_dir / "bin" / "crash_child";
        fs::copy_file(fs::path(TAVOLEN_BINARY_DIR) / "tests" / "core" / "crash_child", m_program);
        // Children inherit this limit through fork and exec, so the intended crashes leave no core
        // files behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the program in another folder; a child that does not end within 30 s is killed. The
    // mode "wait" gets its signal from send once it is ready.
    Death Run(const char* mode, const std::function<void(pid_t)>& send = {})
    {
        // Both files may be left from an earlier Run in the same test: an old report would be
        // taken for this child's, and an old ready file would let the signal go before the child
        // waits for it.
        fs::remove(m_dir / "bin" / "ERRORLOG.TXT");
        fs::remove(m_dir / "work" / "ready");
        const pid_t child = fork();
        // Up to exec the child leaves only through _exit, which neither flushes the stdio buffers
        // copied from the parent nor runs its exit handlers. The codes 98 and 97 come back in
        // Death::status and tell a failed chdir from a failed exec.
        if (child == 0) {
            if (chdir((m_dir / "work").c_str()) != 0)
                _exit(98);
            execl(m_program.c_str(), m_program.c_str(), mode, static_cast<char*>(nullptr));
            _exit(97);
        }
        std::string ready;
        if (send && tav::test::WaitFor([&] { return tav::test::FirstLine((m_dir / "work" / "ready").string(), &ready); }))
            send(child);
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child runs, so this polls up to 3000 times with
        // 10 ms between. When the child is reaped here, status already holds its end.
        for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // For a child already reaped this call returns -1 and leaves status alone; only 0 means
        // that it is still running. The kill is followed by a blocking wait so that no zombie
        // stays, and Death then shows SIGKILL.
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << mode << ": the crashed process did not end";
        }
        Death death;
        death.signalled = WIFSIGNALED(status);
        death.signal = death.signalled ? WTERMSIG(status) : 0;
        death.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return death;
    }
    std::string Report() const { return ReadFile(m_dir / "bin" / "ERRORLOG.TXT"); }

    fs::path m_dir;
    fs::path m_program;
};

// Passes the arguments on as the va_list that CrashFormat takes. The buffer holds 64 bytes, so a
// result of more than 63 characters is cut.
std::string Format(const char* format, ...)
{
    char buffer[64];
    va_list args;
    va_start(args, format);
    tav::base::CrashFormat(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}
}  // namespace

TEST(CrashFormat, FormatsTheReportsConversionsWithoutTheCLibrary)
{
    EXPECT_EQ(Format("%08x|%02x|%x", 0xbeefu, 7u, 0u), "0000beef|07|0");
    EXPECT_EQ(Format("%016lx", 0x7ffd1234abcdUL), "00007ffd1234abcd");
    EXPECT_EQ(Format("%-10ld|", 1234L), "1234      |");
    EXPECT_EQ(Format("%d %d %u", -42, 0, 4000000000u), "-42 0 4000000000");
    // The smallest 64-bit value has no positive counterpart, so a conversion that simply negates
    // its argument would fail here. It is written as a difference because 9223372036854775808 does
    // not fit a long long.
    EXPECT_EQ(Format("%lld", -9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(Format("%s|%5s|%-3s|%s", "a", "b", "c", static_cast<const char*>(nullptr)), "a|    b|c  |(null)");
    EXPECT_EQ(Format("%d%% %c", 50, 'x'), "50% x");
    EXPECT_EQ(Format("%s", std::string(100, 'y').c_str()), std::string(63, 'y')) << "cut at the buffer, terminated";
}

TEST_F(CrashReportTest, EachFatalFaultIsReportedOnceBesideTheExecutableAndStillKills)
{
    // The codes are the kernel's si_code values: 1 is an unmapped address for SIGSEGV and an
    // integer division by zero for SIGFPE, and -6 marks a signal sent by tgkill, as abort does.
    // The stack case leaves the code open, since its heading stops before the number.
    struct Case {
        const char* mode;
        int signal;
        const char* heading;  // the first line's fault and signal
    } cases[] = {
        {"null", SIGSEGV, "an Access Violation (SIGSEGV, code 1) "},
        {"divide", SIGFPE, "an Integer Divide by Zero (SIGFPE, code 1) "},
        {"abort", SIGABRT, "an Abort (SIGABRT, code -6) "},
        {"stack", SIGSEGV, "a Stack Overflow (SIGSEGV, code "},
        {"throw", SIGABRT, "an uncaught C++ Exception (SIGABRT, code -6) "},
    };
    for (const Case& c : cases) {
        const Death death = Run(c.mode);
        EXPECT_TRUE(death.signalled) << c.mode << " ended with status " << death.status;
        EXPECT_EQ(death.signal, c.signal) << c.mode;
        EXPECT_FALSE(fs::exists(m_dir / "work" / "ERRORLOG.TXT")) << c.mode;
        const std::string report = Report();
        SCOPED_TRACE(std::string(c.mode) + "\n" + report.substr(0, 3000));
        // rfind with position 0 can match only at the start, so this asks whether the report
        // begins with the heading.
        EXPECT_EQ(report.rfind(std::string("crash_child caused ") + c.heading, 0), 0u);
        EXPECT_EQ(Count(report, "crash_child caused "), 1u);
        EXPECT_NE(report.find("\r\nin module "), std::string::npos);
        EXPECT_NE(report.find("Exception handler called in crash test main.\r\n"), std::string::npos);
        EXPECT_TRUE(std::regex_search(report, std::regex("Error occurred at \\d+/\\d+/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.")));
        EXPECT_NE(report.find((m_dir / "bin" / "crash_child").string() + ", run by "), std::string::npos);
        EXPECT_NE(report.find("MBytes physical memory free.\r\n"), std::string::npos);
        EXPECT_TRUE(std::regex_search(report, std::regex("RIP:    0x[0-9a-f]{16}  RBP: 0x[0-9a-f]{16}")));
        EXPECT_TRUE(std::regex_search(report, std::regex("R14:    0x[0-9a-f]{16}  R15: 0x[0-9a-f]{16}\r\n")));
        // The code at the fault is readable: sixteen bytes in hex.
        EXPECT_TRUE(std::regex_search(report, std::regex("Bytes at RIP:\r\n([0-9a-f]{2} ){16}\r\n\r\nStack:\r\n")));
        // One line of the stack: an address, four words of 8 bytes, and 32 characters, as many as
        // the words have bytes.
        EXPECT_TRUE(std::regex_search(report, std::regex("\r\n0x[0-9a-f]{16}: ([0-9a-f]{16} ){4}.{32}\r\n")));
        // Every module; our program with its version data, the C library without.
        EXPECT_NE(report.find("Module 1\r\n" + (m_dir / "bin" / "crash_child").string() + "\r\n"), std::string::npos);
        EXPECT_NE(report.find("   Product:    CrashChild\r\n   FileDesc:   crash report test program\r\n"
                              "   FileVer:    1.2.3.4\r\n   ProdVer:    5.6.7.8\r\n"),
                  std::string::npos);
        EXPECT_TRUE(std::regex_search(report, std::regex("Module \\d+\r\n/\\S*libc\\.so\\.6\r\nImage Base: 0x[0-9a-f]{16}")));
        EXPECT_TRUE(std::regex_search(report, std::regex("Build Id:   [0-9a-f]{40}\r\n")));
        const std::string end = "\r\n===== [end of ERRORLOG.TXT] =====\r\n";
        EXPECT_EQ(Count(report, end), 1u);
        // The length is compared first, because for a report shorter than the end line the
        // subtraction would wrap and substr would throw.
        EXPECT_TRUE(report.size() > end.size() && report.substr(report.size() - end.size()) == end) << "the end is last";
    }
}

TEST_F(CrashReportTest, AccessViolationNamesTheAddressAndUncaughtExceptionItsType)
{
    Run("null");
    EXPECT_NE(Report().find("Read from location 0000000000000000 caused an access violation.\r\n"), std::string::npos)
        << Report().substr(0, 2000);
    Run("throw");
    // St13runtime_error is the mangled name of std::runtime_error; the report prints it undecoded,
    // followed by the exception's own text.
    EXPECT_NE(Report().find("Exception type St13runtime_error: boom\r\n"), std::string::npos) << Report().substr(0, 2000);
    Run("divide");
    EXPECT_EQ(Report().find("access violation"), std::string::npos);
}

// A SIGSEGV that another process sends (kill, sigqueue) is no memory fault: the report names the
// sender, not its process id as the faulting address.
TEST_F(CrashReportTest, ASignalSentByAnotherProcessNamesTheSender)
{
    const std::string sender = "SIGSEGV was sent by process " + std::to_string(::getpid()) + " (user " +
                               std::to_string(::getuid()) + "); no fault happened here.\r\n";
    const struct {
        const char* how;
        std::function<void(pid_t)> send;
        int code;
    } cases[] = {
        {"kill", [](pid_t child) { ::kill(child, SIGSEGV); }, SI_USER},
        {"sigqueue", [](pid_t child) { ::sigqueue(child, SIGSEGV, sigval{7}); }, SI_QUEUE},
    };
    for (const auto& c : cases) {
        const Death death = Run("wait", c.send);
        EXPECT_TRUE(death.signalled && death.signal == SIGSEGV) << c.how << ": status " << death.status;
        const std::string report = Report();
        SCOPED_TRACE(std::string(c.how) + "\n" + report.substr(0, 2000));
        EXPECT_EQ(report.rfind("crash_child caused an Access Violation (SIGSEGV, code " + std::to_string(c.code) + ") ", 0), 0u);
        EXPECT_NE(report.find(sender), std::string::npos);
        EXPECT_EQ(report.find("caused an access violation"), std::string::npos) << "no faulting address";
    }
    // abort raises its signal through a system call that records a sender too, here the process
    // itself, and the report must then leave the sentence out.
    Run("abort");
    EXPECT_EQ(Report().find("was sent by process"), std::string::npos) << "abort sends the signal to itself";
}

// Four threads fault at once: one of them writes the whole report, the others wait for it to end the process.
TEST_F(CrashReportTest, ThreadsCrashingTogetherGiveOneWholeReport)
{
    // How the threads meet differs from run to run, so a single run would prove little about the
    // race.
    for (int run = 0; run < 5; ++run) {
        const Death death = Run("threads");
        EXPECT_TRUE(death.signalled && death.signal == SIGSEGV) << "status " << death.status << ", signal " << death.signal;
        const std::string report = Report();
        EXPECT_EQ(report.rfind("crash_child caused an Access Violation (SIGSEGV, code 1) ", 0), 0u) << report.substr(0, 300);
        EXPECT_EQ(Count(report, "crash_child caused "), 1u);
        EXPECT_EQ(Count(report, "\r\n===== [end of ERRORLOG.TXT] =====\r\n"), 1u);
    }
}

// The report's module list faults: the process still dies of a signal at once, reporting nothing twice.
TEST_F(CrashReportTest, FaultInsideTheReportDoesNotLoop)
{
    const Death death = Run("nested");
    EXPECT_TRUE(death.signalled) << "status " << death.status;
    // Run kills a hanging child with SIGKILL, so this also shows that the process ended by itself.
    EXPECT_TRUE(death.signal == SIGSEGV || death.signal == SIGFPE) << death.signal;
    // A report that was cut off or never begun is accepted; only a second heading fails.
    EXPECT_LE(Count(Report(), "crash_child caused "), 1u);
}
