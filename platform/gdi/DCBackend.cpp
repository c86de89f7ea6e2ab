/*
 * Answers the text measuring and screen capability questions a backend does not answer itself.
 * Text goes through the shared font cache, so repeated measurements reuse earlier widths and
 * metrics. ScreenCaps depends on no backend and uses a fixed 96 dpi.
 */
#include "platform/gdi/DCBackend.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/gdi/QtGdi.h"

namespace tav::gdi {
namespace {
constexpr int kDpi = 96;
int MillimetresOf(int pixels) { return static_cast<int>(std::lround(pixels * 25.4 / kDpi)); }
QString ToQ(const CString& s) { return QString::fromUtf8(s.c_str(), s.GetLength()); }
}  // namespace

SIZE DCBackend::MeasureText(const CString& text, const LOGFONT& font) const
{
    // Ascent and descent are rounded up separately, as in ScreenMetrics, so this height equals
    // tmHeight.
    const FontEntry& cached = CachedFont(font);
    const QFontMetricsF& metrics = cached.metricsF;
    return SIZE{static_cast<LONG>(std::ceil(cached.Width(ToQ(text)))),
                static_cast<LONG>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()))};
}

TEXTMETRIC DCBackend::Metrics(const LOGFONT& font) const { return CachedFont(font).ScreenMetrics(); }

int ScreenCaps(int index, int width, int height)
{
    // Without a usable size the primary screen stands in, or 1024 by 768 pixels when there is
    // none; 1024 pixels then give a HORZSIZE of 271 mm.
    if (width <= 0 || height <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        width = area.width();
        height = area.height();
    }
    switch (index) {
    case HORZRES: return width;
    case VERTRES: return height;
    case HORZSIZE: return MillimetresOf(width);
    case VERTSIZE: return MillimetresOf(height);
    case LOGPIXELSX:
    case LOGPIXELSY: return kDpi;
    case PLANES: return 1;
    case BITSPIXEL: return 32;
    default: return 0;
    }
}

}  // namespace tav::gdi
