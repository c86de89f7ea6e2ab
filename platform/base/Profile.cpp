#include "platform/base/Profile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/FaultPoint.h"
#include "platform/base/Files.h"
#include "platform/base/RegularFile.h"
#include "platform/base/String.h"

namespace {
// Ctrl-Z, the end-of-file mark of old editors, counts as a blank, as in the Windows reader; so does a
// NUL, which a crash leaves as a zero-filled tail and some tools write at the end of a file.
constexpr std::string_view kBlanks{" \t\r\n\v\f\x1a\0", 8};

std::string_view TrimmedView(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

bool SameName(const std::string& a, const char* b)
{
    return CString(a).CompareNoCase(Trimmed(b).c_str()) == 0;
}

// What a read gives of the text after "=": it ends at its first NUL, as a text of the Windows
// functions does, and loses its surrounding blanks and then one pair of surrounding quotes.
std::string ValueAsRead(std::string_view text)
{
    std::string value = Trimmed(text.substr(0, text.find('\0')));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// One line of the file, kept as read so that untouched lines are written back unchanged.
struct Line {
    std::string raw;
    std::string key;  // trimmed name before "=", empty for comments, blank lines and lines without "="
    bool hasValue = false;

    std::string Value() const { return ValueAsRead(std::string_view(raw).substr(raw.find('=') + 1)); }
};

struct Section {
    std::string header;  // the "[name]" line as read
    std::string name;    // trimmed name
    std::vector<Line> lines;
};

// How the file's text is stored: Windows reads and writes a file in the form it finds, told by its
// byte-order mark; a file without one is taken as it stands (UTF-8 or a code page, byte for byte).
enum class Encoding { Plain, Utf8, Utf16Le, Utf16Be };

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

struct IniText {
    Encoding encoding = Encoding::Plain;
    bool canonical = false;     // written back unchanged, it gives the bytes it was read from
    bool mayHoldMarks = false;  // its text holds what could be an in-place write's mark
    std::vector<Line> preamble;  // lines before the first section
    std::deque<Section> sections;  // grows without moving the sections read
    // Where the sections stand by name, so that a lookup does not compare every name: ASCII names
    // lower-cased, and the places of the others, which are compared one by one.
    std::unordered_multimap<std::string, size_t> asciiNames;
    std::vector<size_t> otherNames;

    void Index(size_t i)
    {
        if (IsAscii(sections[i].name))
            asciiNames.emplace(AsciiLower(sections[i].name), i);
        else
            otherNames.push_back(i);
    }
    void IndexAll()
    {
        asciiNames.clear();
        otherNames.clear();
        asciiNames.reserve(sections.size());
        for (size_t i = 0; i < sections.size(); ++i)
            Index(i);
    }

    // The places of the sections of that name, in the order of the file.
    std::vector<size_t> Matches(const char* name) const
    {
        const std::string wanted = Trimmed(name);
        std::vector<size_t> found;
        if (!IsAscii(wanted)) {
            for (size_t i = 0; i < sections.size(); ++i)
                if (SameName(sections[i].name, name))
                    found.push_back(i);
            return found;
        }
        const auto [from, to] = asciiNames.equal_range(AsciiLower(wanted));
        for (auto named = from; named != to; ++named)
            found.push_back(named->second);
        for (size_t i : otherNames)
            if (SameName(sections[i].name, name))
                found.push_back(i);
        std::sort(found.begin(), found.end());
        return found;
    }
    const Section* Find(const char* name) const
    {
        const std::vector<size_t> found = Matches(name);
        return found.empty() ? nullptr : &sections[found.front()];
    }
    Section* Find(const char* name) { return const_cast<Section*>(std::as_const(*this).Find(name)); }
};

Line ParseLine(std::string raw)
{
    Line line{std::move(raw), std::string(), false};
    const std::string_view trimmed = TrimmedView(line.raw);
    const std::string_view rawView = line.raw;
    const size_t eq = rawView.find('=');
    if (!trimmed.empty() && trimmed[0] != ';' && eq != std::string::npos) {
        line.key = Trimmed(rawView.substr(0, eq));
        line.hasValue = true;
    }
    return line;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 text as UTF-8. A lone surrogate keeps its own three-byte form, so that a line the programs
// do not change is written back as it was read; an odd last byte is dropped.
std::string FromUtf16(std::string_view bytes, bool bigEndian)
{
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

// UTF-8 as UTF-16; a byte that starts no whole sequence stands for the character of its value.
std::string ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&](uint32_t u) {
        out += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
        out += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    };
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        uint32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        if (!whole) {
            put(lead);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
        i += length;
    }
    return out;
}

// The form the file's text is stored in, told by its byte-order mark.
Encoding EncodingOf(std::string_view content)
{
    if (content.substr(0, kUtf16LeMark.size()) == kUtf16LeMark)
        return Encoding::Utf16Le;
    if (content.substr(0, kUtf16BeMark.size()) == kUtf16BeMark)
        return Encoding::Utf16Be;
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        return Encoding::Utf8;
    return Encoding::Plain;
}

// The file's text as UTF-8, without its byte-order mark: a view of the content itself, or of `decoded`
// for a UTF-16 file.
std::string_view Decoded(std::string_view content, Encoding encoding, std::string& decoded)
{
    switch (encoding) {
    case Encoding::Utf16Le: return decoded = FromUtf16(content.substr(kUtf16LeMark.size()), false);
    case Encoding::Utf16Be: return decoded = FromUtf16(content.substr(kUtf16BeMark.size()), true);
    case Encoding::Utf8: return content.substr(kByteOrderMark.size());
    case Encoding::Plain: break;
    }
    return content;
}

std::string Encoded(const std::string& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16Le: return std::string(kUtf16LeMark) + ToUtf16(text, false);
    case Encoding::Utf16Be: return std::string(kUtf16BeMark) + ToUtf16(text, true);
    case Encoding::Utf8: return std::string(kByteOrderMark) + text;
    case Encoding::Plain: break;
    }
    return text;
}

// Lines may end in CR LF, LF or CR alone, as the editor that wrote the file chose.
IniText Parse(std::string_view file)
{
    IniText ini;
    ini.encoding = EncodingOf(file);
    std::string decoded;
    const std::string_view content = Decoded(file, ini.encoding, decoded);
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view raw = content.substr(pos, end - pos);
        pos = end + (content.substr(end, 2) == "\r\n" ? 2 : 1);
        const std::string_view trimmed = TrimmedView(raw);
        if (!trimmed.empty() && trimmed[0] == '[') {
            const size_t close = trimmed.find(']');
            const std::string name = Trimmed(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            ini.sections.push_back(Section{std::string(raw), name, {}});
        } else if (ini.sections.empty()) {
            ini.preamble.push_back(ParseLine(std::string(raw)));
        } else {
            ini.sections.back().lines.push_back(ParseLine(std::string(raw)));
        }
    }
    ini.IndexAll();
    return ini;
}

std::string Serialise(const IniText& ini)
{
    size_t size = 0;
    for (const Line& line : ini.preamble)
        size += line.raw.size() + 2;
    for (const Section& s : ini.sections) {
        size += s.header.size() + 2;
        for (const Line& line : s.lines)
            size += line.raw.size() + 2;
    }
    std::string out;
    out.reserve(size);
    auto put = [&out](const std::string& raw) {
        out += raw;
        out += "\r\n";
    };
    for (const Line& line : ini.preamble)
        put(line.raw);
    for (const Section& s : ini.sections) {
        put(s.header);
        for (const Line& line : s.lines)
            put(line.raw);
    }
    if (ini.encoding != Encoding::Plain)
        return Encoded(out, ini.encoding);
    return out;
}

// The file's content, or nothing when it cannot be read (errno tells why).
std::optional<std::string> ReadWhole(const char* path)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        content.reserve(static_cast<size_t>(st.st_size));
    std::vector<char> chunk(size_t{1} << 16);
    ssize_t n;
    while ((n = ::read(fd, chunk.data(), chunk.size())) > 0)
        content.append(chunk.data(), static_cast<size_t>(n));
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        errno = readErrno;
        return std::nullopt;
    }
    return content;
}

