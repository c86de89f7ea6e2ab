/*
 * Empties drawing objects and hands out the shared stock ones. Each stock object is built when its
 * index is first asked for, then kept in a table that owns it.
 */
#include "platform/gdi/GdiObject.h"

#include <map>
#include <memory>

#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"

// Clear lets the derived class drop its description before the object counts as empty. An object
// that is already empty gives FALSE.
BOOL CGdiObject::DeleteObject()
{
    if (!m_bCreated)
        return FALSE;
    Clear();
    m_bCreated = false;
    return TRUE;
}

namespace {
std::unique_ptr<CGdiObject> MakeStockObject(int fnObject)
{
    auto brush = [](COLORREF color) {
        auto b = std::make_unique<CBrush>();
        b->CreateSolidBrush(color);
        return b;
    };
    auto pen = [](int style, COLORREF color) {
        auto p = std::make_unique<CPen>();
        p->CreatePen(style, 1, color);
        return p;
    };
    switch (fnObject) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(RGB(0, 0, 0));
    case NULL_BRUSH: {
        auto b = std::make_unique<CBrush>();
        LOGBRUSH hollow;
        hollow.lbStyle = BS_NULL;
        b->CreateBrushIndirect(&hollow);
        return b;
    }
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
        auto f = std::make_unique<CFont>();
        // 80 tenths of a point is 8 points, a character height of 11 pixels on the 96 dpi screen.
        f->CreatePointFont(80, "MS Sans Serif");
        return f;
    }
    default: return nullptr;
    }
}
}  // namespace

HGDIOBJ GetStockObject(int fnObject)
{
    static std::map<int, std::unique_ptr<CGdiObject>> stock;
    auto it = stock.find(fnObject);
    // An unknown index is stored as null too, so it is looked up like the rest next time.
    if (it == stock.end())
        it = stock.emplace(fnObject, MakeStockObject(fnObject)).first;
    // The table keeps ownership: callers share the object and must not free it.
    return it->second.get();
}
