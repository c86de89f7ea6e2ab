#include "platform/data/EngineSnapshot.h"

#include <sqlite3.h>

#include "platform/data/EngineSnapshotFile.h"
#include "platform/data/JetSql.h"

namespace {

// Any statement that has returned a row and is not stepped again keeps the connection's read
// transaction open; this one always returns exactly one.
const char kAnchorSql[] = "SELECT count(*) FROM sqlite_master";
}  // namespace

CEngineSnapshot::CEngineSnapshot(CEngineResult complete) : m_result(std::move(complete)), m_read(m_result.rows.size()) {}

CEngineSnapshot::CEngineSnapshot(CEngineDatabase& engine, sqlite3_stmt* stmt, std::string sql,
                                 std::vector<CEngineValue> params)
    : m_engine(&engine), m_sql(std::move(sql)), m_params(std::move(params)), m_stmt(stmt)
{
    int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        m_result.columns.emplace_back(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        m_result.declTypes.emplace_back(decl ? decl : "");
    }
    m_engine->m_snapshots.insert(this);
}

CEngineSnapshot::~CEngineSnapshot() { ReleaseStatements(); }

void CEngineSnapshot::Finalize(sqlite3_stmt*& stmt)
{
    if (!stmt) return;
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (!Holds()) m_engine->m_snapshots.erase(this);
}

void CEngineSnapshot::ReleaseStatements()
{
    Finalize(m_again);
    Finalize(m_stmt);
    Finalize(m_anchor);
}

void CEngineSnapshot::Fail(const CEngineError& error)
{
    m_failure = std::make_unique<CEngineError>(error);
    Finalize(m_stmt);
    throw *m_failure;
}

void CEngineSnapshot::Abandon()
{
    if (!Holds()) return;
    try {
        if (m_spool)
            AdoptCopy(std::move(m_spool));
        else if (m_windowed)
            ReadIntoMemory(false);
    } catch (const CEngineError&) {
        // The rows before the window are lost with the connection.
    }
    ReleaseStatements();
    if (!m_failure) m_failure = std::make_unique<CEngineError>("The connection to the database was closed.", "08003");
}

// Each field is taken once from the statement and read as a value (the connection is used by one thread
// only); the texts stay where the statement holds them until the row takes them all in one copy.
void CEngineSnapshot::ReadFields(sqlite3_stmt* stmt, CEngineRow& row)
{
    const size_t count = m_result.columns.size();
    m_fields.resize(count);
    m_exact.clear();
    m_exact.reserve(count * 32);  // room for every field's shortest text: the views into it stay valid
    for (size_t i = 0; i < count; ++i) m_fields[i] = CEngineDatabase::FieldText(stmt, static_cast<int>(i), m_exact);
    row.Assign(m_fields);
}

void CEngineSnapshot::KeepWindowOnly()
{
    sqlite3_stmt* anchor = nullptr;
    if (sqlite3_prepare_v2(m_engine->m_db, kAnchorSql, -1, &anchor, nullptr) != SQLITE_OK) return;
    if (sqlite3_step(anchor) != SQLITE_ROW) {
        sqlite3_finalize(anchor);
        return;  // the rows stay in memory, as a short query's do
    }
    m_anchor = anchor;
    m_windowed = true;
    if (!m_spoolWanted) return;
    try {
        m_spool = std::make_unique<CEngineRowFile>();
        for (const CEngineRow& row : m_result.rows) m_spool->Append(row);
    } catch (const CEngineError&) {
        m_spool.reset();  // the rows behind the window are read again from the database instead
    }
}

void CEngineSnapshot::Spool(const CEngineRow& row)
{
    try {
        m_spool->Append(row);
    } catch (const CEngineError&) {
        m_spool.reset();  // as above; the rows passed since are read again from the database too
    }
}

void CEngineSnapshot::KeepRowsInFile()
{
    if (m_stmt && !m_windowed) m_spoolWanted = true;
}

