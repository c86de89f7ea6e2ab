/*
 * Opens a file and takes its exclusive lock without waiting, starting over until the locked
 * descriptor and the path name the same file.
 */
#include "platform/base/LockedFile.h"
#include "platform/base/RegularFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Closes the descriptor keeping errno as it was; gives -1.
int CloseKeepingErrno(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}
}  // namespace

int OpenLockedFile(const char* path, int flags, int mode, bool empty)
{
    for (;;) {
        const int fd = OpenRegularFile(path, flags, static_cast<mode_t>(mode));
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return CloseKeepingErrno(fd);
        struct stat byFd {}, byPath {};
        // The lock sits on the opened inode, not the name: with another inode now at the path,
        // later openers would lock that one and not be excluded.
        if (::fstat(fd, &byFd) != 0 || ::stat(path, &byPath) != 0 || byFd.st_ino != byPath.st_ino ||
            byFd.st_dev != byPath.st_dev) {
            ::close(fd);
            continue;
        }
        if (empty && ::ftruncate(fd, 0) != 0)
            return CloseKeepingErrno(fd);
        return fd;
    }
}
