#include "platform/data/EngineSnapshot.h"

#include <sqlite3.h>

CEngineSnapshot::CEngineSnapshot(CEngineResult complete) : m_result(std::move(complete)) {}

CEngineSnapshot::CEngineSnapshot(CEngineDatabase& engine, sqlite3_stmt* stmt) : m_engine(&engine), m_stmt(stmt)
{
    int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        m_result.columns.emplace_back(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        m_result.declTypes.emplace_back(decl ? decl : "");
    }
    m_engine->m_snapshots.insert(this);
}

CEngineSnapshot::~CEngineSnapshot() { Finalize(); }

void CEngineSnapshot::Finalize()
{
    if (!m_stmt) return;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_engine->m_snapshots.erase(this);
}

void CEngineSnapshot::Abandon()
{
    if (!m_stmt) return;
    Finalize();
    m_failure = std::make_unique<CEngineError>("The connection to the database was closed.", "08003");
}

void CEngineSnapshot::Step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE) {
        Finalize();
        return;
    }
    if (rc != SQLITE_ROW) {
        m_failure = std::make_unique<CEngineError>(m_engine->LastError());
        Finalize();
        throw *m_failure;
    }
    int count = static_cast<int>(m_result.columns.size());
    if (m_result.rows.empty()) {
        // An expression (COUNT(*), a sum) has no declared type: it takes the type of its first value.
        for (int i = 0; i < count; ++i) {
            CString& decl = m_result.declTypes[static_cast<size_t>(i)];
            int type = sqlite3_column_type(m_stmt, i);
            if (decl.IsEmpty()) decl = type == SQLITE_INTEGER ? "INTEGER" : type == SQLITE_FLOAT ? "DOUBLE" : "VARCHAR(255)";
        }
    }
    CEngineRow& row = m_result.rows.emplace_back();
    row.Reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));  // null for NULL
        if (text)
            row.Append(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, i)));
        else
            row.AppendNull();
    }
}

bool CEngineSnapshot::Reach(size_t i)
{
    try {
        while (m_stmt && m_result.rows.size() <= i + 1) Step();
    } catch (const CEngineError&) {
        if (i >= m_result.rows.size()) throw;
    }
    if (i >= m_result.rows.size() && m_failure) throw *m_failure;
    return i < m_result.rows.size();
}

size_t CEngineSnapshot::Size()
{
    Drain();
    if (m_failure) throw *m_failure;
    return m_result.rows.size();
}

void CEngineSnapshot::Drain()
{
    while (m_stmt) Step();
}

CEngineResult CEngineSnapshot::TakeAll()
{
    Size();
    return std::move(m_result);
}
