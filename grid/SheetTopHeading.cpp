/*
 * Refits the heading rows first; painting follows only with a window.
 */
#include "grid/SheetTopHeading.h"

#include "grid/SheetGrid.h"

void CSheetTopHeading::FillHeight()
{
    m_pGrid->FillTopHeading();
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    PaintHeading(&dc);
}
