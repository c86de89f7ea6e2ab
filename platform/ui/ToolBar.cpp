/*
 * Keeps a toolbar's layout in m_buttons and mirrors it in a QToolBar, one QAction per entry,
 * separators included, so the same index serves both. Whole-layout changes go through Rebuild,
 * which remakes the actions, while a change to one entry goes through Refresh, which edits its
 * action in place if it can. Both take images from the cached Look and finish by asking the
 * frame's command handlers for the enabled and checked states. A click returns to the frame as
 * WM_COMMAND.
 */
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
        // Only a lone bitmap wider than one image is cut up. A strip 70 pixels wide with 16-pixel
        // images gives pieces at 0, 16, 32 and 48; the last 6 pixels do not fill an image and are
        // dropped.
        if (bitmap->size() == 1 && sizeImage.cx > 0 && pixmap.width() > sizeImage.cx) {
            for (int x = 0; x + sizeImage.cx <= pixmap.width(); x += sizeImage.cx)
                images << pixmap.copy(x, 0, sizeImage.cx, pixmap.height());
        } else {
            images << pixmap;
        }
    }
    return images;
}
// Sets what an action shows of its button.
void Configure(QAction* action, UINT nID, UINT nStyle, int iImage, const QList<QPixmap>& images)
{
    const QString text = ToQ(AfxLoadString(nID));
    // The id kept here is what the click handler and UpdateFromHandlers read back, so an action
    // changed in place follows its new command.
    action->setData(nID);
    // An index outside the image list gives a button without an icon, not an error.
    action->setIcon(iImage >= 0 && iImage < images.size() ? QIcon(images[iImage]) : QIcon());
    // The part before the line feed is the prompt and the part after it the tip: "Open a
    // file\nOpen" gives "Open a file" here and "Open" below. A string without a line feed leaves
    // tip and text empty.
    action->setStatusTip(text.section(QLatin1Char('\n'), 0, 0));
    action->setToolTip(text.section(QLatin1Char('\n'), 1, 1));
    action->setText(text.section(QLatin1Char('\n'), 1, 1));
    action->setEnabled(!(nStyle & TBBS_DISABLED));
    action->setObjectName(QString::number(nID));
}

// Enables and checks an action as the frame's command handlers say.
void UpdateFromHandlers(QAction* action, CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state(action->data().toUInt());
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    action->setEnabled(state.IsEnabled());
    // An action becomes checkable only once a handler has set a check state; plain command buttons
    // stay uncheckable.
    if (state.IsCheckSet()) {
        action->setCheckable(true);
        action->setChecked(state.GetCheck() != 0);
    }
}

CFrameWnd* FrameOf(QToolBar* bar) { return dynamic_cast<CFrameWnd*>(CWnd::FromHandle(bar->window())); }
}  // namespace

// What the bar's images and style were last made from, together with the images. UpdateLook
// compares the first three fields with the current members to see whether the work must be done
// again.
struct CToolBar::Look {
    UINT nBitmapID = 0;
    CSize sizeButton;
    CSize sizeImage;
    QList<QPixmap> images;
};

CToolBar::CToolBar() = default;

// Defined here because destroying the unique_ptr needs the complete Look, which the header only
// declares.
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    auto* mainWindow = frame ? qobject_cast<QMainWindow*>(frame->m_hWnd) : nullptr;
    // Fails without creating anything unless the parent is a CFrameWnd on a QMainWindow.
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
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    if (!AfxFindBitmap(nIDResource))
        return FALSE;
    m_nBitmapID = nIDResource;
    // Without a bar this does nothing, but the id is kept and used by the first Rebuild that has
    // both a bar and buttons.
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
    // Counts images apart from positions, since separators use none: for button, separator, button
    // the images are 0 and 1, though the second button is at index 2.
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        // A null array gives every entry the id 0; SetButtonInfo can set the entries one by one
        // afterwards.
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
    // Copied before the overwrite, because Refresh compares the old kind of button with the new
    // one.
    const Button before = m_buttons[static_cast<size_t>(nIndex)];
    m_buttons[static_cast<size_t>(nIndex)] = {nID, nStyle, iImage};
    Refresh(nIndex, before);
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
    // Separators are passed over even if SetButtonInfo gave one a matching id.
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
    const Button before = m_buttons[static_cast<size_t>(nIndex)];
    m_buttons[static_cast<size_t>(nIndex)].nStyle = nStyle;
    Refresh(nIndex, before);
}

