#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QWidget>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

using namespace tav::ui;

namespace {
QToolBar* Bar(HWND hWnd) { return qobject_cast<QToolBar*>(hWnd); }

// The images of a registered bitmap: one per element, or cut from a single strip.
QList<QPixmap> ImagesOf(UINT nID, CSize sizeImage)
{
    QList<QPixmap> images;
    const std::vector<XpmData>* bitmap = AfxFindBitmap(nID);
    if (!bitmap)
        return images;
    for (XpmData xpm : *bitmap) {
        const QPixmap pixmap(xpm);
        if (bitmap->size() == 1 && sizeImage.cx > 0 && pixmap.width() > sizeImage.cx) {
            for (int x = 0; x + sizeImage.cx <= pixmap.width(); x += sizeImage.cx)
                images << pixmap.copy(x, 0, sizeImage.cx, pixmap.height());
        } else {
            images << pixmap;
        }
    }
    return images;
}
}  // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    auto* mainWindow = frame ? qobject_cast<QMainWindow*>(frame->m_hWnd) : nullptr;
    if (!mainWindow)
        return FALSE;
    auto* bar = new QToolBar(mainWindow);
    bar->setObjectName(QString::number(nID));
    bar->setProperty(kIdProperty, static_cast<int>(nID));
    bar->setMovable(false);
    bar->setFloatable(false);
    mainWindow->addToolBar((dwStyle & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
    bar->setVisible((dwStyle & WS_VISIBLE) != 0);
    Attach(bar);
    m_dwStyle = dwStyle;
    m_dwBarStyle = dwStyle;
    frame->AddControlBar(this);
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    if (!AfxFindBitmap(nIDResource))
        return FALSE;
    m_nBitmapID = nIDResource;
    Rebuild();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    Rebuild();
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        const UINT id = lpIDArray ? lpIDArray[i] : 0;
        if (id == ID_SEPARATOR)
            m_buttons.push_back({ID_SEPARATOR, TBBS_SEPARATOR, 6});
        else
            m_buttons.push_back({id, TBBS_BUTTON, image++});
    }
    Rebuild();
    return TRUE;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_buttons[static_cast<size_t>(nIndex)] = {nID, nStyle, iImage};
    Rebuild();
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    const Button b = nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)] : Button{};
    nID = b.nID;
    nStyle = b.nStyle;
    iImage = b.iImage;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].nID : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].nID == nIDFind && !(m_buttons[static_cast<size_t>(i)].nStyle & TBBS_SEPARATOR))
            return i;
    return -1;
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_buttons[static_cast<size_t>(nIndex)].nStyle = nStyle;
    Rebuild();
}

CString CToolBar::GetButtonTip(int nIndex) const
{
    return FromQ(ToQ(AfxLoadString(GetItemID(nIndex))).section(QLatin1Char('\n'), 1, 1));
}

void CToolBar::Rebuild()
{
    QToolBar* bar = Bar(m_hWnd);
    if (!bar)
        return;
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(bar->window()));
    bar->clear();
    bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    bar->setStyleSheet(QStringLiteral("QToolButton { min-width: %1px; min-height: %2px; padding: 0px; }")
                           .arg(m_sizeButton.cx - 2).arg(m_sizeButton.cy - 2));
    const QList<QPixmap> images = ImagesOf(m_nBitmapID, m_sizeImage);
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.nStyle & TBBS_SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        const QString text = ToQ(AfxLoadString(b.nID));
        auto* action = new QAction(bar);
        action->setData(b.nID);
        if (b.iImage >= 0 && b.iImage < images.size())
            action->setIcon(QIcon(images[b.iImage]));
        action->setStatusTip(text.section(QLatin1Char('\n'), 0, 0));
        action->setToolTip(text.section(QLatin1Char('\n'), 1, 1));
        action->setText(text.section(QLatin1Char('\n'), 1, 1));
        action->setEnabled(!(b.nStyle & TBBS_DISABLED));
        action->setObjectName(QString::number(b.nID));
        const UINT id = b.nID;
        if (frame)
            QObject::connect(action, &QAction::triggered, action,
                             [frame, id] { frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); });
        bar->addAction(action);
    }
    if (frame)
        OnUpdateCmdUI(frame, TRUE);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    QToolBar* bar = Bar(m_hWnd);
    if (!bar)
        return;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        CCmdUI state(action->data().toUInt());
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        action->setEnabled(state.IsEnabled());
        if (state.IsCheckSet()) {
            action->setCheckable(true);
            action->setChecked(state.GetCheck() != 0);
        }
    }
}
