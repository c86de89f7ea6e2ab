#pragma once
// The widget of a plain window (CWnd::Create, views): it hands painting, sizes, keys, mouse and
// focus to its window object as messages.
#include <QWidget>

namespace tav::ui {

class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// The Windows virtual-key code of a toolkit key (0 when there is none).
unsigned VirtualKeyOf(int qtKey);

}  // namespace tav::ui
