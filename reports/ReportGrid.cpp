/*
 * Lays out, counts, edits and prints the grid of a report window. OnGridSetup takes the report
 * type and column titles from CReportDlg, then creates the fonts, sizes the sheet and puts in the
 * title and labels, in that order, since each step uses the one before. List reports keep data in
 * even columns and narrow spacers in odd ones, while the protocol and single-test reports are
 * fixed forms. The type is kept in m_nLayoutType, so that stored widths and print settings still
 * fit this window when the dialog has moved on to another report. BeginReportPrint saves the
 * heading heights that EndReportPrint puts back.
 */
#include "reports/ReportGrid.h"

#include <algorithm>
#include <cstring>

#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/base/Time.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/WaitCursor.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"
#include "reports/ReportQuery.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr WORD kSignLine = 0x80;  // the bottom border

// The built-in reports' titles, by report type.
const char* const kBuiltInTitles[] = {"People Report",  "Respirator Report", "Protocol Report",
                                      "Next Due Report", "Past Due Report",   "Daily Checks Report"};

// The text is named by a label rather than written out, because the dialog supplies it in the
// loaded language.
struct TY_LABEL_CELL {
    int col;
    int row;
    ELanguageLabel label;
    bool bHeading;  // heading font, left-aligned; otherwise label font, right-aligned
};

// Column comes before row: {4, 11} is the fifth column of the twelfth row. Positions must stay
// inside the 7 by 41 cells of SetSizeForType. The duration heading of row 21 is missing here
// because PutSingleTestLabels adds a unit to it.
const TY_LABEL_CELL kSingleTestLabels[] = {
    {4, 0, LBL_LASTNAME, false},     {4, 1, LBL_FIRSTNAME, false},    {0, 4, LBL_IDNUM, false},
    {0, 5, LBL_LASTNAME, false},     {0, 6, LBL_FIRSTNAME, false},    {0, 7, LBL_COMPANY, false},
    {0, 8, LBL_LOCATION, false},     {0, 9, LBL_NOTE, false},         {0, 11, LBL_TESTDATE, false},
    {4, 11, LBL_SERIALNUM, false},   {0, 12, LBL_TESTTIME, false},    {4, 12, LBL_N95, false},
    {0, 13, LBL_DUEDATE, false},     {0, 15, LBL_RESPIRATOR, false},  {4, 15, LBL_PROTOCOL, false},
    {0, 16, LBL_MANUFACTURER, false}, {4, 16, LBL_PASSLEVEL, false},  {0, 17, LBL_MODEL, false},
    {0, 18, LBL_MASKSTYLE, false},   {4, 18, LBL_APPROVAL, false},    {0, 19, LBL_MASKSIZE, false},
    {4, 19, LBL_EFFICIENCY, false},  {0, 21, LBL_EXERCISE, true},     {4, 21, LBL_FITFACTOR, true},
    {6, 21, LBL_PASS, true},
};

struct TY_PROTOCOL_LABEL {
    int col;
    int row;
    const char* szText;
    bool bHeading;
    WORD align;
};

// Row 28 is the last of the 29 rows of this form. FILTER EFFICIENCY is centred because
// PutProtocolLabels merges columns 2 to 4 around it.
const TY_PROTOCOL_LABEL kProtocolLabels[] = {
    {0, 4, "PROTOCOL", false, SC_ALIGN_LEFT},
    {0, 5, "RETEST INTERVAL", false, SC_ALIGN_LEFT},
    {0, 6, "TERMINATE ON FIT FAIL", false, SC_ALIGN_LEFT},
    {2, 8, "FILTER EFFICIENCY", false, SC_ALIGN_CENTER},
    {2, 9, "EQUAL OR GREATER THAN 99% (sec)", true, SC_ALIGN_LEFT},
    {4, 9, "LESS THAN 99% (sec)", true, SC_ALIGN_LEFT},
    {0, 10, "AMBIENT PURGE TIME", false, SC_ALIGN_LEFT},
    {0, 11, "AMBIENT SAMPLE TIME", false, SC_ALIGN_LEFT},
    {0, 12, "MASK PURGE TIME", false, SC_ALIGN_LEFT},
    {0, 14, "EXERCISE", true, SC_ALIGN_LEFT},
    {2, 14, "MASK SAMPLE TIME (sec)", true, SC_ALIGN_LEFT},
    {4, 14, "MASK SAMPLE TIME (sec)", true, SC_ALIGN_LEFT},
    {6, 14, "EXCLUDE", true, SC_ALIGN_LEFT},
    {0, 28, "TOTAL TEST TIME (sec)", false, SC_ALIGN_LEFT},
};

