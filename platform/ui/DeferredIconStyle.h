#pragma once
// The application's style, with the icons of the toolbars' and the menu bar's extension buttons
// made when first drawn instead of when the bars are made: the first icon of a file loads the
// toolkit's image plugins, which a start-up otherwise pays for buttons that are seldom shown.
#include <QProxyStyle>

namespace tav::ui {

class DeferredIconStyle : public QProxyStyle {
public:
    explicit DeferredIconStyle(QStyle* base);
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const override;
};

}  // namespace tav::ui
