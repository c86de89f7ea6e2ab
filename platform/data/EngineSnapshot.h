#pragma once
// The rows of one query, read from the file as they are first reached (and one row ahead, so that a
// set whose last row is reached is complete at once). While rows remain unread the query's statement
// stays open and holds the file's read lock; it is finalized when the last row has been read, when
// the snapshot is destroyed, and when its connection closes. Before any write on the file through a
// connection of this process, the engine reads every open snapshot of the file to its end (Drain),
// so what a walk sees never depends on the writes made during it.
#include <memory>
#include <string>

#include "platform/data/EngineDatabase.h"

class CEngineSnapshot {
public:
    // A snapshot whose rows are all at hand.
    explicit CEngineSnapshot(CEngineResult complete);
    ~CEngineSnapshot();
    CEngineSnapshot(const CEngineSnapshot&) = delete;
    CEngineSnapshot& operator=(const CEngineSnapshot&) = delete;

    const std::vector<CString>& Columns() const { return m_result.columns; }
    const std::vector<CString>& DeclTypes() const { return m_result.declTypes; }

    // TRUE when the query has row i; reads the rows up to it from the file. Throws CEngineError when
    // the file fails before row i.
    bool Reach(size_t i);
    // The number of rows of the query: reads them all.
    size_t Size();
    // The rows read so far.
    size_t Reached() const { return m_result.rows.size(); }
    // A row already reached.
    CEngineRow& Row(size_t i) { return m_result.rows[i]; }
    const CEngineRow& Row(size_t i) const { return m_result.rows[i]; }
    // Reads the remaining rows into memory and finalizes the statement.
    void Drain();
    // The statement is finalized: every row is in memory.
    bool IsComplete() const { return m_stmt == nullptr; }
    // All the rows, moved out: reads them first.
    CEngineResult TakeAll();

private:
    friend class CEngineDatabase;
    CEngineSnapshot(CEngineDatabase& engine, sqlite3_stmt* stmt);
    void Step();
    void Finalize();
    // The connection closes: the statement goes; rows not yet read can no longer be reached.
    void Abandon();

    CEngineDatabase* m_engine = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    CEngineResult m_result;
    std::unique_ptr<CEngineError> m_failure;  // why the rows after the last one read cannot come
};
