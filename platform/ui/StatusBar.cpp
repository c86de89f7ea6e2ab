#include "platform/ui/StatusBar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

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
    return bar ? bar->findChild<QLabel*>(QStringLiteral("pane%1").arg(nIndex)) : nullptr;
}
}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    auto* mainWindow = frame ? qobject_cast<QMainWindow*>(frame->m_hWnd) : nullptr;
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
    frame->AddControlBar(this);
    return TRUE;
}

// The message pane shows the idle message; an indicator pane is as wide as its text and shows it
// while its key is locked on (the layer cannot see the lock keys, so it stays empty).
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    QStatusBar* bar = Bar(m_hWnd);
    if (!bar)
        return FALSE;
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    for (int i = 0; i < nIDCount; ++i) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        if (m_ids[static_cast<size_t>(i)] == ID_SEPARATOR) {
            const CString idle = AfxLoadString(AFX_IDS_IDLEMESSAGE);
            pane->setText(idle.IsEmpty() ? QStringLiteral("Ready") : ToQ(idle));
            bar->addWidget(pane, 1);
        } else {
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pane->setAlignment(Qt::AlignCenter);
            const QString text = ToQ(AfxLoadString(m_ids[static_cast<size_t>(i)]));
            pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text.isEmpty() ? QStringLiteral("SCRL") : text) + 12);
            bar->addPermanentWidget(pane);
        }
    }
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    QLabel* pane = Pane(m_hWnd, nIndex);
    if (!pane)
        return FALSE;
    pane->setText(ToQ(lpszNewText));
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    QLabel* pane = Pane(m_hWnd, nIndex);
    return pane ? FromQ(pane->text()) : CString();
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_ids[static_cast<size_t>(i)] == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_ids[static_cast<size_t>(nIndex)] : 0;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    QLabel* pane = Pane(m_hWnd, nIndex);
    if (!pane)
        return;
    m_ids[static_cast<size_t>(nIndex)] = nID;
    if (!(nStyle & SBPS_STRETCH))
        pane->setMinimumWidth(cxWidth);
}
