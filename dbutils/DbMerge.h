#pragma once
// CDbMerge: the Merge Database dialog. It copies the rows of one table of the active database into the
// table of the same name in another database file (made as an empty copy of the active one when it does
// not exist yet), for the Fittest table limited by one or two conditions on the test date, and can then
// delete the copied fit tests from the active database.
#include <vector>

#include "platform/ui/Afxwin.h"

class CDbMerge : public CDialog {
public:
    enum { IDD = 897 };
    explicit CDbMerge(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing: only Exit ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnSelchangeTable();
    void OnBrowseDestination();
    void OnSelchangeName1();
    void OnSelchangeName2();
    void OnAllRecords();
    void OnSelectRecords();
    void OnConnector();
    void OnMerge();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // Builds m_strWhere from the record filter; FALSE (after its message) when the filter is incomplete.
    BOOL BuildWhereClause();
    // One row (0 or 1) of the filter as "(column op #date#)"; FALSE after the row's message when a part
    // of it is missing.
    BOOL BuildCondition(int nRow, CString& condition);
    // Fills a row's Name list with the table's columns that the filter offers, selects the first and
    // fills the row's Value list for it: read from the table, or, with bCopyFirstRow when the first
    // row shows the same column, copied from the first row's list (the dialog reads it once).
    void FillNameList(int nRow, BOOL bCopyFirstRow = FALSE);
    void FillValueList(int nRow);
    void CopyValueList(int nFrom, int nTo);
    void EnableFilterRow(int nRow, BOOL bEnable);
    BOOL IsFittest() const;
    // The destination path is made, asking first; FALSE when the merge ends here.
    BOOL MakeDestination();
    // The statements on the source; an engine error is shown and gives FALSE.
    BOOL RunStatements();

    CString m_strSource;
    CString m_strTable;
    CString m_strDestination;
    CString m_strDestTable;
    BOOL m_bMoveRecords = FALSE;
    CString m_strWhere;
    std::vector<CString> m_columnNames;  // of m_strTable
};
