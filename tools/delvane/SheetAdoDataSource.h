#pragma once
// CSheetAdoDataSource: a sheet's rows from one SELECT over an ADO connection. It pages rows into a
// cache by bookmark, keeps the values typed into one row until that row is left and then writes them,
// appends and deletes records by their identity, sorts by rewriting its ORDER BY part, and lists the
// user tables of the database. A value that does not fit its field is refused with the field's
// name; a write the database refuses keeps the typed values and tells the database's reason.
#include <memory>
#include <optional>
#include <vector>

#include "grid/SheetDataSource.h"
#include "platform/data/Ado.h"
#include "tools/delvane/EditedRow.h"

// Events raised to the grid's OnDataSourceEvent.
constexpr int ADS_EVENT_OPENED = 100;
constexpr int ADS_EVENT_CONNECTED = 101;
constexpr int ADS_EVENT_SORTING = 102;
constexpr int ADS_EVENT_COMMITTING = 103;
constexpr int ADS_EVENT_COMMIT_FAILED = 104;

class CSheetAdoDataSource : public CSheetDataSource {
public:
    CSheetAdoDataSource();
    // Commits the pending values (a failure is told), then closes.
    ~CSheetAdoDataSource() override;
    CSheetAdoDataSource(const CSheetAdoDataSource&) = delete;
    CSheetAdoDataSource& operator=(const CSheetAdoDataSource&) = delete;

    int Open(const char* connect, const char* sql = nullptr) override;
    int IsOpen() override;
    int SetUserPassword(const char* user, const char* password) override;
    int Close() override;
    int GetRowCount() override;
    int GetColCount() override;
    int GetColName(int col, CString& name) override;
    int AppendRow() override;
    int DeleteRow(int row) override;
    int GetCell(int col, int row, CSheetCell* pCell) override;
    int SetCell(int col, int row, CSheetCell* pCell) override;
    int SortByColumns(const int* cols, int count, int flags) override;
    int SetOption(int option, int value, int param) override;
    int QueryOption(int option, int* pValue, int param) override;
    int OnRowsRequested(int rowCount, int rowsPast, int* pRowsAdded) override;
    void OnRowChanged(int oldRow, int newRow) override;
    int BeginTransaction() override;
    int RollbackTransaction() override;
    int CommitTransaction() override;
    int OnEditBegin(int col, int row, CWnd** ppEdit) override;
    int OnEditKey(int col, int row, CWnd* pEdit, UINT* pKey) override;
    int OnEditEnd(int col, int row, CWnd* pEdit, const char* text, BOOL bCancelled) override;
    int OnEditNextCell(int col, int row, int* pNextCol, int* pNextRow) override;

    int SetSelectClause(const CString& text);
    int SetWhereClause(const CString& text);
    int SetOrderByClause(const CString& text);
    // Splits the SQL into its parts and opens it over the connection; 1 on failure.
    int OpenQuery(const CString& sql, const CString& connect);

    std::vector<CString> GetTableList() const { return m_tables; }
    // The statement: SELECT part, " WHERE " part, " ORDER BY " part, ";".
    CString BuildSql() const;
    const CString& GetOrderByClause() const { return m_strOrderBy; }
    int Reload();
    // -1 nothing pending, 0 written, 1 refused (the values stay pending).
    int SavePending();
    int DiscardPending();
    // The row the operator edits, and where it stands.
    const CEditedRow& GetEditedRow() const { return m_row; }
    // An in-cell edit open on the edited row ends as leaving it does, its text becoming the row's
    // value; FALSE when the field refused the text (told), and the edit stays open.
    BOOL EndEdit();
    // Before a command takes the operator away from the edited row (a sort, new SQL, a new record):
    // the edit ends, the row's values are written and an appended row without values goes. FALSE
    // when the text or the write was refused (told): the row stays as it is. With bMayLose a refused
    // write asks whether to drop the values and go on.
    BOOL SettleEditedRow(BOOL bMayLose = FALSE);
    // The pending row is written; a refusal is told and gives FALSE, and the values stay.
    BOOL SaveBeforeReopen();
    // The row's values are written; refused, the operator may drop them (Yes) or stay on them (FALSE).
    BOOL SaveOrLoseChanges();
    // On closing: the pending row is written (a refusal is told), then the connection is closed.
    void CommitAndClose();
    // The description of the last failure (a connection, a write), as the database gave it.
    const CString& GetLastError() const { return m_strLastError; }
    // A typed text as the value of the field, or a message naming the field when it does not fit.
    BOOL TextToValue(int col, const CString& text, _variant_t& value, CString& message);