// Compares field by field, since the bytes behind the end of the face name may differ between
// equal fonts and would upset a comparison of the raw memory.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strcmp(a.lfFaceName, b.lfFaceName) == 0;
}

void CreateArial(CFont& font, int nHeight, int nWeight, BYTE bUnderline)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, 0, bUnderline, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

}  // namespace

CReportGrid::CReportGrid() = default;

CReportGrid::~CReportGrid() = default;

CReportDlg* CReportGrid::ReportDlg()
{
    return CReportHost::Get().GetReportDlg();
}

// Without a dialog the type is 0, so the grid is laid out as the people report.
int CReportGrid::GetReportType()
{
    const CReportDlg* dialog = ReportDlg();
    return dialog ? dialog->m_nReportIndex : 0;
}

// --- Layout ---------------------------------------------------------------------------------------

void CReportGrid::OnGridSetup()
{
    const int type = GetReportType();
    // Kept for the life of this layout: the dialog's index may change while the window is open,
    // and the column widths must still go to the section of the report shown.
    m_nLayoutType = type;
    // The card has a setup of its own and leaves before the report fonts, options and title are
    // prepared.
    if (type == FIT_TEST_CARD) {
        SetupFitTestCard();
        return;
    }
    m_pFitTestOptions = CReportHost::Get().GetFitTestOptions();
    CreateReportFonts();
    SetDefaultFont(&m_fontDefault);
    const std::vector<CString> titles = ReportDlg() ? ReportDlg()->GetColumnTitles() : std::vector<CString>();
    // Must come before the title and headings, which run up to m_nNumCols.
    SetSizeForType(type, static_cast<int>(titles.size()));
    EnableGridLines(FALSE);
    EnableColumnMoving(TRUE);
    GetInCellEdit()->SetAutoGrow(FALSE);
    PutTitle(type);
    if (type == PROTOCOL_REPORT)
        PutProtocolLabels();
    else if (type == FIT_TEST_REPORT)
        PutSingleTestLabels();
    else
        PutColumnHeadings(titles);
    RepaintAll();
}

void CReportGrid::CreateReportFonts()
{
    CreateArial(m_fontDefault, 14, FW_NORMAL, FALSE);
    CreateArial(m_fontLabel, 14, FW_BOLD, FALSE);
    CreateArial(m_fontHeading, 14, FW_BOLD, TRUE);
    CreateArial(m_fontTitle, 16, FW_BOLD, TRUE);
}

void CReportGrid::SetSizeForType(int type, int nColumns)
{
    if (type == PROTOCOL_REPORT || type == FIT_TEST_REPORT) {
        m_nNumCols = 7;
        m_nNumRows = type == PROTOCOL_REPORT ? 29 : 41;
    } else {
        // One spacer stands between two data columns, so 6 titles make 11 columns.
        m_nNumCols = 2 * nColumns - 1;
        m_nNumRows = 15;
        // Heading rows count upwards from -1, next to the data, to -5. Their heights add up to the
        // heading height: 10 + 4 * 25 = 110. A change to one of these numbers needs the others
        // changed as well.
        SetTopHeadingRows(5);
        SetTopHeadingHeight(110);
        SetTopHeadingRowHeight(-5, 10);
        for (int row = -4; row <= -1; ++row)
            SetTopHeadingRowHeight(row, 25);
        SetSideHeadingCols(1);
        SetSideHeadingWidth(25);
    }
    SetColCount(m_nNumCols, TRUE);
    SetRowCount(m_nNumRows, TRUE);
}

void CReportGrid::SetLabel(int col, int row, const CString& text, CFont* pFont, WORD align)
{
    CSheetCell cell;
    // Starts from the cell as it is, so that properties not set here, such as its background, are
    // kept.
    GetCell(col, row, &cell);
    cell.SetText(text);
    cell.SetFont(pFont);
    cell.SetTextColor(kBlack);
    cell.SetAlignment(align);
    SetCell(col, row, &cell);
}

