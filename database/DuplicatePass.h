#pragma once
// CDuplicatePass: one table's duplicate removal, on the main set of the table opened in the table's
// order. A clean-up first removes the rows that lack a required value and strips the commas that
// would break the name lists; then the walk deletes each row of which the table holds a copy (a row
// equal on the table's compared columns and stored results, or a fuller row that holds every value the row has), so
// that exactly one copy of each group remains. It reports to the Delete Duplicates window, lets the
// window's messages through every 50 ms, stops at the operator's Abort and when the table's time is up.
//
// The copies are counted from the rows as the walk's snapshot holds them, kept up to date with every
// deletion, so that a table of any size costs one walk and one deletion per duplicate. The index of
// copies holds a hash of each row's values, not the values: its memory is a few bytes a row. On a set
// that selects the rows' identity each deletion takes its row alone and nothing is written back. On
// one that does not, a deletion that the driver extends to identical copies writes the row back once,
// in the same transaction, unless a fuller copy stays; the identical copies it did not take (stored
// otherwise) go by deletions of their own. The deleted count is the rows gone from the table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "database/DeleteDupsDisplay.h"
#include "platform/data/Afxdb.h"

// What differs between the tables.
struct TY_DUPS_TABLE {
    int nIndex;                                // in the progress record: 0 People, 1 Fittest, 2 Protocol, 3 Respirat
    std::vector<const char*> required = {};    // a row lacking one is removed by the clean-up; none: no clean-up
    std::vector<const char*> commas = {};      // stripped of "," by the clean-up
    std::vector<const char*> compared = {};    // the copies of a row are the rows equal on these
    // ... and on each of these that the row examined has a value in: a row whose values all stand in a
    // fuller row is a copy of it, and goes.
    std::vector<const char*> comparedWhenSet = {};
    // ... and on these as stored, empty or not: rows of other results are no copies.
    std::vector<const char*> results = {};
    BOOL bUniqueWhenKeyEmpty = FALSE;          // a row lacking one of the compared values has no copies
    const char* szKeyMissing = nullptr;        // when set, a row lacking a compared value stops the pass with it
    std::vector<const char*> repositioned = {};  // after a deletion the next row equal on these is kept
    BOOL bProgressBar = TRUE;                  // else the table's total counts up during the walk
};

extern const TY_DUPS_TABLE PEOPLE_DUPS;
extern const TY_DUPS_TABLE FITTEST_DUPS;
extern const TY_DUPS_TABLE PROTOCOL_DUPS;
extern const TY_DUPS_TABLE RESPIRAT_DUPS;

class CDuplicatePass {
public:
    enum Result { Done, Aborted, TimedOut, CleanupFailed, ReaddFailed, Failed };

    CDuplicatePass(const TY_DUPS_TABLE& table, CDeleteDupsDisplay& display) : m_table(table), m_display(display) {}

    // Runs on the open main set of the table (snapshot, in the table's order). Database errors end the
    // pass with their text in m_strError.
    template <class TSet>
    Result Run(TSet& set)
    {
        return Run(set, [] { return std::unique_ptr<CRecordset>(new TSet(nullptr)); });
    }
    Result Run(CRecordset& set, const std::function<std::unique_ptr<CRecordset>()>& makeScratch);

    // The 64-bit hash by which the index of copies groups the rows' compared values; rows whose hashes
    // are equal are read again and compared exactly.
    using Hash = std::function<uint64_t(std::string_view)>;
    Hash m_hash = [](std::string_view bytes) { return static_cast<uint64_t>(std::hash<std::string_view>()(bytes)); };
    // Called for each row of the clean-up that the set cannot write.
    std::function<void()> m_onWriteProtected;
    // The driver's text after CleanupFailed, ReaddFailed or Failed.
    CString m_strError;
    // Rows removed from the table, and of them those the clean-up removed for lacking a required value.
    int m_nDeleted = 0;
    int m_nIncomplete = 0;
    TY_DELDUPS_PROGRESS m_progress;

private:
    class CRowReader;
    class CRowIndex;

    Result CleanUpAndWalk(CRecordset& set, const std::function<std::unique_ptr<CRecordset>()>& makeScratch);
    // The clean-up's walk fills the index too; it leaves it empty when it changed the table.
    BOOL CleanUp(CRecordset& set, const CRowReader& reader, CRowIndex& rows);
    Result Walk(CRecordset& set, const CRowReader& reader, CRowIndex& rows);
    void ShowDeleted();

    const TY_DUPS_TABLE& m_table;
    CDeleteDupsDisplay& m_display;
};