void CEngineSnapshot::Step(bool keepAll, bool passed)
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE) {
        Finalize(m_stmt);
        return;
    }
    if (rc != SQLITE_ROW) Fail(m_engine->LastError());
    int count = static_cast<int>(m_result.columns.size());
    if (m_read == 0) {
        // An expression (COUNT(*), a sum, MAX of a date) has no declared type: it takes the type of its
        // first value; a text in the stored form of dates is a date.
        for (int i = 0; i < count; ++i) {
            CString& decl = m_result.declTypes[static_cast<size_t>(i)];
            int type = sqlite3_column_type(m_stmt, i);
            if (!decl.IsEmpty()) continue;
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                decl = type == SQLITE_INTEGER ? "INTEGER" : "DOUBLE";
                continue;
            }
            const unsigned char* text = type == SQLITE_TEXT ? sqlite3_column_text(m_stmt, i) : nullptr;
            const std::string value = text ? reinterpret_cast<const char*>(text) : "";
            decl = value.size() == 19 && CJetSql::StoredDate(value) == value ? "DATETIME" : "VARCHAR(255)";
        }
    }
    if (m_read == kWindow && !m_windowed && !keepAll) KeepWindowOnly();
    if (m_windowed && passed && !m_spool) {
        ++m_read;
        return;
    }
    CEngineRow& row = m_windowed ? m_result.rows[m_read % kWindow] : m_result.rows.emplace_back();
    ReadFields(m_stmt, row);
    m_slotRow[m_read % kWindow] = m_read;
    ++m_read;
    if (m_spool) Spool(row);
}

sqlite3_stmt* CEngineSnapshot::PrepareFrom(size_t row)
{
    const size_t end = m_sql.find_last_not_of(" \t\r\n;");
    try {
        return m_engine->PrepareUnowned(m_sql.substr(0, end + 1) + " LIMIT -1 OFFSET " + std::to_string(row), m_params);
    } catch (const CEngineError&) {
        return nullptr;  // a statement that cannot take an offset (one with a limit of its own) is stepped
    }
}

void CEngineSnapshot::Pass(size_t rows)
{
    if (rows >= kPassByOffset) {
        if (sqlite3_stmt* from = PrepareFrom(m_read + rows)) {
            std::swap(m_stmt, from);
            sqlite3_finalize(from);
            m_read += rows;
            return;
        }
    }
    for (size_t n = 0; n < rows && m_stmt; ++n) Step(false, true);
}

bool CEngineSnapshot::Reach(size_t i)
{
    try {
        // Row i and the one after it end the window: the rows before it are passed.
        while (m_stmt && m_read <= i + 1) {
            if (m_windowed && !m_spool && m_read + kWindow < i + 2)
                Pass(i + 2 - kWindow - m_read);
            else
                Step(false, m_read + kWindow < i + 2);
        }
    } catch (const CEngineError&) {
        if (i >= m_read) throw;
    }
    if (i >= m_read && m_failure) throw *m_failure;
    return i < m_read;
}

size_t CEngineSnapshot::Size()
{
    while (m_stmt) Step();
    if (m_failure) throw *m_failure;
    return m_read;
}

CEngineRow& CEngineSnapshot::Row(size_t i)
{
    if (m_copy) return ReadCopied(i);
    if (!m_windowed) return m_result.rows[i];
    if (i + kWindow >= m_read && m_slotRow[i % kWindow] == i) return m_result.rows[i % kWindow];
    return m_spool ? ReadCopied(i) : ReadAgain(i);
}

sqlite3_stmt* CEngineSnapshot::Rerun()
{
    Finalize(m_again);
    m_again = m_engine->PrepareUnowned(m_sql, m_params);
    m_againNext = 0;
    return m_again;
}

