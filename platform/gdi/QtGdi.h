#pragma once
// Drawing-layer internals: the toolkit's colours and fonts for the layer's own. Only platform/gdi
// includes this.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QStaticText>
#include <optional>

#include "platform/gdi/GdiTypes.h"

namespace tav::gdi {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The toolkit font of a font description whose heights are device pixels.
QFont ToQFont(const LOGFONT& logFont);
// The toolkit font of a LOGFONT with its metrics, made once per font and kept.
struct FontEntry {
    QFont font;
    QFontMetricsF metricsF;
    QFontMetrics metrics;
    // Texts measured and laid out in this font: a drawing pass meets the same texts again and again
    // (cell after cell, page after page); each kept up to a bound, then started afresh.
    qreal Width(const QString& text) const;
    // The kept layout of a text drawn before, or null the first time it is drawn: the first time
    // the text is only noted, since drawing it directly lays it out once and keeping a layout costs
    // a second one. So a page of new rows costs what direct drawing costs, a page seen again less.
    const QStaticText* ShapedIfSeen(const QString& text) const;
    // The font's metrics as the screen's device contexts report them, worked out once.
    const TEXTMETRIC& ScreenMetrics() const;
    mutable QHash<QString, qreal> widths = {};
    // A text drawn once has an entry without a layout; drawn again, it gets its layout.
    mutable QHash<QString, std::optional<QStaticText>> shaped = {};
    mutable qsizetype laidOutCount = 0;
    mutable std::optional<TEXTMETRIC> metricsOnScreen = {};
};
const FontEntry& CachedFont(const LOGFONT& logFont);
// The description of a toolkit font (character height in pixels).
LOGFONT FromQFont(const QFont& font);

// Gives the window layer the fonts of windows and the colours of controls (once; the layer's
// objects call it when the program starts).
void InstallHooks();

}  // namespace tav::gdi

#include <QImage>

#include "platform/gdi/Bitmap.h"

struct CBitmap::Impl {
    QImage image;
    CDC* selectedInto = nullptr;  // the memory DC that draws into it
};