void CReportGrid::PutTitle(int type)
{
    CString title;
    // Types from FIT_TEST_REPORT up have no fixed title and take the dialog's; without a dialog
    // the title stays empty.
    if (type >= 0 && type < FIT_TEST_REPORT)
        title = kBuiltInTitles[type];
    else if (ReportDlg())
        title = ReportDlg()->GetReportTitle();
    title.MakeUpper();
    // The two forms have no heading rows of their own, so their title stands in a normal row; list
    // reports have it in heading row -3, between the date and the column headings.
    const int row = type == PROTOCOL_REPORT ? 1 : type == FIT_TEST_REPORT ? 2 : -3;
    SetLabel(0, row, title, &m_fontTitle, SC_ALIGN_CENTER);
    SetCellBackColor(0, row, kWhite);
    MergeCells(0, row, m_nNumCols - 1, row);
    if (type == PROTOCOL_REPORT || type == FIT_TEST_REPORT)
        SetCellFont(0, 0, &m_fontLabel);
}

void CReportGrid::PutColumnHeadings(const std::vector<CString>& titles)
{
    // Runs over the title row -3 as well, changing only its background and borders, so the title
    // put there earlier remains.
    for (int row = -4; row <= -1; ++row)
        for (int col = 0; col < m_nNumCols; ++col) {
            SetCellBackColor(col, row, kWhite);
            SetCellBorder(col, row, 0);
        }
    // Without options the report carries no date and the CUSTOM columns keep their plain names.
    if (m_pFitTestOptions)
        SetLabel(0, -4, m_pFitTestOptions->FormatDate(CTime::GetCurrentTime()), &m_fontLabel, SC_ALIGN_CENTER);
    for (size_t i = 0; i < titles.size(); ++i) {
        CString title = titles[i];
        if (m_pFitTestOptions) {
            const CString customNames[] = {m_pFitTestOptions->GetCustom1Name(), m_pFitTestOptions->GetCustom2Name(),
                                           m_pFitTestOptions->GetCustom3Name(), m_pFitTestOptions->GetCustom4Name()};
            // A heading CUSTOM1 to CUSTOM4 is replaced by the name configured for that field, so
            // CUSTOM3 shows the result of GetCustom3Name.
            for (int n = 0; n < 4; ++n) {
                CString custom;
                custom.Format("CUSTOM%d", n + 1);
                if (title == custom)
                    title = customNames[n];
            }
        }
        // Skips the spacers: title 3 goes to column 6.
        const int col = static_cast<int>(2 * i);
        SetLabel(col, -1, title, &m_fontHeading, SC_ALIGN_LEFT);
        SetCellBackColor(col, -1, kWhite);
    }
}

void CReportGrid::PutProtocolLabels()
{
    for (const TY_PROTOCOL_LABEL& label : kProtocolLabels)
        SetLabel(label.col, label.row, label.szText, label.bHeading ? &m_fontHeading : &m_fontLabel, label.align);
    MergeCells(2, 8, 4, 8);
}

void CReportGrid::PutSingleTestLabels()
{
    CReportDlg* dialog = ReportDlg();
    if (!dialog)
        return;
    // Comes first, so that the labels read below are those of the current language.
    dialog->LoadLanguageLabels();
    for (const TY_LABEL_CELL& cell : kSingleTestLabels)
        SetLabel(cell.col, cell.row, dialog->GetLabel(cell.label), cell.bHeading ? &m_fontHeading : &m_fontLabel,
                 cell.bHeading ? SC_ALIGN_LEFT : SC_ALIGN_RIGHT);
    SetLabel(2, 21, dialog->GetDurationLabel() + " (sec)", &m_fontHeading, SC_ALIGN_LEFT);
    SetLabel(0, 34, dialog->GetOverallFitFactorLabel(), &m_fontLabel, SC_ALIGN_LEFT);
    // No text is put here; the four cells only get the label font and right alignment.
    for (int row = 5; row <= 8; ++row)
        SetLabel(4, row, "", &m_fontLabel, SC_ALIGN_RIGHT);
    if (m_pFitTestOptions && m_pFitTestOptions->m_options.nSignatureLines) {
        PutSignatureRow(36, dialog->GetOperatorLabel());
        PutSignatureRow(38, dialog->GetSignNameLabel());
    }
}

