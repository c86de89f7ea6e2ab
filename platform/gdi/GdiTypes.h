/*
 * Defines the plain records and numbers that device contexts, drawing objects and backends pass to
 * one another. Fonts, pens and brushes are described by small structures whose members all have
 * defaults, so a caller fills in only what matters. The constants select styles, formats, clip
 * modes and pixel mixes, and ClipArea carries the resulting clip to a backend.
 */
#pragma once
// Structures and constants of the drawing layer, with the values the Windows platform gives them.
#include <optional>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

// Counts the terminator, so a face name has at most 31 bytes; a UTF-8 name with accented letters
// holds fewer characters.
constexpr int LF_FACESIZE = 32;

// ToQFont uses the height, the weight, the italic, underline and strike-out flags and the face
// name; the other members do not affect the font it makes.
struct LOGFONT {
    LONG lfHeight = 0;  // > 0 cell height, < 0 character height, 0 the default size
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // FW_ value; 0 normal
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    TCHAR lfFaceName[LF_FACESIZE] = {};
};
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    // The part of tmHeight beyond the em size; ScreenMetrics never lets it go below 0.
    LONG tmInternalLeading = 0;
    // Space between lines, not included in tmHeight.
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};
using LPTEXTMETRIC = TEXTMETRIC*;

struct LOGPEN {
    UINT lopnStyle = 0;
    // A POINT by platform convention: x holds the width and y is ignored.
    POINT lopnWidth = {};
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    UINT_PTR lbHatch = 0;
};

// Font weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
// A zeroed LOGFONT holds ANSI_CHARSET, so the default set must be named, as CreatePointFont does.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;

// Pen and brush styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
// Draws no line, so a shape gets its fill without an outline.
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// The three font indexes get the same face and size, but each has its own object.
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
// The DT_ values are bits to be combined. Left and top are 0, so they cannot be tested with a
// mask: they apply when the other alignments are absent.
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Region results.
constexpr int RGN_ERROR = 0;
// An empty clip area is a valid result, distinct from RGN_ERROR.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// How regions combine (CombineRgn, ExtSelectClipRgn).
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Raster operations: copies and pattern operations, and the mixes of pens (SetROP2).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
// The third byte from the right is a truth table over pattern 0xF0 and destination 0xAA: their XOR
// is 0x5A, and the inverted destination in DSTINVERT is 0x55.
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Each mix is its truth table plus one, with pen 1100 and destination 1010 in binary: XOR gives
// 0110, or 6, so R2_XORPEN is 7.
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// GetDeviceCaps.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
// HORZRES and VERTRES are in pixels, HORZSIZE and VERTSIZE in millimetres.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// The PHYSICAL values describe a printer's paper; ScreenCaps answers 0 for them.
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// No RGB colour equals this, since those leave the top byte zero.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

namespace tav::gdi {
// What drawing is clipped to, in device pixels: nothing (no box), a rectangle (the box), or a
// region of several rectangles (parts, the box their bounds).
struct ClipArea {
    // A missing box means no clipping, which is not the same as an empty rectangle, where nothing
    // can be drawn.
    std::optional<RECT> box;
    // Keep the box equal to the bounds whenever the parts change.
    std::vector<RECT> parts;
};
}  // namespace tav::gdi