using TroubleHandlerFunction = std::function<void(const std::string&, const std::string&, ProfileTrouble)>;

TroubleHandlerFunction& TroubleHandler()
{
    static TroubleHandlerFunction handler;
    return handler;
}

// Tells the handler, once per file and kind of trouble, why the file cannot be used or written.
void ReportTrouble(const std::string& path, const std::string& why, ProfileTrouble trouble = ProfileTrouble::Unusable)
{
    static std::mutex mutex;
    static std::set<std::pair<std::string, ProfileTrouble>> told;
    TroubleHandlerFunction handler;
    {
        std::lock_guard guard(mutex);
        if (!TroubleHandler() || !told.insert({path, trouble}).second)
            return;
        handler = TroubleHandler();
    }
    handler(path, why, trouble);
}

// A change that could not be written: told once, with errno's reason; FALSE for the caller.
BOOL NotWritten(const std::string& path)
{
    const int error = errno;
    ReportTrouble(path, std::strerror(error), ProfileTrouble::NotWritten);
    errno = error;
    return FALSE;
}

// Why the content cannot be settings: UTF-16 text without its byte-order mark, told by a NUL in every
// other byte (a run of NULs at the end left aside). Any other NUL is kept as the file's bytes, as the
// Windows functions keep it.
std::optional<std::string> NotText(std::string_view content)
{
    if (EncodingOf(content) != Encoding::Plain)
        return std::nullopt;
    const size_t end = content.find_last_not_of('\0') + 1;  // 0 for a file of NULs only
    const std::string_view text = content.substr(0, end);
    const auto nulEvery = [text](size_t first) {
        for (size_t at = first; at < text.size(); at += 2)
            if (text[at] != '\0')
                return false;
        return true;
    };
    if (text.size() < 2 || !(nulEvery(0) || nulEvery(1)))
        return std::nullopt;
    return "it is not a text file (it holds UTF-16 text without a byte-order mark)";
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
        current = named[0] == '/' ? named : FolderOf(current).str() + "/" + named;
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

// An in-place write first stores the new content whole behind the old one, then writes it over the
// old content and cuts the file to it. Behind the old content go: a token that names where the
// content before the write lies, padding, the new content, and a token that names the new content. A
// token gives the offset, length and hash of its content, and a check of its own text, so that no
// hand edit makes one. A file that a killed write left in between is read as its last whole token
// says, once the content's hash is checked: the content before the write or the new content.
constexpr std::string_view kToken = "\r\n;in-place write of ";

uint64_t Hash(std::string_view bytes)
{
    uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string TokenFields(size_t offset, std::string_view content)
{
    char text[80];
    std::snprintf(text, sizeof text, "%zu %zu %016llx", offset, content.size(),
                  static_cast<unsigned long long>(Hash(content)));
    return text;
}

// The token naming the content that stands at the offset.
std::string Token(size_t offset, std::string_view content)
{
    const std::string fields = TokenFields(offset, content);
    char check[24];
    std::snprintf(check, sizeof check, " %016llx\r\n", static_cast<unsigned long long>(Hash(fields)));
    return std::string(kToken) + fields + check;
}

struct Range {
    size_t offset = 0;
    size_t length = 0;
};

// The range a whole token at `at` names, with the hash it gives; nothing for a token cut short or
// made by hand.
std::optional<std::pair<Range, uint64_t>> ReadToken(std::string_view file, size_t at)
{
    constexpr size_t kCheck = 17;  // " " and 16 hexadecimal digits
    const size_t start = at + kToken.size();
    const size_t end = file.find("\r\n", start);
    if (end == std::string_view::npos || end - start > 80 || end - start <= kCheck)
        return std::nullopt;
    const std::string fields(file.substr(start, end - start - kCheck));
    const std::string check(file.substr(end - kCheck, kCheck));
    Range range;
    unsigned long long hash = 0;
    if (std::sscanf(fields.c_str(), "%zu %zu %llx", &range.offset, &range.length, &hash) != 3)
        return std::nullopt;
    char expected[80];
    std::snprintf(expected, sizeof expected, "%zu %zu %016llx", range.offset, range.length, hash);
    char expectedCheck[24];
    std::snprintf(expectedCheck, sizeof expectedCheck, " %016llx", static_cast<unsigned long long>(Hash(fields)));
    if (fields != expected || check != expectedCheck || range.offset > at || range.length > at - range.offset)
        return std::nullopt;
    return std::make_pair(range, static_cast<uint64_t>(hash));
}

// Where the content of a file that an in-place write left unfinished lies; nothing for a whole file.
// Read once, from the last whole token back.
std::optional<Range> UnfinishedRange(std::string_view file)
{
    for (size_t at = file.rfind(kToken); at != std::string_view::npos;
         at = at ? file.rfind(kToken, at - 1) : std::string_view::npos) {
        const auto token = ReadToken(file, at);
        if (!token)
            continue;
        if (Hash(file.substr(token->first.offset, token->first.length)) != token->second)
            return std::nullopt;
        return token->first;
    }
    return std::nullopt;
}

std::optional<std::string> Unfinished(const std::string& file)
{
    const std::optional<Range> range = UnfinishedRange(file);
    if (!range)
        return std::nullopt;
    return file.substr(range->offset, range->length);
}

bool WriteAllAt(int fd, std::string_view data, off_t offset)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = FaultablePwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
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
    const std::optional<std::string> old = ReadWhole(path.c_str());
    const int fd = old ? ::open(path.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0)
        return false;
    const size_t oldSize = old->size();
    const Range before = UnfinishedRange(*old).value_or(Range{0, oldSize});
    // The stored copy starts behind the end of the new content, so that writing the new content
    // over the old never reaches it.
    std::string tail = Token(before.offset, std::string_view(*old).substr(before.offset, before.length));
    const size_t end = oldSize + tail.size();
    if (end < content.size())
        tail.append(content.size() - end, ' ');
    const size_t copyAt = oldSize + tail.size();
    tail += content;
    tail += Token(copyAt, content);
    bool ok = WriteAllAt(fd, tail, static_cast<off_t>(oldSize)) && FaultableFsync(fd) == 0;
    if (!ok) {
        const int savedErrno = errno;
        if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0)
            FaultableFsync(fd);
        errno = savedErrno;
    }
    ok = ok && WriteAllAt(fd, content, 0) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
         FaultableFsync(fd) == 0;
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
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAllAt(fd, content, 0) && FaultableFsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || FaultableRename(temp.c_str(), path.c_str()) != 0) {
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
    FolderLock lock(FolderOf(path).str(), LOCK_EX);
    if (!lock.Held())
        return;
    ::unlink(WorkFileOf(path).c_str());
    if (const std::optional<std::string> content = ReadWhole(path.c_str()))
        if (const std::optional<std::string> unfinished = Unfinished(*content))
            ReplaceFile(path, *unfinished);
}

