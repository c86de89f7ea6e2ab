#include "platform/data/DbaseFolder.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/base/ProductName.h"
#include "platform/data/DataSourceRegistry.h"
#include "platform/data/DbaseFile.h"
#include "platform/data/JetSql.h"

namespace fs = std::filesystem;

namespace {
// A number field without decimals holds whole numbers; up to 18 digits they stay whole.
bool IsWhole(const CDbaseFile::Field& field) { return field.decimals == 0 && field.length <= 18; }

std::string ColumnType(const CDbaseFile::Field& field)
{
    switch (field.type) {
    case 'D': return "DATETIME";
    case 'N': case 'F': return IsWhole(field) ? "INTEGER" : "DOUBLE";
    case 'L': return "TEXT(1)";  // "Y" or "N"
    case 'M': return "MEMO";
    default: return "TEXT(" + std::to_string(std::min(field.length, 255)) + ")";
    }
}

// A number field's text as a column of the type it is given would store it: a whole number where the
// type takes whole numbers and the value is one, a real number where it is one, else the text itself.
void ResultNumber(sqlite3_context* context, std::string_view text, bool whole)
{
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    long long integer = 0;
    double real = 0;
    if (text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) {
        sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else if (whole && std::from_chars(text.data(), end, integer).ptr == end) {
        sqlite3_result_int64(context, integer);
    } else if (const auto parsed = std::from_chars(text.data(), end, real); parsed.ec != std::errc() || parsed.ptr != end) {
        sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else if (whole && real == std::trunc(real) && std::fabs(real) < 9.2e18) {
        sqlite3_result_int64(context, static_cast<long long>(real));
    } else {
        sqlite3_result_double(context, real);
    }
}

}  // namespace

// Each file of the folder is a table of the engine whose rows are read from the file as a statement
// reaches them (a virtual table): a file is read once per statement, one row at a time. Its header is
// read when a statement first names it, so that the files no statement names are never read.
struct CDbaseFolder::File {
    CString path;
    std::vector<CDbaseFile::Field> fields;  // known once the header has been read
    std::vector<std::string> notes;  // of the reads of the statements so far
};

namespace {
struct Table {
    sqlite3_vtab base{};
    CDbaseFolder::File* file = nullptr;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    std::unique_ptr<CDbaseFile::Reader> reader;
    bool end = true;
    sqlite3_int64 row = 0;
};

int Fail(sqlite3_vtab* table, const std::exception& error)
{
    sqlite3_free(table->zErrMsg);
    table->zErrMsg = sqlite3_mprintf("%s", error.what());
    return SQLITE_ERROR;
}

// The CREATE TABLE the engine's DDL makes of the file's fields.
std::string Schema(const fs::path& path, const std::vector<CDbaseFile::Field>& fields)
{
    std::string create = "CREATE TABLE [" + path.stem().string() + "] (";
    for (size_t i = 0; i < fields.size(); ++i)
        create += (i ? ", [" : "[") + fields[i].name.str() + "] " + ColumnType(fields[i]) + " NULL";
    return CJetSql::Translate((create + ")").c_str());
}

// The file's table, when a statement first names it: its header is read now.
int Connect(sqlite3* db, void* files, int argc, const char* const* argv, sqlite3_vtab** out, char** error)
{
    auto& tables = *static_cast<std::vector<CDbaseFolder::File>*>(files);
    const size_t index = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : tables.size();
    if (index >= tables.size()) {
        *error = sqlite3_mprintf("no dBase file of this folder");
        return SQLITE_ERROR;
    }
    CDbaseFolder::File& file = tables[index];
    try {
        file.fields = CDbaseFile::Reader(file.path).Fields();
    } catch (const std::exception& e) {
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_COLUMN, -1);
    if (file.fields.size() > static_cast<size_t>(limit)) {
        *error = sqlite3_mprintf("'%s' has %d fields; a table holds at most %d.", file.path.c_str(),
                                 static_cast<int>(file.fields.size()), limit);
        return SQLITE_ERROR;
    }
    if (sqlite3_declare_vtab(db, Schema(file.path.str(), file.fields).c_str()) != SQLITE_OK) {
        *error = sqlite3_mprintf("'%s' cannot be read as a table: %s", file.path.c_str(), sqlite3_errmsg(db));
        return SQLITE_ERROR;
    }
    auto* table = new Table;
    table->file = &file;
    *out = &table->base;
    return SQLITE_OK;
}

// A file's table as the scratch file first records it, before any header is read.
int Record(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**)
{
    if (const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(x)"); rc != SQLITE_OK) return rc;
    *out = &(new Table)->base;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table)
{
    sqlite3_free(table->zErrMsg);
    delete reinterpret_cast<Table*>(table);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1e6;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = &(new Cursor)->base;
    return SQLITE_OK;
}

// The notes of the cursor's read join the file's, each once however often a statement reads the file.
void KeepNotes(sqlite3_vtab_cursor* base)
{
    const auto* cursor = reinterpret_cast<Cursor*>(base);
    if (!cursor->reader) return;
    std::vector<std::string>& notes = reinterpret_cast<Table*>(base->pVtab)->file->notes;
    for (const std::string& note : cursor->reader->Notes())
        if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
}

int Close(sqlite3_vtab_cursor* cursor)
{
    KeepNotes(cursor);
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* base)
{
    auto* cursor = reinterpret_cast<Cursor*>(base);
    try {
        cursor->end = !cursor->reader->Next();
        ++cursor->row;
        return SQLITE_OK;
    } catch (const std::exception& error) {
        return Fail(base->pVtab, error);
    }
}

int Filter(sqlite3_vtab_cursor* base, int, const char*, int, sqlite3_value**)
{
    auto* cursor = reinterpret_cast<Cursor*>(base);
    KeepNotes(base);
    try {
        cursor->reader = std::make_unique<CDbaseFile::Reader>(reinterpret_cast<Table*>(base->pVtab)->file->path);
    } catch (const std::exception& error) {
        return Fail(base->pVtab, error);
    }
    cursor->row = 0;
    return Next(base);
}

int End(sqlite3_vtab_cursor* cursor) { return reinterpret_cast<Cursor*>(cursor)->end; }

int Column(sqlite3_vtab_cursor* base, sqlite3_context* context, int i)
{
    auto* cursor = reinterpret_cast<Cursor*>(base);
    const CDbaseFile::Field& field = reinterpret_cast<Table*>(base->pVtab)->file->fields[static_cast<size_t>(i)];
    try {
        const std::optional<std::string_view> value = cursor->reader->Value(static_cast<size_t>(i));
        if (!value)
            sqlite3_result_null(context);
        else if (field.type == 'N' || field.type == 'F')
            ResultNumber(context, *value, IsWhole(field));
        else
            sqlite3_result_text(context, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        return SQLITE_OK;
    } catch (const std::exception& error) {
        return Fail(base->pVtab, error);
    }
}

int RowId(sqlite3_vtab_cursor* cursor, sqlite3_int64* row)
{
    *row = reinterpret_cast<Cursor*>(cursor)->row;
    return SQLITE_OK;
}

sqlite3_module Module()
{
    sqlite3_module module{};
    module.iVersion = 1;
    module.xCreate = module.xConnect = Connect;
    module.xBestIndex = BestIndex;
    module.xDisconnect = module.xDestroy = Disconnect;
    module.xOpen = Open;
    module.xClose = Close;
    module.xFilter = Filter;
    module.xNext = Next;
    module.xEof = End;
    module.xColumn = Column;
    module.xRowid = RowId;
    return module;
}
const sqlite3_module kModule = Module();

sqlite3_module RecordingModule()
{
    sqlite3_module module = Module();
    module.xCreate = module.xConnect = Record;
    return module;
}
const sqlite3_module kRecordingModule = RecordingModule();

CString ScratchPath()
{
    std::random_device random;
    std::string prefix = tav::base::ProductName();
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!prefix.empty()) prefix += "-";
    return (fs::temp_directory_path() / (prefix + "dbase-" + std::to_string(random()) + "-" + std::to_string(random())))
        .string()
        .c_str();
}
}  // namespace

bool CDbaseFolder::IsDbaseConnect(const CString& connect, CString& folder)
{
    auto attributes = CDataSourceRegistry::ParseConnectString(connect);
    CString driver = attributes["DRIVER"];
    if (driver.MakeUpper().Find("DBASE") < 0) return false;
    folder = attributes["DEFAULTDIR"];
    return true;
}

// The scratch file records a table for each file of the folder; the engine that then opens it connects
// a table (and reads its file's header) when a statement first names it.
CDbaseFolder::CDbaseFolder(const CString& folder) : m_scratch(ScratchPath())
{
    std::error_code ec;
    if (folder.IsEmpty() || !fs::is_directory(folder.str(), ec))
        throw CEngineError("'" + folder.str() + "' is not a valid path.", "HY024");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder.str(), ec)) {
        CString extension = entry.path().extension().string().c_str();
        std::string stem = entry.path().stem().string();
        if (entry.is_regular_file(ec) && extension.MakeUpper() == ".DBF" && stem.size() <= 8 &&
            stem.find_first_of("[]\"") == std::string::npos)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // the notes of the files in the order of their names
    for (const fs::path& path : files) m_files.push_back(File{path.string().c_str(), {}, {}});
    try {
        {
            CEngineDatabase recording(m_scratch, CEngineDatabase::Mode::Create);
            if (sqlite3_create_module(recording.Handle(), "tav_dbase", &kRecordingModule, nullptr) != SQLITE_OK)
                throw CEngineError(sqlite3_errmsg(recording.Handle()));
            recording.BeginTrans();
            for (size_t i = 0; i < files.size(); ++i)
                recording.ExecuteNative("CREATE VIRTUAL TABLE " + CJetSql::Identifier(files[i].stem().string()) +
                                        " USING tav_dbase(" + std::to_string(i) + ")");
            recording.CommitTrans();
        }
        m_engine = std::make_unique<CEngineDatabase>(m_scratch, CEngineDatabase::Mode::Open);
        if (sqlite3_create_module(m_engine->Handle(), "tav_dbase", &kModule, &m_files) != SQLITE_OK)
            throw CEngineError(sqlite3_errmsg(m_engine->Handle()));
    } catch (...) {
        m_engine.reset();
        fs::remove(m_scratch.str(), ec);
        throw;
    }
}

std::vector<std::string> CDbaseFolder::Notes() const
{
    std::vector<std::string> notes;
    for (const File& file : m_files) notes.insert(notes.end(), file.notes.begin(), file.notes.end());
    return notes;
}

CDbaseFolder::~CDbaseFolder()
{
    m_engine.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(m_scratch.str() + suffix, ec);
}
