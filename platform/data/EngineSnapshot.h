#pragma once
// The rows of one query, read from the file as they are first reached (and one row ahead, so that a
// set whose last row is reached is complete at once). A query of up to kWindow rows is kept whole in
// memory and its statement finalized when its last row has been read. A longer one keeps only the
// last kWindow rows read: from then on a second statement (the anchor) holds the file's read
// transaction until the snapshot is destroyed or drained, and an earlier row is read again from the
// file on demand, in that same transaction, so that it is the row as it was at open. A move far ahead
// or back lets the database step over the rows it passes (the statement run again from an offset, in
// the same transaction: the order of a statement does not change with an offset). Before any write
// on the file through a connection of this process, the engine drains every open snapshot of the
// file and finalizes its statements: a short query's rows stay in memory, a longer one's go, in the
// same read transaction, into a temporary file of the snapshot's own (the rows not yet read straight
// from the statement, however few were read before) and are read from there by position, so what a
// walk sees never depends on the writes made during it, and the memory does not grow with the rows.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/EngineDatabase.h"

class CEngineRowFile;

class CEngineSnapshot {
public:
    static constexpr size_t kWindow = 16;
    // A move that passes this many rows or more lets the database step over them (an offset).
    static constexpr size_t kPassByOffset = 256;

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
    // The number of rows of the query: reads up to the last one.
    size_t Size();
    // The rows read so far.
    size_t Reached() const { return m_read; }
    // A row already reached, valid until the next call on the snapshot. Throws CEngineError when it
    // can no longer be read (its connection was closed).
    CEngineRow& Row(size_t i);
    // Keeps every row (in memory, or in the snapshot's own file) and finalizes the statements.
    void Drain();
    // From now on a long query keeps each row it reads in the snapshot's own file as well, so that the
    // rows behind the window are read from there and a drain reads only the rows not yet reached:
    // for a walk that will write. Only before the window is first left; otherwise nothing changes.
    void KeepRowsInFile();
    // No statement is left: every row is in memory.
    bool IsComplete() const { return !Holds(); }
    // All the rows, moved out: reads them first.
    CEngineResult TakeAll();

private:
    friend class CEngineDatabase;
    CEngineSnapshot(CEngineDatabase& engine, sqlite3_stmt* stmt, std::string sql, std::vector<CEngineValue> params);
    bool Holds() const { return m_stmt || m_anchor; }
    // The statement's current row into `row`.
    void ReadFields(sqlite3_stmt* stmt, CEngineRow& row);
    // Reads the next row; past the window it keeps only the window, unless all rows are to be kept. A
    // row that leaves the window before it can be asked for (passed) is stepped over unread.
    void Step(bool keepAll = false, bool passed = false);
    void KeepWindowOnly();
    CEngineRow& ReadAgain(size_t i);
    // The statement again, giving row `row` first, in the read transaction held; null when it cannot.
    sqlite3_stmt* PrepareFrom(size_t row);
    // Passes the rows unread.
    void Pass(size_t rows);
    sqlite3_stmt* Rerun();
    // The rows from the first on into memory, in the read transaction still held: up to the last one
    // read, or up to the end of the query.
    void ReadIntoMemory(bool toEnd);
    // Every row kept, in the file or in memory, and the statements finalized.
    void Keep(bool toFile);
    // The same rows into the snapshot's own temporary file.
    void CopyToFile(bool toEnd);
    // (not windowed) The rows in memory, then the statement's rest, into the snapshot's own file.
    void MoveOnToFile();
    // Row i of the snapshot's own file (the drained copy, or the rows kept so far).
    CEngineRow& ReadCopied(size_t i);
    void AdoptCopy(std::unique_ptr<CEngineRowFile> copy);
    // Keeps the row just read in the file; a failure ends the keeping.
    void Spool(const CEngineRow& row);
    [[noreturn]] void Fail(const CEngineError& error);
    void Finalize(sqlite3_stmt*& stmt);
    void ReleaseStatements();
    // The connection closes: the statements go; the rows read stay, the others can no longer come.
    void Abandon();

    CEngineDatabase* m_engine = nullptr;
    std::string m_sql;
    std::vector<CEngineValue> m_params;
    sqlite3_stmt* m_stmt = nullptr;    // the walk; finalized after its last row
    sqlite3_stmt* m_anchor = nullptr;  // holds the read transaction once the rows exceed the window
    sqlite3_stmt* m_again = nullptr;   // reads earlier rows again
    size_t m_againNext = 0;            // the row m_again gives at its next step
    CEngineRow m_earlier;              // the row m_again read last
    CEngineResult m_result;            // every row, or (windowed) row i at i % kWindow
    std::array<size_t, kWindow> m_slotRow{};  // (windowed) the row each place of the window holds
    std::unique_ptr<CEngineRowFile> m_copy;   // every row, once drained to a file
    std::unique_ptr<CEngineRowFile> m_spool;  // (windowed, rows kept in the file) every row read so far
    bool m_spoolWanted = false;
    bool m_windowed = false;
    size_t m_read = 0;
    std::unique_ptr<CEngineError> m_failure;  // why the rows after the last one read cannot come
    std::vector<std::string_view> m_fields;   // the row being read, as the statement holds it
    std::string m_exact;                      // the texts of its fractional numbers that are written anew
};
