#pragma once
// CFitTestDataManager: the access path to the Fittest table: stores the current fit test, finds a
// stored test by its key and loads it into the current fit test, rewrites or deletes a stored test,
// lists all tests, gives column values, renames the custom labels and computes the past-due list.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "database/DataManager.h"
#include "database/FitTestDbSet.h"
#include "database/FitTestRecord.h"

class CFitTestNameSet;

class CFitTestDataManager : public CDataManager<CFitTestDbSet> {
public:
    CFitTestDataManager();

    void InitializeDatabase();
    TY_FITTEST* GetFitTestForPerson(const TY_PERSON* pPerson, const CTime& testDate, const CString& respirator,
                                    const CString& testTime);
    BOOL AddNewEntry();
    // Both write the test's own row, by its identity when it was added or loaded; by the key only a
    // test that is neither.
    BOOL UpdateCurrentEntry(TY_FITTEST* p, const CString& oldEntry);
    BOOL Delete(TY_FITTEST* p);
    // Deletes the entry's own row among the rows sharing its key (person, date, respirator, minute): the
    // row it was added as or loaded from, never an earlier test stored in the same minute; an entry of
    // neither, the row holding exactly its values. FALSE, deleting nothing, when there is none.
    BOOL DeleteNewest(TY_FITTEST* p);
    // Loads the entry's own row into the current test (as DeleteNewest finds it), not the first row of
    // its key (two tests of one person and respirator in one minute). FALSE when there is none.
    BOOL LoadStoredEntry(const TY_FITTEST& entry);

    // The copy of the current test that the report printed after a test reads. It is kept apart from
    // the Fittest table, in a table no list of tables shows, so that no view, report, export or
    // duplicate pass ever meets it, also when the program dies before the copy is removed; a new
    // copy replaces the old one, and the copies left by a program that died go at the next start.
    BOOL StorePrintCopy();
    BOOL RemovePrintCopies();
    // The report query that reads the copy.
    static CString PrintCopyQuery();
    std::vector<CString> GetDataForColumn(const CString& colStr);
    // Removes the duplicate rows of the table (the Delete Duplicates window must be open); FALSE when
    // the pass stopped.
    BOOL DeleteDuplicates();
    // TESTDATE and DUEDATE of a row as the file stores them.
    struct TY_STORED_DATES {
        CString testDate, dueDate;
    };
    // Detached copies of every row, newest test first; the caller owns them. pStoredDates, when given,
    // gets each row's dates as stored, in the same order.
    std::vector<std::unique_ptr<CFitTestDbSet>> GetAllRecords(std::vector<TY_STORED_DATES>* pStoredDates = nullptr);
    BOOL RenameCustomFields(const std::vector<CString>& names);
    // The newest test of each person and respirator whose due date falls on a day from the day of
    // `from` to the day of `to`.
    int AnalyzePastDueStatus(const CTime& from, const CTime& to);
    // The same analysis without the entries: the rows it lists are kept (GetPastDueRows) and
    // m_PastDueList is left empty. Returns their number, or -1 after a database error (its box shown).
    int CountPastDueStatus(const CTime& from, const CTime& to);
    // The rows of the Fittest table that the last analysis listed, in list order.
    const std::vector<long>& GetPastDueRows() const { return m_PastDueRows; }
    // The entries of these rows as the analysis lists them, in the same order; a row no longer stored
    // gives none. Reads on the shared connection; a database error is thrown.
    std::vector<std::optional<TY_PASTDUE_ENTRY>> ReadPastDueEntries(const std::vector<long>& rows);
    void ClearCurrentEntry();
    // The name list, read from the table when first asked for after InitializeDatabase found rows.
    std::vector<CString> GetNameList();
    // The entries of the name list as the table holds it now, without reading the whole list: their
    // number, and entries first .. first + count - 1 (fewer at the end), as GetNameList gives them. A
    // database error shows the box of BuildNameList and gives what was read before it.
    int GetNameListSize();
    std::vector<CString> GetNameListEntries(int first, int count);
    // The place of the first entry of the name list equal to this one (case ignored), found by its key
    // without reading the list up to it; -1 when the key does not find it (a key part or the date
    // empty, or no such row), and the caller searches the list itself. Shows no box for a text that is
    // no entry.
    int FindNameListEntry(const CString& entry);
    static CString FormatNameListEntry(const CString& lastName, const CString& firstName, const CString& id,
                                       const CString& date, const CString& description, const CString& testTime);
    // The key of a list entry: for an entry of the list (loaded by GetFitTestForListEntry, or of
    // GetNameList), the key of the row it was listed from, as stored (a comma in a text does not shift
    // it), and in pStoredDate that row's TESTDATE as stored, whatever its form. Any other entry is split
    // at its commas; a test date that is no date (another tool wrote it, listed as its text) leaves
    // p->TESTDATE empty and is given in pStoredDate.
    void ParseNameListEntry(CString entry, TY_FITTEST* p, CString* pStoredDate = nullptr);
    // Loads the test of a list entry into the current test: the row it was listed from, which stood at
    // the given place in the list (GetNameListEntries) or gave the entry to GetNameList; storedDate as
    // ParseNameListEntry gives it. When another program changed the table since the entry was listed,
    // the test its text names.
    TY_FITTEST* GetFitTestForListEntry(int row, const CString& entry, CString& storedDate);
    // The TESTDATE of the test last loaded into the current test, as it is stored.
    const CString& GetStoredTestDate() const { return m_strStoredTestDate; }
    // The due date of the test last loaded into the current test, as stored, when that is no date
    // (another tool wrote it, or none is stored); else empty.
    const CString& GetStoredDueDate() const { return m_strStoredDueDate; }
    // The row of the test last loaded, as a condition on its identity: with its key it selects that
    // test alone, never another test listed with the same text.
    const CString& GetStoredRow() const { return m_strStoredRow; }

