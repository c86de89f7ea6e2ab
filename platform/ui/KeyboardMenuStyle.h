#pragma once
// The application's style with menus worked by keys as Windows works them: Alt alone (and F10,
// MnemonicKeys.h) selects the menu bar, and the arrows stop on grayed items as on the others.
#include <QProxyStyle>

namespace tav::ui {

class KeyboardMenuStyle : public QProxyStyle {
public:
    explicit KeyboardMenuStyle(QStyle* base);
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
};

}  // namespace tav::ui
