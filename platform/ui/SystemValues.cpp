#include "platform/ui/SystemValues.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace {
std::function<bool(int)>& KeySource()
{
    static std::function<bool(int)> source;
    return source;
}

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
}  // namespace

COLORREF GetSysColor(int nIndex)
{
    const QPalette palette = QApplication::palette();
    switch (nIndex) {
    case COLOR_WINDOW: return FromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(palette.color(QPalette::Text));
    case COLOR_HIGHLIGHT: return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(palette.color(QPalette::Dark));
    case COLOR_BTNHIGHLIGHT: return FromQColor(palette.color(QPalette::Light));
    case COLOR_BTNTEXT: return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_GRAYTEXT: return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOBK: return FromQColor(palette.color(QPalette::ToolTipBase));
    default: return RGB(0, 0, 0);
    }
}

int GetSystemMetrics(int nIndex)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (nIndex) {
    case SM_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    default: return 0;
    }
}

short GetKeyState(int nVirtKey)
{
    bool down = false;
    if (KeySource()) {
        down = KeySource()(nVirtKey);
    } else {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        down = (nVirtKey == static_cast<int>(VK_SHIFT) && (modifiers & Qt::ShiftModifier))
            || (nVirtKey == static_cast<int>(VK_CONTROL) && (modifiers & Qt::ControlModifier))
            || (nVirtKey == static_cast<int>(VK_MENU) && (modifiers & Qt::AltModifier));
    }
    return down ? static_cast<short>(0x8000) : 0;
}

namespace tav::ui {
void SetKeyStateSource(std::function<bool(int)> isDown) { KeySource() = std::move(isDown); }
}  // namespace tav::ui
