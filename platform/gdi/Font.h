#pragma once
// CFont: a font described by a LOGFONT. A positive height is the cell height (ascent plus
// descent), a negative one the character height, in logical units of the DC that draws with it.
#include "platform/gdi/GdiObject.h"

class CDC;

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // A font of nPointSize tenths of a point, for the screen or the given DC.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* pLogFont) const;
    const LOGFONT& LogFont() const { return m_logFont; }

private:
    void Clear() override { m_logFont = LOGFONT{}; }
    LOGFONT m_logFont;
};
