/*
 * Answers yes to the style hints for Alt navigation and for selectable disabled menu items, and
 * leaves other hints to the base style.
 */
#include "platform/ui/KeyboardMenuStyle.h"

namespace tav::ui {

KeyboardMenuStyle::KeyboardMenuStyle(QStyle* base) : QProxyStyle(base) {}

int KeyboardMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace tav::ui
