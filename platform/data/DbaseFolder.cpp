#include "platform/data/DbaseFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "platform/base/ProductName.h"
#include "platform/data/DataSourceRegistry.h"
#include "platform/data/DbaseFile.h"
#include "platform/data/JetSql.h"

namespace fs = std::filesystem;

namespace {
std::string ColumnType(const CDbaseFile::Field& field)
{
    switch (field.type) {
    case 'D': return "DATETIME";
    // A number field without decimals holds whole numbers; up to 18 digits they stay whole.
    case 'N': case 'F': return field.decimals == 0 && field.length <= 18 ? "INTEGER" : "DOUBLE";
    case 'L': return "TEXT(1)";  // "Y" or "N"
    case 'M': return "MEMO";
    default: return "TEXT(" + std::to_string(std::min(field.length, 255)) + ")";
    }
}

void LoadTable(CEngineDatabase& engine, const std::string& table, const CDbaseFile& file)
{
    std::string create = "CREATE TABLE [" + table + "] (", insert = "INSERT INTO " + CJetSql::Identifier(table) + " VALUES (";
    for (size_t i = 0; i < file.Fields().size(); ++i) {
        const CDbaseFile::Field& field = file.Fields()[i];
        create += (i ? ", [" : "[") + field.name.str() + "] " + ColumnType(field) + " NULL";
        insert += i ? ",?" : "?";
    }
    engine.Execute((create + ")").c_str());
    for (const auto& row : file.Rows()) engine.ExecuteNative(insert + ")", row);
}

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
    m_engine = std::make_unique<CEngineDatabase>(m_scratch, CEngineDatabase::Mode::Create);
    try {
        m_engine->BeginTrans();
        for (const fs::path& path : files)
            LoadTable(*m_engine, path.stem().string(), CDbaseFile::Read(path.string().c_str()));
        m_engine->CommitTrans();
    } catch (...) {
        m_engine.reset();
        fs::remove(m_scratch.str(), ec);
        throw;
    }
}

CDbaseFolder::~CDbaseFolder()
{
    m_engine.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(m_scratch.str() + suffix, ec);
}
