#pragma once
// CSingleTestFill: the contents of the single fit-test report: one Fittest record of the report query
// written into a grid laid out as that report. The report view and the direct printers fill their
// grids through it; they differ only in which record they fill and in their failure messages.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDBVariant;
class CFitTestOptions;
class CRecordset;
class CReportDlg;
class CReportGrid;
class CReportHost;
class CSheetGrid;

class CSingleTestFill {
public:
    // The messages of a filling component, shown with the driver's text after them.
    struct TY_MESSAGES {
        const char* szRunning;  // while the query is run
        const char* szFilling;  // while the cells are written
    };

    // grid: laid out as the single fit-test report; queryGrid: the window-less grid that holds the
    // query's record count.
    CSingleTestFill(CSheetGrid& grid, CReportGrid& queryGrid, const TY_MESSAGES& messages);

    // Runs the report query and fills one record. Without pCurRecord the first record; with it the
    // record *pCurRecord after the move (1 next, 2 previous, any other code the first), back to the
    // first beyond the last. With pButtons the host's Back and Forward follow the record.
    void Fill(UINT* pCurRecord = nullptr, int nMove = 0, CReportHost* pButtons = nullptr);
    // The values of the record set's current record.
    void FillRecord(CRecordset& rs);

    // Today's date into cell (0, 0), black, centred.
    static void PutToday(CSheetGrid& grid, const CFitTestOptions& options);
    // A value cell: the text in black, alignment code 1; the column's defaults apply to the rest.
    static void SetValueCell(CSheetGrid& grid, int col, int row, const CString& text);
    // A date column's value in the options' date format; empty for a null.
    static CString ReadDate(CRecordset& rs, const char* column, const CFitTestOptions& options);
    // The same of a value read: a text that is no date stands as it is.
    static CString ShownDate(const CDBVariant& value, const CFitTestOptions& options);

private:
    CString Field(const char* column);
    CString Field(const char* column, int n);
    void Value(int col, int row, const CString& text) { SetValueCell(m_grid, col, row, text); }
    void FillExercises(const CReportDlg& dialog);
    // Moves the record set to the record the move code and *pCurRecord choose.
    void ChooseRecord(UINT* pCurRecord, int nMove, int count, CReportHost* pButtons);

    CSheetGrid& m_grid;
    CReportGrid& m_queryGrid;
    TY_MESSAGES m_messages;
    CRecordset* m_pRecordset = nullptr;
};
