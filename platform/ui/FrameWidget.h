#pragma once
// The widget of a frame window: a main window whose close box sends WM_CLOSE, whose painting and
// sizes reach the frame as messages, and which translates the frame's accelerators.
#include <QMainWindow>
#include <vector>

#include "platform/ui/Resources.h"

namespace tav::ui {

class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(QWidget* parent);
    ~FrameWidget() override;

    std::vector<ACCEL> accelerators;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The command of an accelerator table that a key press matches, 0 when none.
UINT MatchAccelerator(const std::vector<ACCEL>& table, int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace tav::ui
