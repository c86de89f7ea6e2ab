/*
 * Gives a Qt progress bar the message interface of the Windows control. The public methods only
 * pack their arguments into PBM_ messages; DefWindowProc does the work, so a message sent directly
 * behaves like the method call. Position and bounds live in the toolkit's bar, while the step and
 * the mark of an empty range are kept as properties on it. Bounds are therefore read through
 * UpperOf, and positions change through MoveTo.
 */
#include "platform/ui/ProgressCtrl.h"

#include <QProgressBar>

#include "platform/ui/ControlFactory.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
QProgressBar* Bar(HWND hWnd) { return qobject_cast<QProgressBar*>(hWnd); }
constexpr const char* kStepProperty = "tavStep";

constexpr const char* kEmptyRangeProperty = "tavEmptyRange";

// An empty range (lower equal to upper) draws an empty bar, as the common control does; the toolkit
// would draw a busy indicator for it. The bar then spans one more step and stays at its start.
void SetRangeOf(QProgressBar* bar, int lower, int upper)
{
    // For a range of 5 to 5 the bar spans 5 to 6 and rests at 5, and the property lets UpperOf
    // still report 5.
    const bool empty = upper == lower;
    bar->setProperty(kEmptyRangeProperty, empty);
    bar->setRange(lower, empty ? lower + 1 : upper);
    if (empty) bar->setValue(lower);
}

int UpperOf(const QProgressBar* bar)
{
    return bar->property(kEmptyRangeProperty).toBool() ? bar->minimum() : bar->maximum();
}

int StepOf(const QProgressBar* bar)
{
    const QVariant step = bar->property(kStepProperty);
    // A bar that was never given a step moves by 10.
    return step.isValid() ? step.toInt() : 10;
}

// Moves the bar; returns the position before.
LRESULT MoveTo(QProgressBar* bar, int pos)
{
    // Before a position is set, or after a range change that leaves the old one outside, the
    // toolkit's value lies one below the minimum; the caller gets the lower bound instead.
    const int old = std::max(bar->value(), bar->minimum());
    // Clamping to UpperOf rather than the maximum keeps the bar of an empty range off its extra
    // step.
    bar->setValue(std::clamp(pos, bar->minimum(), UpperOf(bar)));
    return old;
}
}  // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::Progress, "", dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }

void CProgressCtrl::GetRange(int& nLower, int& nUpper)
{
    PBRANGE range;
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

int CProgressCtrl::GetPos() { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QProgressBar* bar = Bar(m_hWnd);
    if (!bar)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // Brings back the sign of a negative position, bound or step, which travelled as an unsigned
    // WPARAM.
    const int value = static_cast<int>(wParam);
    switch (message) {
    case PBM_SETRANGE:
        // Both bounds arrive in lParam as 16-bit words, the lower bound in the low word.
        SetRangeOf(bar, LOWORD(static_cast<UINT_PTR>(lParam)), HIWORD(static_cast<UINT_PTR>(lParam)));
        return UpperOf(bar);
    case PBM_SETRANGE32:
        SetRangeOf(bar, value, static_cast<int>(lParam));
        return UpperOf(bar);
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = bar->minimum();
            range->iHigh = UpperOf(bar);
        }
        return wParam ? bar->minimum() : UpperOf(bar);
    case PBM_GETPOS:
        return std::max(bar->value(), bar->minimum());
    case PBM_SETPOS:
        return MoveTo(bar, value);
    case PBM_DELTAPOS:
        return MoveTo(bar, std::max(bar->value(), bar->minimum()) + value);
    case PBM_SETSTEP: {
        const int old = StepOf(bar);
        bar->setProperty(kStepProperty, value);
        return old;
    }
    case PBM_STEPIT: {
        // Stepping past the upper bound starts again from the lower bound, as the common control does.
        const int next = std::max(bar->value(), bar->minimum()) + StepOf(bar);
        // In a range of 0 to 100 with step 10, position 95 gives 105 and lands on 5, while 90
        // gives 100 and stays there. A negative step does not go round: MoveTo stops it at the
        // lower bound.
        return MoveTo(bar, next > UpperOf(bar) ? bar->minimum() + (next - UpperOf(bar)) : next);
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