// What tells a file's versions apart without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long changed = 0;   // ctime, in nanoseconds: no program can set it back
    long long modified = 0;  // mtime, in nanoseconds
    bool operator==(const FileStamp&) const = default;
};

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

long long NowNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_ctim), Nanoseconds(st.st_mtim)};
}

// How long after a change another change can still leave the same stamp: the step of the clock the
// file system stamps with (a few milliseconds, or whole seconds where it keeps no fractions).
long long StampStep(const FileStamp& stamp)
{
    constexpr long long kSecond = 1000000000LL;
    return stamp.changed % kSecond == 0 ? 2 * kSecond : kSecond / 50;
}

// The last content read of the INI files in use, with what it parses to, so that the many reads of one
// file each take the time of one read, not of a parse. A file whose stamp is unchanged is not read
// again, once its last change lies more than a clock step before the moment its stamp was taken
// (within a step a later change could keep the stamp); otherwise it is read and compared byte for byte.
class ParsedFiles {
public:
    std::shared_ptr<const IniText> Unchanged(const std::string& path)
    {
        const std::optional<FileStamp> stamp = StampOf(path);
        std::lock_guard guard(m_mutex);
        const Entry* entry = Find(path);
        if (!stamp || !entry || !(entry->stamp == *stamp) || entry->stamp.changed >= entry->stampedAt - StampStep(*stamp))
            return nullptr;
        return entry->ini;
    }