    // Row to current record and back, and a copy of all 96 members of the current row.
    void CopyRecordToEntry();
    void CopyEntryToRecord();
    // The row as the entry is written: its members in the record set's bound members.
    void WriteEntry(TY_FITTEST r, CFitTestDbSet& s);
    void CopyRecord(CFitTestDbSet* pTo);

    BOOL RowsPresent() const { return m_nRecordCount != 0; }

    std::vector<TY_PASTDUE_ENTRY> m_PastDueList;

private:
    // The past-due analysis walks the few columns of the name-list order (an index holds them) to
    // find the first row of each group, and decides by the due dates walked which groups it lists;
    // the whole rows of those are read only when their entries are asked for. The heads due within a
    // month around the range are kept with the file's change stamp: the next analysis of an unchanged
    // file for a range within that (the report dialog's, then the report window's, whose range is
    // the dialog's by the day) does not walk them again.
    struct TY_GROUP_HEAD {
        long id;        // the row id
        long long due;  // the due date as yyyymmddhhmmss, or kDueAsParsed, kDueNoDate
    };
    static constexpr long long kDueAsParsed = -1;  // a date out of the packed years, or none stored
    static constexpr long long kDueNoDate = -2;    // a text that is no date: always listed
    struct TY_KEPT_HEADS {
        CDbChangeStamp stamp;
        long long low, high;  // the due dates kept (packed), and every due date that is not packed
        std::vector<std::vector<TY_GROUP_HEAD>> heads;  // in list order, as the walks of ranges gave them
        // The due dates of the heads of kDueAsParsed by their row id, as the record set reads them (0: none).
        std::unordered_map<long, long long> parsedDue;
    };
    std::optional<TY_KEPT_HEADS> m_keptHeads;
    std::vector<long> m_PastDueRows;
    // Lists the rows of the heads whose due date lies in the range into m_PastDueRows, and with
    // entries, their entries into m_PastDueList. Returns the number listed, -1 after a database error.
    int AnalyzePastDue(const CTime& from, const CTime& to, bool entries);
    class CHeadWalk;
    // The head of each group, in list order.
    TY_KEPT_HEADS ReadGroupHeads(const CDbChangeStamp& stamp, long long low, long long high);
    // Reads the entries of the rows on the held connection, each at its row's place. A database error
    // is thrown; the entries read before it stay.
    void ReadEntriesOf(const std::vector<long>& rows, std::vector<std::optional<TY_PASTDUE_ENTRY>>& entries);

