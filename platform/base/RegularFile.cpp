#include "platform/base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// EISDIR or ERROR_NOT_REGULAR_FILE for a file of that kind that is not a regular one; 0 for a regular one.
int KindError(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : ERROR_NOT_REGULAR_FILE;
}
}  // namespace

int OpenRegularFile(const char* path, int flags, mode_t mode)
{
    const int fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A pipe opened for writing with no reader refuses at once (ENXIO); it is told for what it is.
        const int error = errno;
        struct stat st {};
        errno = ::stat(path, &st) == 0 && KindError(st) ? KindError(st) : error;
        return -1;
    }
    struct stat st {};
    const int kind = ::fstat(fd, &st) == 0 ? KindError(st) : errno;
    if (kind == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
    const int error = kind ? kind : errno;
    ::close(fd);
    errno = error;
    return -1;
}

std::string FileFailureText(int error)
{
    if (error == EISDIR) return "it is a folder, not a file";
    if (error == ERROR_NOT_REGULAR_FILE) return std::string("it is ") + kNotRegularFile;
    return std::strerror(error);
}
