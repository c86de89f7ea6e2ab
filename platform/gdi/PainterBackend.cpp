/*
 * Turns device-context drawing calls into QPainter calls. Each shape converts its pen and fill
 * with the helpers at the top and sets them on the painter just before drawing, so nothing relies
 * on the pen or brush an earlier call left. The composition mode is different: SetRop2 leaves it
 * on the painter, and the quick paths of FillRect and Line check it before they skip the pen or
 * brush. The painter is either owned by the backend or borrowed from the caller.
 */
#include "platform/gdi/PainterBackend.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "platform/gdi/QtGdi.h"

namespace tav::gdi {
namespace {
// A RECT excludes its right and bottom edge, so the size is a plain difference: left 10, right 15
// gives width 5, the pixels 10 to 14.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// The outline of a shape: the pen runs on its outermost pixels (right and bottom excluded).
QRect OutlineRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1); }

// Styles not listed become solid. A width of 0 is Qt's cosmetic pen, still one pixel wide. The
// square cap makes a wide line reach past its end points by half its width.
QPen ToQPen(const PenInfo& pen)
{
    if (pen.style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.color));
    q.setWidth(pen.width);
    switch (pen.style) {
    case PS_DASH: q.setStyle(Qt::DashLine); break;
    case PS_DOT: q.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: q.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: q.setStyle(Qt::DashDotDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    q.setCapStyle(Qt::SquareCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
}

QBrush ToQBrush(const FillInfo& fill)
{
    switch (fill.style) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_PATTERN: return fill.pattern ? QBrush(fill.pattern->GetImpl().image) : QBrush(Qt::NoBrush);
    case BS_HATCHED: {
        // Indexed by the hatch number, so the order matters. The clamp keeps a number outside the
        // table from reading past it: 9 is drawn as entry 5.
        static const Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(ToQColor(fill.color), kHatches[std::clamp(fill.hatch, 0, 5)]);
    }
    default: return QBrush(ToQColor(fill.color));
    }
}
}  // namespace

PainterBackend::PainterBackend(QPaintDevice* device, CapsFn caps)
    : PainterBackend(new QPainter(device), std::move(caps))
{
    // The delegated constructor only stores the raw pointer; from here the backend owns the
    // painter, and deleting it ends the painting. Text also reads m_pOwnPainter to tell an owned
    // painter from a borrowed one.
    m_pOwnPainter.reset(m_pPainter);
}

PainterBackend::PainterBackend(QPainter* painter, CapsFn caps) : m_pPainter(painter), m_caps(std::move(caps))
{
    // Without antialiasing, lines and edges fill whole pixels, which the pixel arithmetic of the
    // outlines counts on; text alone is smoothed.
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pPainter->setRenderHint(QPainter::TextAntialiasing, true);
}

PainterBackend::~PainterBackend() = default;

void PainterBackend::SetClip(const ClipArea& clip)
{
    // The list of parts wins over the box, and with neither the painter draws unclipped.
    // Overlapping parts are merged by the region.
    if (!clip.parts.empty()) {
        QRegion region;
        for (const RECT& part : clip.parts)
            region += ToQRect(part);
        m_pPainter->setClipRegion(region);
    } else if (clip.box) {
        m_pPainter->setClipRect(ToQRect(*clip.box));
    } else {
        m_pPainter->setClipping(false);
    }
}

void PainterBackend::FillRect(const RECT& rect, const FillInfo& fill)
{
    // A solid colour (every cell's background) needs no brush made for it.
    if (fill.style == BS_SOLID && m_pPainter->compositionMode() == QPainter::CompositionMode_SourceOver)
        m_pPainter->fillRect(ToQRect(rect), ToQColor(fill.color));
    else
        m_pPainter->fillRect(ToQRect(rect), ToQBrush(fill));
}

void PainterBackend::Line(POINT from, POINT to, const PenInfo& pen)
{
    // A thin solid line across or down (grid lines, borders) is a one-pixel fill, which is cheaper.
    if (pen.style == PS_SOLID && pen.width <= 1 && (from.x == to.x || from.y == to.y)
        && m_pPainter->compositionMode() == QPainter::CompositionMode_SourceOver) {
        // A QRect made of two points includes both, so a line from (6,5) to (2,5) fills the five
        // pixels 2 to 6. Taking the minimum and maximum first matters because a line drawn
        // backwards would otherwise give an empty rectangle.
        m_pPainter->fillRect(QRect(QPoint(std::min(from.x, to.x), std::min(from.y, to.y)),
                                   QPoint(std::max(from.x, to.x), std::max(from.y, to.y))),
                             ToQColor(pen.color));
        return;
    }
    m_pPainter->setPen(ToQPen(pen));
    m_pPainter->drawLine(from.x, from.y, to.x, to.y);
}

