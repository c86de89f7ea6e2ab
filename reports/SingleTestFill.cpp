/*
 * Fills the laid-out grid from one record of the report query. Fill runs the SQL of the open
 * report dialog, lets ChooseRecord step to the wanted record and hands it to FillRecord, which
 * copies fixed column-to-cell tables and then the values that need work: dates, exercise rows,
 * pass words and signature lines. The field readers go through m_pRecordset, so it must be set
 * before they are called. Database errors end in a message box and do not leave Fill.
 */
#include "reports/SingleTestFill.h"

#include <cstdlib>

#include "core/FitTestOptions.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/base/Time.h"
#include "platform/ui/WaitCursor.h"
#include "reports/ReportDlg.h"
#include "reports/ReportGrid.h"
#include "reports/ReportHost.h"
#include "reports/ReportQuery.h"

namespace {

constexpr int kExercises = 12;
constexpr int kFirstExerciseRow = 21;  // exercise n fills row 21 + n

// Ties a cell, column before row, to the query column whose text it shows: {2, 5, "LASTNAME"}
// fills column 2 of row 5.
struct TY_VALUE_CELL {
    int col;
    int row;
    const char* szColumn;
};

// The person, test and respirator values, read as text.
const TY_VALUE_CELL kTextValues[] = {
    {6, 0, "LASTNAME"},     {6, 1, "FIRSTNAME"},    {2, 4, "IDNUMBER"},    {2, 5, "LASTNAME"},
    {6, 5, "CUSTOM1DATA"},  {2, 6, "FIRSTNAME"},    {6, 6, "CUSTOM2DATA"}, {2, 7, "COMPANY"},
    {6, 7, "CUSTOM3DATA"},  {2, 8, "LOCATION"},     {6, 8, "CUSTOM4DATA"}, {2, 9, "PEOPNOTE"},
    {6, 11, "SERIALNO"},    {2, 12, "TESTTIME"},    {6, 12, "VANTOR"},     {2, 15, "DESCRIPT"},
    {6, 15, "PROTOCOL"},    {2, 16, "MANUFACTUR"},  {6, 16, "FFPASSLEV"},  {2, 17, "MODEL"},
    {2, 18, "MASKSTYLE"},   {6, 18, "APPROVAL"},    {2, 19, "MASKSIZE"},   {6, 19, "CLASS"},
    {4, 34, "OVERALLFF"},
};

// The custom field labels: only the text changes, the cell keeps the layout's label format.
const TY_VALUE_CELL kCustomLabels[] = {
    {4, 5, "CUSTOM1LABEL"}, {4, 6, "CUSTOM2LABEL"}, {4, 7, "CUSTOM3LABEL"}, {4, 8, "CUSTOM4LABEL"}};

// "Y" and "N" as the report's words; anything else as stored.
CString PassWord(const CString& stored, const CReportDlg& dialog)
{
    if (stored == "Y")
        return dialog.GetPassYesText();
    if (stored == "N")
        return dialog.GetPassNoText();
    return stored;
}

}  // namespace

CSingleTestFill::CSingleTestFill(CSheetGrid& grid, CReportGrid& queryGrid, const TY_MESSAGES& messages)
    : m_grid(grid), m_queryGrid(queryGrid), m_messages(messages)
{
}

void CSingleTestFill::PutToday(CSheetGrid& grid, const CFitTestOptions& options)
{
    CSheetCell cell;
    cell.SetText(options.FormatDate(CTime::GetCurrentTime()));
    cell.SetTextColor(RGB(0, 0, 0));
    cell.SetAlignment(SC_ALIGN_CENTER);
    grid.SetCell(0, 0, &cell);
}

void CSingleTestFill::SetValueCell(CSheetGrid& grid, int col, int row, const CString& text)
{
    CSheetCell cell;
    cell.SetText(text);
    cell.SetTextColor(RGB(0, 0, 0));
    cell.SetAlignment(SC_ALIGN_LEFT);
    grid.SetCell(col, row, &cell);
}

CString CSingleTestFill::ReadDate(CRecordset& rs, const char* column, const CFitTestOptions& options)
{
    CDBVariant value;
    rs.GetFieldValue(column, value);
    return ShownDate(value, options);
}

// Yields the text itself for a string, a formatted date for a date, and an empty text for a null
// or another type. The pointer checks guard the dereferences.
CString CSingleTestFill::ShownDate(const CDBVariant& value, const CFitTestOptions& options)
{
    if (value.m_dwType == DBVT_STRING && value.m_pstring)
        return *value.m_pstring;  // no date: shown as it stands
    if (value.m_dwType != DBVT_DATE || !value.m_pdate)
        return "";
    const TIMESTAMP_STRUCT& date = *value.m_pdate;
    return options.FormatDate(CTime(date.year, date.month, date.day, date.hour, date.minute, date.second));
}

CString CSingleTestFill::Field(const char* column)
{
    CString text;
    m_pRecordset->GetFieldValue(column, text);
    return text;
}

// Builds numbered column names: "FITFACT" with 3 reads FITFACT3.
CString CSingleTestFill::Field(const char* column, int n)
{
    CString name;
    name.Format("%s%d", column, n);
    return Field(name);
}

