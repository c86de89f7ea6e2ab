#pragma once
// CDbSearch: the record picker. It shows every record of the People, Respirat, Protocol or Fittest
// table, lets the operator choose a column and find a record by a value of that column (clicked in
// the sorted value list, typed as a prefix, or the next one with Find Again), and hands back the
// chosen record's key. The column used last is remembered per table in [DbSearch] of the main INI.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ListCtrlEx.h"
#include "platform/data/Database.h"
#include "platform/data/FieldExchange.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/ListFill.h"

class CFitTestDataManager;
class CODBCtableManager;
class CPeopleDataManager;
class CProtocolDataManager;
class CRecordset;
class CRespDataManager;
struct TY_VALUES_READ;

class CDbSearch : public CDialog {
public:
    enum { IDD = 47 };
    explicit CDbSearch(CWnd* pParent = nullptr);
    ~CDbSearch() override;

    // "People", "Respirat", "Protocol" or "Fittest"; reads the table's default column from [DbSearch].
    void SetSearchTable(const CString& table);

    // The results after OK, empty when no record was chosen: the person's list entry (last name,
    // first name, ID), the respirator's description, the protocol's name, the fit test's list entry.
    CString GetPeopleKey() const { return m_strPeopleKey; }
    CString GetRespiratorKey() const { return m_strRespKey; }
    CString GetProtocolKey() const { return m_strProtocolKey; }
    CString GetFitTestKey() const { return m_strFitTestKey; }
    // The result of the table searched.
    CString GetKey() const;

    // Runs the picker on the table: TRUE when it ended with OK, the key then holding its result.
    static BOOL PickRecord(const CString& table, CString& key);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSelchangeColumn();
    void OnSelchangeValue();
    void OnChangeSearchText();
    void OnFindAgain();
    DECLARE_MESSAGE_MAP()

private:
    // Reads rows nFirst .. nFirst + nCount - 1 of the table in its manager's order, in one query that
    // holds no row it has passed: `take` is given the set standing on each row and ends the read by
    // giving false. With onlyColumn, a row loads that column alone.
    void ReadRows(int nFirst, int nCount, const std::function<bool(CRecordset&)>& take,
                  const CString& onlyColumn = CString()) const;
    // The table's rows, counted by the engine (that many at most with `most`); counted aside (the
    // manager's CountTableRowsAside).
    int CountRows(std::optional<long> most = std::nullopt) const;
    std::shared_ptr<CListFill> CountRowsAside() const;
    void LoadTable();
    // The list asks for the rows it shows as it shows them; it holds no copy of the table. A table of
    // more rows than a page's is shown with its first rows while it is counted aside, and the list grows
    // to the count once it comes (RowsCounted); a row found meanwhile is shown where it stands.
    void ShowRecords();
    void RowsCounted(const CListFill& count);
    // Waits for the count aside, where one is taken: the list holds every row of the table.
    void WaitForCount();
    bool Counted() const;
    // The rows a search may find: the list's, or any while the table is counted.
    int RowsBound() const;
    void FollowFile();
    // The texts of the list's columns for rows nFirst .. nFirst + nCount - 1.
    std::vector<std::vector<CString>> ListRows(int nFirst, int nCount) const;
    // The row's value of a column as the list shows it: dates as the Fit Test Data list shows them (a
    // date that is no date as stored).
    static CString FieldText(CRecordset& set, const CFieldExchange::Field& field);
    void ChooseColumn();
    void ValueStep();
    void TextStep();
    // A step that searches the rows (a value chosen, a text typed): the value list's read, where it goes
    // on, waits meanwhile, and may then select the step's entries again (SettleEntries).
    void Search(const std::function<void()>& step);
    // The rows of a value chosen (its prefix in the list's first column, the value in the chosen one),
    // of a typed text (its prefix in the chosen column).
    void FindRowsOfValue(const CString& value);
    void FindRowsOfText(const CString& text);
    // The value list: the chosen column's values from the table's manager, ascending, each non-empty
    // value once (a value equal to an earlier one without regard to case is skipped), read when the
    // column is chosen and kept while the file is unchanged (a later opening on the same file takes it).
    // A text column's list shows its first values once they are read, and grows as the rest is read.
    // The list box asks for the entries it shows.
    void StartValues();
    // The manager's values of the chosen column from its row nFirst on (DistinctColumnValues).
    void ReadValues(long nFirst, const std::function<bool(long row, const CString& stored, const CString& value)>& take) const;
    // The whole list read at once (a column that is no text), and what kind of values it holds.
    std::vector<CString> ReadValuesWhole(TY_VALUES_READ& read) const;
    std::shared_ptr<CListFill> FillValues(std::function<void(const CListFill&)> ended) const;
    void ValuesRead(const CListFill& fill, const std::optional<CDbChangeStamp>& stamp);
    void ValuesGrew(int nCount, bool bWhole);
    // Once the value list is whole: the entries selected while it was read, which took it for ASCII
    // and in order, are selected again in their order where it turned out otherwise.
    void SettleEntries();
    // Waits for the value list's end, and its entries settled.
    void WaitForValues();
    // Every stored value of the chosen column read so far is ASCII text.
    bool ValuesAscii() const;
    // The entries read so far stand in the order of a comparison without regard to case.
    bool ValuesSorted();
    // Whether a row of the table leaves the chosen column empty (the manager's one look-up).
    bool HoldsEmptyValue() const;
    // Selects the first entry of the value list that begins with the text (case ignored), as the list
    // box's own search does; the selection stays when none does. Where the entries up to the text's
    // place are not read yet, the text waits, after those typed before it, and its entry is selected
    // when it comes; the typing goes on meanwhile.
    void SelectValueStartingWith(const CString& text);
    // What the entries read so far tell of a typed text's entry: selected (or known to be none), not
    // read yet, or to be looked for in the whole list (texts or values other than ASCII, entries out of
    // order).
    enum class ValueAnswer { Told, NotReadYet, NeedsWholeList };
    ValueAnswer SelectValueIfRead(const CString& text);
    // The texts waiting for their entries, in their order, as far as the entries read tell them; the
    // answer for the first one left (Told when none is left).
    ValueAnswer SelectWaitingValues();
    // Waits for the entries of the texts waiting, and selects them.
    void WaitForWaitingValues();
    void OnSetfocusValues();
    void OnDestroy();
    // The list column of the chosen column; -1 after "the column name could not be found in database.".
    int FindChosenColumn();
    // The values of the column as the list shows them, rows nFirst, nFirst + 1 ... (the manager's
    // ReadShownColumn).
    int ReadShownColumn(const CString& column, int nFirst, const std::function<bool(const CString& text)>& take) const;
    // The first row from nFrom on whose value in the list column matches; -1 when none.
    int FindRow(int nColumn, int nFrom, const std::function<bool(const CString& text)>& match) const;
    // The first row from nFrom on whose value in the column, cut to the search text's length, is the
    // search text (case ignored); -1 when none.
    int FindPrefix(int nColumn, int nFrom) const;
    // The first row from nFrom on whose value in the list column is the text (cut to the text's length
    // with bPrefix), case ignored: where the engine can tell which row of the manager's order is the
    // first such (a text column, ASCII text, and for the chosen column ASCII values; a date column that
    // leads the order), the rows are read from that row on; otherwise from nFrom. -1 when none.
    int FindText(int nColumn, int nFrom, const CString& text, bool bPrefix) const;
    // The rows before the first row whose column holds the text, or begins with it (ASCII, case
    // ignored, as the engine compares): -1 when no row does, -2 when the engine cannot tell.
    long RowsBeforeText(const CString& column, const CString& text, bool bPrefix) const;
    // The same for a date column that leads the manager's order, the text matched against each stored
    // date as the list shows it (`match`).
    long RowsBeforeDate(const CString& column, const CString& text, const std::function<bool(const CString&)>& match) const;
    // The manager's RowsBeforeFirstWhere.
    long RowsBefore(const std::string& condition, const std::vector<std::optional<std::string>>& params) const;
    // The column is a sort key of the manager's order.
    bool IsSortColumn(const CString& column) const;
    // The table's set binds the column as a text, a date.
    bool IsTextColumn(const CString& column) const;
    bool IsDateColumn(const CString& column) const;
    bool ColumnIs(const CString& column, CFieldExchange::Kind kind) const;
    void SelectRow(int nRow);
    int SelectedRow() const;
    void ShowMembers();
    CString ResultOf(int nRow) const;