// Draws one line across columns 1 to 3 for the signature, one across 4 and 5, and one under the
// date label in column 6. The caller has already made sure that a dialog exists.
void CReportGrid::PutSignatureRow(int row, const CString& label)
{
    SetLabel(0, row, label, &m_fontLabel, SC_ALIGN_RIGHT);
    MergeCells(1, row, 3, row);
    // After a merge the cell at the left stands for the whole range, so the border is set on it
    // alone.
    SetCellBorder(1, row, kSignLine);
    MergeCells(4, row, 5, row);
    SetCellBorder(4, row, kSignLine);
    SetLabel(6, row, ReportDlg()->GetSignDateLabel(), &m_fontLabel, SC_ALIGN_LEFT);
    SetCellBorder(6, row, kSignLine);
}

// --- Queries --------------------------------------------------------------------------------------

int CReportGrid::CountQuery(const CString& sql, const char* failure)
{
    if (sql.IsEmpty())
        return -1;
    CWaitCursor wait;
    CReportQuery query(*this);
    try {
        return query.Count(sql);
    } catch (CDBException* e) {
        // Closed before the message box, so the query does not stay open while the user reads it.
        query.Close();
        AfxMessageBox(CString(failure) + e->m_strError);
        // An exception caught by pointer has to be released by the handler, and only after its
        // text has been used.
        e->Delete();
    }
    return -1;
}

// Returns 1 on success, even for a report with no records, and 0 on failure, which leaves
// m_nNumRows alone. The sheet itself is not resized here.
int CReportGrid::GetReportData()
{
    const int count = CountQuery(ReportDlg() ? ReportDlg()->GetReportSQL() : CString(), "CReportGrid::GetReportData() failed.");
    if (count < 0)
        return 0;
    m_nNumRows = count;
    return 1;
}

int CReportGrid::GetNumRecords(const CString& strSQL)
{
    const int count = CountQuery(strSQL, "CReportGrid::GetNumRecords(CString strSQL) failed.");
    // Callers of this one cannot tell a failed query from an empty result: both give 0.
    return count < 0 ? 0 : count;
}

// --- Column widths --------------------------------------------------------------------------------

namespace {

CString WidthSection(int type)
{
    CString section;
    section.Format("REPORT%d", type);
    return section;
}

CString WidthKey(int col)
{
    CString key;
    // The space at the end must match the key written by CReportDlg::OnResetColumnWidths, or a
    // reset would not reach the grid.
    key.Format("%s%d ", "COLWDTH", col);
    return key;
}

}  // namespace

std::vector<int> CReportGrid::GetStoredColumnWidths()
{
    std::vector<int> widths;
    const CString section = WidthSection(m_nLayoutType);
    // A column with no stored width gets 90 for data or 8 for a spacer, so a report never saved
    // before still has a usable layout.
    for (int col = 0; col < GetColCount(); ++col)
        widths.push_back(static_cast<int>(
            GetPrivateProfileInt(section, WidthKey(col), col % 2 == 0 ? 90 : 8, CReportDlg::GetReportIniPath())));
    return widths;
}

void CReportGrid::StoreColumnWidths()
{
    const CString section = WidthSection(m_nLayoutType);
    for (int col = 0; col < GetColCount(); ++col)
        WriteProfileInt(section, WidthKey(col), GetColumnWidth(col), CReportDlg::GetReportIniPath());
}

// --- Fonts ----------------------------------------------------------------------------------------

CFont* CReportGrid::CreateCachedFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                                     BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                                     BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                                     LPCTSTR lpszFacename)
{
    auto font = std::make_unique<CFont>();
    font->CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut, nCharSet,
                     nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename);
    LOGFONT wanted;
    // Both descriptions are read back from created fonts, so like is compared with like. When a
    // match is found, the new font is destroyed on return.
    font->GetLogFont(&wanted);
    for (const std::unique_ptr<CFont>& cached : m_fontCache) {
        LOGFONT description;
        cached->GetLogFont(&description);
        if (SameFont(description, wanted))
            return cached.get();
    }
    m_fontCache.push_back(std::move(font));
    return m_fontCache.back().get();
}

// --- Editing --------------------------------------------------------------------------------------

void CReportGrid::OnRowsBeyondEnd(int rowCount, int rowsPast, int rowsAdded)
{
    if (rowsAdded > 0)
        SetRowCount(GetRowCount() + rowsAdded, FALSE);
}

void CReportGrid::OnCellDoubleClick(int col, int row, LPRECT rect, POINT point, int processed)
{
    BeginCellEdit();
}

