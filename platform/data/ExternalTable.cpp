#include "platform/data/ExternalTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/FaultPoint.h"
#include "platform/base/Files.h"
#include "platform/base/RegularFile.h"
#include "platform/data/DbDate.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineSnapshot.h"
#include "platform/data/XlsWorkbook.h"

namespace {

enum class ColumnKind { Text, Integer, Decimal, Date };

// The declared types are known once the first row has been read.
std::vector<ColumnKind> KindsOf(const CEngineSnapshot& rows)
{
    std::vector<ColumnKind> kinds;
    for (size_t i = 0; i < rows.Columns().size(); ++i) {
        CString type;
        if (i < rows.DeclTypes().size()) type = CEngineDatabase::DescribeType(rows.DeclTypes()[i]).typeName;
        if (type == "DATETIME")
            kinds.push_back(ColumnKind::Date);
        else if (type == "INTEGER" || type == "SMALLINT" || type == "BYTE" || type == "BIT")
            kinds.push_back(ColumnKind::Integer);
        else if (type == "DOUBLE" || type == "REAL" || type == "CURRENCY")
            kinds.push_back(ColumnKind::Decimal);
        else
            kinds.push_back(ColumnKind::Text);
    }
    return kinds;
}

// Only a decimal number is a number: a sign, digits with at most one point, an exponent. A text such as
// "0x10", "inf", "nan", " 5" or a number too large for a double keeps its text.
bool ParseNumber(std::string_view text, double& number)
{
    size_t at = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const auto digits = [&] {
        const size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - from;
    };
    size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (digits() == 0) return false;
    }
    if (at != text.size()) return false;
    const std::string s(text[0] == '+' ? text.substr(1) : text);
    const auto result = std::from_chars(s.data(), s.data() + s.size(), number);
    return result.ec == std::errc() && std::isfinite(number);
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (size_t at = 0;;) {
        const size_t quote = text.find('"', at);
        out.append(text.substr(at, quote == std::string_view::npos ? std::string_view::npos : quote + 1 - at));
        if (quote == std::string_view::npos) break;
        out += '"';
        at = quote + 1;
    }
    out += '"';
}

// A number in the shortest form that reads back as the same number.
std::string ExactNumber(double number)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

void AppendCsvField(std::string& out, std::string_view value, ColumnKind kind)
{
    double number = 0;
    char text[64];
    switch (kind) {
    case ColumnKind::Date: {
        const std::optional<TIMESTAMP_STRUCT> d = ReadDbDate(value);
        if (!d) break;
        const int length = std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d", d->month, d->day, d->year, d->hour,
                                         d->minute, d->second);
        out.append(text, static_cast<size_t>(length));
        return;
    }
    case ColumnKind::Decimal:
        if (!ParseNumber(value, number)) break;
        out += ExactNumber(number);
        return;
    case ColumnKind::Integer:
        if (!ParseNumber(value, number)) break;
        out += value;
        return;
    case ColumnKind::Text:
        break;
    }
    AppendQuoted(out, value);
}

// A value's cell; a text made for it goes into the scratch, which the cell reads.
CXlsWorkbook::CellView SheetCell(size_t row, size_t column, std::string_view value, ColumnKind kind, std::string& scratch)
{
    CXlsWorkbook::CellView cell;
    cell.row = static_cast<uint16_t>(row);
    cell.column = static_cast<uint16_t>(column);
    const std::optional<TIMESTAMP_STRUCT> d = kind == ColumnKind::Date ? ReadDbDate(value) : std::nullopt;
    // A workbook counts 1900 as a leap year: before March of that year its day numbers are off by one,
    // before 1900 there are none. Such dates are written as the text driver writes them; a value that
    // is no date, as its text.
    if (d && (d->year > 1900 || (d->year == 1900 && d->month >= 3))) {
        cell.kind = d->hour || d->minute || d->second ? CXlsWorkbook::Kind::DateTime : CXlsWorkbook::Kind::Date;
        cell.number = CXlsWorkbook::DateSerial(d->year, d->month, d->day, d->hour, d->minute, d->second);
    } else if (kind != ColumnKind::Text && kind != ColumnKind::Date && ParseNumber(value, cell.number)) {
        cell.kind = CXlsWorkbook::Kind::Number;
    } else if (d) {
        scratch.clear();
        AppendCsvField(scratch, value, kind);
        cell.text = scratch;
    } else {
        cell.text = value;
    }
    return cell;
}