    int SplitSql(const CString& sql);

private:
    int Connect();
    int OpenRecordset();
    int LoadTableList();
    int FillCache(int nearRow);
    int RefreshView();
    void ForgetRowsPastTheEnd();
    void CheckUpdatable();
    int CommitPending(BOOL bRepaint);
    // After a refused write: asks whether to drop the row's values; TRUE when they were dropped.
    BOOL LoseRefusedChanges();
    void StopEditingAfterMove();
    void ShowKeptRow(int row);
    _variant_t GetValue(int col, int row);
    // The value of a record's cell as read from the database; false when the row cannot be read.
    bool StoredValue(int col, int row, _variant_t& value);
    // Whether a text put into a record's cell is the cell's stored value as it shows. Such a text is
    // not written, so that nothing changes, not even the form of the value (a date another program
    // wrote, a text the grid shows upper-cased).
    bool ShowsStoredValue(int col, int row, const char* text);
    // What a record's field held as the operator began to change it, else as the sheet read it.
    bool ReadValue(int col, int row, _variant_t& value);
    // An edit opens on a record's field: the rows are read anew, so that the edit shows the field as
    // it is now, and that value is kept for the row's write.
    void ReadAsTheEditOpens(int col, int row);
    // The current record still holds, in each field the row changes, the value read for it; false
    // (with the reason kept) when another program changed one. Throws when the record is gone.
    bool StillAsRead();
    bool SameValue(const _variant_t& a, const _variant_t& b);
    bool IsUpdatable(int col) const;
    void FormatCell(CSheetCell* pCell, const _variant_t& value);
    // A value as its column's cell shows it.
    void FormatShownCell(int col, CSheetCell* pCell, const _variant_t& value);
    _variant_t CellToVariant(int col, CSheetCell* pCell);
    FieldPtr GetField(int col) const;
    void Raise(int code, LPARAM param);
    // Moves the record set to the row through the held bookmark.
    void MoveToRow(int row);
    int GridRowCount() const;
    int GridTopRow() const;
    // Where FillCache reads around for a row outside the cache that is not shown yet.
    int CacheCentreFor(int row) const;
    void RemoveRowFromGrid(BOOL bRedraw);
    // Tells a refused write in a box of its own caption; the button pressed.
    int TellRefusedWrite(const CString& text, UINT type) const;
    // In new-row mode: the empty row after the last record becomes the appended row.
    void TakeNewRow();
    // Says that the sheet's rows cannot be added or deleted.
    void RefuseReadOnly() const;

    _ConnectionPtr m_pConnection;
    _RecordsetPtr m_pRecordset;
    int m_nCacheFirst = 0;
    int m_nCacheCapacity = 50;
    int m_nCacheRows = 0;
    _variant_t m_varCache;
    // The page cached before the current one, while rows are only being read: a move away from
    // the current row (Ctrl+End) still finds the row it leaves without reading that page again.
    struct CachedPage {
        _variant_t rows;
        int first = 0;
        int count = 0;
        bool Holds(int row) const { return row >= first && row < first + count; }
    };
    CachedPage m_previousPage;
    _variant_t m_varBookmark;
    int m_nMinCacheRows = 50;
    int m_bUpdatable = 1;
    int m_bUpdatableChecked = 0;
    int m_bNewRowMode = 0;
    // In new-row mode: the empty row shown after the last record, -1 while there is none.
    int m_nNewRow = -1;
    // The row the operator edits, and what it holds.
    CEditedRow m_row;
    // The edit that just ended had its text typed over: the grid's next write of the cell stores it.
    bool m_bTextTyped = false;
    // What the field held as the edit that just ended opened: the grid's next write of the cell keeps it.
    std::optional<_variant_t> m_editRead;
    int m_bAppendAllowed = 1;
    CString m_strRowMarker;
    CString m_strConnect;
    CString m_strUser;
    CString m_strPassword;
    CString m_strSelect;
    CString m_strWhere;
    CString m_strOrderBy;
    int m_nColCount = -1;
    std::vector<bool> m_binary;  // by column: binary data, which is neither shown nor edited
    std::vector<bool> m_yesNo;   // by column: a Yes/No field, a check box even when empty
    std::vector<CString> m_tables;
    CString m_strLastError;
};
