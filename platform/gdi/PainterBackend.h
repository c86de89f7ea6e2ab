#pragma once
// Drawing-layer internals: the backend that draws with the toolkit's painter on a widget being
// painted, an image or (later) a printer.
#include <functional>
#include <memory>

#include "platform/gdi/DCBackend.h"

class QPaintDevice;
class QFont;
class QPainter;

namespace tav::gdi {

class PainterBackend : public DCBackend {
public:
    using CapsFn = std::function<int(int index)>;
    // Paints on the device until the backend goes; caps answers GetDeviceCaps.
    PainterBackend(QPaintDevice* device, CapsFn caps);
    // Paints with a painter someone else began and ends (its state is theirs to save).
    PainterBackend(QPainter* painter, CapsFn caps);
    ~PainterBackend() override;

    void SetClip(const ClipArea& clip) override;
    void FillRect(const RECT& rect, const FillInfo& fill) override;
    void Line(POINT from, POINT to, const PenInfo& pen) override;
    void Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill) override;
    void Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill) override;
    void Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill) override;
    void Text(POINT topLeft, const CString& text, const TextInfo& info) override;
    void FocusRect(const RECT& rect) override;
    void Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect) override;
    void SetRop2(int rop) override;
    void Invert(const RECT& rect) override;
    int DeviceCaps(int index) const override { return m_caps(index); }

private:
    std::unique_ptr<QPainter> m_pOwnPainter;
    QPainter* m_pPainter;
    const QFont* m_pFontSet = nullptr;  // the kept font the painter has
    CapsFn m_caps;
};

// The backend of a memory DC that draws into the bitmap.
std::unique_ptr<DCBackend> MakeImageBackend(CBitmap& bitmap);

}  // namespace tav::gdi
