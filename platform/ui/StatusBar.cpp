/*
 * Runs a frame's status bar as two parallel sets: m_panes holds the id, style and text of each
 * pane, and a QLabel named after the pane's index shows it. Setters change the record first and
 * then call ShowPane, which copies it to the label. SetIndicators builds both sets and needs the
 * bar that Create attached. OnUpdateCmdUI later lets the frame's handlers change the text and
 * switch indicators on or off.
 */
#include "platform/ui/StatusBar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

using namespace tav::ui;

namespace {
QStatusBar* Bar(HWND hWnd) { return qobject_cast<QStatusBar*>(hWnd); }

QLabel* Pane(HWND hWnd, int nIndex)
{
    QStatusBar* bar = Bar(hWnd);
    // The label is found by the object name SetIndicators gave it, so pane 2 is the child "pane2".
    // The two name patterns must stay the same.
    return bar ? bar->findChild<QLabel*>(QStringLiteral("pane%1").arg(nIndex)) : nullptr;
}
}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    auto* mainWindow = frame ? qobject_cast<QMainWindow*>(frame->m_hWnd) : nullptr;
    // The bar can only be placed in a CFrameWnd whose widget is a QMainWindow; with another parent
    // nothing is created.
    if (!mainWindow)
        return FALSE;
    auto* bar = new QStatusBar(mainWindow);
    bar->setObjectName(QString::number(nID));
    bar->setProperty(kIdProperty, static_cast<int>(nID));
    mainWindow->setStatusBar(bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    Attach(bar);
    m_dwStyle = dwStyle;
    m_dwBarStyle = dwStyle;
    return TRUE;
}

// The message pane shows the idle message; an indicator pane is as wide as its text and shows it
// while its update handler enables it (its key is locked on).
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    QStatusBar* bar = Bar(m_hWnd);
    if (!bar)
        return FALSE;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        const UINT id = lpIDArray[i];
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        if (id == ID_SEPARATOR) {
            const CString idle = AfxLoadString(AFX_IDS_IDLEMESSAGE);
            // The message pane is not disabled, so its text shows at once; "Ready" stands in when
            // the string table gives an empty idle message.
            m_panes.push_back({id, SBPS_STRETCH, idle.IsEmpty() ? CString("Ready") : idle});
            bar->addWidget(pane, 1);
        } else {
            // Indicators start disabled and therefore blank, until the update at the end of this
            // function enables them.
            m_panes.push_back({id, SBPS_DISABLED, AfxLoadString(id)});
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pane->setAlignment(Qt::AlignCenter);
            const QString text = ToQ(m_panes.back().text);
            // The width is measured from the stored text, because the label itself is still blank;
            // reserving it now keeps the pane from growing when its text appears. An empty text is
            // measured as "SCRL", and 12 pixels are added as a margin.
            pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text.isEmpty() ? QStringLiteral("SCRL") : text) + 12);
            bar->addPermanentWidget(pane);
        }
        // Needs the record already pushed, since it reads m_panes at this index.
        ShowPane(i);
    }
    // Gives the new indicators their state right away instead of waiting for the next update.
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(bar->window())))
        OnUpdateCmdUI(frame, FALSE);
    return TRUE;
}

void CStatusBar::ShowPane(int nIndex)
{
    if (QLabel* pane = Pane(m_hWnd, nIndex)) {
        const PaneInfo& p = m_panes[static_cast<size_t>(nIndex)];
        // A disabled pane blanks only its label; the text stays in m_panes and returns when the
        // style bit is cleared.
        pane->setText(p.nStyle & SBPS_DISABLED ? QString() : ToQ(p.text));
    }
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    // Stored even while the pane is disabled, so GetPaneText returns it although the label is
    // blank.
    m_panes[static_cast<size_t>(nIndex)].text = lpszNewText;
    ShowPane(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].nID == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    QLabel* pane = Pane(m_hWnd, nIndex);
    if (!pane)
        return;
    m_panes[static_cast<size_t>(nIndex)].nID = nID;
    // Stores the style and redraws the label, but leaves its stretch factor as SetIndicators set
    // it.
    SetPaneStyle(nIndex, nStyle);
    // cxWidth is ignored for a stretching pane, which takes its width from the layout.
    if (!(nStyle & SBPS_STRETCH))
        pane->setMinimumWidth(cxWidth);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
    ShowPane(nIndex);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[static_cast<size_t>(i)].nID;
        // The message pane has no update handler to ask; its text changes through SetPaneText.
        if (id == ID_SEPARATOR)
            continue;
        CCmdUI state(id);
        state.DoUpdate(pTarget, FALSE);
        if (state.IsTextSet())
            SetPaneText(i, state.GetText());
        const UINT style = m_panes[static_cast<size_t>(i)].nStyle;
        // Changes only the disabled bit, so other style bits such as borders survive the update.
        const UINT updated = state.IsEnabled() ? style & ~SBPS_DISABLED : style | SBPS_DISABLED;
        // Skips the redraw when the state is the same, as it is on most passes of a repeated
        // update.
        if (updated != style)
            SetPaneStyle(i, updated);
    }
}