    CString m_strTable;
    CString m_strDefaultColumn;
    CString m_strColumn;
    CString m_strValue;
    CString m_strSearchText;
    int m_nIndex = -1;
    std::vector<CString> m_columnNames;
    std::optional<CDbChangeStamp> m_listStamp;  // the file as the record list shows it
    std::shared_ptr<CListFill> m_values;            // whole, or still being read
    std::shared_ptr<TY_VALUES_READ> m_valuesRead;   // the kind of values read so far
    bool m_bSortedValues = true;  // the entries checked stand in the order of a comparison without regard to case
    size_t m_nSortedChecked = 0;
    // The searches made since the value list's read began, with the entries they selected.
    struct TY_ENTRY_SEARCH {
        bool bValue;
        CString text;
        int nEntry;  // the entry chosen, for a value
    };
    std::vector<TY_ENTRY_SEARCH> m_searchesWhileRead;
    // An entry was selected, or none, by the entries read so far, taken for ASCII and in order.
    bool m_bEntriesAhead = false;
    std::vector<CString> m_waitingValues;
    bool m_bSearching = false;
    std::vector<CString> m_tableNames;
    CPeopleDataManager* m_pPeopleMgr = nullptr;
    CFitTestDataManager* m_pFitTestMgr = nullptr;
    CProtocolDataManager* m_pProtocolMgr = nullptr;
    CRespDataManager* m_pRespMgr = nullptr;
    std::unique_ptr<CODBCtableManager> m_pTableManager;
    CString m_strPeopleKey;
    CString m_strRespKey;
    CString m_strProtocolKey;
    CString m_strFitTestKey;
    // The record list; keys in it act on every row: as it takes the focus, the count is waited for.
    class CRecordList : public CListCtrlEx {
    public:
        std::function<void()> m_onFocus;

    protected:
        void OnSetFocus(CWnd* pOldWnd);
        DECLARE_MESSAGE_MAP()
    };
    CRecordList m_list;
    std::shared_ptr<CListFill> m_rowCount;  // the count aside; none where the list's count is the table's
    // While the dialog writes the search text itself, its change is not the operator's typing.
    BOOL m_bShowing = FALSE;
};
