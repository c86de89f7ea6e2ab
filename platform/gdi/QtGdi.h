#pragma once
// Drawing-layer internals: the toolkit's colours and fonts for the layer's own. Only platform/gdi
// includes this.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QStaticText>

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
    const QStaticText& Shaped(const QString& text) const;
    mutable QHash<QString, qreal> widths;
    mutable QHash<QString, QStaticText> shaped;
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
