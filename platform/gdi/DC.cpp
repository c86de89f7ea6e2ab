/*
 * Turns drawing calls in logical coordinates into device-pixel calls on a replaceable backend,
 * with a recording one standing in while there is no target. The selected objects, colours,
 * mapping and clip live in m_state, which SaveDC copies to a stack and RestoreDC brings back.
 * Shapes, text and blits convert their points through LPtoDP or ToDevice and hand over pens and
 * fonts already scaled. The backend has to be told the clip and the drawing mode separately, so a
 * change of either is passed on, and SetBackend passes both to a new backend.
 */
#include "platform/gdi/DC.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DCBackend.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PainterBackend.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/QtGdi.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/gdi/Rgn.h"

using namespace tav::gdi;

namespace {
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give a box of no width or height instead of a negative one:
    // 0..10 and 20..30 give left 20 and right 20.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool SameRect(const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; }

bool SameClip(const ClipArea& a, const ClipArea& b)
{
    // A missing box means no clipping and an empty box leaves nothing to draw in, so the two must
    // not compare equal.
    if (a.box.has_value() != b.box.has_value() || (a.box && !SameRect(*a.box, *b.box)) || a.parts.size() != b.parts.size())
        return false;
    return std::equal(a.parts.begin(), a.parts.end(), b.parts.begin(), SameRect);
}

// The comma expression runs InstallHooks for its effect during static initialisation; true only
// gives the constant a value.
const bool kHooksInstalled = (InstallHooks(), true);

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

QString ToQ(const CString& s) { return QString::fromUtf8(s.c_str(), s.GetLength()); }
CString FromQ(const QString& s) { return CString(s.toStdString()); }

// "&&" stands for "&"; another "&" marks the next letter and is not shown.
QString WithoutPrefix(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an ampersand is copied unexamined, which turns "A&&B" into "A&B" and
        // "&File" into "File". An ampersand at the very end marks nothing and is dropped.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        out += text[i];
    }
    return out;
}
}  // namespace

// The stock objects keep the pen, brush and font pointers from being null. SelectObject refuses
// null for these three as well, because DeviceFont and DevicePen use their pointers without a
// check.
CDC::CDC() : m_pBackend(std::make_unique<RecordingBackend>(false))
{
    m_state.pen = static_cast<CPen*>(GetStockObject(BLACK_PEN));
    m_state.brush = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    m_state.font = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
}

CDC::CDC(std::unique_ptr<DCBackend> backend) : CDC() { m_pBackend = std::move(backend); }

CDC::~CDC()
{
    // The bitmap may outlive the DC; without this its Clear would call ReleaseBitmap on a
    // destroyed DC.
    if (m_state.bitmap)
        m_state.bitmap->GetImpl().selectedInto = nullptr;
}

// Called by a bitmap that gives up its image and by DeleteDC. Saved states are cleared too, or a
// later RestoreDC would select the bitmap again. The backend changes only if the bitmap is the
// current one, since a merely saved one is not being drawn into.
void CDC::ReleaseBitmap(CBitmap* pBitmap)
{
    for (State& saved : m_saved)
        if (saved.bitmap == pBitmap)
            saved.bitmap = nullptr;
    if (m_state.bitmap != pBitmap)
        return;
    m_state.bitmap = nullptr;
    SetBackend(std::make_unique<RecordingBackend>(false));
}

void CDC::SetBackend(std::unique_ptr<DCBackend> backend)
{
    m_pBackend = std::move(backend);
    // A new backend knows nothing of the clip and drawing mode set before it came.
    m_pBackend->SetClip(m_state.clip);
    m_pBackend->SetRop2(m_state.rop2);
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // This flag is what lets SelectObject accept a bitmap; until one is selected the recording
    // backend takes the calls.
    m_bMemory = true;
    SetBackend(std::make_unique<RecordingBackend>(false));
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    m_bMemory = false;
    if (m_state.bitmap)
        ReleaseBitmap(m_state.bitmap);
    SetBackend(std::make_unique<RecordingBackend>(false));
    return TRUE;
}

