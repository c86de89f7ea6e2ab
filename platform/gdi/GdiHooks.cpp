// The drawing layer's part in the window layer: fonts of windows (CWnd::SetFont/GetFont) and the
// colours of edit and static controls (WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC before they paint) and
// the device contexts of owner-drawn controls.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <map>
#include <memory>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PainterBackend.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/QtGdi.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SystemValues.h"

namespace tav::gdi {
namespace {
CFont* FontOfWidget(QWidget* widget)
{
    static std::map<QString, std::unique_ptr<CFont>> fonts;
    std::unique_ptr<CFont>& font = fonts[widget->font().key()];
    if (!font) {
        font = std::make_unique<CFont>();
        const LOGFONT logFont = FromQFont(widget->font());
        font->CreateFontIndirect(&logFont);
    }
    return font.get();
}

CWnd* OwnerOf(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (CWnd* owner = CWnd::FromHandle(w))
            return owner;
    return nullptr;
}

// Asks the owner (and through it the control itself) for the control's colours and font, and
// gives them to the control: the text colour, the brush as its background (a hollow brush or the
// transparent mode leaves the parent showing through), and a font selected into the DC.
void ApplyControlColors(QWidget* control)
{
    auto* label = qobject_cast<QLabel*>(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    CWnd* owner = (label || edit) ? OwnerOf(control) : nullptr;
    if (!owner)
        return;
    const bool editable = edit && !edit->isReadOnly() && edit->isEnabled();
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF background = GetSysColor(editable ? COLOR_WINDOW : COLOR_BTNFACE);
    CFont* font = FontOfWidget(control);
    CDC dc;
    dc.SetTextColor(text);
    dc.SetBkColor(background);
    dc.SelectObject(font);
    const auto brush = reinterpret_cast<HBRUSH>(owner->SendMessage(
        editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(control)));

    const QPalette::ColorRole textRole = label ? QPalette::WindowText : QPalette::Text;
    const QPalette::ColorRole backRole = label ? QPalette::Window : QPalette::Base;
    QPalette palette = QApplication::palette(control);
    // An edit that takes no typing is drawn on the face colour, so that it does not look editable.
    if (edit)
        palette.setColor(backRole, ToQColor(background));
    LOGBRUSH logBrush;
    const bool solid = brush && brush->GetLogBrush(&logBrush) && logBrush.lbStyle == BS_SOLID;
    // A disabled control keeps the greyed text.
    if (dc.GetTextColor() != text)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, textRole, ToQColor(dc.GetTextColor()));
    if (solid)
        palette.setColor(backRole, ToQColor(logBrush.lbColor));
    else if (dc.GetBkMode() == OPAQUE && dc.GetBkColor() != background)
        palette.setColor(backRole, ToQColor(dc.GetBkColor()));
    if (control->palette() != palette)
        control->setPalette(palette);
    if (label)
        label->setAutoFillBackground(solid);
    if (dc.GetCurrentFont() != font) {
        const QFont chosen = ToQFont(dc.GetCurrentFont()->LogFont());
        if (control->font() != chosen)
            control->setFont(chosen);
    }
}
}  // namespace

void InstallHooks()
{
    static const bool installed = [] {
        tav::ui::FontResolver() = [](CFont* font) { return ToQFont(font->LogFont()); };
        tav::ui::WidgetFont() = FontOfWidget;
        tav::ui::ControlColorHook() = ApplyControlColors;
        tav::ui::PainterDC() = [](QPainter* painter, const std::function<void(CDC*)>& draw) {
            painter->save();
            CDC dc(std::make_unique<PainterBackend>(painter, [](int index) { return ScreenCaps(index); }));
            draw(&dc);
            painter->restore();
        };
        InstallPrintHooks();
        return true;
    }();
    (void)installed;
}

}  // namespace tav::gdi
