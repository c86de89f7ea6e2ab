/*
 * Stacks an up and a down button that change a bounded position, repeating while held. Step() asks
 * the parent before each change, and SetPos() limits the result and may write it to the buddy
 * window.
 */
#include "platform/ui/SpinArrows.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/QtBridge.h"
#include "platform/ui/SpinButtonCtrl.h"

namespace tav::ui {

SpinArrows::SpinArrows(DWORD style, QWidget* parent) : QWidget(parent), m_style(style)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {1, -1}) {
        auto* arrow = new QToolButton(this);
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        connect(arrow, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        layout->addWidget(arrow);
    }
}

void SpinArrows::SetPos(int newPos)
{
    // The range may run backwards, but clamp needs its bounds in order.
    pos = std::clamp(newPos, std::min(lower, upper), std::max(lower, upper));
    if (buddy && (m_style & UDS_SETBUDDYINT)) {
        CWnd probe;
        probe.Attach(buddy);
        probe.SetWindowText(CString(std::to_string(pos)));
        probe.Detach();
    }
}

void SpinArrows::Step(int delta)
{
    NMUPDOWN data;
    data.hdr.code = UDN_DELTAPOS;
    data.iPos = pos;
    // Up always heads for upper: with lower 100 and upper 0 it sends -1, so 40 becomes 39.
    data.iDelta = upper < lower ? -delta : delta;
    if (NotifyParentEx(this, data.hdr) != 0)
        return;  // the owner refused the step
    SetPos(pos + data.iDelta);
}

}  // namespace tav::ui