// --- State ----------------------------------------------------------------------------------------

int CDC::SaveDC()
{
    // The number returned is the depth of the stack after the push, so the first save gives 1 and
    // RestoreDC(1) goes back to it.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    // A negative number counts back from the newest save: with three saved states, -1 gives 3 + 1
    // - 1 = 3 and -3 gives 1. Zero and levels beyond the stack are refused.
    const int level = nSavedDC < 0 ? static_cast<int>(m_saved.size()) + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > static_cast<int>(m_saved.size()))
        return FALSE;
    CBitmap* bitmap = m_state.bitmap;
    const State before = std::move(m_state);
    m_state = m_saved[static_cast<size_t>(level - 1)];
    // The restored level leaves the stack together with the later ones: restoring level 2 of 3
    // keeps one saved state.
    m_saved.resize(static_cast<size_t>(level - 1));
    bool backendChanged = false;
    if (m_state.bitmap != bitmap && m_bMemory) {
        CBitmap* restored = m_state.bitmap;
        // The bitmap in use is put back for a moment so that SelectObject sees it as the old one,
        // clears its back pointer and sets up the backend for the restored one.
        m_state.bitmap = bitmap;
        SelectObject(restored);
        backendChanged = true;
    }
    // A cell drawn between a save and its restore mostly leaves both as they were.
    if (backendChanged || !SameClip(before.clip, m_state.clip))
        m_pBackend->SetClip(m_state.clip);
    if (backendChanged || before.rop2 != m_state.rop2)
        m_pBackend->SetRop2(m_state.rop2);
    return TRUE;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // Null is refused so that the DC keeps a usable pen. The DC stores only the pointer, so a
    // selected object must live until another takes its place.
    if (!pPen)
        return nullptr;
    return std::exchange(m_state.pen, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush)
        return nullptr;
    return std::exchange(m_state.brush, pBrush);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont)
        return nullptr;
    return std::exchange(m_state.font, pFont);
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!m_bMemory)
        return nullptr;
    CBitmap* old = std::exchange(m_state.bitmap, pBitmap);
    // The old back pointer is cleared before the new one is set, so selecting the same bitmap
    // again still leaves it pointing to this DC.
    if (old)
        old->GetImpl().selectedInto = nullptr;
    // Unlike the other objects, a null or not yet created bitmap is accepted: it becomes the
    // selected one, but drawing goes to the recording backend.
    if (pBitmap && pBitmap->GetSafeHandle()) {
        pBitmap->GetImpl().selectedInto = this;
        SetBackend(MakeImageBackend(*pBitmap));
    } else {
        SetBackend(std::make_unique<RecordingBackend>(false));
    }
    return old;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    CGdiObject* object = GetStockObject(nIndex);
    // The object's actual type picks the overload, so the return value is the previously selected
    // object of that same type.
    if (auto* pen = dynamic_cast<CPen*>(object))
        return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(object))
        return SelectObject(brush);
    if (auto* font = dynamic_cast<CFont*>(object))
        return SelectObject(font);
    return nullptr;
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return std::exchange(m_state.textColor, crColor); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return std::exchange(m_state.bkColor, crColor); }

int CDC::SetBkMode(int nBkMode)
{
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    return std::exchange(m_state.bkMode, nBkMode);
}

// --- Mapping --------------------------------------------------------------------------------------

int CDC::SetMapMode(int nMapMode)
{
    if (nMapMode != MM_TEXT && nMapMode != MM_ANISOTROPIC)
        return 0;
    const int old = std::exchange(m_state.mapMode, nMapMode);
    // Equal extents make both scales 1. The origins are kept and go on shifting points in MM_TEXT.
    if (nMapMode == MM_TEXT) {
        m_state.windowExt = CSize(1, 1);
        m_state.viewportExt = CSize(1, 1);
    }
    return old;
}