[[noreturn]] void NotAValidPath(const std::string& path) { throw CEngineError::NotAValidPath(path); }

// Named as the user chose it: the file an overwrite writes first is the export's work file beside it.
[[noreturn]] void WriteFailed(int error, std::string path)
{
    if (error == EACCES || error == EPERM || error == EROFS) throw CEngineError("Cannot update.  Database or object is read-only.");
    if (path.ends_with(kExportWorkSuffix)) path.resize(path.size() - std::strlen(kExportWorkSuffix));
    throw CEngineError::FileFailure("write '" + path + "'", error);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void Fsync(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The bytes go into a work file beside the path, to the disk, and then take the path's place. A work
// file that is not committed is removed. A path that is itself an export's work file (an overwrite
// writes the new file there and puts it in place itself) is written straight, so that a file has
// one work file only.
class WorkFile {
public:
    explicit WorkFile(const std::string& path)
        : m_path(path), m_work(path.ends_with(kExportWorkSuffix) ? path : path + kExportWorkSuffix)
    {
        m_fd = ::open(m_work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0) WriteFailed(errno, m_path);
    }
    ~WorkFile()
    {
        if (m_fd < 0) return;
        ::close(m_fd);
        ::unlink(m_work.c_str());
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // What is appended here is written out in large pieces.
    std::string& Buffer() { return m_buffer; }
    void FlushIfFull()
    {
        if (m_buffer.size() >= kPiece) Flush();
    }
    // Writes the buffer, then each patch over the bytes at its offset, and puts the file in place.
    void Commit(const CXlsWorkbook::Writer::Patches& patches = {})
    {
        Flush();
        for (const auto& [offset, bytes] : patches)
            for (size_t written = 0; written < bytes.size();) {
                const ssize_t n = FaultablePwrite(m_fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(offset + written));
                if (n < 0 && errno != EINTR) Fail(errno);
                if (n > 0) written += static_cast<size_t>(n);
            }
        if (FaultableFsync(m_fd) != 0) Fail(errno);
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 || FaultableRename(m_work.c_str(), m_path.c_str()) != 0) {
            const int error = errno;
            ::unlink(m_work.c_str());
            WriteFailed(error, m_path);
        }
        Fsync(FolderOf(m_path).str());
    }

private:
    static constexpr size_t kPiece = 1 << 20;

    void Flush()
    {
        for (size_t written = 0; written < m_buffer.size();) {
            const ssize_t n = FaultableWrite(m_fd, m_buffer.data() + written, m_buffer.size() - written);
            if (n < 0 && errno != EINTR) Fail(errno);
            if (n > 0) written += static_cast<size_t>(n);
        }
        m_buffer.clear();
    }
    [[noreturn]] void Fail(int error)
    {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_work.c_str());
        WriteFailed(error, m_path);
    }

    std::string m_path, m_work, m_buffer;
    int m_fd = -1;
};

// The workbook an export adds its sheet to; a pipe or a device in its place is refused, not read.
std::string ReadAll(const std::string& path)
{
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0) throw CEngineError("Could not open '" + path + "': " + FileFailureText(errno) + ".");
    std::string bytes;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
    const int error = errno;
    ::close(fd);
    if (n < 0) WriteFailed(error, path);
    return bytes;
}

[[noreturn]] void AlreadyExists(const std::string& name) { throw CEngineError("Table '" + name + "' already exists.", "42S01"); }

