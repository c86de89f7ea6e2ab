/*
 * Counts the file calls made through its wrappers and makes the armed one fail or end the process.
 * Each wrapper reports itself to the recorder, then asks the shared counter whether it is the
 * armed call, and makes the real call only when it is not. The recorder, action and error are
 * plain variables without a lock, so set them before other threads make such calls.
 */
#include "platform/base/FaultPoint.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/base/EnvironmentNames.h"

namespace {
std::atomic<long> g_left{0};  // calls up to the armed one; 0 when disarmed
std::atomic<bool> g_hit{false};
FaultAction g_action = FaultAction::Fail;
int g_error = 0;
std::function<void(const FaultableCall&)> g_recorder;

void Record(const FaultableCall& call)
{
    if (g_recorder)
        g_recorder(call);
}

// True when this call is the armed one and is to fail.
bool Faults()
{
    const int error = PassFaultPoint();
    if (error == 0)
        return false;
    errno = error;
    return true;
}
}  // namespace

int PassFaultPoint()
{
    // The load keeps a disarmed counter from being counted down. fetch_sub gives the value before
    // it, so just one caller sees 1: armed with 3, the calls get 3, 2 and then 1.
    if (g_left.load(std::memory_order_relaxed) <= 0 || g_left.fetch_sub(1) != 1)
        return 0;
    g_hit = true;
    if (g_action == FaultAction::Exit)
        ::_exit(kFaultPointExitCode);
    return g_error;
}

void ArmFaultPoint(long n, FaultAction action, int error)
{
    g_action = action;
    g_error = error != 0 ? error : EIO;
    g_hit = false;
    // Stored last, so a call that counts down from this n also sees the action and error above.
    g_left = n;
}

namespace {
// A whole program cut at its nth point, as a power cut would end it; the programs it starts are not.
[[maybe_unused]] const bool g_armedByEnvironment = [] {
    const char* n = std::getenv(tav::env::kFaultPoint);
    if (!n) return false;
    // atol gives 0 for text that is no number, which leaves the point disarmed.
    ArmFaultPoint(std::atol(n), FaultAction::Exit, 0);
    ::unsetenv(tav::env::kFaultPoint);
    return true;
}();
}  // namespace

void DisarmFaultPoint()
{
    g_left = 0;
}

bool FaultPointHit()
{
    return g_hit;
}

void SetFaultableCallRecorder(std::function<void(const FaultableCall&)> recorder)
{
    g_recorder = std::move(recorder);
}

ssize_t FaultableWrite(int fd, const void* data, size_t size)
{
    Record({FaultableCall::Write, fd});
    return Faults() ? -1 : ::write(fd, data, size);
}

ssize_t FaultablePwrite(int fd, const void* data, size_t size, off_t offset)
{
    Record({FaultableCall::Write, fd});
    return Faults() ? -1 : ::pwrite(fd, data, size, offset);
}

ssize_t FaultableCopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size)
{
    Record({FaultableCall::Write, to});
    return Faults() ? -1 : ::copy_file_range(from, fromOffset, to, toOffset, size, 0);
}

int FaultableFsync(int fd)
{
    Record({FaultableCall::Flush, fd});
    return Faults() ? -1 : ::fsync(fd);
}

int FaultableRename(const char* from, const char* to)
{
    Record({FaultableCall::Rename, -1, from, to});
    return Faults() ? -1 : std::rename(from, to);
}

int FaultableLink(const char* from, const char* to)
{
    Record({FaultableCall::Rename, -1, from, to});
    return Faults() ? -1 : ::link(from, to);
}