// The extents count only in MM_ANISOTROPIC; a zero extent is refused.
CSize CDC::SetWindowExt(int cx, int cy)
{
    const CSize old = m_state.windowExt;
    // The refusal keeps zero from becoming a divisor in ScaleX and, through the scale, in DPtoLP.
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.windowExt = CSize(cx, cy);
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    const CSize old = m_state.viewportExt;
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.viewportExt = CSize(cx, cy);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(m_state.windowOrg, CPoint(x, y)); }
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_state.viewportOrg, CPoint(x, y)); }

// Device pixels for one logical unit: a viewport extent of 600 over a window extent of 300 gives
// 2. The cast keeps the fraction, and extents of opposite sign give a negative scale, which
// mirrors the axis.
double CDC::ScaleX() const { return static_cast<double>(m_state.viewportExt.cx) / m_state.windowExt.cx; }
double CDC::ScaleY() const { return static_cast<double>(m_state.viewportExt.cy) / m_state.windowExt.cy; }

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    // One logical unit a pixel (windows, images): only the origins move the points.
    if (m_state.viewportExt.cx == m_state.windowExt.cx && m_state.viewportExt.cy == m_state.windowExt.cy) {
        for (int i = 0; i < nCount; ++i) {
            lpPoints[i].x += m_state.viewportOrg.x - m_state.windowOrg.x;
            lpPoints[i].y += m_state.viewportOrg.y - m_state.windowOrg.y;
        }
        return;
    }
    // The window origin comes off before the scaling and the viewport origin is added after it.
    // With scale 2, window origin 10 and viewport origin 5, logical 30 becomes (30 - 10) * 2 + 5 =
    // 45.
    for (int i = 0; i < nCount; ++i) {
        lpPoints[i].x = Round((lpPoints[i].x - m_state.windowOrg.x) * ScaleX()) + m_state.viewportOrg.x;
        lpPoints[i].y = Round((lpPoints[i].y - m_state.windowOrg.y) * ScaleY()) + m_state.viewportOrg.y;
    }
}

// The rectangle is read as two points in a row, left/top and right/bottom, so this rests on the
// order of its fields.
void CDC::LPtoDP(LPRECT lpRect) const { LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2); }

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    // Undoes LPtoDP in reverse order: with the same numbers, device 45 gives (45 - 5) / 2 + 10 =
    // 30. Rounding makes the round trip inexact when scaling down: at scale 0.5 with zero origins,
    // logical 31 becomes 16 and comes back as 32.
    for (int i = 0; i < nCount; ++i) {
        lpPoints[i].x = Round((lpPoints[i].x - m_state.viewportOrg.x) / ScaleX()) + m_state.windowOrg.x;
        lpPoints[i].y = Round((lpPoints[i].y - m_state.viewportOrg.y) / ScaleY()) + m_state.windowOrg.y;
    }
}

void CDC::DPtoLP(LPRECT lpRect) const { DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2); }

RECT CDC::ToDevice(const RECT& rect) const
{
    RECT r = rect;
    LPtoDP(&r);
    // A mirrored axis or corners given in reverse would turn the rectangle over, so the edges are
    // put in order.
    return Normalized(r);
}

LOGFONT CDC::DeviceFont() const
{
    LOGFONT font = m_state.font->LogFont();
    // The sign of lfHeight tells character height from cell height, so only the size of the scale
    // is used; a mirrored axis must not flip it.
    font.lfHeight = Round(font.lfHeight * std::abs(ScaleY()));
    font.lfWidth = Round(font.lfWidth * std::abs(ScaleX()));
    return font;
}

PenInfo CDC::DevicePen() const
{
    LOGPEN pen;
    m_state.pen->GetLogPen(&pen);
    // A pen is at least one pixel wide: width 1 at scale 0.2 rounds to 0 and is raised to 1.
    return PenInfo{static_cast<int>(pen.lopnStyle), std::max(1, Round(pen.lopnWidth.x * std::abs(ScaleX()))),
                   pen.lopnColor};
}