    // The parse of the content, read after the stamp was taken at `stampedAt`.
    std::shared_ptr<const IniText> Parsed(const std::string& path, std::optional<FileStamp> stamp, long long stampedAt,
                                          const std::string& content)
    {
        {
            std::lock_guard guard(m_mutex);
            if (Entry* entry = Find(path); entry && entry->content == content) {
                entry->stamp = stamp.value_or(FileStamp{});
                entry->stampedAt = stampedAt;
                return entry->ini;
            }
        }
        const std::optional<std::string> unfinished = Unfinished(content);
        auto ini = std::make_shared<IniText>(Parse(unfinished ? *unfinished : content));
        ini->canonical = !unfinished && Serialise(*ini) == content;
        ini->mayHoldMarks = content.find(kToken.substr(2)) != std::string::npos;
        Store(path, stamp, stampedAt, content, ini);
        return ini;
    }

    // The parse to change for a write: the one kept, taken out of the cache, or a copy of it while a
    // reader still holds it.
    std::shared_ptr<IniText> Take(const std::string& path, std::shared_ptr<const IniText> parse)
    {
        {
            std::lock_guard guard(m_mutex);
            m_entries.remove_if([&](const Entry& entry) { return entry.path == path; });
        }
        if (parse.use_count() == 1)
            return std::const_pointer_cast<IniText>(parse);  // every parse kept is made mutable
        return std::make_shared<IniText>(*parse);
    }

