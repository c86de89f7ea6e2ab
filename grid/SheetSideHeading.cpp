/*
 * Refits the heading even without a window; only painting needs one.
 */
#include "grid/SheetSideHeading.h"

#include "grid/SheetGrid.h"

void CSheetSideHeading::FillWidth()
{
    m_pGrid->FillSideHeading();
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    PaintHeading(&dc);
}