FillInfo CDC::FillOf(const CBrush* brush) const
{
    LOGBRUSH logBrush;
    // A null or not yet created brush counts as a hollow fill, so callers need not check it first.
    if (!brush || !brush->GetLogBrush(&logBrush))
        return FillInfo{BS_NULL};
    return FillInfo{logBrush.lbStyle, logBrush.lbColor, static_cast<int>(logBrush.lbHatch), brush->GetPattern()};
}

// --- Clipping -------------------------------------------------------------------------------------

namespace {
// A clip area made of region rectangles: one rectangle stays a plain box.
ClipArea AreaOf(std::vector<RECT> rects)
{
    // No rectangles must give an empty box rather than a missing one, which would lift the
    // clipping.
    if (rects.empty())
        return ClipArea{RECT{0, 0, 0, 0}, {}};
    RECT box = rects.front();
    for (const RECT& r : rects)
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    // With several rectangles the box is only their outer bounds: 0..10 and 20..30 give 0..30, and
    // the parts keep the gap between them.
    if (rects.size() == 1)
        rects.clear();
    return ClipArea{box, std::move(rects)};
}

std::vector<RECT> RectsOf(const ClipArea& clip)
{
    if (!clip.parts.empty())
        return clip.parts;
    if (clip.box && !IsEmpty(*clip.box))
        return {*clip.box};
    return {};
}
}  // namespace

void CDC::ApplyClip(const ClipArea& clip)
{
    m_state.clip = clip;
    m_pBackend->SetClip(clip);
}

ClipArea CDC::ClipTo(const RECT& device) const
{
    // The clip can only shrink here. Without one, the rectangle itself becomes the clip; a plain
    // box is intersected directly; a clip of several parts needs region arithmetic. The state
    // stays as it is until the caller passes the result to ApplyClip.
    if (!m_state.clip.box)
        return ClipArea{device, {}};
    if (m_state.clip.parts.empty())
        return ClipArea{Intersect(*m_state.clip.box, device), {}};
    return AreaOf(CombineRects(m_state.clip.parts, {device}, RGN_AND));
}

std::vector<RECT> CDC::ClipRects() const
{
    // Combining needs an area to start from, so a missing clip counts as the whole device surface.
    if (!m_state.clip.box)
        return {RECT{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)}};
    return RectsOf(m_state.clip);
}

int CDC::ClipResult() const
{
    if (!m_state.clip.box)
        return SIMPLEREGION;
    return CRgn::KindOf(RectsOf(m_state.clip));
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    ApplyClip(ClipTo(Normalized(ToDevice(RECT{x1, y1, x2, y2}))));
    return ClipResult();
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    // A hole in the middle of the clip cannot be described by one box, so the difference is made
    // on lists of rectangles.
    ApplyClip(AreaOf(CombineRects(ClipRects(), {Normalized(ToDevice(RECT{x1, y1, x2, y2}))}, RGN_DIFF)));
    return ClipResult();
}

int CDC::ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    if (!pRgn) {
        // An area without a box lifts the clipping altogether.
        ApplyClip(ClipArea{});
        return SIMPLEREGION;
    }
    return ExtSelectClipRgn(pRgn, RGN_COPY);
}

int CDC::ExtSelectClipRgn(CRgn* pRgn, int nMode)
{
    // Without a usable region only RGN_COPY has a result, the removal of the clip; the other modes
    // fail and leave the clip alone.
    if (!pRgn || !pRgn->GetSafeHandle())
        return nMode == RGN_COPY ? SelectClipRgn(nullptr) : RGN_ERROR;
    // The region's rectangles are taken as device pixels: they do not pass through ToDevice, so
    // the mapping does not move them.
    ApplyClip(AreaOf(nMode == RGN_COPY ? pRgn->Rects() : CombineRects(ClipRects(), pRgn->Rects(), nMode)));
    return ClipResult();
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    // For a clip of several parts this is the box around them, gaps included.
    RECT device = m_state.clip.box ? *m_state.clip.box
                               : RECT{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)};
    DPtoLP(&device);
    *lpRect = Normalized(device);
    return ClipResult();
}

