#include "platform/data/EngineFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/base/RegularFile.h"
#include "platform/data/EngineError.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    int fd = -1;
    int shared = 0;     // connections of this process
    int exclusive = 0;  // exclusive uses of this process
};

std::mutex g_mutex;
std::map<std::string, Entry>& Entries()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

// One key for every name of a file, also before it exists: a relative name is made absolute first,
// since the canonical form of a missing relative name stays relative.
std::string KeyOf(const CString& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path.str()), ec);
    if (ec)
        return path.str();
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

// A lock taken on a file that was renamed away meanwhile guards nothing: the path names another file.
bool StillNamedBy(int fd, const std::string& path)
{
    struct stat byFd {}, byPath {};
    return ::fstat(fd, &byFd) == 0 && ::stat(path.c_str(), &byPath) == 0 && byFd.st_dev == byPath.st_dev &&
           byFd.st_ino == byPath.st_ino;
}

// A file that could not be made is told by its folder when the folder is the cause (missing, no
// folder, not to be written), not by a name the user may never have given (a work file beside the
// one chosen).
[[noreturn]] void ThrowCannotOpen(const std::string& path, int error, bool creating)
{
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (creating && !folder.empty() && !fs::exists(fs::path(path), ec)) {
        if (error == ENOENT || error == ENOTDIR) throw CEngineError::NotAValidPath(folder.string());
        if (error == EACCES || error == EPERM || error == EROFS)
            throw CEngineError("Could not create a file in '" + folder.string() + "': " + FileFailureText(error) + ".");
    }
    if (error == ENOENT) throw CEngineError("Could not find file '" + path + "'.", "HY024");
    throw CEngineError("Could not open '" + path + "': " + FileFailureText(error) + ".");
}

int Flock(int fd, int operation)
{
    int rc;
    while ((rc = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return rc;
}

// How long an opening waits for another program's compaction or copy of the file to end.
constexpr auto kWaitForExclusiveWork = std::chrono::seconds(60);

int OpenShared(const std::string& path, bool create)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitForExclusiveWork;
    for (;;) {
        int fd = create ? OpenRegularFile(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666)
                        : OpenRegularFile(path.c_str(), O_RDONLY);
        if (fd < 0) {
            if (errno == EEXIST) throw CEngineError("Database '" + path + "' already exists.", "HY000");
            ThrowCannotOpen(path, errno, create);
        }
        while (Flock(fd, LOCK_SH | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) {
                ::close(fd);
                throw CEngineError(CEngineFileLock::InUseText(path), "HY000");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (StillNamedBy(fd, path)) return fd;
        ::close(fd);
        create = false;
    }
}

// A file that nobody may write is read-only for every user, as a read-only file is on the other
// platform, whatever rights the process has.
bool IsWritable(int fd, const std::string& path)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// -1 when another process holds the file. A file that cannot be written is refused: exclusive use is
// for work that rewrites or replaces it.
int OpenExclusive(const std::string& path, bool createEmpty)
{
    for (;;) {
        int fd = OpenRegularFile(path.c_str(), createEmpty ? O_RDWR | O_CREAT : O_RDONLY, 0666);
        if (fd < 0) {
            ThrowCannotOpen(path, errno, createEmpty);
        }
        if (!createEmpty && !IsWritable(fd, path)) {
            ::close(fd);
            throw CEngineError("The database '" + path + "' cannot be written (it is read-only); it is left as it is.",
                               "HY000");
        }
        if (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return -1;
            throw CEngineError("Could not lock '" + path + "': " + std::strerror(error));
        }
        if (!StillNamedBy(fd, path)) {
            ::close(fd);
            continue;
        }
        if (createEmpty) {
            // The journal first: a journal without its file is harmless, a file with a stale journal is not.
            if (::unlink((path + "-journal").c_str()) != 0 && errno != ENOENT) {
                ::close(fd);
                throw CEngineError("Could not remove '" + path + "-journal': " + std::strerror(errno));
            }
            if (::ftruncate(fd, 0) != 0) {
                ::close(fd);
                throw CEngineError("Could not empty '" + path + "': " + std::strerror(errno));
            }
        }
        return fd;
    }
}

// The processes that hold a mark (an flock) on the file, as the kernel lists them in /proc/locks
// ("1: FLOCK  ADVISORY  READ  1234 08:01:5678 0 EOF"; a waiter's line has "->" and holds nothing).
// A holder in another pid namespace is listed as 0 or -1 and cannot be named.
std::set<long> MarkHolders(const std::string& path)
{
    std::set<long> holders;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return holders;
    char device[32];
    std::snprintf(device, sizeof device, "%02x:%02x:", major(st.st_dev), minor(st.st_dev));
    const std::string file = device + std::to_string(st.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, advisory, access, id;
        long pid = 0;
        if (!(words >> number >> kind) || kind != "FLOCK") continue;
        if (!(words >> advisory >> access >> pid >> id) || id != file) continue;
        holders.insert(pid);
    }
    return holders;
}

std::string ProgramName(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

std::string CEngineFileLock::InUseText(const std::string& path)
{
    std::string holders;
    bool unnamed = false;
    for (long pid : MarkHolders(path)) {
        std::string holder;
        if (pid == static_cast<long>(::getpid()))
            holder = "this program";
        else if (const std::string name = pid > 0 ? ProgramName(pid) : std::string(); !name.empty())
            holder = name + " (process " + std::to_string(pid) + ")";
        else {
            unnamed = true;
            continue;
        }
        holders += (holders.empty() ? "" : ", ") + holder;
    }
    if (holders.empty() || unnamed) holders += holders.empty() ? "another program" : ", and another program";
    return "Could not use '" + path + "'; file already in use by " + holders + ".";
}

std::unique_ptr<CEngineFileLock> CEngineFileLock::Share(const CString& path, bool create)
{
    std::string key = KeyOf(path);
    std::lock_guard lock(g_mutex);
    auto it = Entries().find(key);
    if (it != Entries().end()) {
        if (create) throw CEngineError("Database '" + path.str() + "' already exists.", "HY000");
        ++it->second.shared;
    } else {
        const int fd = OpenShared(path.str(), create);
        Entries().emplace(key, Entry{fd, 1, 0});
    }
    return std::unique_ptr<CEngineFileLock>(new CEngineFileLock(key, false));
}

std::unique_ptr<CEngineFileLock> CEngineFileLock::Exclusive(const CString& path, bool createEmpty)
{
    std::string key = KeyOf(path);
    std::lock_guard lock(g_mutex);
    auto it = Entries().find(key);
    if (it != Entries().end()) {
        if (it->second.shared > 0) return nullptr;
        ++it->second.exclusive;
    } else {
        int fd = OpenExclusive(path.str(), createEmpty);
        if (fd < 0) return nullptr;
        Entries().emplace(key, Entry{fd, 0, 1});
    }
    return std::unique_ptr<CEngineFileLock>(new CEngineFileLock(key, true));
}

CEngineFileLock::~CEngineFileLock()
{
    std::lock_guard lock(g_mutex);
    auto it = Entries().find(m_key);
    if (it == Entries().end()) return;
    (m_exclusive ? it->second.exclusive : it->second.shared) -= 1;
    if (it->second.exclusive > 0 || it->second.shared > 0) return;
    ::close(it->second.fd);
    Entries().erase(it);
}

int CEngineFileLock::Descriptor() const
{
    std::lock_guard lock(g_mutex);
    auto it = Entries().find(m_key);
    return it == Entries().end() ? -1 : it->second.fd;
}
