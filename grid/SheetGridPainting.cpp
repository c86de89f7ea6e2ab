// The grid's members for fonts and repainting.
#include <cstring>
#include <utility>

#include "grid/SheetCellArea.h"
#include "grid/SheetCornerButton.h"
#include "grid/SheetGrid.h"
#include "grid/SheetHScroll.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTabBar.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"

// --- Fonts and repainting -------------------------------------------------------------------------

int CSheetGrid::AddFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                        BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                        BYTE pitchAndFamily, const char* faceName)
{
    // The request is gathered into a LOGFONT first because the same structure serves twice: as the
    // key for finding an equal font already in m_fonts, and as the recipe for CreateFontIndirect
    // when there is none.
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strikeOut;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    if (faceName && std::strlen(faceName) < LF_FACESIZE)
        std::strcpy(font.lfFaceName, faceName);
    // GetAt can yield null for a slot, so the slot count is an upper limit and not the number of
    // fonts.
    for (int i = 0; i < m_fonts.GetSlotCount(); ++i) {
        auto* existing = static_cast<CFont*>(m_fonts.GetAt(i));
        LOGFONT known;
        if (existing && existing->GetLogFont(&known) && known.lfHeight == font.lfHeight && known.lfWidth == font.lfWidth
            && known.lfEscapement == font.lfEscapement && known.lfOrientation == font.lfOrientation
            && known.lfWeight == font.lfWeight && known.lfItalic == font.lfItalic && known.lfUnderline == font.lfUnderline
            && known.lfStrikeOut == font.lfStrikeOut && known.lfCharSet == font.lfCharSet
            && known.lfOutPrecision == font.lfOutPrecision && known.lfClipPrecision == font.lfClipPrecision
            && known.lfQuality == font.lfQuality && known.lfPitchAndFamily == font.lfPitchAndFamily
            && std::strcmp(known.lfFaceName, font.lfFaceName) == 0) {
            // An equal font is shared: the value stored beside it counts its requests, so a second
            // identical call returns the same index and raises the value from 1 to 2.
            m_fonts.SetValue(i, m_fonts.GetValue(i) + 1);
            return i;
        }
    }
    auto created = std::make_unique<CFont>();
    if (!created->CreateFontIndirect(&font))
        return -1;
    // m_fonts keeps a plain pointer and the starting count of 1, while m_ownedFonts keeps the
    // object alive. If Add gives a negative index, the unique_ptr destroys the new font on return
    // and the caller receives that index.
    const int index = m_fonts.Add(created.get(), 1);
    if (index >= 0)
        m_ownedFonts.push_back(std::move(created));
    return index;
}

CFont* CSheetGrid::GetFontAt(int index) const { return static_cast<CFont*>(m_fonts.GetAt(index)); }

void CSheetGrid::RepaintAll()
{
    // The cell area stands for all the part windows here: the others are used below without a
    // test, so they must exist whenever it does.
    if (!m_bRedraw || !m_pCellArea || !m_pState->m_bPainting)
        return;
    m_pCellArea->RepaintAllCells();
    m_pCorner->Invalidate();
    m_pVScroll->UpdateRange();
    m_pHScroll->UpdateRange();
    m_pTabBar->Invalidate();
    m_pTopHeading->FillHeight();
    m_pSideHeading->FillWidth();
}

void CSheetGrid::RepaintCell(int col, int row)
{
    if (!m_pCellArea)
        return;
    // The column is tested first, so a call with both indexes negative repaints the side heading
    // and not the top one. Headings are invalidated as a whole; a single body cell goes to the
    // cell area.
    if (col < 0)
        m_pSideHeading->Invalidate();
    else if (row < 0)
        m_pTopHeading->Invalidate();
    else
        m_pCellArea->RepaintCellAt(col, row);
}

void CSheetGrid::RepaintRange(int startCol, int startRow, int endCol, int endRow)
{
    if (m_pCellArea)
        m_pCellArea->RepaintRange(startCol, startRow, endCol, endRow);
}

void CSheetGrid::HintCells(int startCol, int startRow, int endCol, int endRow)
{
    if (m_pCellArea)
        m_pCellArea->Hints().AddRange(startCol, startRow, endCol, endRow);
}