// --- Filling and shapes ---------------------------------------------------------------------------

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    m_pBackend->FillRect(ToDevice(*lpRect), FillOf(pBrush));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    m_pBackend->FillRect(ToDevice(*lpRect), FillInfo{BS_SOLID, clr});
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

// The position is kept in logical units, so a change of mapping between MoveTo and LineTo also
// moves the line's start.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

namespace {
// The last pixel of a line that ends before its end point (the step before it along the line).
POINT LastPixel(POINT from, POINT to)
{
    const int dx = to.x - from.x, dy = to.y - from.y;
    // One step is one pixel along the longer axis, and going back one step keeps the slope. From
    // (0, 0) to (10, 5) there are 10 steps, and the last pixel is (9, 5), as 4.5 rounds up.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return from;
    return POINT{from.x + Round(dx * (steps - 1.0) / steps), from.y + Round(dy * (steps - 1.0) / steps)};
}
}  // namespace

BOOL CDC::LineTo(int x, int y)
{
    POINT ends[2] = {m_state.position, POINT{x, y}};
    LPtoDP(ends, 2);
    m_state.position = CPoint(x, y);
    // The end point is not part of the line, so a line without length draws nothing; LastPixel
    // would return its start and leave a dot. The position has already moved on.
    if (ends[0].x == ends[1].x && ends[0].y == ends[1].y)
        return TRUE;
    m_pBackend->Line(ends[0], LastPixel(ends[0], ends[1]), DevicePen());
    return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (nCount < 2)
        return FALSE;
    // MoveTo and LineTo change the current position, which a polyline must leave alone. Each
    // segment omits its end, which the next one draws as its start, while the last point is left
    // out.
    const CPoint position = m_state.position;
    MoveTo(lpPoints[0]);
    for (int i = 1; i < nCount; ++i)
        LineTo(lpPoints[i]);
    m_state.position = position;
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (nCount < 2)
        return FALSE;
    std::vector<POINT> points(lpPoints, lpPoints + nCount);
    // LPtoDP converts in place, hence the copy of the caller's points.
    LPtoDP(points.data(), nCount);
    m_pBackend->Polygon(points, DevicePen(), FillOf(m_state.brush));
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    m_pBackend->Rectangle(ToDevice(RECT{x1, y1, x2, y2}), DevicePen(), FillOf(m_state.brush));
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    m_pBackend->Ellipse(ToDevice(RECT{x1, y1, x2, y2}), DevicePen(), FillOf(m_state.brush));
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

void CDC::DrawFocusRect(LPCRECT lpRect) { m_pBackend->FocusRect(ToDevice(*lpRect)); }

int CDC::SetROP2(int nDrawMode)
{
    const int old = std::exchange(m_state.rop2, nDrawMode);
    m_pBackend->SetRop2(nDrawMode);
    return old;
}

void CDC::InvertRect(LPCRECT lpRect) { m_pBackend->Invert(ToDevice(*lpRect)); }

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    const RECT device = ToDevice(RECT{x, y, x + nWidth, y + nHeight});
    switch (dwRop) {
    case DSTINVERT: m_pBackend->Invert(device); return TRUE;
    case BLACKNESS: m_pBackend->FillRect(device, FillInfo{BS_SOLID, RGB(0, 0, 0)}); return TRUE;
    case WHITENESS: m_pBackend->FillRect(device, FillInfo{BS_SOLID, RGB(255, 255, 255)}); return TRUE;
    case PATCOPY: m_pBackend->FillRect(device, FillOf(m_state.brush)); return TRUE;
    case PATINVERT:
        // The mode is switched on the backend for this one fill; m_state still holds the mode to
        // go back to.
        m_pBackend->SetRop2(R2_XORPEN);
        m_pBackend->FillRect(device, FillOf(m_state.brush));
        m_pBackend->SetRop2(m_state.rop2);
        return TRUE;
    default: return FALSE;
    }
}

