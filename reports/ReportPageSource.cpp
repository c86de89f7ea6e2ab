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
}

CReportPageSource::CReportPageSource(CSheetGrid& grid, std::vector<CString> columns, BOOL bDailyReport,
                                     const CFitTestOptions& options)
    : m_grid(grid),
      m_stored(*grid.GetState()->m_pDataSource),
      m_columns(std::move(columns)),
      m_bDailyReport(bDailyReport),
      m_options(options)
{
}

CReportPageSource::~CReportPageSource() { m_grid.SetColumnsSource(nullptr); }

void CReportPageSource::Open(const CString& connect, const CString& sql, int rows)
{
    auto database = std::make_unique<CDatabase>();
    database->OpenEx(connect, CDatabase::openReadOnly);
    auto set = std::make_unique<CRecordset>(database.get());
    set->Open(CRecordset::snapshot, sql, CRecordset::readOnly);
    m_pDatabase = std::move(database);
    m_pSet = std::move(set);
    m_nRows = rows;
    m_nSetRow = 0;
    m_page.clear();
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
    if (row < 0 || row >= m_nRows || col < 0 || col % 2 != 0 || col / 2 >= static_cast<int>(m_columns.size()))
        return FALSE;
    if (!ReadPage(row))
        return FALSE;
    text = m_page[static_cast<size_t>(row - m_nPageRow)][static_cast<size_t>(col / 2)];
    return TRUE;
}

BOOL CReportPageSource::ReadPage(int row)
{
    if (row >= m_nPageRow && row < m_nPageRow + static_cast<int>(m_page.size()))
        return TRUE;
    if (!m_pSet)
        return FALSE;
    const int first = row - row % kPageRows;
    m_page.clear();
    m_nPageRow = first;
    try {
        if (first != m_nSetRow)
            m_pSet->Move(first - m_nSetRow);
        m_nSetRow = first;
        // The set stays on the page's last row, so the next page is one step on.
        for (int r = first; r < std::min(first + kPageRows, m_nRows) && !m_pSet->IsEOF(); ++r) {
            if (r != first) {
                m_pSet->MoveNext();
                m_nSetRow = r;
                if (m_pSet->IsEOF())
                    break;
            }
            std::vector<CString> texts;
            for (size_t j = 0; j < m_columns.size(); ++j)
                texts.push_back(FieldText(static_cast<int>(j)));
            m_page.push_back(std::move(texts));
        }
    } catch (CDBException* e) {
        Fail(e);
    }
    return row < m_nPageRow + static_cast<int>(m_page.size());
}

CString CReportPageSource::FieldText(int j)
{
    const CString& column = m_columns[static_cast<size_t>(j)];
    if (column.Find("DATE") >= 0)
        return CSingleTestFill::ReadDate(*m_pSet, column, m_options);
    CString text;
    m_pSet->GetFieldValue(column, text);
    // The daily checks' sixth column shows nothing for 0.
    if (m_bDailyReport && j == 5 && std::atof(text) == 0)
        text = " ";
    return text;
}

// The rows not read stay blank; the failure is shown once.
void CReportPageSource::Fail(CDBException* e)
{
    m_pSet.reset();
    m_pDatabase.reset();
    AfxMessageBox(CString("CReportView::PopColumnReport() failed.") + e->m_strError);
    e->Delete();
}
