#include "platform/ui/ProgressCtrl.h"

#include <QProgressBar>

#include "platform/ui/ControlFactory.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
QProgressBar* Bar(HWND hWnd) { return qobject_cast<QProgressBar*>(hWnd); }
}  // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::Progress, "", dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    if (QProgressBar* bar = Bar(m_hWnd))
        bar->setRange(nLower, nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    QProgressBar* bar = Bar(m_hWnd);
    nLower = bar ? bar->minimum() : 0;
    nUpper = bar ? bar->maximum() : 100;
}

int CProgressCtrl::GetPos() const
{
    QProgressBar* bar = Bar(m_hWnd);
    return bar ? std::max(bar->value(), bar->minimum()) : 0;
}

int CProgressCtrl::SetPos(int nPos)
{
    const int old = GetPos();
    if (QProgressBar* bar = Bar(m_hWnd))
        bar->setValue(std::clamp(nPos, bar->minimum(), bar->maximum()));
    return old;
}

int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }

int CProgressCtrl::SetStep(int nStep)
{
    const int old = m_nStep;
    m_nStep = nStep;
    return old;
}

// Stepping past the upper bound starts again at the lower bound, as the common control does.
int CProgressCtrl::StepIt()
{
    int lower = 0, upper = 0;
    GetRange(lower, upper);
    const int next = GetPos() + m_nStep;
    return SetPos(next > upper ? lower + (next - upper) : next);
}