    // The file as this process wrote it, with its changed parse.
    void Written(const std::string& path, long long writtenAt, std::string content, std::shared_ptr<IniText> ini)
    {
        ini->canonical = true;
        Store(path, StampOf(path), writtenAt, std::move(content), std::move(ini));
    }

private:
    static constexpr size_t kEntries = 8;

    struct Entry {
        std::string path;
        FileStamp stamp;
        long long stampedAt = 0;
        std::string content;
        std::shared_ptr<IniText> ini;
    };
    Entry* Find(const std::string& path)
    {
        for (Entry& entry : m_entries)
            if (entry.path == path)
                return &entry;
        return nullptr;
    }

    void Store(const std::string& path, std::optional<FileStamp> stamp, long long stampedAt, std::string content,
               std::shared_ptr<IniText> ini)
    {
        std::lock_guard guard(m_mutex);
        Entry* entry = Find(path);
        if (!entry) {
            if (m_entries.size() == kEntries)
                m_entries.erase(m_entries.begin());
            entry = &m_entries.emplace_back();
            entry->path = path;
        }
        entry->stamp = stamp.value_or(FileStamp{});
        entry->stampedAt = stamp ? stampedAt : 0;
        entry->content = std::move(content);
        entry->ini = std::move(ini);
    }

    std::mutex m_mutex;
    std::list<Entry> m_entries;
};

// Kept to the end of the process: nothing is to be done with it at exit.
ParsedFiles& Cache()
{
    static ParsedFiles& files = *new ParsedFiles;
    return files;
}

// The file's parse, kept while the file is unchanged: nothing when there is no file (errno ENOENT) or
// it cannot be settings (told once; errno says why).
std::shared_ptr<const IniText> Current(const std::string& path)
{
    if (std::shared_ptr<const IniText> ini = Cache().Unchanged(path))
        return ini;
    const long long stampedAt = NowNanoseconds();
    const std::optional<FileStamp> stamp = StampOf(path);
    const std::optional<std::string> content = ReadWhole(path.c_str());
    if (!content) {
        const int error = errno;
        if (error != ENOENT)
            ReportTrouble(path, FileFailureText(error));
        errno = error;
        return nullptr;
    }
    if (const std::optional<std::string> why = NotText(*content)) {
        ReportTrouble(path, *why);  // kept as it is: nothing of it could be written back
        errno = EILSEQ;
        return nullptr;
    }
    return Cache().Parsed(path, stamp, stampedAt, *content);
}

std::shared_ptr<const IniText> Load(const char* file)
{
    static const auto empty = std::make_shared<const IniText>();
    const std::string path = Resolved(file);
    RemoveLeftWorkFile(path);
    FolderLock lock(FolderOf(path).str(), LOCK_SH);
    std::shared_ptr<const IniText> ini = Current(path);
    return ini ? ini : empty;
}

