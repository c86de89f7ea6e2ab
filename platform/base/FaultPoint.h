#pragma once
// Every write, flush and rename of the system's own file code goes through these calls. A test arms
// a fault point: the Nth such call from then on fails as a full disk (or a failing disk) would, or
// ends the process there, as a power cut would; the others behave as the plain POSIX calls.
#include <sys/types.h>

#include <functional>

enum class FaultAction { Fail, Exit };

// The exit status of a process ended at an armed fault point.
constexpr int kFaultPointExitCode = 86;

// Arms the fault point at the nth call from now (n >= 1); a failing call sets errno to error (EIO
// for 0). A program started with TAVOLEN_FAULT_POINT=n is armed at its start to end at the nth.
void ArmFaultPoint(long n, FaultAction action, int error);
void DisarmFaultPoint();
// Whether the armed point was reached since it was armed.
bool FaultPointHit();

// Counts one write, flush, rename, truncation or removal of code that calls the system through another library: the errno
// it is to fail with when it is the armed one, 0 otherwise.
int PassFaultPoint();

ssize_t FaultableWrite(int fd, const void* data, size_t size);
ssize_t FaultablePwrite(int fd, const void* data, size_t size, off_t offset);
// copy_file_range: a write of the destination.
ssize_t FaultableCopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size);
int FaultableFsync(int fd);
int FaultableRename(const char* from, const char* to);
// link: counted as a rename (it names a file).
int FaultableLink(const char* from, const char* to);

// For tests that check the order of a work's calls (a file flushed before it takes its name): each
// write, flush and rename made through the calls above, as it is made. None is recorded without one.
struct FaultableCall {
    enum Kind { Write, Flush, Rename } kind;
    int fd = -1;      // Write, Flush
    const char* from = nullptr;  // Rename
    const char* to = nullptr;
};
void SetFaultableCallRecorder(std::function<void(const FaultableCall&)> recorder);