// Returns without touching the grid when no report dialog is open or its SQL is empty. Running and
// filling have separate try blocks, so each failure shows its own message.
void CSingleTestFill::Fill(UINT* pCurRecord, int nMove, CReportHost* pButtons)
{
    CReportDlg* dialog = CReportHost::Get().GetReportDlg();
    if (!dialog)
        return;
    const CString sql = dialog->GetReportSQL();
    if (sql.IsEmpty())
        return;
    CWaitCursor wait;
    CReportQuery query(m_queryGrid);
    // The query is closed before the message box waits for the user. MFC throws its exceptions by
    // pointer, so the handler deletes e, and only after its text has been used.
    const auto fail = [&](const char* message, CDBException* e) {
        query.Close();
        AfxMessageBox(CString(message) + e->m_strError);
        e->Delete();
    };
    try {
        m_pRecordset = query.Run(sql);
        if (!m_pRecordset)
            return;
        m_queryGrid.m_nNumRows = query.GetCount();
        ChooseRecord(pCurRecord, nMove, query.GetCount(), pButtons);
    } catch (CDBException* e) {
        fail(m_messages.szRunning, e);
        return;
    }
    try {
        // An empty result leaves the cells as they are.
        if (!m_pRecordset->IsBOF() && !m_pRecordset->IsEOF())
            FillRecord(*m_pRecordset);
    } catch (CDBException* e) {
        fail(m_messages.szFilling, e);
    }
}

// Works out the new index, writes it back through pCurRecord, and then steps there from the first
// record. Without pCurRecord the record set stays where the query left it.
void CSingleTestFill::ChooseRecord(UINT* pCurRecord, int nMove, int count, CReportHost* pButtons)
{
    if (!pCurRecord)
        return;
    UINT& current = *pCurRecord;
    if (nMove == 1)
        ++current;
    else if (nMove == 2)
        current = current > 0 ? current - 1 : 0;
    else
        current = 0;
    // With 5 records, moving on from index 4 gives 5, which returns to 0. An index kept from a
    // longer earlier result is caught here too.
    if (static_cast<int>(current) >= count)
        current = 0;
    if (pButtons) {
        // Indexes count from 0, so Back is off at 0 and Forward is off at count - 1.
        pButtons->SetBackEnabled(current != 0);
        pButtons->SetForwardEnabled(static_cast<int>(current) != count - 1);
    }
    for (UINT i = 0; i < current && !m_pRecordset->IsEOF(); ++i)
        m_pRecordset->MoveNext();
    // The record set has the last word. With no records, count - 1 is -1 and the comparison above
    // switches Forward on; the end-of-set test switches it off again.
    if (pButtons) {
        if (m_pRecordset->IsBOF())
            pButtons->SetBackEnabled(FALSE);
        if (m_pRecordset->IsEOF())
            pButtons->SetForwardEnabled(FALSE);
    }
}

// Can be called without Fill, so it sets m_pRecordset for the field readers itself. The host must
// have a report dialog and options, as both are dereferenced.
void CSingleTestFill::FillRecord(CRecordset& rs)
{
    m_pRecordset = &rs;
    CReportHost& host = CReportHost::Get();
    const CReportDlg& dialog = *host.GetReportDlg();
    const CFitTestOptions& options = *host.GetFitTestOptions();
    for (const TY_VALUE_CELL& value : kTextValues)
        Value(value.col, value.row, Field(value.szColumn));
    for (const TY_VALUE_CELL& label : kCustomLabels)
        m_grid.SetCellText(label.col, label.row, Field(label.szColumn));
    Value(2, 11, ReadDate(rs, "TESTDATE", options));
    Value(2, 13, ReadDate(rs, "DUEDATE", options));
    FillExercises(dialog);
    Value(6, 34, PassWord(Field("OVERALLPAS"), dialog));
    // The signature block prints the names a second time, and only when the options ask for these
    // lines.
    if (options.m_options.nSignatureLines) {
        Value(2, 37, Field("OPERATOR"));
        CString name;
        name.Format("%s    %s", Field("FIRSTNAME").c_str(), Field("LASTNAME").c_str());
        Value(2, 39, name);
    }
}

void CSingleTestFill::FillExercises(const CReportDlg& dialog)
{
    // The protocol editor keeps the sum below 256; the times are held in bytes as stored.
    const BYTE ambient =
        static_cast<BYTE>(std::atoi(Field("AMBPURGE")) + std::atoi(Field("AMBSAMPLE")) + std::atoi(Field("MASKPURGE")));
    // Exercises 1 to 12 land in rows 22 to 33, just above the overall result in row 34. Unused
    // exercises are written as empty texts, which replaces what an earlier record left there.
    for (int n = 1; n <= kExercises; ++n) {
        const int row = kFirstExerciseRow + n;
        const CString name = Field("EXERCISE", n);
        const BYTE sample = static_cast<BYTE>(std::atoi(Field("MASKSAMP", n)));
        const bool excluded = Field("EXCLUDE", n) == "X";
        Value(0, row, name);
        CString time;
        // An exercise normally takes the shared purge and ambient times plus its own sample: 4 + 5
        // + 11 + 60 shows 80. An excluded one shows just its sample, 60, and an unnamed one shows
        // nothing.
        if (!name.IsEmpty())
            time.Format("%d", excluded ? sample : ambient + sample);
        Value(2, row, time);
        CString fitFactor = Field("FITFACT", n);
        if (fitFactor.CompareNoCase("EXCL.") == 0)
            fitFactor = dialog.GetExcludeText();
        Value(4, row, fitFactor);
        const CString pass = Field("PASS", n);
        CString word;
        // Y and N are translated even for an excluded exercise; other stored text appears only for
        // a named exercise that is not excluded.
        if (pass == "Y" || pass == "N")
            word = PassWord(pass, dialog);
        else if (!excluded && !name.IsEmpty())
            word = pass;
        Value(6, row, word);
    }
}
