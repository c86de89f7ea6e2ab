#pragma once
// Drawing-layer internals: what a device context draws on. The CDC turns logical units into
// device pixels, picks the objects and colours and lays out text; a backend draws the result in
// device pixels, on a widget, an image, a printer or a record.
#include <optional>
#include <vector>

#include "platform/base/String.h"
#include "platform/gdi/GdiTypes.h"

class CBitmap;

namespace tav::gdi {

struct PenInfo {
    int style = PS_SOLID;
    int width = 1;  // device pixels
    COLORREF color = 0;
};

struct FillInfo {
    UINT style = BS_SOLID;  // BS_NULL: no fill
    COLORREF color = 0;
    int hatch = 0;
    CBitmap* pattern = nullptr;
};

struct TextInfo {
    LOGFONT font;  // heights in device pixels
    COLORREF color = 0;
    std::optional<COLORREF> background;  // the opaque background mode's colour
};

class DCBackend {
public:
    virtual ~DCBackend() = default;

    // Rectangles exclude their right and bottom edges; lines include both ends.
    virtual void SetClip(const ClipArea& clip) = 0;
    virtual void FillRect(const RECT& rect, const FillInfo& fill) = 0;
    virtual void Line(POINT from, POINT to, const PenInfo& pen) = 0;
    virtual void Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill) = 0;
    virtual void Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill) = 0;
    virtual void Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill) = 0;
    virtual void Text(POINT topLeft, const CString& text, const TextInfo& info) = 0;
    virtual void FocusRect(const RECT& rect) = 0;
    virtual void Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect) = 0;
    // The mix of what is drawn next with what is there (R2_ value); pens, fills and shapes follow it.
    virtual void SetRop2(int rop) {}
    // Inverts the pixels of the rectangle.
    virtual void Invert(const RECT& rect) {}

    // Text measured in device pixels; the layer's own fonts on the screen by default.
    virtual SIZE MeasureText(const CString& text, const LOGFONT& font) const;
    virtual TEXTMETRIC Metrics(const LOGFONT& font) const;
    virtual int DeviceCaps(int index) const = 0;
    virtual bool IsPrinting() const { return false; }

    // Print jobs: a result above 0 is success. Only printer backends take them.
    virtual int StartDoc(const CString& docName) { return -1; }
    virtual int StartPage() { return -1; }
    virtual int EndPage() { return -1; }
    virtual int EndDoc() { return -1; }
    virtual int AbortDoc() { return -1; }
};

// The device capabilities of the screen (or of an area of the given size on it).
int ScreenCaps(int index, int width = 0, int height = 0);

}  // namespace tav::gdi
