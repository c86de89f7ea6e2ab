#pragma once
// A CUPS scheduler of the test's own: cupsd on a socket in a temporary folder, with queues of the
// generic PDF driver whose jobs end in a file (PostScript, as the driver's filters leave it). The
// tests' environment points CUPS at nothing; a test that prints through CUPS starts one of these and
// points its process at Socket(). Where cupsd or the driver is missing, or cupsd does not start,
// Reason() says why and the test skips.
#include <filesystem>
#include <string>
#include <sys/types.h>

#include "tests/support/TempFolder.h"

namespace tav::test {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty when the scheduler runs; otherwise why it does not.
    const std::string& Reason() const { return m_reason; }
    std::string Socket() const { return (m_folder.Path() / "cups.sock").string(); }
    // A new enabled queue whose jobs end in the file; false with the tool's words in Reason().
    bool AddQueue(const std::string& name, const std::filesystem::path& output);
    // Waits until the scheduler has no job left to do; false when one is still there after a minute.
    bool WaitForJobs();
    // A CUPS command line run against this scheduler; its standard and error output.
    std::string Run(const std::string& command) const;

private:
    bool WaitForScheduler();

    TempFolder m_folder;
    pid_t m_pid = -1;
    std::string m_reason;
};

}  // namespace tav::test