CString CToolBar::GetButtonTip(int nIndex) const
{
    return FromQ(ToQ(AfxLoadString(GetItemID(nIndex))).section(QLatin1Char('\n'), 1, 1));
}

void CToolBar::UpdateLook()
{
    // Used without a null check: the caller, Rebuild, has already made sure the bar exists.
    QToolBar* bar = Bar(m_hWnd);
    // Cutting the images and setting a style sheet again is skipped while bitmap and sizes are
    // unchanged, so a new layout alone reuses them.
    if (m_pLook && m_pLook->nBitmapID == m_nBitmapID && m_pLook->sizeButton == m_sizeButton &&
        m_pLook->sizeImage == m_sizeImage)
        return;
    m_pLook = std::make_unique<Look>(Look{m_nBitmapID, m_sizeButton, m_sizeImage, ImagesOf(m_nBitmapID, m_sizeImage)});
    bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    // The minimum is 2 pixels below the button size each way: the default 23 by 22 gives 21 by 20.
    bar->setStyleSheet(QStringLiteral("QToolButton { min-width: %1px; min-height: %2px; padding: 0px; }")
                           .arg(m_sizeButton.cx - 2).arg(m_sizeButton.cy - 2));
}

void CToolBar::Rebuild()
{
    QToolBar* bar = Bar(m_hWnd);
    if (!bar)
        return;
    CFrameWnd* frame = FrameOf(bar);
    // The list is taken first because clear() only removes the actions from the bar; they are
    // deleted separately below.
    const QList<QAction*> old = bar->actions();
    bar->clear();
    qDeleteAll(old);
    if (m_buttons.empty())
        return;  // the images and the style wait for the first buttons
    // Must come before the loop, which reads m_pLook->images.
    UpdateLook();
    for (const Button& b : m_buttons) {
        if (b.nStyle & TBBS_SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        auto* action = new QAction(bar);
        Configure(action, b.nID, b.nStyle, b.iImage, m_pLook->images);
        // The action is also the connection's context, so deleting it in a later Rebuild ends the
        // connection. The id is read at the click, not captured, so that it follows changes made
        // by Refresh.
        if (frame)
            QObject::connect(action, &QAction::triggered, action, [frame, action] {
                frame->SendMessage(WM_COMMAND, MAKEWPARAM(action->data().toUInt(), 0), 0);
            });
        bar->addAction(action);
    }
    // New actions know only their own style bits, so the handlers set the real state before the
    // next regular update.
    if (frame)
        OnUpdateCmdUI(frame, TRUE);
}

void CToolBar::Refresh(int nIndex, const Button& before)
{
    QToolBar* bar = Bar(m_hWnd);
    if (!bar)
        return;
    const Button& b = m_buttons[static_cast<size_t>(nIndex)];
    const bool separator = (b.nStyle & TBBS_SEPARATOR) != 0;
    const QList<QAction*> actions = bar->actions();
    // An in-place change needs an existing look, an action at this index and the same kind as
    // before. Turning a button into a separator, or back, needs another sort of action, so the
    // whole bar is remade.
    if (!m_pLook || separator != ((before.nStyle & TBBS_SEPARATOR) != 0) || nIndex >= actions.size()) {
        Rebuild();
        return;
    }
    if (separator)
        return;  // a separator's width is the style's
    QAction* action = actions[nIndex];
    Configure(action, b.nID, b.nStyle, b.iImage, m_pLook->images);
    // Configure has just set the enabled state from the style alone; the handlers have the last
    // word, as after a Rebuild.
    if (CFrameWnd* frame = FrameOf(bar))
        UpdateFromHandlers(action, frame, TRUE);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    QToolBar* bar = Bar(m_hWnd);
    if (!bar)
        return;
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
            UpdateFromHandlers(action, pTarget, bDisableIfNoHndler);
}
