/*
 * Runs a CUPS scheduler out of a temporary folder: the constructor writes its configuration,
 * spawns cupsd on it and polls until lpstat reaches it over the folder's socket. Commands go
 * through Run, which names that socket in CUPS_SERVER, so queues and job checks reach this
 * scheduler rather than the system's. A failed step leaves its text in m_reason, and a positive
 * m_pid means there is a child the destructor must stop and reap.
 */
#include "tests/support/PrivateCups.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/Files.h"

extern char** environ;

namespace tav::test {
namespace {
namespace fs = std::filesystem;
const char kCupsd[] = "/usr/sbin/cupsd";
const char kPdfDriver[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// Polls until the state holds, up to a minute.
template <typename State>
bool WaitFor(State state)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The state is asked before the clock, so it is tried at least once; a slow call can run past
    // the minute, since the time is looked at only between calls.
    while (!state()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
}  // namespace

PrivateCups::PrivateCups()
{
    if (!fs::exists(kCupsd) || !fs::exists(kPdfDriver)) {
        m_reason = "cupsd and the PDF queue driver (packages cups, printer-driver-cups-pdf) are not installed";
        return;
    }
    const fs::path root = m_folder.Path();
    for (const char* dir : {"spool", "cache", "state", "log", "tmp"})
        fs::create_directories(root / dir);
    // The filters run as the scheduler's user: they write their temporary files here.
    fs::permissions(root / "tmp", fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(root / "cupsd.conf") << "Listen " << Socket() << "\n"
                                       << "LogLevel info\nErrorPolicy abort-job\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n";
    // FileDevice lets queues print to file: addresses, which AddQueue gives them. Each stream is a
    // temporary, closed at its semicolon, so both files are complete before cupsd reads them.
    std::ofstream(root / "cups-files.conf") << "FileDevice Yes\nServerRoot " << root.string() << "\nRequestRoot "
                                            << (root / "spool").string() << "\nTempDir " << (root / "tmp").string()
                                            << "\nCacheDir " << (root / "cache").string() << "\nStateDir "
                                            << (root / "state").string() << "\nErrorLog " << (root / "log/error_log").string()
                                            << "\nAccessLog " << (root / "log/access_log").string() << "\nPageLog "
                                            << (root / "log/page_log").string() << "\n";
    const std::string conf = (root / "cupsd.conf").string(), files = (root / "cups-files.conf").string();
    // -f keeps cupsd in the foreground, so m_pid stays the scheduler's own process instead of a
    // parent that exits after forking.
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (posix_spawn(&m_pid, kCupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        m_pid = -1;
        m_reason = "cupsd could not be started";
        return;
    }
    if (!WaitForScheduler())
        m_reason = "cupsd did not start on its own socket: " + ReadFile(root / "log/error_log");
}

PrivateCups::~PrivateCups()
{
    // kill with -1 would signal every process the user may reach, so a scheduler that never
    // started or was already reaped must stop here.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

bool PrivateCups::WaitForScheduler()
{
    return WaitFor([this] {
        int status = 0;
        // A cupsd that has died is reaped here and ends the polling at once; the -1 then turns the
        // result into false. After a plain time-out m_pid stays positive, so the destructor still
        // stops the process.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return Run("lpstat -r").find("scheduler is running") != std::string::npos;
    }) && m_pid > 0;
}

std::string PrivateCups::Run(const std::string& command) const
{
    return Shell("CUPS_SERVER=" + ShellWord(Socket()) + " " + command + " 2>&1");
}

bool PrivateCups::AddQueue(const std::string& name, const fs::path& output)
{
    // The word is echoed only once lpadmin succeeds, as Run hands back text and no exit status. -E
    // after -p enables the queue and lets it accept jobs.
    const std::string said = Run("lpadmin -p " + ShellWord(name) + " -E -v " + ShellWord("file://" + output.string()) + " -P " +
                                 kPdfDriver + " && echo added");
    if (said.find("added") != std::string::npos)
        return true;
    m_reason = said;
    return false;
}

bool PrivateCups::WaitForJobs()
{
    // Run mixes in the error output, so an lpstat that complains counts as jobs still waiting.
    return WaitFor([this] { return Run("lpstat -o").empty(); });
}

}  // namespace tav::test