CEngineRow& CEngineSnapshot::ReadAgain(size_t i)
{
    if (m_again && m_againNext == i + 1) return m_earlier;
    if (!m_anchor) throw m_failure ? *m_failure : CEngineError("The connection to the database was closed.", "08003");
    if (!m_again || m_againNext > i || (i - m_againNext >= kPassByOffset)) {
        sqlite3_stmt* from = i >= kPassByOffset ? PrepareFrom(i) : nullptr;
        if (from) {
            Finalize(m_again);
            m_again = from;
            m_againNext = i;
        } else if (!m_again || m_againNext > i) {
            Rerun();
        }
    }
    while (m_againNext <= i) {
        if (sqlite3_step(m_again) != SQLITE_ROW) throw m_engine->LastError();
        ++m_againNext;
    }
    ReadFields(m_again, m_earlier);
    return m_earlier;
}

void CEngineSnapshot::ReadIntoMemory(bool toEnd)
{
    std::vector<CEngineRow> rows;
    rows.reserve(m_read);
    sqlite3_stmt* again = Rerun();
    int rc = SQLITE_ROW;
    while ((toEnd || rows.size() < m_read) && (rc = sqlite3_step(again)) == SQLITE_ROW) ReadFields(again, rows.emplace_back());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw m_engine->LastError();
    m_result.rows = std::move(rows);
    m_read = m_result.rows.size();
    m_windowed = false;
}

void CEngineSnapshot::CopyToFile(bool toEnd)
{
    auto copy = std::make_unique<CEngineRowFile>();
    sqlite3_stmt* again = Rerun();
    CEngineRow row;
    int rc = SQLITE_ROW;
    // Each row read as the snapshot reads it, whole.
    while ((toEnd || copy->Size() < m_read) && (rc = sqlite3_step(again)) == SQLITE_ROW) {
        ReadFields(again, row);
        copy->Append(row);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw m_engine->LastError();
    m_read = copy->Size();
    AdoptCopy(std::move(copy));
}

void CEngineSnapshot::AdoptCopy(std::unique_ptr<CEngineRowFile> copy)
{
    m_copy = std::move(copy);
    m_result.rows = {};
    m_windowed = false;
}

CEngineRow& CEngineSnapshot::ReadCopied(size_t i)
{
    (m_copy ? *m_copy : *m_spool).Read(i, m_result.columns.size(), m_earlier);
    return m_earlier;
}

void CEngineSnapshot::Drain() { Keep(true); }

void CEngineSnapshot::MoveOnToFile()
{
    auto copy = std::make_unique<CEngineRowFile>();
    for (const CEngineRow& row : m_result.rows) copy->Append(row);
    CEngineRow row;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        ReadFields(m_stmt, row);
        copy->Append(row);
    }
    if (rc != SQLITE_DONE) throw m_engine->LastError();
    m_read = copy->Size();
    AdoptCopy(std::move(copy));
}

void CEngineSnapshot::Keep(bool toFile)
{
    if (!m_windowed) {
        // A short query stays in memory; the rest of a longer one goes on into the file.
        while (m_stmt && (!toFile || m_read <= kWindow)) Step(true);
        if (!m_stmt) return;
    } else if (!m_anchor) {
        return;
    }
    try {
        while (m_spool && m_stmt) Step();
        if (!m_windowed) {
            MoveOnToFile();
        } else if (m_spool) {
            AdoptCopy(std::move(m_spool));
        } else if (toFile) {
            CopyToFile(m_stmt != nullptr);
        } else {
            ReadIntoMemory(m_stmt != nullptr);
        }
    } catch (const CEngineError& e) {
        ReleaseStatements();
        m_failure = std::make_unique<CEngineError>(e);
        throw;
    }
    ReleaseStatements();
}

CEngineResult CEngineSnapshot::TakeAll()
{
    Keep(false);
    if (m_copy) {
        std::vector<CEngineRow> rows(m_read);
        for (size_t i = 0; i < m_read; ++i) rows[i] = ReadCopied(i);
        m_result.rows = std::move(rows);
        m_copy.reset();
    }
    if (m_failure) throw *m_failure;
    return std::move(m_result);
}
