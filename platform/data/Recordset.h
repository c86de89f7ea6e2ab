#pragma once
// A record set in the shape of the class library's CRecordset, over the engine's snapshots:
// taken at Open and Requery, their rows read from the file as the set first reaches them; updates and deletes are searched statements over the bound
// columns as they were fetched, so identical rows change together ("Multiple" error).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/DBException.h"
#include "platform/data/DBVariant.h"
#include "platform/data/Database.h"
#include "platform/data/FieldExchange.h"

class CEngineSnapshot;

constexpr UINT AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFF;

// The name by which a query of one table selects each row's identity ("SELECT rowid, * FROM T"),
// which stays the row's own while it lives, whatever its values.
constexpr char ROW_IDENTITY_COLUMN[] = "rowid";

struct CODBCFieldInfo {
    CString m_strName;
    SWORD m_nSQLType = 0;
    UDWORD m_nPrecision = 0;
    SWORD m_nScale = 0;
    SWORD m_nNullability = SQL_NULLABLE;
};

class CRecordset {
public:
    enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
    enum OpenOptions { none = 0x0, readOnly = 0x4, appendOnly = 0x8, skipDeletedRecords = 0x10,
                       noDirtyFieldCheck = 0x20, executeDirect = 0x2000, useBookmarks = 0x100 };
    enum EditMode { noMode, edit, addnew };

    explicit CRecordset(CDatabase* database = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    virtual BOOL Open(UINT openType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR sql = nullptr, DWORD options = none);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }
    BOOL Requery();

    BOOL IsEOF() const;
    BOOL IsBOF() const;
    BOOL IsDeleted() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    void Move(long rows);
    long GetRecordCount() const;
    // Reads row `index` of the snapshot (counted from 0, deleted through this set or not) into the bound
    // members of `into`, a set of the same class; this set stays where it stands.
    void FetchRow(long index, CRecordset& into);
    // Rows `index` and `other` of the snapshot hold the same stored value (NULL apart from empty) in every
    // bound column, so that any set of this class holds the same members for both. Row `index` is read
    // last, so a move to it finds it at hand.
    bool SameStoredRow(long index, long other);
    // From now on (until Close) a move loads only these bound members, the others keeping what they
    // hold; none given: every member, as usual.
    void FetchOnly(std::vector<void*> members = {});
    // From now on (until Close) the set's snapshots keep each row they read in a file of their own: a
    // walk that will write through the set reads each row from the database once, not again when the
    // first write keeps the snapshot.
    void KeepRowsInFile();

    // The bound text fields (their places among the bound fields) whose value in the current row is
    // stored as an empty text, not NULL; the members of both hold an empty text.
    std::vector<size_t> EmptyTextFields();
    // The next Update writes the empty texts of these bound fields as empty texts, not as NULL: a copy
    // of a row keeps the row's stored values. Call it after AddNew or Edit.
    void KeepEmptyTexts(std::vector<size_t> fields) { m_keptEmpty = std::move(fields); }

    BOOL CanUpdate() const;
    BOOL CanAppend() const;
    virtual void AddNew();
    virtual void Edit();
    virtual BOOL Update();
    virtual void Delete();
    void CancelUpdate();
    // The rows of the table that the last searched Update or Delete changed: identical copies of the
    // row included, none when the row was gone.
    int GetRowsAffected() const { return m_nRowsAffected; }
    // The current row's identity, when the query selects ROW_IDENTITY_COLUMN; 0 otherwise. Such a set
    // edits and deletes the row of that identity alone, never another row of the same values.
    long long GetRowIdentity();
    // The identity of the row the last AddNew and Update inserted; 0 before.
    long long GetAddedRowIdentity() const { return m_nAddedIdentity; }

    void SetFieldDirty(void* member, BOOL dirty = TRUE);
    void SetFieldNull(void* member, BOOL null = TRUE);
    BOOL IsFieldNull(void* member);

    void GetFieldValue(LPCTSTR name, CString& value);
    void GetFieldValue(short index, CString& value);
    void GetFieldValue(LPCTSTR name, CDBVariant& value, short cType = 0);
    void GetFieldValue(short index, CDBVariant& value, short cType = 0);
    // The index of a result column by its name (brackets and case ignored); -1 when there is none.
    short GetFieldIndexByName(LPCTSTR name) const { return static_cast<short>(ColumnIndex(name)); }
    short GetODBCFieldCount() const;
    void GetODBCFieldInfo(short index, CODBCFieldInfo& info) const;
    void GetODBCFieldInfo(LPCTSTR name, CODBCFieldInfo& info) const;

