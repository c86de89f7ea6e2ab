#include "platform/data/ExternalTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <vector>

#include "platform/data/DbDate.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/XlsWorkbook.h"

namespace {

enum class ColumnKind { Text, Integer, Decimal, Date };

std::vector<ColumnKind> KindsOf(const CEngineResult& result)
{
    std::vector<ColumnKind> kinds;
    for (size_t i = 0; i < result.columns.size(); ++i) {
        CString type;
        if (i < result.declTypes.size()) type = CEngineDatabase::DescribeType(result.declTypes[i]).typeName;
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

bool ParseNumber(std::string_view text, double& number)
{
    const std::string s(text);
    char* end = nullptr;
    number = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// A number in the shortest form that reads back as the same number.
std::string ExactNumber(double number)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

std::string CsvField(std::string_view value, ColumnKind kind)
{
    double number = 0;
    char text[64];
    switch (kind) {
    case ColumnKind::Date: {
        const std::optional<TIMESTAMP_STRUCT> d = ReadDbDate(value);
        if (!d) break;
        std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d", d->month, d->day, d->year, d->hour, d->minute, d->second);
        return text;
    }
    case ColumnKind::Decimal:
        if (!ParseNumber(value, number)) break;
        return ExactNumber(number);
    case ColumnKind::Integer:
        if (!ParseNumber(value, number)) break;
        return std::string(value);
    case ColumnKind::Text:
        break;
    }
    return Quoted(value);
}

CXlsWorkbook::Cell SheetCell(size_t row, size_t column, std::string_view value, ColumnKind kind)
{
    CXlsWorkbook::Cell cell;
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
    } else {
        cell.text = d ? CsvField(value, kind) : std::string(value);
    }
    return cell;
}

CXlsWorkbook::Sheet MakeSheet(const std::string& name, const CEngineResult& result)
{
    if (result.columns.size() > CXlsWorkbook::kMaxColumns) throw CEngineError("Too many fields defined.");
    if (result.rows.size() + 1 > CXlsWorkbook::kMaxRows)
        throw CEngineError("The table has more rows than a sheet holds (65535 and the line of names).");
    const std::vector<ColumnKind> kinds = KindsOf(result);
    CXlsWorkbook::Sheet sheet{name, {}};
    for (size_t c = 0; c < result.columns.size(); ++c) sheet.cells.push_back(SheetCell(0, c, result.columns[c].str(), ColumnKind::Text));
    for (size_t r = 0; r < result.rows.size(); ++r)
        for (size_t c = 0; c < result.rows[r].size(); ++c)
            if (!result.rows[r].IsNull(c)) sheet.cells.push_back(SheetCell(r + 1, c, result.rows[r].View(c), kinds[c]));
    return sheet;
}

[[noreturn]] void NotAValidPath(const std::string& path)
{
    throw CEngineError("'" + path + "' is not a valid path.  Make sure that the path name is spelled correctly and that "
                       "you are connected to the server on which the file resides.");
}

[[noreturn]] void WriteFailed(int error)
{
    if (error == EACCES || error == EPERM || error == EROFS) throw CEngineError("Cannot update.  Database or object is read-only.");
    throw CEngineError("Disk or network error.");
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

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

void Fsync(const std::string& path)
{
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The bytes go into a work file beside the path, to the disk, and then take the path's place.
void WriteWhole(const std::string& path, const std::string& bytes)
{
    const std::string work = path + ".export-work";
    const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) WriteFailed(errno);
    size_t written = 0;
    int error = 0;
    while (written < bytes.size() && !error) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) written += static_cast<size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(work.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(work.c_str());
        WriteFailed(error);
    }
    Fsync(FolderOf(path));
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) WriteFailed(errno);
    return bytes.str();
}

[[noreturn]] void AlreadyExists(const std::string& name) { throw CEngineError("Table '" + name + "' already exists.", "42S01"); }

int ExportText(const std::string& folder, std::string name, const CEngineResult& result)
{
    // The driver also takes "#" for the dot before the extension.
    if (name.find('.') == std::string::npos && name.rfind('#') != std::string::npos) name[name.rfind('#')] = '.';
    if (!IsFolder(folder)) NotAValidPath(folder);
    if (name.empty() || name.find('/') != std::string::npos) throw CEngineError("'" + name + "' is not a valid name.");
    const std::string path = (folder.empty() ? "" : folder == "/" ? "/" : folder + "/") + name;
    if (Exists(path)) AlreadyExists(name);
    WriteWhole(path, CExternalTable::CsvText(result));
    return static_cast<int>(result.rows.size());
}

int ExportSheet(const std::string& path, const std::string& name, const CEngineResult& result)
{
    if (!IsFolder(FolderOf(path)) || IsFolder(path)) NotAValidPath(path);
    const std::string sheetName = CXlsWorkbook::SheetName(name);
    if (sheetName.empty()) throw CEngineError("'" + name + "' is not a valid name.");
    CXlsWorkbook workbook = Exists(path) ? CXlsWorkbook::Load(ReadAll(path), path) : CXlsWorkbook();
    if (workbook.HasSheet(sheetName)) AlreadyExists(sheetName);
    workbook.AddSheet(MakeSheet(sheetName, result));
    WriteWhole(path, workbook.Save());
    return static_cast<int>(result.rows.size());
}

bool IsIsam(const std::string& isam, const char* kind)
{
    const std::string lower = CString(isam.c_str()).MakeLower().str();
    return lower == kind || lower == std::string(kind) + ";" || lower.rfind(std::string(kind) + ";", 0) == 0;
}

}  // namespace

std::string CExternalTable::CsvText(const CEngineResult& result)
{
    const std::vector<ColumnKind> kinds = KindsOf(result);
    std::string out;
    for (size_t c = 0; c < result.columns.size(); ++c) out += (c ? "," : "") + Quoted(result.columns[c].str());
    out += "\r\n";
    for (const CEngineRow& row : result.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) out += ',';
            if (!row.IsNull(c)) out += CsvField(row.View(c), kinds[c]);
        }
        out += "\r\n";
    }
    return out;
}

int CExternalTable::Export(const std::string& isam, const CString& path, const std::string& name, const CEngineResult& result)
{
    try {
        if (IsIsam(isam, "text")) return ExportText(path.str(), name, result);
        if (IsIsam(isam, "excel 8.0")) return ExportSheet(path.str(), name, result);
    } catch (const std::bad_alloc&) {
        throw CEngineError("Not enough memory to export '" + name + "' to '" + path.str() + "'.");
    }
    throw CEngineError("Could not find installable ISAM.");
}
