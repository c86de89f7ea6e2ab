#pragma once
// The widget of a plain window (CWnd::Create, views): it hands painting, sizes, keys, mouse and
// focus to its window object as messages.
#include <QWidget>

namespace tav::ui {

class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tav::ui