// The parse of the file as a write finds it, under the writers' lock: an empty one when there is no
// file, nothing (errno set) when the file cannot be read or is no text.
std::shared_ptr<const IniText> ParseToWrite(const std::string& path)
{
    std::shared_ptr<const IniText> ini = Current(path);
    if (ini || errno != ENOENT)
        return ini;
    auto none = std::make_shared<IniText>();
    none->canonical = true;  // nothing to delete in a file that does not exist
    return none;
}

// The first line of the section that holds the key.
const Line* FindKey(const Section& section, const char* key)
{
    for (const Line& line : section.lines)
        if (line.hasValue && SameName(line.key, key))
            return &line;
    return nullptr;
}
Line* FindKey(Section& section, const char* key) { return const_cast<Line*>(FindKey(std::as_const(section), key)); }

std::string KeyLine(const std::string& key, const char* value) { return key + "=" + value; }

void SetValue(IniText& ini, const char* app, const char* key, const char* value)
{
    Section* section = ini.Find(app);
    if (!section) {
        ini.sections.push_back(Section{"[" + Trimmed(app) + "]", Trimmed(app), {}});
        ini.Index(ini.sections.size() - 1);
        section = &ini.sections.back();
    }
    if (Line* line = FindKey(*section, key)) {
        line->raw = KeyLine(line->key, value);
        return;
    }
    // A new key goes after the last non-blank line of its section.
    auto at = section->lines.end();
    while (at != section->lines.begin() && TrimmedView((at - 1)->raw).empty())
        --at;
    section->lines.insert(at, ParseLine(KeyLine(Trimmed(key), value)));
}

void DeleteKey(IniText& ini, const char* app, const char* key)
{
    if (Section* section = ini.Find(app))
        std::erase_if(section->lines, [key](const Line& line) { return line.hasValue && SameName(line.key, key); });
}

// Whether the write changes what the file holds (a NULL key deletes the section, a NULL value the key).
bool Changes(const IniText& ini, const char* app, const char* key, const char* value)
{
    if (!key)
        return !ini.Matches(app).empty();
    const Section* section = ini.Find(app);
    const Line* line = section ? FindKey(*section, key) : nullptr;
    if (!value)
        return line != nullptr;
    return !line || line->raw != KeyLine(line->key, value);
}

// Whether the file written from the changed parse parses back to it, so that it need not be parsed
// again: no line break in the names or the value, a new key that reads back as the same key, a new
// section name without "]", a text that the file's form keeps byte for byte, and no in-place mark.
bool ReadsBackAsChanged(const IniText& ini, const char* app, const char* key, const char* value)
{
    if (ini.mayHoldMarks || ini.encoding == Encoding::Utf16Le || ini.encoding == Encoding::Utf16Be)
        return false;
    for (const char* text : {app, key, value})
        if (text && std::strpbrk(text, "\r\n"))
            return false;
    if (!key || !value)
        return true;
    const std::string name = Trimmed(key);
    const Line line = ParseLine(KeyLine(name, value));
    return Trimmed(app).find(']') == std::string::npos && line.hasValue && line.key == name &&
           TrimmedView(line.raw)[0] != '[';
}

void DeleteSection(IniText& ini, const char* app)
{
    if (ini.Matches(app).empty())
        return;
    std::erase_if(ini.sections, [app](const Section& s) { return SameName(s.name, app); });
    ini.IndexAll();
}

// The bytes of the longest start of the text that holds whole characters only, at most `characters`
// of them as Windows counts them (UTF-16 units: two for a character beyond the 16-bit range) and at
// most `bytes` bytes. A byte that starts no whole UTF-8 sequence counts as one character.
size_t WholeCharacters(std::string_view text, size_t characters, size_t bytes)
{
    size_t at = 0;
    size_t units = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
        for (size_t k = 1; k < length; ++k)
            if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
                length = 1;
        const size_t width = length == 4 ? 2 : 1;
        if (units + width > characters || at + length > bytes)
            break;
        at += length;
        units += width;
    }
    return at;
}

