#include "platform/base/FileCopy.h"

#include <cerrno>
#include <unistd.h>

#include "platform/base/FaultPoint.h"

namespace {

constexpr size_t kKernelStep = 1 << 20;

// The kernel's refusals of a copy it cannot make between these files: the copy is then read and written.
bool KernelCannotCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

bool CopyByReading(int from, int to, off_t at)
{
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::pread(from, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = FaultablePwrite(to, chunk + done, static_cast<size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        at += n;
    }
}

}  // namespace

bool CopyFileContent(int from, int to)
{
    off_t in = 0, out = 0;
    for (;;) {
        const ssize_t n = FaultableCopyFileRange(from, &in, to, &out, kKernelStep);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0 && !KernelCannotCopy(errno)) return false;
        // The end, or what the kernel would not copy: read on from there (a read at the end finds nothing).
        return CopyByReading(from, to, in);
    }
}
