#include "platform/base/Profile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/base/String.h"

namespace {
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

bool SameName(const std::string& a, const char* b)
{
    return CString(a).CompareNoCase(Trimmed(b).c_str()) == 0;
}

// One line of the file, kept as read so that untouched lines are written back unchanged.
struct Line {
    std::string raw;
    std::string key;  // trimmed name before "=", empty for comments, blank lines and lines without "="
    bool hasValue = false;

    std::string Value() const
    {
        std::string value = Trimmed(std::string_view(raw).substr(raw.find('=') + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
};

struct Section {
    std::string header;  // the "[name]" line as read
    std::string name;    // trimmed name
    std::vector<Line> lines;
};

struct IniText {
    bool byteOrderMark = false;
    std::vector<Line> preamble;  // lines before the first section
    std::vector<Section> sections;

    Section* Find(const char* name)
    {
        for (Section& s : sections)
            if (SameName(s.name, name))
                return &s;
        return nullptr;
    }
};

Line ParseLine(const std::string& raw)
{
    Line line{raw, std::string(), false};
    const std::string trimmed = Trimmed(raw);
    const size_t eq = raw.find('=');
    if (!trimmed.empty() && trimmed[0] != ';' && eq != std::string::npos) {
        line.key = Trimmed(std::string_view(raw).substr(0, eq));
        line.hasValue = true;
    }
    return line;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines may end in CR LF, LF or CR alone, as the editor that wrote the file chose.
IniText Parse(std::string_view content)
{
    IniText ini;
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        ini.byteOrderMark = true;
        content.remove_prefix(kByteOrderMark.size());
    }
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = content.size();
        std::string raw(content.substr(pos, end - pos));
        pos = end + (content.substr(end, 2) == "\r\n" ? 2 : 1);
        const std::string trimmed = Trimmed(raw);
        if (!trimmed.empty() && trimmed[0] == '[') {
            const size_t close = trimmed.find(']');
            const std::string name = Trimmed(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
            ini.sections.push_back(Section{raw, name, {}});
        } else if (ini.sections.empty()) {
            ini.preamble.push_back(ParseLine(raw));
        } else {
            ini.sections.back().lines.push_back(ParseLine(raw));
        }
    }
    return ini;
}

std::string Serialise(const IniText& ini)
{
    std::string out(ini.byteOrderMark ? kByteOrderMark : "");
    for (const Line& line : ini.preamble)
        out += line.raw + "\r\n";
    for (const Section& s : ini.sections) {
        out += s.header + "\r\n";
        for (const Line& line : s.lines)
            out += line.raw + "\r\n";
    }
    return out;
}

// The file's content, or nothing when it cannot be read (errno tells why).
std::optional<std::string> ReadWhole(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char chunk[8192];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        content.append(chunk, static_cast<size_t>(n));
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        errno = readErrno;
        return std::nullopt;
    }
    return content;
}


std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds a lock on the folder of an INI file: exclusive while one writer changes it, shared while a
// reader reads it. The file itself cannot carry the lock, because the writer replaces it.
class FolderLock {
public:
    FolderLock(const std::string& folder, int operation)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, operation) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A symbolic link is followed to the file it names, so that a write changes that file, not the link.
std::string Resolved(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof target))
            return current;
        const std::string named(target, static_cast<size_t>(n));
        current = named[0] == '/' ? named : FolderOf(current) + "/" + named;
    }
    return current;
}

// The work file of a write: one per INI file, ours by its name, reused by the next write.
std::string WorkFileOf(const std::string& path)
{
    return path + ".write-work";
}

// A file that nobody may write is read-only, as on the other platform, whatever rights the process has.
bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool FolderRefuses(int error)
{
    return error == EACCES || error == EROFS || error == EPERM;
}

// An in-place write first stores the new content whole behind the old one, between a mark and a
// trailer that gives its length and hash, and only then writes it over the old content and cuts the
// file to it. A file that a killed write left in between is read as what it held before the write
// (up to the mark) or, once the stored content is whole, as the new content.
constexpr std::string_view kUnfinishedMark = "\r\n;unfinished in-place write\r\n";
constexpr std::string_view kTrailerStart = "\r\n;in-place write of ";

