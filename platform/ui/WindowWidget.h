#pragma once
// The widget of a plain window (CWnd::Create, views): it hands painting, sizes, keys, mouse and
// focus to its window object as messages. It keeps its pixels in a backing image: paint handlers
// and client DCs draw into the image (so a window can draw outside its paint handler, scroll its
// own pixels and invert them), and the image is shown on the screen.
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace tav::ui {

class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget* parent);

    // The window's pixels, at least the widget's size.
    QImage& Backing();
    // The area the next paint message paints (Windows' update region): what was invalidated, and
    // what the image has never held.
    QRegion PendingUpdate() const { return m_pending + (QRegion(rect()) - m_valid); }
    void Invalidate(const QRegion& area);
    void Validate(const QRegion& area);
    // The rectangle of the paint message being handled.
    QRect PaintingRect() const { return m_painting; }
    // Moves the pixels of the area by (dx, dy) and shows them; returns the uncovered part.
    QRegion ScrollBacking(int dx, int dy, const QRect& area);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Paint(QEvent* event);

    QImage m_backing;
    QRegion m_pending;
    QRegion m_valid;  // drawn by the window and not invalidated since
    QRect m_painting;
};

// The window widget of a widget, or null.
inline WindowWidget* AsWindowWidget(QWidget* widget) { return dynamic_cast<WindowWidget*>(widget); }

}  // namespace tav::ui
