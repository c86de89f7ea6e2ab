/*
 * Provides Windows-style file operations on POSIX calls, with errno holding the reason for a
 * failure. Replacing a file does not write into the destination: a copy or link is made under a
 * work name beside it, then takes the final name by rename or link. LinkOrCopyFile falls back on
 * CopyFile and otherwise finishes through MoveFileEx; MoveFile falls back on CopyFile across file
 * systems. The stamp functions share one text form, so stamps can be compared as strings to tell
 * whether a file was written.
 */
#include "platform/base/Files.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/FileCopy.h"
#include "platform/base/LockedFile.h"
#include "platform/base/RegularFile.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
// Keeps the first errno while the clean-up calls run.
class ErrnoKeeper {
public:
    ErrnoKeeper() : m_errno(errno) {}
    ~ErrnoKeeper() { errno = m_errno; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int m_errno;
};

// The work file of a copy: one per destination, ours by its name. The copier locks it, so a second
// copy to the same destination fails instead of writing into it, and the next copy reuses what a
// killed one left.
int OpenWorkFile(const std::string& path)
{
    // Mode 0600 keeps a new, half-made copy to its owner; CopyFile gives it the source's
    // permission bits once the content is in.
    return OpenLockedFile(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600, true);
}

DWORD CopyOut(const std::string& text, LPTSTR buffer, DWORD size)
{
    // The two results differ by one: for "/tmp" a buffer of 5 returns the length 4, while a buffer
    // of 4 is left alone and returns the 5 it needs.
    if (text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
}  // namespace

BOOL CopyFile(LPCTSTR existingFile, LPCTSTR newFile, BOOL failIfExists)
{
    if (!existingFile || !newFile) {
        errno = EINVAL;
        return FALSE;
    }
    const int from = OpenRegularFile(existingFile, O_RDONLY);
    struct stat st {};
    if (from < 0 || ::fstat(from, &st) != 0) {
        ErrnoKeeper keep;
        if (from >= 0) ::close(from);
        return FALSE;
    }
    if (failIfExists && ::access(newFile, F_OK) == 0) {
        ::close(from);
        errno = EEXIST;
        return FALSE;
    }
    const std::string temp = std::string(newFile) + ".copy-work";
    const int to = OpenWorkFile(temp);
    if (to < 0) {
        ErrnoKeeper keep;
        ::close(from);
        return FALSE;
    }
    // Flushed before it takes its name: otherwise a power cut could leave the final name on
    // content that never reached the disk.
    bool ok = CopyFileContent(from, to) && ::fchmod(to, st.st_mode & 0777) == 0 && FaultableFsync(to) == 0;
    {
        ErrnoKeeper keep;
        ::close(from);
    }
    if (ok) {
        std::error_code error;
        std::filesystem::last_write_time(temp, std::filesystem::last_write_time(existingFile, error), error);
        ok = !error;
    }
    if (ok) {
        // link refuses an existing destination, so a file that appeared meanwhile is not replaced.
        ok = failIfExists ? ::link(temp.c_str(), newFile) == 0 : FaultableRename(temp.c_str(), newFile) == 0;
    }
    ErrnoKeeper keep;
    // After a link the file has two names and the work name must go. After a rename it is gone
    // already, and a file found there now would be another copier's.
    if (!ok || failIfExists)
        ::unlink(temp.c_str());
    ::close(to);  // the lock lasts until the work file has its final name or is gone
    return ok;
}

namespace {
// The file system cannot give the file a second name there: another file system, or none of its own.
bool CannotLink(int error)
{
    return error == EXDEV || error == EPERM || error == EOPNOTSUPP || error == EMLINK;
}
}  // namespace

BOOL LinkOrCopyFile(LPCTSTR existingFile, LPCTSTR newFile)
{
    struct stat st {}, there {};
    // lstat does not follow a symbolic link, so one goes to CopyFile; so do null paths, which it
    // refuses with EINVAL.
    if (!existingFile || !newFile || ::lstat(existingFile, &st) != 0 || !S_ISREG(st.st_mode))
        return CopyFile(existingFile, newFile, FALSE);
    // Renaming one name of a file onto another name of the same file does nothing and keeps both,
    // which would leave the work name behind.
    if (::lstat(newFile, &there) == 0 && there.st_dev == st.st_dev && there.st_ino == st.st_ino) return TRUE;
    const std::string work = std::string(newFile) + ".link-work";
    ::unlink(work.c_str());  // left by a link cut short
    if (FaultableLink(existingFile, work.c_str()) != 0)
        return CannotLink(errno) ? CopyFile(existingFile, newFile, FALSE) : FALSE;
    if (MoveFileEx(work.c_str(), newFile, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    ErrnoKeeper keep;
    ::unlink(work.c_str());
    return FALSE;
}

BOOL DeleteFile(LPCTSTR fileName)
{
    return fileName && ::unlink(fileName) == 0;
}

BOOL MoveFile(LPCTSTR existingFile, LPCTSTR newFile)
{
    if (!existingFile || !newFile) {
        errno = EINVAL;
        return FALSE;
    }
    if (::access(newFile, F_OK) == 0) {
        errno = EEXIST;
        return FALSE;
    }
    if (FaultableRename(existingFile, newFile) == 0)
        return TRUE;
    if (errno != EXDEV)
        return FALSE;
    return CopyFile(existingFile, newFile, TRUE) && DeleteFile(existingFile);
}

BOOL MoveFileEx(LPCTSTR existingFile, LPCTSTR newFile, DWORD flags)
{
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
        return MoveFile(existingFile, newFile);
    if (!existingFile || !newFile) {
        errno = EINVAL;
        return FALSE;
    }
    if (FaultableRename(existingFile, newFile) != 0)
        return FALSE;
    // The rename is sure to be on the disk only once the folder is flushed. The move has already
    // happened, so a folder that can't be opened or flushed does not turn it into a failure.
    const int folder = ::open(FolderOf(newFile).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return TRUE;
}

BOOL PathFileExists(LPCTSTR path)
{
    struct stat st {};
    return path && ::stat(path, &st) == 0;
}

namespace {

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// The stamp's text: what stays the same while the file is not written (identity, size, modification
// time), then the time of its last change of any kind.
CString StampText(const struct stat& st)
{
    char text[160];
    // Device 5, number 12, 300 bytes, written at 100 s and 7 ns, changed at 101 s gives
    // "5:12:300:100.000000007:101.000000000"; the nine digits keep 7 ns from reading as .7.
    std::snprintf(text, sizeof text, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return text;
}

CString WithoutChangeTime(const CString& stamp) { return stamp.Left(stamp.ReverseFind(':')); }

}  // namespace

CString FileStamp(LPCTSTR path)
{
    struct stat st {};
    return path && ::stat(path, &st) == 0 ? StampText(st) : CString();
}

CString SettledFileStamp(LPCTSTR path)
{
    struct stat st {};
    timespec now {};
    if (!path || ::stat(path, &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return CString();
    // The later of both times counts, since the modification time can be set back. A file changed
    // at 10.4 s has no stamp at 11.2 s (0.8 s) but has one from 11.4 s on. A time in the future
    // gives none either.
    if (Nanoseconds(now) - std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)) < 1000000000LL) return CString();
    return StampText(st);
}

CString MarkWrittenFile(LPCTSTR path)
{
    timespec times[2] {};
    if (!path || ::clock_gettime(CLOCK_REALTIME, &times[1]) != 0) return CString();
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec -= 1;
    struct stat st {};
    // The stamp is read after the time is set, because setting it moves the change time the stamp
    // ends with.
    if (::utimensat(AT_FDCWD, path, times, 0) != 0 || ::stat(path, &st) != 0) return CString();
    // A file system that keeps coarser times could give a later write the same one.
    return Nanoseconds(st.st_mtim) == Nanoseconds(times[1]) ? StampText(st) : CString();
}

CString MarkedFileStamp(LPCTSTR path, const CString& mark)
{
    const CString stamp = FileStamp(path);
    // Renaming can move the change time, so that part is left out of the comparison; the stamp
    // returned holds the current one.
    return !mark.IsEmpty() && WithoutChangeTime(stamp) == WithoutChangeTime(mark) ? stamp : CString();
}

namespace {
std::string g_moduleFileName;  // replaced by a test; empty: the executable's
}  // namespace

void SetModuleFileNameForTests(const CString& path)
{
    g_moduleFileName = path.str();
}

DWORD GetModuleFileName(HMODULE, LPTSTR fileName, DWORD size)
{
    char path[PATH_MAX];
    ssize_t n = static_cast<ssize_t>(g_moduleFileName.size());
    // Neither branch ends the path with a NUL, so the rest goes by n.
    if (!g_moduleFileName.empty() && g_moduleFileName.size() < sizeof path)
        std::memcpy(path, g_moduleFileName.data(), g_moduleFileName.size());
    else
        n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0 || !fileName || size == 0)
        return 0;
    const DWORD length = static_cast<DWORD>(n);
    // A cut path returns size and a whole one less: "/bin/x" into 4 bytes gives "/bi" and 4, into
    // 7 bytes all of it and 6.
    if (length + 1 > size) {
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        errno = ENAMETOOLONG;
        return size;
    }
    std::memcpy(fileName, path, length);
    fileName[length] = '\0';
    return length;
}

DWORD GetCurrentDirectory(DWORD size, LPTSTR buffer)
{
    char path[PATH_MAX];
    if (!::getcwd(path, sizeof path))
        return 0;
    return CopyOut(path, buffer, buffer ? size : 0);
}

BOOL SetCurrentDirectory(LPCTSTR path)
{
    return path && ::chdir(path) == 0;
}

BOOL IsSameFile(LPCTSTR first, LPCTSTR second)
{
    if (!first || !second || !*first || !*second)
        return FALSE;
    std::error_code ec;
    if (std::filesystem::equivalent(first, second, ec))
        return TRUE;
    // Reached also when a file is missing: weakly_canonical resolves the leading part of the path
    // that exists and tidies the rest as text.
    const auto a = std::filesystem::weakly_canonical(std::filesystem::absolute(first, ec), ec);
    const auto b = std::filesystem::weakly_canonical(std::filesystem::absolute(second, ec), ec);
    return !ec && a == b;
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    if (slash < 0) return ".";
    return slash == 0 ? CString("/") : path.Left(slash);
}