uint64_t Hash(std::string_view bytes)
{
    uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string Trailer(std::string_view content)
{
    char text[64];
    std::snprintf(text, sizeof text, "%zu %016llx\r\n", content.size(), static_cast<unsigned long long>(Hash(content)));
    return std::string(kTrailerStart) + text;
}

// The content of a file that an in-place write left unfinished; nothing for a whole file.
std::optional<std::string> Unfinished(const std::string& file)
{
    const size_t trailer = file.rfind(kTrailerStart);
    if (trailer != std::string::npos) {
        size_t length = 0;
        unsigned long long hash = 0;
        if (std::sscanf(file.c_str() + trailer + kTrailerStart.size(), "%zu %llx", &length, &hash) == 2 &&
            length <= trailer) {
            const std::string_view stored = std::string_view(file).substr(trailer - length, length);
            if (Hash(stored) == hash && file.compare(trailer, std::string::npos, Trailer(stored)) == 0)
                return std::string(stored);
        }
    }
    // Before the last write's mark: the file as that write found it, itself perhaps left unfinished.
    const size_t mark = file.rfind(kUnfinishedMark);
    if (mark == std::string::npos)
        return std::nullopt;
    std::string before = file.substr(0, mark);
    return Unfinished(before).value_or(before);
}

bool WriteAllAt(int fd, std::string_view data, off_t offset)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Without a new file the content is written into the file itself, under the writers' folder lock,
// which readers share; a kill at any moment leaves the old or the new content readable (above).
// The file needs room for both for a moment; a write that finds none leaves the old content.
bool WriteInPlace(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    const off_t oldSize = st.st_size;
    if (ok) {
        // The stored copy starts behind the end of the new content, so that writing the new content
        // over the old never reaches it.
        std::string tail(kUnfinishedMark);
        const size_t end = static_cast<size_t>(oldSize) + tail.size();
        if (end < content.size())
            tail.append(content.size() - end, ' ');
        tail += content;
        tail += Trailer(content);
        ok = WriteAllAt(fd, tail, oldSize) && ::fsync(fd) == 0;
        if (!ok) {
            const int savedErrno = errno;
            if (::ftruncate(fd, oldSize) == 0)
                ::fsync(fd);
            errno = savedErrno;
        }
    }
    ok = ok && WriteAllAt(fd, content, 0) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
         ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return ok;
}

// Writes the content to the work file beside the old one and renames it over it, so that a reader
// sees either the old or the new file whole. A folder that takes no new file gets an in-place write.
bool ReplaceFile(const std::string& path, const std::string& content)
{
    const std::string temp = WorkFileOf(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (FolderRefuses(errno) && ::access(path.c_str(), F_OK) == 0)
            return WriteInPlace(path, content);
        return false;
    }
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAllAt(fd, content, 0) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int failErrno = ok ? errno : savedErrno;
        ::unlink(temp.c_str());
        if (ok && FolderRefuses(failErrno) && ::access(path.c_str(), F_OK) == 0)
            return WriteInPlace(path, content);  // a work file left from before the folder became read-only
        errno = failErrno;
        return false;
    }
    return true;
}

// The first use of an INI file in a process removes the work file that a killed write left and
// finishes an in-place write that was cut short.
void RemoveLeftWorkFile(const std::string& path)
{
    static std::mutex mutex;
    static std::set<std::string> done;
    std::lock_guard guard(mutex);
    if (!done.insert(path).second)
        return;
    FolderLock lock(FolderOf(path), LOCK_EX);
    if (!lock.Held())
        return;
    ::unlink(WorkFileOf(path).c_str());
    if (const std::optional<std::string> content = ReadWhole(path.c_str()))
        if (const std::optional<std::string> unfinished = Unfinished(*content))
            ReplaceFile(path, *unfinished);
}

IniText Load(const char* file)
{
    const std::string path = Resolved(file);
    RemoveLeftWorkFile(path);
    FolderLock lock(FolderOf(path), LOCK_SH);
    const std::optional<std::string> content = ReadWhole(path.c_str());
    if (!content)
        return IniText();
    const std::optional<std::string> unfinished = Unfinished(*content);
    return Parse(unfinished ? *unfinished : *content);
}

void SetValue(IniText& ini, const char* app, const char* key, const char* value)
{
    Section* section = ini.Find(app);
    if (!section) {
        if (!ini.sections.empty() || !ini.preamble.empty()) {
            std::vector<Line>& last = ini.sections.empty() ? ini.preamble : ini.sections.back().lines;
            if (last.empty() || !Trimmed(last.back().raw).empty())
                last.push_back(Line{});
        }
        ini.sections.push_back(Section{"[" + Trimmed(app) + "]", Trimmed(app), {}});
        section = &ini.sections.back();
    }
    for (Line& line : section->lines) {
        if (line.hasValue && SameName(line.key, key)) {
            line.raw = line.key + "=" + value;
            return;
        }
    }
    // A new key goes after the last non-blank line of its section.
    auto at = section->lines.end();
    while (at != section->lines.begin() && Trimmed((at - 1)->raw).empty())
        --at;
    section->lines.insert(at, ParseLine(Trimmed(key) + "=" + value));
}

void DeleteKey(IniText& ini, const char* app, const char* key)
{
    if (Section* section = ini.Find(app))
        std::erase_if(section->lines, [key](const Line& line) { return line.hasValue && SameName(line.key, key); });
}

