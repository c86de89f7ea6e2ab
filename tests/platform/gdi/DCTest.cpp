/*
 * Checks how device contexts place text, combine clips, scale coordinates, end lines, measure
 * fonts and answer for a device. Drawing on a CRecordingDC leaves records that hold the kind,
 * points, text and clip of what was drawn, and the tests read these back. Where only pixels can
 * show the effect, a memory CDC draws into a selected bitmap and its QImage is read. Records pile
 * up until ClearRecords, so a test clears them, or takes a new DC, before it asks OnlyText for a
 * single text.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "platform/gdi/Afxgdi.h"
#include "platform/gdi/QtGdi.h"
#include "platform/gdi/RecordingDC.h"

using tav::gdi::GdiRecord;
using Kind = GdiRecord::Kind;

namespace {
// The sign of the height matters: a positive one asks for the height of the whole cell, a negative
// one for that of the characters without internal leading.
LOGFONT ArialOf(LONG height, LONG weight = FW_NORMAL)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// Uses EXPECT, not ASSERT, because an ASSERT cannot return from a function that has a result. With
// several texts the failure is noted and the first one is returned.
GdiRecord OnlyText(const CRecordingDC& dc)
{
    const auto texts = dc.Records(Kind::Text);
    EXPECT_EQ(texts.size(), 1u);
    return texts.empty() ? GdiRecord{} : texts.front();
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

TEST(DrawText, PlacesASingleLineByTheAlignmentFlags)
{
    // In expectedLeft, -2 stands for text that ends at the right edge. Other values are plain
    // coordinates.
    struct Case {
        UINT format;
        int expectedLeft;   // -1: centred
        int expectedTop;    // -1: centred, -2: at the bottom
    } cases[] = {
        {DT_SINGLELINE, 10, 5},
        {DT_SINGLELINE | DT_CENTER, -1, 5},
        {DT_SINGLELINE | DT_RIGHT, -2, 5},
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, -1, -1},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, -2, -2},
    };
    CFont font;
    LOGFONT lf = ArialOf(20);
    font.CreateFontIndirect(&lf);
    for (const Case& c : cases) {
        // A new DC for each case, so that OnlyText finds this case's text alone.
        CRecordingDC dc;
        dc.SelectObject(&font);
        // The box is 200 wide and 60 high, the numbers used in the formulas below.
        CRect box(10, 5, 210, 65);
        const CSize extent = dc.GetTextExtent("Fit factor");
        dc.DrawText("Fit factor", &box, c.format);
        const GdiRecord text = OnlyText(dc);
        // With a text 80 wide, centring gives 10 + (200 - 80) / 2 = 70 and right alignment gives
        // 210 - 80 = 130.
        const int left = c.expectedLeft == -1 ? 10 + (200 - extent.cx) / 2 : c.expectedLeft == -2 ? 210 - extent.cx : c.expectedLeft;
        const int top = c.expectedTop == -1 ? 5 + (60 - extent.cy) / 2 : c.expectedTop == -2 ? 65 - extent.cy : c.expectedTop;
        EXPECT_EQ(text.points[0].x, left) << "format " << c.format;
        EXPECT_EQ(text.points[0].y, top) << "format " << c.format;
        // Must stop the test here when there is no clip, since the next line dereferences it.
        ASSERT_TRUE(text.clip.has_value());
        EXPECT_TRUE(SameRect(*text.clip, box)) << "text is clipped to its rectangle";
    }
}

TEST(DrawText, BreaksWordsShortensWithEllipsisAndMeasures)
{
    CRecordingDC dc;
    const CSize word = dc.GetTextExtent("respirator");
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);

    // One and a half words wide: a second word never fits beside the first, so three words make
    // three lines.
    CRect narrow(0, 0, word.cx + word.cx / 2, 200);
    const int height = dc.DrawText("respirator respirator respirator", &narrow, DT_WORDBREAK);
    auto lines = dc.Records(Kind::Text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].points[0].y - lines[0].points[0].y, tm.tmHeight);
    EXPECT_EQ(height, 3 * tm.tmHeight);

    dc.ClearRecords();
    // Exactly one word wide, so two words must be cut, and the three dots have to fit into that
    // width too.
    CRect small(0, 0, word.cx, 20);
    dc.DrawText("respirator respirator", &small, DT_SINGLELINE | DT_END_ELLIPSIS);
    const GdiRecord cut = OnlyText(dc);
    EXPECT_TRUE(cut.text.Right(3) == "...") << cut.text.c_str();
    EXPECT_LE(dc.GetTextExtent(cut.text).cx, word.cx);

    dc.ClearRecords();
    // Starts as one pixel at (5, 5); DT_CALCRECT grows it to the text's size. The checks compare
    // differences because the corner is not at zero.
    CRect calc(5, 5, 6, 6);
    dc.DrawText("&File", &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_TRUE(dc.Records().empty()) << "measuring draws nothing";
    EXPECT_EQ(calc.right - calc.left, dc.GetTextExtent("File").cx) << "the prefix mark takes no room";
    EXPECT_EQ(calc.bottom - calc.top, tm.tmHeight);

    CRect box(0, 0, 100, 20);
    // The same text twice: by default the ampersand is a prefix mark and is dropped, with
    // DT_NOPREFIX it is drawn as a character.
    dc.DrawText("&File", &box, DT_SINGLELINE);
    dc.DrawText("&File", &box, DT_SINGLELINE | DT_NOPREFIX);
    lines = dc.Records(Kind::Text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "File");
    EXPECT_EQ(lines[1].text, "&File");
}

TEST(Clipping, IntersectsRestoresAndIsRemovedByANullRegion)
{
    CRecordingDC dc;
    CRect box(0, 0, 100, 20);
    dc.DrawText("a", &box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_FALSE(OnlyText(dc).clip.has_value());

    // Saved while no clip is set, so restoring this state also takes away the clips made below.
    const int saved = dc.SaveDC();
    EXPECT_EQ(dc.IntersectClipRect(10, 0, 50, 50), SIMPLEREGION);
    // Each call narrows the clip that is already there: x from 10 to 30 and y from 10 to 40 are
    // what both rectangles share.
    EXPECT_EQ(dc.IntersectClipRect(0, 10, 30, 40), SIMPLEREGION);
    dc.ClearRecords();
    dc.TextOut(0, 0, "b");
    ASSERT_TRUE(OnlyText(dc).clip.has_value());
    EXPECT_TRUE(SameRect(*OnlyText(dc).clip, CRect(10, 10, 30, 40)));
    // This rectangle lies wholly outside the current clip, so nothing is left to draw on.
    EXPECT_EQ(dc.IntersectClipRect(60, 60, 70, 70), NULLREGION);

    dc.RestoreDC(saved);
    dc.ClearRecords();
    // ETO_OPAQUE fills the rectangle first, which gives record 0, and the text follows as record
    // 1. ETO_CLIPPED limits the text to the rectangle for this call.
    dc.ExtTextOut(0, 0, ETO_CLIPPED | ETO_OPAQUE, CRect(0, 0, 8, 8), "c");
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].kind, Kind::FillRect);
    ASSERT_TRUE(dc.Records()[1].clip.has_value());
    EXPECT_TRUE(SameRect(*dc.Records()[1].clip, CRect(0, 0, 8, 8)));

    dc.IntersectClipRect(1, 1, 2, 2);
    dc.SelectClipRgn(nullptr);
    dc.ClearRecords();
    dc.TextOut(0, 0, "d");
    EXPECT_FALSE(OnlyText(dc).clip.has_value());
}

TEST(Clipping, RegionsAndExcludedRectanglesClipRealPixels)
{
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(20, 0, 30, 10);
    // CombineRgn writes into a region that already exists, so the target is first made as an empty
    // one.
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(25, 5));
    EXPECT_FALSE(both.PtInRegion(15, 5));
    CRect box;
    // The bounding box spans the gap between the two parts, although the gap itself is not in the
    // region.
    both.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 30, 10));
    CRgn none;
    none.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(none.CombineRgn(&a, &b, RGN_AND), NULLREGION);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 40, 40);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    const int saved = dc.SaveDC();
    EXPECT_EQ(dc.SelectClipRgn(&both), COMPLEXREGION);
    // Cuts the left half off the first part. Two separate rectangles remain, hence still a complex
    // region.
    EXPECT_EQ(dc.ExcludeClipRect(0, 0, 5, 40), COMPLEXREGION);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 0, 0));
    dc.RestoreDC(saved);
    // The restored state has no clip, so the exclusion starts from all 40 by 40 pixels. Without
    // the bottom ten rows, one 40 by 30 rectangle is left.
    EXPECT_EQ(dc.ExcludeClipRect(0, 30, 40, 40), SIMPLEREGION) << "from the whole surface";
    // Asks for rows 20 to 39, of which rows 30 to 39 are excluded and stay white.
    dc.FillSolidRect(0, 20, 40, 20, RGB(0, 0, 255));

    const QImage& image = bitmap.GetImpl().image;
    const struct {
        int x, y;
        QColor colour;
    } pixels[] = {
        {2, 5, Qt::white},                 // excluded from the region
        {7, 5, QColor(255, 0, 0)},         // first part
        {15, 5, Qt::white},                // between the parts
        {25, 5, QColor(255, 0, 0)},        // second part
        {25, 15, Qt::white},               // below the region
        {25, 25, QColor(0, 0, 255)},       // the restored state clips nothing but the exclusion
        {25, 35, Qt::white},               // excluded
    };
    for (const auto& p : pixels)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(MappingMode, AnisotropicScalesShapesFontsAndMeasuresBack)
{
    CRecordingDC dc;
    dc.SetWindowExt(1000, 1000);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1)) << "extents count only in MM_ANISOTROPIC";
    // SetMapMode returns the mode that was set before. The extents have to be set again
    // afterwards, as those given in MM_TEXT were not kept.
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(500, 250);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1000, 1000));
    EXPECT_EQ(dc.GetViewportExt(), CSize(500, 250));

    dc.Rectangle(100, 200, 1000, 1000);
    const auto shapes = dc.Records(Kind::Rectangle);
    ASSERT_EQ(shapes.size(), 1u);
    // Horizontally the factor is 500 / 1000, vertically 250 / 1000: x 100 becomes 50 and 1000
    // becomes 500, y 200 becomes 50 and 1000 becomes 250.
    EXPECT_TRUE(SameRect(shapes[0].rect, CRect(50, 50, 500, 250)));

    CFont font;
    LOGFONT lf = ArialOf(-160);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.TextOut(0, 0, "x");
    // -160 * 250 / 1000 = -40; the horizontal factor of one half would have given -80.
    EXPECT_EQ(OnlyText(dc).textInfo.font.lfHeight, -40) << "the font scales with the vertical extents";
    TEXTMETRIC logical, device;
    dc.GetTextMetrics(&logical);
    // The reference is the same face at its device size on an unscaled DC. Its measures times 1000
    // / 250 = 4 must match the logical ones, give or take rounding.
    CRecordingDC plain;
    CFont deviceFont;
    lf = ArialOf(-40);
    deviceFont.CreateFontIndirect(&lf);
    plain.SelectObject(&deviceFont);
    plain.GetTextMetrics(&device);
    EXPECT_NEAR(logical.tmHeight, 4 * device.tmHeight, 2) << "metrics come back in logical units";
    EXPECT_NEAR(dc.GetTextExtent("Ambrix").cy, 4 * plain.GetTextExtent("Ambrix").cy, 2);

    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
}

TEST(Lines, EndBeforeTheirLastPointAndPolylinesJoin)
{
    CRecordingDC dc;
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    dc.LineTo(10, 5);
    const auto lines = dc.Records(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The recorded line stops one pixel short, at 9, but the current position moves on to 10,
    // where the next line begins.
    EXPECT_EQ(lines[0].points[1].x, 9);
    EXPECT_EQ(lines[1].points[0].y, 0);
    EXPECT_EQ(lines[1].points[1].y, 4);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10, 5));

    // The same on real pixels: the end pixel stays untouched.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&memory, 20, 20);
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    memory.SelectObject(&red);
    memory.MoveTo(2, 3);
    // Covers x from 2 to 11 on row 3; pixel 12 is the end point and keeps the background.
    memory.LineTo(12, 3);
    memory.SelectStockObject(NULL_BRUSH);
    memory.Rectangle(2, 8, 6, 12);

    CDC copy;
    copy.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateCompatibleBitmap(&copy, 20, 20);
    copy.SelectObject(&target);
    // The pixels are read from a second bitmap, so the copying is tested along with the drawing.
    ASSERT_TRUE(copy.BitBlt(0, 0, 20, 20, &memory, 0, 0, SRCCOPY));
    const QImage& image = target.GetImpl().image;
    EXPECT_EQ(image.pixelColor(11, 3), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(12, 3), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(5, 11), QColor(255, 0, 0)) << "a rectangle's outline ends at right-1, bottom-1";
    EXPECT_EQ(image.pixelColor(6, 11), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(4, 10), QColor(255, 255, 255)) << "the hollow brush leaves the inside";
}

TEST(Fonts, PositiveHeightIsTheCellNegativeTheCharacterAndWeightsHold)
{
    CRecordingDC dc;
    CFont cell, character, bold;
    LOGFONT lf = ArialOf(20);
    cell.CreateFontIndirect(&lf);
    lf = ArialOf(-20);
    character.CreateFontIndirect(&lf);
    lf = ArialOf(20, FW_BOLD);
    lf.lfUnderline = TRUE;
    bold.CreateFontIndirect(&lf);

    TEXTMETRIC tm;
    dc.SelectObject(&cell);
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    dc.SelectObject(&character);
    dc.GetTextMetrics(&tm);
    // A character height of 20 leaves out the internal leading, so the cell comes out taller than
    // 20.
    EXPECT_GT(tm.tmHeight, 20);
    EXPECT_GT(tm.tmInternalLeading, 0);
    dc.SelectObject(&bold);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);

    LOGFONT back;
    ASSERT_TRUE(bold.GetLogFont(&back));
    EXPECT_EQ(back.lfHeight, 20);
    EXPECT_STREQ(back.lfFaceName, "Arial");
    const QFont q = tav::gdi::ToQFont(back);
    EXPECT_TRUE(q.underline());
    // QFontInfo tells which font was really found, whereas the QFont would only repeat the family
    // asked for.
    EXPECT_EQ(QFontInfo(q).family(), "Liberation Sans") << "Arial is drawn with its metric twin";

    for (LONG weight : {FW_EXTRALIGHT, FW_NORMAL, FW_MEDIUM, FW_BOLD})
        EXPECT_EQ(tav::gdi::ToQFont(ArialOf(12, weight)).weight(), weight);

    CFont points;
    ASSERT_TRUE(points.CreatePointFont(120, "Arial"));
    // The size is given in tenths of a point: 120 is 12 points, and 12 * 96 / 72 = 16. It is
    // negative because point sizes measure the character, not the cell.
    EXPECT_EQ(points.LogFont().lfHeight, -16) << "12 points at 96 dots per inch";
    EXPECT_FALSE(points.CreatePointFont(100, "Arial")) << "a font is made once";
}

TEST(DeviceCaps, ScreenCapsAndASettableRecorder)
{
    CRecordingDC dc;
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(PLANES), 1);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 0);
    // Pixels to millimetres at 96 dots per inch: 1920 pixels would be 508 mm. The tolerance of 1
    // covers rounding.
    EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(HORZRES) * 25.4 / 96, 1);
    EXPECT_FALSE(dc.IsPrinting());
    dc.SetDeviceCaps(LOGPIXELSY, 600);
    dc.SetPrinting(true);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_TRUE(dc.IsPrinting());
    CFont font;
    font.CreatePointFont(100, "Arial", &dc);
    // 10 points at 600 dots per inch are 10 * 600 / 72 = 83.3 pixels, rounded to 83.
    EXPECT_EQ(font.LogFont().lfHeight, -83) << "points follow the device's resolution";
}