// --- Text -----------------------------------------------------------------------------------------

void CDC::DrawTextLine(POINT deviceTopLeft, const CString& text)
{
    TextInfo info{DeviceFont(), m_state.textColor, std::nullopt};
    // A missing background stands for TRANSPARENT.
    if (m_state.bkMode == OPAQUE)
        info.background = m_state.bkColor;
    m_pBackend->Text(deviceTopLeft, text, info);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    POINT p{x, y};
    LPtoDP(&p);
    DrawTextLine(p, str);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return TextOut(x, y, CString(lpszString).Left(nCount)); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, int* lpDxWidths)
{
    // ETO_CLIPPED narrows the clip for this text only, so the clip is kept to be put back. The
    // opaque fill has to come before the text, which it would otherwise cover.
    const ClipArea clip = m_state.clip;
    if (lpRect && (nOptions & ETO_OPAQUE))
        m_pBackend->FillRect(ToDevice(*lpRect), FillInfo{BS_SOLID, m_state.bkColor});
    if (lpRect && (nOptions & ETO_CLIPPED))
        ApplyClip(ClipTo(ToDevice(*lpRect)));
    TextOut(x, y, str);
    ApplyClip(clip);
    return TRUE;
}

CSize CDC::GetTextExtent(const CString& str) const
{
    const SIZE device = m_pBackend->MeasureText(str, DeviceFont());
    // The text is measured in the scaled font and then divided back, so 50 pixels at scale 2 give
    // 25 units.
    return CSize(Round(device.cx / std::abs(ScaleX())), Round(device.cy / std::abs(ScaleY())));
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const { return GetTextExtent(CString(lpszString).Left(nCount)); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    TEXTMETRIC m = m_pBackend->Metrics(DeviceFont());
    const double sy = std::abs(ScaleY()), sx = std::abs(ScaleX());
    // Heights go back by the vertical scale and widths by the horizontal one, since the two can
    // differ.
    for (LONG* v : {&m.tmHeight, &m.tmAscent, &m.tmDescent, &m.tmInternalLeading, &m.tmExternalLeading})
        *v = Round(*v / sy);
    for (LONG* v : {&m.tmAveCharWidth, &m.tmMaxCharWidth})
        *v = Round(*v / sx);
    *lpMetrics = m;
    return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // A null string counts as empty, and a negative count below takes the whole text.
    const CString text(lpszString ? lpszString : "");
    return DrawText(nCount < 0 ? text : text.Left(nCount), lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    const ClipArea clip = m_state.clip;
    // DT_CALCRECT only measures, so it needs no clip.
    const bool clipToRect = !(nFormat & (DT_NOCLIP | DT_CALCRECT));
    if (clipToRect)
        ApplyClip(ClipTo(ToDevice(*lpRect)));
    const int height = DrawTextLines(str, lpRect, nFormat);
    if (clipToRect)
        ApplyClip(clip);
    return height;
}

namespace {
// The line shortened until it and "..." fit the width.
QString WithEllipsis(const QString& line, int width, const std::function<int(const QString&)>& measure)
{
    // The line is tried without dots first, so one that just fits is not cut to make room for
    // them. If even the dots are too wide, they are returned alone.
    if (measure(line) <= width)
        return line;
    QString shortened = line;
    while (!shortened.isEmpty() && measure(shortened + QStringLiteral("...")) > width)
        shortened.chop(1);
    return shortened + QStringLiteral("...");
}

// Words go on a line while they fit; a word wider than the line keeps a line of its own.
std::vector<QString> WrappedLines(const QString& paragraph, int width, const std::function<int(const QString&)>& measure)
{
    std::vector<QString> lines;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The check for an empty line lets an overlong word start a line without an empty one
        // being pushed before it. If only nine characters fit, "one two three" gives "one two" and
        // "three".
        if (!line.isEmpty() && measure(candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // The loop leaves the last line pending. An empty paragraph also ends here as one empty line,
    // so blank lines keep their height.
    lines.push_back(line);
    return lines;
}
}  // namespace

// Lays the text out in device pixels: lines, their widths, then the rectangle's alignment.
int CDC::DrawTextLines(const CString& str, LPRECT lpRect, UINT nFormat)
{
    const RECT box = ToDevice(*lpRect);
    const LOGFONT font = DeviceFont();
    // Measuring uses the same device font as drawing, so that wrapping, dots and alignment agree
    // with the pixels drawn.
    const auto measure = [&](const QString& s) { return static_cast<int>(m_pBackend->MeasureText(FromQ(s), font).cx); };
    const int lineHeight = m_pBackend->Metrics(font).tmHeight;
    const int width = box.right - box.left;

    QString text = ToQ(str);
    // The marks go before anything is measured, or they would count towards the width without
    // being shown.
    if (!(nFormat & DT_NOPREFIX))
        text = WithoutPrefix(text);
    std::vector<QString> lines;
    if (nFormat & DT_SINGLELINE) {
        lines.push_back(text);
    } else {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            if (nFormat & DT_WORDBREAK)
                for (const QString& line : WrappedLines(paragraph, width, measure))
                    lines.push_back(line);
            else
                lines.push_back(paragraph);
        }
    }
    if (nFormat & DT_END_ELLIPSIS)
        for (QString& line : lines)
            line = WithEllipsis(line, width, measure);

    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, measure(line));
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    int top = box.top;
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            top = box.top + (box.bottom - box.top - textHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            top = box.bottom - textHeight;
    }

    // Returns before any drawing. Only right and bottom are written back, and the width is that of
    // the widest line, so the rectangle can become narrower or wider than it was.
    if (nFormat & DT_CALCRECT) {
        RECT result{box.left, box.top, box.left + widest, box.top + textHeight};
        DPtoLP(&result);
        lpRect->right = result.right;
        lpRect->bottom = result.bottom;
        return Round(textHeight / std::abs(ScaleY()));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineWidth = measure(lines[i]);
        int left = box.left;
        // A line wider than the box sticks out on both sides when centred: (50 - 70) / 2 starts it
        // 10 pixels to the left, where the clip cuts it unless DT_NOCLIP is set.
        if (nFormat & DT_CENTER)
            left = box.left + (width - lineWidth) / 2;
        else if (nFormat & DT_RIGHT)
            left = box.right - lineWidth;
        DrawTextLine(POINT{left, top + lineHeight * static_cast<int>(i)}, FromQ(lines[i]));
    }
    // Counted from the top of the rectangle, so the alignment offset is included: 40 + 20 = 60
    // pixels, or 30 units at scale 2.
    return Round((top - box.top + textHeight) / std::abs(ScaleY()));
}

// --- Device ---------------------------------------------------------------------------------------

int CDC::GetDeviceCaps(int nIndex) const { return m_pBackend->DeviceCaps(nIndex); }
BOOL CDC::IsPrinting() const { return m_pBackend->IsPrinting(); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // The sizes are equal in logical units; the pixels are still stretched if the two DCs have
    // different scales.
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    if (!pSrcDC || !pSrcDC->m_state.bitmap || dwRop != SRCCOPY)
        return FALSE;
    // Each rectangle goes through the mapping of its own DC, as the source and the target can have
    // different origins and scales.
    m_pBackend->Blit(ToDevice(RECT{x, y, x + nWidth, y + nHeight}), *pSrcDC->m_state.bitmap,
                     pSrcDC->ToDevice(RECT{xSrc, ySrc, xSrc + nSrcWidth, ySrc + nSrcHeight}));
    return TRUE;
}