void CReportGrid::OnKeyPressed(UINT* pKey, int processed)
{
    if (*pKey != VK_TAB)
        return;
    // Tab stays in the row and wraps around: with 11 columns it goes from 10 to 0, and with Shift
    // from 0 to 10.
    const int last = GetColCount() - 1;
    int col = GetCurrentCol();
    // A negative state means that the key is held down.
    if (GetKeyState(VK_SHIFT) < 0)
        col = col <= 0 ? last : col - 1;
    else
        col = col >= last ? 0 : col + 1;
    SetCurrentCell(col, GetCurrentRow());
    *pKey = 0;
}

void CReportGrid::OnCharTyped(UINT* pChar, int processed)
{
    // Tab, Enter and Escape come as characters too; they move or do nothing.
    if (*pChar >= 32)
        BeginCellEditWithKey(*pChar);
}

// Left-aligned cells use the edit window passed in. Right-aligned and centred cells get
// m_wndAlignedEdit instead, created anew with the matching style.
int CReportGrid::OnEditBegin(int col, int row, CWnd** ppEdit)
{
    CWnd* edit = *ppEdit;
    // Removes case conversion and password display, so text is shown and kept as typed.
    if (edit && edit->m_hWnd)
        edit->ModifyStyle(ES_UPPERCASE | ES_LOWERCASE | ES_PASSWORD, 0);
    CSheetCell cell;
    GetResolvedCell(col, row, &cell);
    const WORD align = cell.GetAlignment();
    DWORD editAlign = 0;
    if (align & SC_ALIGN_RIGHT)
        editAlign = ES_RIGHT;
    else if (align & SC_ALIGN_CENTER)
        editAlign = ES_CENTER;
    if (!editAlign)
        return 1;
    // The member still holds the window of an earlier edit, which must go before Create can be
    // called on it again.
    if (m_wndAlignedEdit.m_hWnd)
        m_wndAlignedEdit.DestroyWindow();
    m_wndAlignedEdit.SetGrid(this);
    m_wndAlignedEdit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | editAlign, CRect(0, 0, 0, 0), this,
                            IDC_ALIGNED_EDIT);
    m_wndAlignedEdit.SetAutoGrow(FALSE);
    *ppEdit = &m_wndAlignedEdit;
    return 1;
}

// --- Printing -------------------------------------------------------------------------------------

int CReportGrid::BeginReportPrint(CDC* pDC, CPrintDialog* pPrintDialog, BOOL bPrintHeadings)
{
    constexpr int kMarginMm = 10;
    constexpr int kFitPagePercent = 75;
    if (m_nLayoutType != FIT_TEST_CARD) {
        // Painting is held back so that the changes made for the printer do not show one by one on
        // the screen.
        EnablePainting(FALSE);
        if (bPrintHeadings) {
            // Both heights are read before the heading shrinks to four rows, since row -5, the
            // thin one at the top, is not printed and its height could not be read afterwards.
            GetRowHeight(-5, &m_nSavedHeadingRowHeight);
            m_nSavedHeadingHeight = GetTopHeadingHeight();
            SetTopHeadingRows(4);
        }
        SetPrintOption(SG_PRINT_TOPHEADING, bPrintHeadings);
        SetPrintOption(SG_PRINT_FRAMELINES, 0);
        SetPrintOption(SG_PRINT_SIDEHEADING, 0);
        // A report a little too large for the page prints a little smaller on one page.
        SetPrintOption(SG_PRINT_FITPAGE, kFitPagePercent);
        for (int margin : {SG_PRINT_LEFTMARGIN, SG_PRINT_TOPMARGIN, SG_PRINT_RIGHTMARGIN, SG_PRINT_BOTTOMMARGIN})
            SetPrintOption(margin, kMarginMm);
        EnablePainting(TRUE);
    }
    return std::max(PreparePrint(pDC, pPrintDialog, 0, 0, GetColCount() - 1, GetRowCount() - 1), 0);
}

void CReportGrid::EndReportPrint(BOOL bPrintHeadings)
{
    if (!bPrintHeadings)
        return;
    // The fifth row has to exist again before its height can be set. The total height comes last,
    // so the saved value is the one that stands.
    SetTopHeadingRows(5);
    SetTopHeadingRowHeight(-5, m_nSavedHeadingRowHeight);
    SetTopHeadingHeight(m_nSavedHeadingHeight);
}
