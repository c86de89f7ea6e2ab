#pragma once
// CDC: a device context. It keeps the selected pen, brush, font and bitmap, the colours, the
// background mode, the mapping mode and the clip rectangle, turns logical units into device
// pixels and lays out text; its backend draws on a widget, an image, a printer or a record.
// The printer creation and print jobs are in DCPrinting.cpp.
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/AfxConst.h"

class CBitmap;
class CBrush;
class CFont;
class CGdiObject;
class CPen;
class CRgn;
struct DEVMODE;
struct DOCINFO;

namespace tav::gdi {
class DCBackend;
struct PenInfo;
struct FillInfo;
}  // namespace tav::gdi

class CDC {
public:
    // A DC that draws nothing: colours, fonts and measuring only (until it becomes a memory DC).
    CDC();
    explicit CDC(std::unique_ptr<tav::gdi::DCBackend> backend);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() { return this; }
    // A memory DC: it draws into the bitmap selected into it.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    int SaveDC();
    // Restores the state saved by SaveDC number nSavedDC, or the last one saved when it is -1.
    BOOL RestoreDC(int nSavedDC);

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const { return m_state.pen; }
    CBrush* GetCurrentBrush() const { return m_state.brush; }
    CFont* GetCurrentFont() const { return m_state.font; }
    CBitmap* GetCurrentBitmap() const { return m_state.bitmap; }

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_state.bkMode; }

    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);

    // The height of the text drawn; with DT_CALCRECT the rectangle becomes that of the text and
    // nothing is drawn.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, int* lpDxWidths = nullptr);
    CSize GetTextExtent(const CString& str) const;
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;

    // Lines end before their last point.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    void DrawFocusRect(LPCRECT lpRect);
    // The mix of pens, fills and shapes with the pixels there (R2_COPYPEN, R2_NOT, R2_XORPEN ...).
    int SetROP2(int nDrawMode);
    int GetROP2() const { return m_state.rop2; }
    void InvertRect(LPCRECT lpRect);
    // PATCOPY, PATINVERT (the selected brush XORed in), DSTINVERT, BLACKNESS, WHITENESS.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);

    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    // Takes the rectangle out of the clip area (out of the whole surface when nothing clips).
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    // The region (device units) becomes the clip area; null removes all clipping.
    int SelectClipRgn(CRgn* pRgn);
    // The region combined with the clip area by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY.
    int ExtSelectClipRgn(CRgn* pRgn, int nMode);
    int GetClipBox(LPRECT lpRect) const;

    int SetMapMode(int nMapMode);
    int GetMapMode() const { return m_state.mapMode; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return m_state.windowExt; }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return m_state.viewportExt; }
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_state.windowOrg; }
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;

    int GetDeviceCaps(int nIndex) const;
    BOOL IsPrinting() const;

    // A DC on the named printer with the settings (its defaults when null); FALSE when it is not
    // installed. A job's first page reaches the printer when something is drawn on it, the whole
    // job when it ends; a failure is told to the operator. Other DCs refuse jobs (SP_ERROR).
    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const DEVMODE* lpInitData);
    int StartDoc(LPCTSTR lpszDocName);
    int StartDoc(DOCINFO* lpDocInfo);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);

    // Layer internals: the bitmap selected into this DC goes away.
    void ReleaseBitmap(CBitmap* pBitmap);

protected:
    void SetBackend(std::unique_ptr<tav::gdi::DCBackend> backend);
    tav::gdi::DCBackend& Backend() const { return *m_pBackend; }

private:
    struct State {
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        CFont* font = nullptr;
        CBitmap* bitmap = nullptr;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int mapMode = MM_TEXT;
        CPoint windowOrg{0, 0};
        CSize windowExt{1, 1};
        CPoint viewportOrg{0, 0};
        CSize viewportExt{1, 1};
        tav::gdi::ClipArea clip;
        CPoint position{0, 0};
        int rop2 = R2_COPYPEN;
    };

    double ScaleX() const;
    double ScaleY() const;
    RECT ToDevice(const RECT& rect) const;
    LOGFONT DeviceFont() const;
    tav::gdi::PenInfo DevicePen() const;
    tav::gdi::FillInfo FillOf(const CBrush* brush) const;
    void ApplyClip(const tav::gdi::ClipArea& clip);
    // The clip area cut to a rectangle (device pixels).
    tav::gdi::ClipArea ClipTo(const RECT& device) const;
    // The rectangles drawing may reach: the clip area, or the whole surface when nothing clips.
    std::vector<RECT> ClipRects() const;
    int ClipResult() const;
    void DrawTextLine(POINT deviceTopLeft, const CString& text);
    int DrawTextLines(const CString& str, LPRECT lpRect, UINT nFormat);

    std::unique_ptr<tav::gdi::DCBackend> m_pBackend;
    State m_state;
    std::vector<State> m_saved;
    bool m_bMemory = false;
};
