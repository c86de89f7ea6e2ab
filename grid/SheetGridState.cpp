/*
 * Sets up one sheet's state with system scroll bar sizes, cursors and heading defaults, and totals
 * the sizes of its locked columns and rows. A new sheet starts on its own memory data source.
 */
#include "grid/SheetGridState.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/SystemValues.h"

IMPLEMENT_DYNAMIC(CSheetGridState, CObject)

CSheetGridState::CSheetGridState(CSheetGrid* pGrid)
    : m_nVScrollWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_nHScrollHeight(GetSystemMetrics(SM_CYHSCROLL)),
      m_gridPen(PS_SOLID, 1, RGB(220, 220, 220)),
      m_hArrow(LoadStandardCursor(IDC_ARROW)),
      m_hSizeWE(LoadStandardCursor(IDC_SIZEWE)),
      m_hSizeNS(LoadStandardCursor(IDC_SIZENS)),
      m_pDataSource(&m_memSource),
      m_multiSelect(pGrid, this)
{
    m_headingDefault.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_headingDefault.SetBorder(SC_BORDER_RAISED);
    m_headingDefault.SetAlignment(SC_ALIGN_CENTER | SC_ALIGN_VCENTER);
    // The initializer list merely stores the address of m_memSource, which is constructed after
    // m_pDataSource; the source is first used here, when all members exist.
    m_memSource.SetGrid(pGrid);
}

CSheetGridState::~CSheetGridState() = default;

void CSheetGridState::RecalcLockedWidth()
{
    m_nLockedWidth = 0;
    // The total is a stored copy, so it must be recalculated after a change to the locked count or
    // a locked width. Two locked columns of 75 give 150.
    for (int c = 0; c < m_nLockedCols && c < m_nColCount; ++c)
        m_nLockedWidth += ColWidth(c);
}

void CSheetGridState::RecalcLockedHeight()
{
    m_nLockedHeight = 0;
    for (int r = 0; r < m_nLockedRows && r < m_nRowCount; ++r)
        m_nLockedHeight += RowHeight(r);
}
