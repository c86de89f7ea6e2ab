/*
 * Turns LOGFONT descriptions into toolkit fonts and back, and caches what is costly to work out
 * about them. CachedFont finds or builds one entry per distinct font; the entry then keeps text
 * widths, prepared layouts and screen metrics as they are asked for. The CFont methods only store
 * a description, so a toolkit font is first made when something measures or draws with it. Loading
 * this code also installs the drawing layer's hooks in the window layer.
 */
#include "platform/gdi/Font.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/gdi/DC.h"
#include "platform/gdi/QtGdi.h"

namespace tav::gdi {
namespace {
constexpr LONG kDefaultHeight = -13;  // the height of a font that names none
constexpr int kScreenDpi = 96;

// The em size of a font whose cell (ascent plus descent) is cellHeight pixels.
int EmForCell(QFont font, double cellHeight)
{
    // Measuring at a large size keeps rounding small, and the result is scaled down. If the cell
    // measures 1150 at 1000 pixels, a wanted cell of 23 gives an em of 23 * 1000 / 1150 = 20.
    constexpr int kProbe = 1000;
    font.setPixelSize(kProbe);
    const QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? static_cast<int>(std::lround(cellHeight * kProbe / cell)) : static_cast<int>(cellHeight);
}
}  // namespace

QFont ToQFont(const LOGFONT& logFont)
{
    QFont font(QString::fromUtf8(logFont.lfFaceName[0] ? logFont.lfFaceName : "Arial"));
    const LONG height = logFont.lfHeight == 0 ? kDefaultHeight : logFont.lfHeight;
    // A negative height is already the em size, so -13 gives 13 pixels; only a positive cell
    // height needs the probe.
    const int em = height < 0 ? static_cast<int>(-height) : EmForCell(font, height);
    // Qt refuses a pixel size of zero or less, which a tiny cell height could round to.
    font.setPixelSize(std::max(em, 1));
    // Qt takes weights from 1 to 1000; zero or a negative weight means normal, 400.
    const int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(logFont.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

namespace {
constexpr qsizetype kKeptTexts = 8192;
}

// Measures a text once and remembers its advance, unrounded. At 8192 texts the whole table is
// emptied before the next one goes in, which bounds memory without tracking age.
qreal FontEntry::Width(const QString& text) const
{
    if (const auto it = widths.constFind(text); it != widths.constEnd())
        return *it;
    if (widths.size() >= kKeptTexts)
        widths.clear();
    return *widths.insert(text, metricsF.horizontalAdvance(text));
}

// Returns null the first time a text is seen, a newly prepared layout the second time, and the
// kept layout after that, so texts drawn once never cost a layout. The pointer leads into the
// table and a later call may erase its entry, so use it before asking again.
const QStaticText* FontEntry::ShapedIfSeen(const QString& text) const
{
    // One look-up per text. The layouts and the texts drawn once are each kept up to the bound,
    // then those of that kind start afresh.
    const auto dropWhere = [this](bool laidOut) {
        for (auto it = shaped.begin(); it != shaped.end();)
            it = it->has_value() == laidOut ? shaped.erase(it) : std::next(it);
    };
    if (laidOutCount >= kKeptTexts) {
        dropWhere(true);
        laidOutCount = 0;
    }
    // Entries without a layout are the total less laidOutCount, so that counter must match the
    // filled entries exactly.
    if (shaped.size() - laidOutCount >= kKeptTexts)
        dropWhere(false);
    const qsizetype before = shaped.size();
    // The look-up inserts an empty entry for a new text; the changed size is what tells a first
    // sighting from a second.
    std::optional<QStaticText>& entry = shaped[text];
    if (shaped.size() != before)
        return nullptr;  // drawn the first time
    if (!entry) {
        QStaticText& laidOut = entry.emplace(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        ++laidOutCount;
    }
    return &*entry;
}

const TEXTMETRIC& FontEntry::ScreenMetrics() const
{
    // Worked out on first use and then kept. With an ascent of 11.3, a descent of 2.9 and a 13
    // pixel em, the height is 12 + 3 = 15 and the internal leading 2.
    if (!metricsOnScreen) {
        TEXTMETRIC tm;
        tm.tmAscent = static_cast<LONG>(std::ceil(metricsF.ascent()));
        tm.tmDescent = static_cast<LONG>(std::ceil(metricsF.descent()));
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - font.pixelSize());
        tm.tmExternalLeading = static_cast<LONG>(std::max(0.0, std::round(metricsF.leading())));
        tm.tmAveCharWidth = static_cast<LONG>(std::lround(metricsF.averageCharWidth()));
        tm.tmMaxCharWidth = static_cast<LONG>(std::lround(metricsF.maxWidth()));
        tm.tmWeight = font.weight();
        metricsOnScreen = tm;
    }
    return *metricsOnScreen;
}

const FontEntry& CachedFont(const LOGFONT& logFont)
{
    // Keyed by what makes the toolkit font; a drawing pass asks for the same few fonts over and over.
    static std::map<std::string, FontEntry> cache;
    static LOGFONT lastFont;
    static const FontEntry* last = nullptr;
    // Quick path for the same font asked for twice running. The pointer stays good because map
    // entries do not move and none is erased here.
    if (last && lastFont.lfHeight == logFont.lfHeight && lastFont.lfWeight == logFont.lfWeight
        && lastFont.lfItalic == logFont.lfItalic && lastFont.lfUnderline == logFont.lfUnderline
        && lastFont.lfStrikeOut == logFont.lfStrikeOut && std::strncmp(lastFont.lfFaceName, logFont.lfFaceName, LF_FACESIZE) == 0)
        return *last;
    // The key holds just the fields ToQFont reads, for example "-13 400 000 Arial". If ToQFont
    // comes to read another field, add it both here and to the comparison above, or different
    // fonts will share an entry.
    std::string key = std::to_string(logFont.lfHeight) + ' ' + std::to_string(logFont.lfWeight) + ' '
        + std::to_string(logFont.lfItalic) + std::to_string(logFont.lfUnderline) + std::to_string(logFont.lfStrikeOut) + ' '
        + std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QFont font = ToQFont(logFont);
        it = cache.emplace(std::move(key), FontEntry{font, QFontMetricsF(font), QFontMetrics(font)}).first;
    }
    lastFont = logFont;
    last = &it->second;
    return it->second;
}

LOGFONT FromQFont(const QFont& font)
{
    LOGFONT logFont;
    // A font sized in points has no pixel size, so it is converted at 96 dpi: 9 points give 12
    // pixels, stored as -12 to mean character height.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : static_cast<int>(std::lround(font.pointSizeF() * kScreenDpi / 72.0));
    logFont.lfHeight = -pixels;
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic();
    logFont.lfUnderline = font.underline();
    logFont.lfStrikeOut = font.strikeOut();
    const std::string face = font.family().toStdString();
    // Copying at most 31 bytes leaves the last zero of the fresh LOGFONT as the terminator.
    std::strncpy(logFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return logFont;
}

}  // namespace tav::gdi

namespace {
// Initialising this constant runs InstallHooks at program start; the comma expression only
// supplies a value to store.
const bool kHooksInstalled = (tav::gdi::InstallHooks(), true);
}  // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    // A font that is already made is refused; call DeleteObject first to reuse it.
    if (!lpLogFont || GetSafeHandle())
        return FALSE;
    m_logFont = *lpLogFont;
    // The caller's name may fill the array with no terminator, and later code reads it as a C
    // string.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    SetCreated(true);
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    LOGFONT logFont;
    logFont.lfHeight = nHeight;
    logFont.lfWidth = nWidth;
    logFont.lfEscapement = nEscapement;
    logFont.lfOrientation = nOrientation;
    logFont.lfWeight = nWeight;
    logFont.lfItalic = bItalic;
    logFont.lfUnderline = bUnderline;
    logFont.lfStrikeOut = cStrikeOut;
    logFont.lfCharSet = nCharSet;
    logFont.lfOutPrecision = nOutPrecision;
    logFont.lfClipPrecision = nClipPrecision;
    logFont.lfQuality = nQuality;
    logFont.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename)
        std::strncpy(logFont.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&logFont);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT logFont;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Still in tenths of a point here; CreatePointFontIndirect converts it.
    logFont.lfHeight = nPointSize;
    if (lpszFaceName)
        std::strncpy(logFont.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&logFont, pDC);
}

// lfHeight in tenths of a point becomes a character height in the DC's logical units.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    LOGFONT logFont = *lpLogFont;
    const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : tav::gdi::kScreenDpi;
    // 720 is 72 points to the inch times ten: 80 tenths at 96 dpi give 10.67, rounded to 11
    // pixels.
    POINT size{0, static_cast<LONG>(std::lround(dpi * logFont.lfHeight / 720.0))};
    POINT origin{0, 0};
    if (pDC) {
        // Converting the origin too and subtracting it cancels the DC's origin offsets, leaving
        // only the scale. The absolute value covers an axis that runs the other way.
        pDC->DPtoLP(&size);
        pDC->DPtoLP(&origin);
    }
    logFont.lfHeight = -std::abs(size.y - origin.y);
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !GetSafeHandle())
        return 0;
    *pLogFont = m_logFont;
    return static_cast<int>(sizeof(LOGFONT));
}
