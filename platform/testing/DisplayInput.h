#pragma once
// The input of the display hands (DisplayHands.h), for the hands' own files: each function gives its
// events through the display server at the pace chosen and returns "" once the program has handled
// them, else why they could not be given.
#include <QPoint>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/String.h"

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
// The keys, then a click at the point of the widget, sent as one burst: the click's place is seen
// before the first key.
std::string DisplayTypeThenClick(const std::vector<Stroke>& strokes, QWidget* widget, const QPoint& point);

// A click at the point of the widget, then the keys, sent as one burst.
std::string DisplayClickThenType(QWidget* widget, const QPoint& point, Qt::MouseButton button, const std::vector<Stroke>& strokes);

// The keys a script names (Keys.h); nothing, with the error, when one is not known.
std::optional<std::vector<Stroke>> ParseKeys(const CString& keys, std::string& error);

}  // namespace tav::testing
