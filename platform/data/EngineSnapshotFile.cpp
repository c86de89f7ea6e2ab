#include "platform/data/EngineSnapshotFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/base/FaultPoint.h"

namespace {

// Rows are written in runs of about this many bytes, and read in blocks of this many.
constexpr size_t kWriteRun = 256 * 1024;
constexpr size_t kReadBlock = 64 * 1024;

std::string TemporaryFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? "/tmp" : folder.string();
}

// A file without a name where the file system has them; otherwise one whose name is removed at once.
int OpenUnnamed(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder + "/rows-XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) unlink(name.c_str());
    return named;
}

}  // namespace

CEngineRowFile::CEngineRowFile() : m_folder(TemporaryFolder())
{
    m_fd = OpenUnnamed(m_folder);
    if (m_fd < 0) Fail("make", errno);
}

CEngineRowFile::~CEngineRowFile() { close(m_fd); }

void CEngineRowFile::Fail(const char* doing, int error) const
{
    throw CEngineError("Could not " + std::string(doing) + " the temporary file of a query's rows in '" + m_folder +
                       "': " + std::strerror(error));
}

void CEngineRowFile::Append(const CEngineRow& row)
{
    row.Pack(m_pending);
    m_starts.push_back(m_written + m_pending.size());
    if (m_pending.size() >= kWriteRun) Flush();
}

void CEngineRowFile::Flush()
{
    size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t n = FaultablePwrite(m_fd, m_pending.data() + done, m_pending.size() - done, static_cast<off_t>(m_written + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // What was written stays in the file, the rest in memory: every row is still readable.
            m_pending.erase(0, done);
            m_written += done;
            Fail("write", error);
        }
        done += static_cast<size_t>(n);
    }
    m_written += done;
    m_pending.clear();
}

void CEngineRowFile::Read(size_t i, size_t fields, CEngineRow& row)
{
    if (i == m_current) return;
    const bool back = i < m_current;
    m_current = SIZE_MAX;
    const std::uint64_t start = m_starts[i];
    const size_t bytes = static_cast<size_t>(m_starts[i + 1] - start);
    const std::string_view packed = start >= m_written
                                        ? std::string_view(m_pending).substr(static_cast<size_t>(start - m_written), bytes)
                                        : ReadAround(start, bytes, back);
    if (!row.Unpack(packed, fields)) Fail("read", EIO);
    m_current = i;
}

std::string_view CEngineRowFile::ReadAround(std::uint64_t start, size_t bytes, bool back)
{
    if (start < m_blockStart || start + bytes > m_blockStart + m_block.size()) {
        // A block that ends with the row for a walk back, else one that begins with it; within the file.
        std::uint64_t begin = start, end = start + bytes;
        if (back)
            begin = end > kReadBlock ? std::min(start, end - kReadBlock) : 0;
        else
            end = std::min(m_written, std::max(end, start + kReadBlock));
        m_block.resize(static_cast<size_t>(end - begin));
        m_blockStart = begin;
        size_t done = 0;
        while (done < m_block.size()) {
            const ssize_t n = pread(m_fd, m_block.data() + done, m_block.size() - done, static_cast<off_t>(begin + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                m_block.clear();
                Fail("read", n < 0 ? errno : EIO);
            }
            done += static_cast<size_t>(n);
        }
    }
    return std::string_view(m_block).substr(static_cast<size_t>(start - m_blockStart), bytes);
}
