#pragma once
// The input of the display hands (DisplayHands.h), for the hands' own files: each function gives its
// events through the display server at the pace chosen and returns "" once the program has handled
// them, else why they could not be given.
#include <QPoint>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace tav::testing {

// One key as a script names it: the toolkit's key, the modifiers held, the text it types.
struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// clicks = 2: a double click. The point is in the widget's coordinates.
std::string DisplayClick(QWidget* widget, const QPoint& point, Qt::MouseButton button, int clicks);
std::string DisplayDrag(QWidget* widget, const QPoint& from, const QPoint& to);
// One notch of the wheel, away from the user (up) or towards.
std::string DisplayWheel(QWidget* widget, const QPoint& point, bool up);
// Into the window that has the keyboard focus.
std::string DisplayType(const std::vector<Stroke>& strokes);

}  // namespace tav::testing