void DeleteSection(IniText& ini, const char* app)
{
    std::erase_if(ini.sections, [app](const Section& s) { return SameName(s.name, app); });
}

// Copies a single value: at most size-1 characters and a NUL.
DWORD CopyValue(const std::string& value, LPTSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buf, value.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of texts, each ended by a NUL, the list ended by a further NUL. A list that does not
// fit is cut so that it still ends in two NULs; the result is then size-2.
DWORD CopyList(const std::vector<std::string>& items, LPTSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::string joined;
    for (const std::string& item : items) {
        joined += item;
        joined += '\0';
    }
    if (joined.size() + 1 <= size) {
        std::memcpy(buf, joined.data(), joined.size());
        buf[joined.size()] = '\0';
        if (joined.empty() && size > 1)
            buf[1] = '\0';
        return static_cast<DWORD>(joined.size());
    }
    std::memcpy(buf, joined.data(), size - 2);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

std::vector<std::string> KeyNames(const Section& section)
{
    std::vector<std::string> names;
    for (const Line& line : section.lines)
        if (line.hasValue)
            names.push_back(line.key);
    return names;
}

std::vector<std::string> SectionNames(const IniText& ini)
{
    std::vector<std::string> names;
    for (const Section& s : ini.sections)
        names.push_back(s.name);
    return names;
}

std::string DefaultText(LPCTSTR def)
{
    // Windows drops trailing blanks of the default.
    std::string text = def ? def : "";
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}
}  // namespace

DWORD GetPrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR def, LPTSTR buf, DWORD size, LPCTSTR file)
{
    if (!file)
        return CopyValue(DefaultText(def), buf, size);
    IniText ini = Load(file);
    if (!app)
        return CopyList(SectionNames(ini), buf, size);
    Section* section = ini.Find(app);
    if (!key)
        return CopyList(section ? KeyNames(*section) : std::vector<std::string>(), buf, size);
    if (section)
        for (const Line& line : section->lines)
            if (line.hasValue && SameName(line.key, key))
                return CopyValue(line.Value(), buf, size);
    return CopyValue(DefaultText(def), buf, size);
}

UINT GetPrivateProfileInt(LPCTSTR app, LPCTSTR key, int def, LPCTSTR file)
{
    char text[1024];
    if (GetPrivateProfileString(app, key, "", text, sizeof text, file) == 0)
        return static_cast<UINT>(def);
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9' && value <= 0xFFFFFFFFLL)
        value = value * 10 + (*p++ - '0');
    return static_cast<UINT>(negative ? -value : value);
}

BOOL WritePrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR value, LPCTSTR file)
{
    if (!file || !*file) {
        errno = ENOENT;
        return FALSE;
    }
    if (!app)
        return key == nullptr && value == nullptr;  // all NULL only flushes: nothing is cached
    const std::string path = Resolved(file);
    RemoveLeftWorkFile(path);
    FolderLock lock(FolderOf(path), LOCK_EX);
    if (!lock.Held())
        return FALSE;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (IsReadOnly(st) || ::access(path.c_str(), W_OK) != 0)) {
        errno = EACCES;
        return FALSE;
    }
    const std::optional<std::string> content = ReadWhole(path.c_str());
    if (!content && errno != ENOENT)
        return FALSE;
    if (!content && (!key || !value))
        return TRUE;  // nothing to delete in a file that does not exist
    const std::optional<std::string> unfinished = content ? Unfinished(*content) : std::nullopt;
    IniText ini = content ? Parse(unfinished ? *unfinished : *content) : IniText();
    if (!key)
        DeleteSection(ini, app);
    else if (!value)
        DeleteKey(ini, app, key);
    else
        SetValue(ini, app, key, value);
    const std::string changed = Serialise(ini);
    if (content && changed == *content)
        return TRUE;
    return ReplaceFile(path, changed);
}

DWORD GetPrivateProfileSectionNames(LPTSTR buf, DWORD size, LPCTSTR file)
{
    return CopyList(file ? SectionNames(Load(file)) : std::vector<std::string>(), buf, size);
}

DWORD GetPrivateProfileSection(LPCTSTR app, LPTSTR buf, DWORD size, LPCTSTR file)
{
    std::vector<std::string> lines;
    if (file && app) {
        IniText ini = Load(file);
        if (Section* section = ini.Find(app)) {
            for (const Line& line : section->lines) {
                if (line.hasValue)
                    lines.push_back(line.key + "=" + line.Value());
                else if (const std::string text = Trimmed(line.raw); !text.empty() && text[0] != ';')
                    lines.push_back(text);
            }
        }
    }
    return CopyList(lines, buf, size);
}
