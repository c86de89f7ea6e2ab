/*
 * Feeds a grid's data cells from a query while holding only a few pages of it in memory. OpenQuery
 * stores the connection and statement, and Begin reads the first page and binds the grid. From
 * then on a cell request goes through DataText to PageOf, which looks among the held pages and
 * calls ReadPage for a row it lacks. Errors in the first read reach the caller; later ones end in
 * Fail, after which no more pages are read.
 */
#include "reports/ReportPageSource.h"

#include <algorithm>
#include <cstdlib>

#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"
#include "grid/SheetGridState.h"
#include "platform/ui/MessageBox.h"
#include "reports/SingleTestFill.h"

namespace {
constexpr int kPageRows = 64;
// Eight doublings from 64 reach this bound.
constexpr int kMostPageRows = 16384;
constexpr size_t kPagesHeld = 3;
}  // namespace

// The grid, its stored cells and the options are held by reference and the failure text by
// pointer, so all of them must outlive this object.
CReportPageSource::CReportPageSource(CSheetGrid& grid, std::vector<CString> columns, BOOL bDailyReport,
                                     const CFitTestOptions& options, const char* failure)
    : m_grid(grid),
      m_stored(*grid.GetState()->m_pDataSource),
      m_columns(std::move(columns)),
      m_bDailyReport(bDailyReport),
      m_options(options),
      m_failure(failure)
{
}

// Unbinds the grid so that it does not call a destroyed source; the grid must still exist here.
CReportPageSource::~CReportPageSource() { m_grid.SetColumnsSource(nullptr); }

void CReportPageSource::OpenQuery(const CString& connect, const CString& sql, int rows)
{
    m_connect = connect;
    m_sql = sql;
    Begin(rows);
}

void CReportPageSource::Begin(int rows)
{
    m_nRows = rows;
    m_bFailed = FALSE;
    m_pages.clear();
    // A throw here leaves before the grid is bound to this source.
    if (rows > 0)
        m_pages.push_front(ReadPage(0, kPageRows));
    // A first request for row 64 thus counts as going on and reads 128 rows, 64 to 191; row 192
    // then brings 256.
    m_nNextRow = kPageRows;
    m_nNextCount = kPageRows;
    m_grid.SetColumnsSource(this);
}

int CReportPageSource::GetCell(int col, int row, CSheetCell* pCell)
{
    CString text;
    if (!DataText(col, row, text))
        return m_stored.GetCell(col, row, pCell);
    pCell->SetText(text);
    pCell->SetTextColor(RGB(0, 0, 0));
    pCell->SetAlignment(SC_ALIGN_LEFT);
    return 0;
}

int CReportPageSource::SetCell(int col, int row, CSheetCell* pCell) { return m_stored.SetCell(col, row, pCell); }

int CReportPageSource::GetPrevNonEmptyCol(int* pCol, int row)
{
    // The search starts left of the given column. When nothing is found, *pCol keeps its value and
    // 1 is returned.
    for (int col = std::min(*pCol, m_grid.GetColCount()) - 1; col >= 0; --col) {
        CSheetCell cell;
        GetCell(col, row, &cell);
        if (cell.GetTextLength() > 0) {
            *pCol = col;
            return 0;
        }
    }
    return 1;
}

BOOL CReportPageSource::DataText(int col, int row, CString& text)
{
    // Odd columns are spacers with no data: grid column 4 is report column 2, grid column 3 is
    // none.
    if (row < 0 || row >= m_nRows || col < 0 || col % 2 != 0 || col / 2 >= static_cast<int>(m_columns.size()))
        return FALSE;
    const Page* page = PageOf(row);
    if (!page)
        return FALSE;
    text = page->rows[static_cast<size_t>(row - page->first)][static_cast<size_t>(col / 2)];
    return TRUE;
}

const CReportPageSource::Page* CReportPageSource::PageOf(int row)
{
    // The test uses the rows really read, since the last page may be shorter than asked for.
    for (const Page& page : m_pages)
        if (row >= page.first && row < page.first + static_cast<int>(page.rows.size()))
            return &page;
    // After a failure the held pages still serve, but a missing row is not tried again.
    if (m_bFailed)
        return nullptr;
    const bool goesOn = row == m_nNextRow;
    // A jump reads the block around the row: row 200 gives first = 200 - 8 = 192.
    const int first = goesOn ? row : row - row % kPageRows;
    const int count = goesOn ? std::min(2 * m_nNextCount, kMostPageRows) : kPageRows;
    try {
        m_pages.push_front(ReadPage(first, count));
    } catch (CDBException* e) {
        Fail(e);
        return nullptr;
    }
    if (m_pages.size() > kPagesHeld)
        m_pages.pop_back();
    m_nNextRow = first + count;
    m_nNextCount = count;
    const Page& page = m_pages.front();
    // The query may now return fewer rows than were counted, so the row can be missing from the
    // new page.
    return row < page.first + static_cast<int>(page.rows.size()) ? &page : nullptr;
}

CReportPageSource::Page CReportPageSource::ReadPage(int first, int count) const
{
    CDatabase database;
    database.OpenEx(m_connect, CDatabase::openReadOnly);
    CRecordset set(&database);
    set.Open(CRecordset::snapshot, m_sql, CRecordset::readOnly);
    const std::vector<short> fields = FieldIndexes(set);
    Page page;
    page.first = first;
    // An opened set stands on its first record, so the move is relative to row 0; an empty set has
    // no record to move from.
    if (first > 0 && !set.IsEOF())
        set.Move(first);
    for (; static_cast<int>(page.rows.size()) < count && !set.IsEOF(); set.MoveNext()) {
        std::vector<CString> texts;
        texts.reserve(m_columns.size());
        for (size_t j = 0; j < m_columns.size(); ++j)
            texts.push_back(FieldText(set, static_cast<int>(j), fields[j]));
        page.rows.push_back(std::move(texts));
    }
    return page;
}

std::vector<short> CReportPageSource::FieldIndexes(const CRecordset& set) const
{
    std::vector<short> fields;
    for (const CString& column : m_columns) {
        const short index = set.GetFieldIndexByName(column);
        if (index < 0)
            throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "Field not found: " + column);
        fields.push_back(index);
    }
    return fields;
}

CString CReportPageSource::FieldText(CRecordset& set, int j, short field) const
{
    const CString& column = m_columns[static_cast<size_t>(j)];
    // Dates are recognised by the field's name, not its type: DATE in capitals anywhere in it is
    // enough.
    if (column.Find("DATE") >= 0) {
        CDBVariant value;
        set.GetFieldValue(field, value);
        return CSingleTestFill::ShownDate(value, m_options);
    }
    CString text;
    set.GetFieldValue(field, text);
    // A cell is one line: a line break stored in a text shows as a blank between its lines.
    text.Replace("\r\n", " ");
    // The pair was replaced first, so it leaves one blank instead of two.
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    // The daily checks' sixth column shows nothing for 0.
    if (m_bDailyReport && j == 5 && std::atof(text) == 0)
        text = " ";
    return text;
}

// The rows not read stay blank; the failure is shown once.
void CReportPageSource::Fail(CDBException* e)
{
    // Set before the message box, which lets the grid repaint and ask for rows while it is open.
    m_bFailed = TRUE;
    AfxMessageBox(CString(m_failure) + e->m_strError);
    e->Delete();
}
