#pragma once
// The rows of a single-table SELECT by their identities, in the statement's order; each row is read
// again by its key whenever it is asked for, so that another connection's changes show and a row
// deleted meanwhile reads as gone. An edit or a delete touches exactly the row of its key. No
// statement is held between calls; only the keys stay in memory.
// With TOP, or an ORDER BY that the engine must sort every row for, all keys are read at open. With
// an ORDER BY that an index gives, the first rows' keys are read at open and the rest at once when a
// row past them is reached. Without ORDER BY, the rows are the table's in stored order and their keys
// are read in growing chunks as the rows are reached (the rest at once when the reader has gone far
// or asks for the whole set). Either way only up to the largest key
// the table had at open: rows others add later are not members, and a row not reached yet is one
// when it is there (and meets the WHERE) as its chunk is read.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/EngineDatabase.h"

class CEngineKeyset {
public:
    struct Column {
        CString name;          // the table's own name of the column
        CEngineColumn type;    // as the catalogue describes it
        bool updatable = true; // an autonumber is not
    };

    // Opens a SELECT of plain columns (or *) of one table with WHERE and ORDER BY at most; nullptr for
    // any other statement. Throws CEngineError with Jet's text for a bad statement.
    static std::unique_ptr<CEngineKeyset> Open(CEngineDatabase& db, const CString& jetSelect);

    const CString& Table() const { return m_table; }
    const std::vector<Column>& Columns() const { return m_columns; }
    // Rows in the set: its members (all keys read first) and those added since, less those deleted
    // through it.
    size_t Size();
    // Whether the set has a row i; reads the keys on as far as that needs.
    bool Has(size_t i);
    // The key of row i (which the set has), and the row of a key (-1 when it is not in the set).
    long long Key(size_t i);
    long Find(long long key);
    // The rows [first, first + count) as they are in the file now; a row deleted by anyone is nullopt.
    std::vector<std::optional<CEngineRow>> Read(size_t first, size_t count);
    // The same without a copy: each row found, given with its offset from first; its field i is at
    // i + 1 (the key comes first). A row deleted by anyone is not given.
    void Visit(size_t first, size_t count, const std::function<void(size_t offset, const CEngineRow& row)>& visit);

    // Writes values (column index, value) into row i. Throws CEngineError when the row is gone.
    void Update(size_t i, const std::vector<std::pair<size_t, CEngineValue>>& values);
    // Inserts a row; it becomes the last row of the set (all keys are read first). Gives its position.
    size_t Insert(const std::vector<std::pair<size_t, CEngineValue>>& values);
    // Deletes row i from the file and the set. Throws CEngineError when it is gone already.
    void Delete(size_t i);

    static const char kDeletedRow[];

private:
    CEngineKeyset(CEngineDatabase& db) : m_db(db) {}
    size_t Original(size_t i) const;
    void Index() const;
    // The next chunk of keys; false when every member is read.
    bool ReadMore();
    bool ReadMoreInOrder();
    // Rows [first, first + count) that the set has.
    size_t Available(size_t first, size_t count);

    CEngineDatabase& m_db;
    CString m_table;
    std::vector<Column> m_columns;
    std::string m_key;                    // the row identity's name that no column takes, quoted
    std::string m_select;                 // "SELECT key, columns FROM table WHERE key IN "
    std::vector<long long> m_keys;        // every key the set had so far, in order
    std::string m_chunkSql;               // the next keys: after ?1, up to ?2 (the largest at open), ?3 of them;
                                          // ordered: the first ?1
    std::string m_restSql;                // all keys after ?1 up to ?2, in no order; ordered: all, in order
    std::string m_bound;                  // the largest key at open
    size_t m_chunk = 0;                   // keys the next chunk reads
    bool m_complete = true;               // every member's key is read
    std::vector<size_t> m_holes;          // positions in m_keys deleted through the set, ascending
    bool m_ascending = true;              // keys in rising order: found by bisection
    bool m_ordered = false;               // keys in the order of an ORDER BY that an index gives
    bool m_firstRead = false;             // its first rows' keys are read
    mutable std::unordered_map<long long, size_t> m_index;  // key to position in m_keys otherwise (a prefix of them)
};