// Copies a single value: at most size-1 characters, as many as the buffer of size bytes holds whole,
// and a NUL.
DWORD CopyValue(const std::string& value, LPTSTR buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    const size_t n = WholeCharacters(value, size - 1, size - 1);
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
    const size_t n = WholeCharacters(joined, size - 2, size - 2);
    std::memcpy(buf, joined.data(), n);
    buf[n] = '\0';
    buf[n + 1] = '\0';
    return static_cast<DWORD>(n);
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

// The value of a key, or the default.
std::string ValueOf(const IniText& ini, LPCTSTR app, LPCTSTR key, LPCTSTR def)
{
    for (size_t i : ini.Matches(app))
        for (const Line& line : ini.sections[i].lines)
            if (line.hasValue && SameName(line.key, key))
                return line.Value();
    return DefaultText(def);
}
}  // namespace

CString ProfileValueReadingBack(const CString& text)
{
    return ValueAsRead(text.str()) == text.str() ? text : "\"" + text + "\"";
}

void SetProfileTroubleHandler(TroubleHandlerFunction handler)
{
    TroubleHandler() = std::move(handler);
}

DWORD GetPrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR def, LPTSTR buf, DWORD size, LPCTSTR file)
{
    if (!file)
        return CopyValue(DefaultText(def), buf, size);
    const std::shared_ptr<const IniText> loaded = Load(file);
    const IniText& ini = *loaded;
    if (!app)
        return CopyList(SectionNames(ini), buf, size);
    if (!key) {
        const Section* section = ini.Find(app);
        return CopyList(section ? KeyNames(*section) : std::vector<std::string>(), buf, size);
    }
    return CopyValue(ValueOf(ini, app, key, def), buf, size);
}

DWORD GetPrivateProfileString(LPCTSTR app, LPCTSTR key, LPCTSTR def, CString& value, DWORD size, LPCTSTR file)
{
    const std::string text = file && app && key ? ValueOf(*Load(file), app, key, def) : DefaultText(def);
    const size_t n = size == 0 ? 0 : WholeCharacters(text, size - 1, text.size());
    value = CString(text.substr(0, n).c_str());
    return static_cast<DWORD>(n);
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
    FolderLock lock(FolderOf(path).str(), LOCK_EX);
    if (!lock.Held())
        return NotWritten(path);
    struct stat st {};
    const bool readOnly = ::stat(path.c_str(), &st) == 0 && (IsReadOnly(st) || ::access(path.c_str(), W_OK) != 0);
    std::shared_ptr<const IniText> current = ParseToWrite(path);
    if (!current)
        return FALSE;
    if (readOnly) {
        errno = EACCES;
        return Changes(*current, app, key, value) ? NotWritten(path) : FALSE;
    }
    if (current->canonical && !Changes(*current, app, key, value))
        return TRUE;  // the file stays as it is
    const bool readsBack = ReadsBackAsChanged(*current, app, key, value);
    const std::shared_ptr<IniText> ini = Cache().Take(path, std::move(current));
    if (!key)
        DeleteSection(*ini, app);
    else if (!value)
        DeleteKey(*ini, app, key);
    else
        SetValue(*ini, app, key, value);
    std::string changed = Serialise(*ini);
    const long long writtenAt = NowNanoseconds();
    if (!ReplaceFile(path, changed))
        return NotWritten(path);
    if (readsBack)
        Cache().Written(path, writtenAt, std::move(changed), ini);
    else
        Cache().Parsed(path, StampOf(path), writtenAt, changed);  // as a later read will parse it
    return TRUE;
}

DWORD GetPrivateProfileSectionNames(LPTSTR buf, DWORD size, LPCTSTR file)
{
    return CopyList(file ? SectionNames(*Load(file)) : std::vector<std::string>(), buf, size);
}

DWORD GetPrivateProfileSection(LPCTSTR app, LPTSTR buf, DWORD size, LPCTSTR file)
{
    std::vector<std::string> lines;
    if (file && app) {
        const std::shared_ptr<const IniText> ini = Load(file);
        if (const Section* section = ini->Find(app)) {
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
