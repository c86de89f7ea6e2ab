/*
 * Range, position and buddy all live in the SpinArrows widget behind m_hWnd; the class itself
 * stores nothing and forwards to it. Each call casts the handle afresh, so when it is not a
 * SpinArrows the setters do nothing and the getters give 0 or null.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include "platform/ui/ControlFactory.h"
#include "platform/ui/SpinArrows.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

using tav::ui::SpinArrows;

namespace {
SpinArrows* Arrows(HWND hWnd) { return dynamic_cast<SpinArrows*>(hWnd); }
}  // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return tav::ui::CreateControl(*this, DlgCtl::UpDown, "", dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    if (SpinArrows* arrows = Arrows(m_hWnd)) {
        arrows->lower = nLower;
        arrows->upper = nUpper;
        // Comes after both limits are stored, so the widget takes its position again with the new
        // range in place.
        arrows->SetPos(arrows->pos);
    }
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    SpinArrows* arrows = Arrows(m_hWnd);
    nLower = arrows ? arrows->lower : 0;
    nUpper = arrows ? arrows->upper : 0;
}

int CSpinButtonCtrl::GetPos() const
{
    SpinArrows* arrows = Arrows(m_hWnd);
    return arrows ? arrows->pos : 0;
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    const int old = GetPos();
    if (SpinArrows* arrows = Arrows(m_hWnd))
        arrows->SetPos(nPos);
    // The position before the change, not the new one.
    return old;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    CWnd* old = GetBuddy();
    if (SpinArrows* arrows = Arrows(m_hWnd))
        arrows->buddy = pWndBuddy ? pWndBuddy->m_hWnd : nullptr;
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    SpinArrows* arrows = Arrows(m_hWnd);
    // The buddy is a QPointer and reads null once its widget is deleted.
    return arrows && arrows->buddy ? CWnd::FromHandle(arrows->buddy) : nullptr;
}