void PainterBackend::Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill)
{
    // The fill covers the whole rectangle first and the outline then goes over its outermost
    // pixels. For 0 to 10 the fill takes pixels 0 to 9, and drawRect with a width of 9 puts a thin
    // pen on 0 and 9.
    m_pPainter->fillRect(ToQRect(rect), ToQBrush(fill));
    m_pPainter->setPen(ToQPen(pen));
    // Without this, drawRect would fill the inside again with whatever brush the last shape left.
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawRect(OutlineRect(rect));
}

void PainterBackend::Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill)
{
    m_pPainter->setPen(ToQPen(pen));
    m_pPainter->setBrush(ToQBrush(fill));
    m_pPainter->drawEllipse(OutlineRect(rect));
}

void PainterBackend::Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill)
{
    QPolygon polygon;
    for (const POINT& p : points)
        polygon << QPoint(p.x, p.y);
    m_pPainter->setPen(ToQPen(pen));
    m_pPainter->setBrush(ToQBrush(fill));
    // drawPolygon joins the last point to the first by itself, so callers need not repeat the
    // first point.
    m_pPainter->drawPolygon(polygon);
}

void PainterBackend::Text(POINT topLeft, const CString& text, const TextInfo& info)
{
    const FontEntry& cached = CachedFont(info.font);
    const QFont& font = cached.font;
    const QString q = QString::fromUtf8(text.c_str(), text.GetLength());
    const QFontMetrics& metrics = cached.metrics;
    if (info.background)
        m_pPainter->fillRect(QRect(topLeft.x, topLeft.y, static_cast<int>(std::ceil(cached.Width(q))), metrics.ascent() + metrics.descent()),
                             ToQColor(*info.background));
    // The painter of this backend alone keeps the font until the next text needs another.
    if (!m_pOwnPainter || m_pFontSet != &font) {
        // A borrowed painter gets the font each time, since its owner may have changed it in
        // between. For an owned one the check compares the address of the cached font, not its
        // properties.
        m_pPainter->setFont(font);
        m_pFontSet = &font;
    }
    m_pPainter->setPen(ToQColor(info.color));
    // On images and windows the layout of a text drawn again is kept and reused; printers get the
    // text as such. So does an underlined or struck-out text: a kept layout drawn on a window that
    // sits inside another (a print preview's page) loses its lines.
    const bool raster = m_pPainter->paintEngine() && m_pPainter->paintEngine()->type() == QPaintEngine::Raster;
    const bool reusable = raster && !font.underline() && !font.strikeOut();
    // Without a kept layout the text is drawn directly. drawStaticText takes the top left corner
    // but drawText the baseline, hence the added ascent: with y 100 and ascent 12 the baseline is
    // 112.
    if (const QStaticText* laidOut = reusable ? cached.ShapedIfSeen(q) : nullptr)
        m_pPainter->drawStaticText(QPoint(topLeft.x, topLeft.y), *laidOut);
    else
        m_pPainter->drawText(QPoint(topLeft.x, topLeft.y + metrics.ascent()), q);
}

void PainterBackend::FocusRect(const RECT& rect)
{
    QPen pen(Qt::black, 1, Qt::DotLine);
    m_pPainter->setPen(pen);
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawRect(OutlineRect(rect));
}

void PainterBackend::Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect)
{
    m_pPainter->drawImage(ToQRect(dest), source.GetImpl().image, ToQRect(sourceRect));
}

// The mode stays on the painter until the next call and applies to lines, fills and text alike.
// Operations not listed draw as a normal copy.
void PainterBackend::SetRop2(int rop)
{
    switch (rop) {
    case R2_NOT: m_pPainter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case R2_XORPEN: m_pPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOTXORPEN: m_pPainter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    default: m_pPainter->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

void PainterBackend::Invert(const RECT& rect)
{
    // The caller's raster operation is put back afterwards, so inverting does not change how later
    // shapes are drawn. The black is a placeholder: the operation looks at the destination pixels
    // alone.
    const QPainter::CompositionMode mode = m_pPainter->compositionMode();
    m_pPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
    m_pPainter->fillRect(ToQRect(rect), Qt::black);
    m_pPainter->setCompositionMode(mode);
}

std::unique_ptr<DCBackend> MakeImageBackend(CBitmap& bitmap)
{
    // The painter and the caps function both keep this bare pointer, so the bitmap must outlive
    // the backend.
    QImage* image = &bitmap.GetImpl().image;
    return std::make_unique<PainterBackend>(image, [image](int index) {
        return ScreenCaps(index, image->width(), image->height());
    });
}

}  // namespace tav::gdi