    virtual CString GetDefaultConnect();
    virtual CString GetDefaultSQL();
    virtual void DoFieldExchange(CFieldExchange* pFX);
    virtual void OnSetOptions(HSTMT) {}

    CDatabase* m_pDatabase;
    CString m_strSort;
    CString m_strFilter;
    CString m_strSQL;
    UINT m_nFields = 0;
    UINT m_nDefaultType = snapshot;
    HSTMT m_hstmt = nullptr;

protected:
    // For the catalogue record sets: asks the driver for the function (FALSE when it lacks it), runs
    // it on a fresh statement, again while the driver says it is still executing, and takes its rows
    // as the snapshot. A failure closes the set and throws CDBException.
    BOOL OpenCatalog(SQLUSMALLINT function, UINT openType, const std::function<RETCODE(HSTMT)>& call);
    // Opens the set as Open does, on a statement of the set's database that has just run the query
    // (the SQL text as given): the set takes the statement and its rows, and the query does not run
    // again unless the set adds to it. A failure closes the set and throws CDBException.
    BOOL OpenExecuted(HSTMT executed, UINT openType, LPCTSTR sql, DWORD options);

    UINT m_nOpenType = snapshot;
    DWORD m_dwOptions = none;

private:
    void AllocHstmt();
    // The statement becomes the set's, registered with its database.
    void TakeStatement(HSTMT stmt);
    // Closes the set and takes the open's type, text and options.
    void BeginOpen(UINT openType, LPCTSTR sql, DWORD options);
    void RequireOpen() const;
    // The one table the set reads when it can be written through; empty otherwise.
    const CString& Table() const;
    void RequireCurrent() const;
    void BindAndMoveFirst(std::unique_ptr<CEngineSnapshot> snapshot);
    void Load();
    // Loads the members of the fields with a column given (-1: the member keeps what it holds).
    void Load(const std::vector<int>& columns);
    // Loads the row the set stands on again after an insert, passing over the texts it holds already.
    void LoadAgain();
    void MapFetchedColumns();
    void Seek(long index, int step);
    bool HasRow(long index);
    long RowCount();
    bool IsDeletedRow(long index) const;
    // The row the set stands on, as the snapshot holds it.
    CEngineRow& CurrentRow();
    std::vector<CEngineValue> Collect();
    std::vector<CFieldExchange::Field> Fields();
    int FieldIndex(void* member);
    int ColumnIndex(LPCTSTR name) const;
    CString BuildQuery();
    int RunSearched(const std::string& sql, const std::vector<CEngineValue>& params);
    std::string WhereFetched(std::vector<CEngineValue>& params);
    void FreeStatement();

    std::unique_ptr<CDatabase> m_pOwnDatabase;  // a connection of its own from GetDefaultConnect
    std::unique_ptr<CEngineSnapshot> m_pSnapshot;
    std::vector<char> m_deleted;      // rows deleted through this set, by index (as far as one was)
    std::vector<int> m_fieldColumns;  // result column of each bound field
    // The searched statements' names, made once a query is bound: each bound field's, and each result
    // column's that a searched WHERE compares (every column when none is bound) with its place.
    std::vector<std::string> m_fieldIdentifiers;
    std::vector<std::pair<size_t, std::string>> m_searchedColumns;
    std::string m_where;              // the searched WHERE made last, for the columns NULL in m_whereNulls
    std::vector<char> m_whereNulls;
    std::vector<void*> m_fetchOnly;   // the members a move loads; empty: all
    std::vector<int> m_fetchColumns;  // as m_fieldColumns, -1 for the members not loaded; empty: all
    bool m_bKeepRowsInFile = false;
    std::vector<CFieldExchange::Field> m_fields;
    mutable std::optional<CString> m_strTable;  // the one table an updatable set reads; empty otherwise
    long m_nCurrent = -1;
    long m_nSeen = 0;
    bool m_bOpen = false;
    bool m_bEOF = true;
    bool m_bBOF = true;
    EditMode m_nEditMode = noMode;
    int m_nRowsAffected = 0;
    int m_nIdentityColumn = -1;       // the result column of the row identity, when selected
    long long m_nAddedIdentity = 0;
    CEngineRow m_otherRow;            // SameStoredRow's copy of the other row
    std::vector<CEngineValue> m_baseline;  // field values when AddNew or Edit began
    std::vector<char> m_dirty;
    std::vector<char> m_null;
    std::vector<size_t> m_keptEmpty;  // KeepEmptyTexts, until the next Update
};
