/*
 * Turns the framework's file calls into POSIX calls on one descriptor, and failures into
 * exceptions that carry both the errno and a framework cause. Open maps the flags, takes a lock
 * for two of the share modes and reports failure by its result; reading, writing, seeking and
 * closing throw instead. Writes, flushes and renames go through the faultable calls, so tests can
 * make them fail. The throwing members read errno, so nothing may run between the failed call and
 * the throw.
 */
#include "platform/base/File.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/LockedFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/SysError.h"

int CFileException::OsErrorToException(long osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return sharingViolation;
    case EWOULDBLOCK:
        return lockViolation;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(long osError, const CString& fileName)
{
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

CString CFileException::Message() const
{
    // Zero and the default -1 name no error, so the text of EIO stands in for them.
    CString text = GetSystemErrorText(static_cast<DWORD>(m_lOsError > 0 ? m_lOsError : EIO));
    text.TrimRight();
    return m_strFileName.IsEmpty() ? text : m_strFileName + ": " + text;
}

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error);
}

CFile::~CFile()
{
    // A failed close goes unseen here, as a destructor must not throw; call Close first to learn
    // of it.
    if (m_fd >= 0)
        ::close(m_fd);
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    if (m_fd >= 0)
        Close();
    m_strFileName = fileName ? fileName : "";
    int flags = O_CLOEXEC;
    // The access mode is a number in the low two bits, not a set of flags; 3 is no mode of its own
    // and opens for reading.
    switch (openFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    const bool empty = (openFlags & modeCreate) && !(openFlags & modeNoTruncate);
    if (openFlags & modeCreate)
        flags |= O_CREAT;
    const UINT share = openFlags & 0x70;
    const bool locked = share == shareExclusive || share == shareDenyWrite;
    // A locked open gets the wish to empty the file apart from the flags: O_TRUNC would empty it
    // at the open, before a lock is held, even while another holder is using it.
    const int fd = locked ? OpenLockedFile(m_strFileName.c_str(), flags, 0666, empty)
                          : ::open(m_strFileName.c_str(), empty ? flags | O_TRUNC : flags, 0666);
    if (fd >= 0) {
        m_fd = fd;
        return TRUE;
    }
    // The cause for EWOULDBLOCK is lockViolation; a file refused because of its share mode is
    // reported as sharingViolation, the cause for EBUSY.
    if (locked && errno == EWOULDBLOCK)
        errno = EBUSY;
    if (error) {
        error->m_lOsError = errno;
        error->m_cause = CFileException::OsErrorToException(errno);
        error->m_strFileName = m_strFileName;
    }
    return FALSE;
}

void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(errno, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastError();
        // Zero is the end of the file, the one case where fewer than count bytes are returned.
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    UINT done = 0;
    while (done < count) {
        const ssize_t n = FaultableWrite(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowLastError();
        // A short write goes on with the rest: 60 of 100 bytes taken leaves 40 to write from
        // offset 60.
        done += static_cast<UINT>(n);
    }
}

std::int64_t CFile::Seek(std::int64_t offset, UINT from)
{
    const int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        ThrowLastError();
    return pos;
}

std::int64_t CFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowLastError();
    return st.st_size;
}

std::int64_t CFile::GetPosition() const
{
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        ThrowLastError();
    return pos;
}

void CFile::SetLength(std::int64_t length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_fd >= 0 && FaultableFsync(m_fd) != 0)
        ThrowLastError();
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before the close, so the object counts as closed even when this throws, and the
    // destructor can't close a number that may by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0)
        ThrowLastError();
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const
{
    const int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Remove(LPCTSTR fileName)
{
    if (::unlink(fileName) != 0)
        CFileException::ThrowOsError(errno, fileName);
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    if (FaultableRename(oldName, newName) != 0)
        CFileException::ThrowOsError(errno, oldName);
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    struct stat st {};
    if (!fileName || ::stat(fileName, &st) != 0)
        return FALSE;
    status.m_ctime = CTime(st.st_ctime);
    status.m_mtime = CTime(st.st_mtime);
    status.m_atime = CTime(st.st_atime);
    status.m_size = st.st_size;
    status.m_attribute = S_ISDIR(st.st_mode) ? 0x10 : 0;
    char full[PATH_MAX];
    const char* name = ::realpath(fileName, full) ? full : fileName;
    // strncpy writes no NUL when the name fills the field, so the last byte is set below.
    std::strncpy(status.m_szFullName, name, MAX_PATH);
    status.m_szFullName[MAX_PATH] = '\0';
    return TRUE;
}