    void RefreshLinks() { m_pCurFitTest = Host().GetCurFitTest(); }
    BOOL BuildNameList();
    // Each row of the query on the shared connection, its first column given as text. FALSE after the
    // box of a database error.
    BOOL ReadQuery(const CString& sql, const std::function<void(const CString& first)>& take);
    // The key of the row a list entry was listed from (the first row of an entry that several share).
    struct TY_LISTED_KEY {
        CString lastName, firstName, id;
        CTime testDate;
        CString storedDate;  // TESTDATE as stored
        CString description, testTime;
        // The rows of the same key listed before it: tests of one person and respirator in one minute
        // are each an entry of their own.
        int sameKeyBefore = 0;
    };
    static BOOL SameListedKey(const TY_LISTED_KEY& a, const TY_LISTED_KEY& b);
    // The rows listed before the place that have the key (they stand together with the other rows of
    // its test date and person).
    int SameKeyRowsBefore(int row, const TY_LISTED_KEY& key);
    static TY_LISTED_KEY ListedKey(const CFitTestNameSet& row, const CString& storedDate);
    using TakeNameRow = std::function<void(const CString& entry, const TY_LISTED_KEY& key)>;
    // Reads the rows first .. first + count - 1 of the name list on the shared connection, in its
    // order, giving `take` each row's entry and key. FALSE after the box of a database error.
    BOOL ReadNameRows(int first, int count, const TakeNameRow& take);
    // The same on the open connection: from the place known to begin a test date nearest to first
    // (rows of later dates read backwards from it, its own and older ones onwards), from the list's
    // last row backwards when that is nearer, else from the list's first row.
    void ReadNamePlaces(int first, int count, const TakeNameRow& take);
    // Rows of the name list's query with the filter (none when empty) in the order given, the first
    // `skip` passed over, at most count given to `take`; the number given.
    int ReadNameRun(const CString& filter, const CString& sort, int skip, int count, const TakeNameRow& take);
    // The count rows of the filter's rows that end `skip` rows before their last, read backwards and
    // given to `take` in the list's order.
    void ReadNameRunBackwards(const CString& filter, int skip, int count, const TakeNameRow& take);
    // The rows of the list when the box last asked for their number (GetNameListSize); -1 before.
    int m_nListedRows = -1;
    // The rows that the condition selects, counted. FALSE after the box of a database error.
    BOOL CountRows(const CString& condition, long& count);
    // A place of the list where the rows of a test date begin: from there on the list holds that
    // date's rows and older ones (and those without a date), before it the rows of later dates.
    struct TY_DATE_START {
        int place;
        CString storedDate;  // TESTDATE as stored
    };
    std::deque<TY_DATE_START> m_DateStarts;  // the latest last
    void NoteDateStart(int place, const CString& storedDate);
    // The date start that the rows from first are read from with the fewest rows passed; none when
    // the list's first row is nearer.
    const TY_DATE_START* NearestDateStart(int first) const;
    // A part farther than this from every known date start has every date's start counted first, once
    // (one pass over the date index), so that no part passes over more than its own date's rows.
    static constexpr int kRowsPassedBeforeCounting = 4096;
    std::vector<TY_DATE_START> m_AllDateStarts;  // in the list's order, when counted
    BOOL m_bDateStartsCounted = FALSE;
    void CountDateStarts();
    // The parts of a list entry as its text gives them, the date as listed; no date is read.
    void SplitNameListEntry(CString entry, TY_FITTEST* p, CString& date) const;
    // Cuts the list entry's date off its rest, as ParseNameListEntry reads it.
    CString CutDateAtComma(CString& rest) const;
    // dateLiteral: "#date#", the quoted stored text of a date that is no date, or empty for any date.
    TY_FITTEST* GetFitTestData(CString lastName, CString firstName, CString id, const CString& dateLiteral,
                               CString description, CString testTime);
    // The look-up of p's key (given as it is); storedDate, when given, stands for its test date.
    TY_FITTEST* FindByKey(const TY_FITTEST& key, const CString& storedDate = CString());
    // The look-up of an entry's row: for an entry of the list, the row it was listed from, whatever parts
    // of its key are empty; any other entry by its key and storedDate as ParseNameListEntry gave them.
    TY_FITTEST* FindEntry(const CString& entry, const TY_FITTEST& key, const CString& storedDate);
    // Opens the working set on the query in the order given and loads its first row into the current
    // test; none when it has no row. With skip, the row after the first skip ones, when there is one.
    TY_FITTEST* LoadFirstRow(const CString& sql, const CString& sort = CString(), int skip = 0);
    // The rows of the condition (all: none given) with their identities: a row loaded from it is rewritten and deleted
    // by its identity alone.
    static CString IdentifiedQuery(const CString& condition);
    TY_FITTEST* FindByIdentity(long long identity);
    // The test's own row: by its identity when it was added or loaded, else by its key.
    TY_FITTEST* FindOwnRow(const TY_FITTEST& test);
    // The look-up of the entry's own row (by its identity, else the row holding exactly its values), the
    // set left on it (the table open).
    BOOL FindEntryRow(const TY_FITTEST& entry);
    // In one transaction on the shared connection: the copies removed, and with bStore the current
    // test stored as the one copy (the table made when missing). The error box and FALSE on a database
    // exception.
    BOOL ChangePrintCopies(BOOL bStore);

    std::vector<CString> m_NameList;
    BOOL m_bNameListRead = TRUE;
    // The test dates the list shows as their stored text.
    std::set<CString> m_StoredDates;
    std::unordered_map<CString, TY_LISTED_KEY> m_ListedKeys;
    // The look-up of the row a listed key was read from (the table open): of the rows of its key, in the
    // list's order, the one at its place; the first when fewer are left.
    TY_FITTEST* FindListedRow(const TY_LISTED_KEY& key);
    // The entries and keys of the rows of the list's last reads (GetNameListEntries), from their first
    // place on: an entry chosen there is looked up by its key, without reading the list up to it again.
    struct TY_READ_PART {
        int first = 0;
        std::vector<std::pair<CString, TY_LISTED_KEY>> rows;
    };
    std::deque<TY_READ_PART> m_ReadParts;
    // The key that the last read of the place found there, when that read gave this entry; else none.
    const TY_LISTED_KEY* ReadKeyAt(int row, const CString& entry) const;
    CString m_strStoredDueDate;
    CString m_strStoredRow;
    CString m_strStoredTestDate;
    TY_FITTEST* m_pCurFitTest = nullptr;
};