int ExportText(const std::string& folder, std::string name, CEngineSnapshot& rows)
{
    // The driver also takes "#" for the dot before the extension.
    if (name.find('.') == std::string::npos && name.rfind('#') != std::string::npos) name[name.rfind('#')] = '.';
    if (!IsFolder(folder)) NotAValidPath(folder);
    if (name.empty() || name.find('/') != std::string::npos) throw CEngineError("'" + name + "' is not a valid name.");
    const std::string path = (folder.empty() ? "" : folder == "/" ? "/" : folder + "/") + name;
    if (Exists(path)) AlreadyExists(name);
    WorkFile file(path);
    std::string& out = file.Buffer();
    const std::vector<ColumnKind> kinds = KindsOf(rows);
    for (size_t c = 0; c < rows.Columns().size(); ++c) {
        if (c) out += ',';
        AppendQuoted(out, rows.Columns()[c].str());
    }
    out += "\r\n";
    size_t r = 0;
    for (; rows.Reach(r); ++r) {
        const CEngineRow& row = rows.Row(r);
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) out += ',';
            if (!row.IsNull(c)) AppendCsvField(out, row.View(c), kinds[c]);
        }
        out += "\r\n";
        file.FlushIfFull();
    }
    file.Commit();
    return static_cast<int>(r);
}

// The rows are counted first: a query of more rows than a sheet holds is refused before any is read.
int ExportSheet(const std::string& path, const std::string& name, CEngineDatabase& engine, const std::string& select)
{
    const CEngineResult counted = engine.QueryNative("SELECT count(*) FROM (" + select + ")");
    if (!IsFolder(FolderOf(path).str()) || IsFolder(path)) NotAValidPath(path);
    const std::string sheetName = CXlsWorkbook::SheetName(name);
    if (sheetName.empty()) throw CEngineError("'" + name + "' is not a valid name.");
    CXlsWorkbook workbook = Exists(path) ? CXlsWorkbook::Load(ReadAll(path), path) : CXlsWorkbook();
    if (workbook.HasSheet(sheetName)) AlreadyExists(sheetName);
    const size_t count = std::stoull(std::string(counted.rows.at(0).View(0)));
    if (count + 1 > CXlsWorkbook::kMaxRows)
        throw CEngineError("The table has more rows than a sheet holds (65535 and the line of names).");
    const std::unique_ptr<CEngineSnapshot> rows = engine.OpenSnapshot(select);
    if (rows->Columns().size() > CXlsWorkbook::kMaxColumns) throw CEngineError("Too many fields defined.");
    const std::vector<ColumnKind> kinds = KindsOf(*rows);
    CXlsWorkbook::Writer writer(workbook, sheetName);
    WorkFile file(path);
    std::string& out = file.Buffer();
    out = writer.Begin();
    std::string scratch;
    for (size_t c = 0; c < rows->Columns().size(); ++c)
        writer.AppendCell(out, SheetCell(0, c, rows->Columns()[c].str(), ColumnKind::Text, scratch));
    for (size_t r = 0; rows->Reach(r); ++r) {
        const CEngineRow& row = rows->Row(r);
        for (size_t c = 0; c < row.size(); ++c)
            if (!row.IsNull(c)) writer.AppendCell(out, SheetCell(r + 1, c, row.View(c), kinds[c], scratch));
        file.FlushIfFull();
    }
    CXlsWorkbook::Writer::Patches patches;
    out += writer.End(patches);
    file.Commit(patches);
    return static_cast<int>(count);
}

bool IsIsam(const std::string& isam, const char* kind)
{
    const std::string lower = CString(isam.c_str()).MakeLower().str();
    return lower == kind || lower == std::string(kind) + ";" || lower.rfind(std::string(kind) + ";", 0) == 0;
}

}  // namespace

int CExternalTable::Export(const std::string& isam, const CString& path, const std::string& name, CEngineDatabase& engine,
                           const std::string& select)
{
    try {
        if (IsIsam(isam, "text")) return ExportText(path.str(), name, *engine.OpenSnapshot(select));
        if (IsIsam(isam, "excel 8.0")) return ExportSheet(path.str(), name, engine, select);
    } catch (const std::bad_alloc&) {
        throw CEngineError("Not enough memory to export '" + name + "' to '" + path.str() + "'.");
    }
    throw CEngineError("Could not find installable ISAM.");
}
