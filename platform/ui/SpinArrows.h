#pragma once
// The widget of an up-down control: two arrow buttons that step a position within a range, tell
// the owner (UDN_DELTAPOS) and show the position in the buddy control (UDS_SETBUDDYINT).
#include <QPointer>
#include <QWidget>

#include "platform/base/WinTypes.h"

namespace tav::ui {

class SpinArrows : public QWidget {
public:
    SpinArrows(DWORD style, QWidget* parent);

    int lower = 0;
    int upper = 100;
    int pos = 0;
    QPointer<QWidget> buddy;

    void SetPos(int newPos);
    // One step as the user makes it: asks the owner, then moves and shows the position.
    void Step(int delta);

private:
    DWORD m_style;
};

}  // namespace tav::ui
