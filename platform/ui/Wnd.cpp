/*
 * Gives a Qt widget the behaviour of a Windows window. Attach binds a CWnd to its widget in a
 * handle map that FromHandle searches. Messages run from SendMessage through WindowProc to
 * OnWndMsg and the message map, and on to DefWindowProc when no handler takes them. Control
 * notifications climb the widget tree to the nearest bound window. Timers and posted messages hang
 * on a guard object in Impl, so they end with the window object. DestroyHandle sends WM_DESTROY,
 * detaches, defers the widget's deletion and calls OnNcDestroy last.
 */
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Tick.h"
#include "platform/ui/ActivateAgain.h"
#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/EventMessages.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowMenu.h"
#include "platform/ui/WindowWidget.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace tav::ui {
namespace {
// Every window object bound to a widget; the last one bound (a subclassing object) answers.
std::unordered_map<QWidget*, std::vector<CWnd*>>& HandleMap()
{
    static std::unordered_map<QWidget*, std::vector<CWnd*>> map;
    return map;
}
}  // namespace

void RegisterHandle(QWidget* widget, CWnd* wnd) { HandleMap()[widget].push_back(wnd); }

void UnregisterHandle(QWidget* widget, CWnd* wnd)
{
    auto it = HandleMap().find(widget);
    if (it == HandleMap().end())
        return;
    // The key goes with its last object, because IsWindow takes the presence of a key as the sign
    // of a window.
    std::erase(it->second, wnd);
    if (it->second.empty())
        HandleMap().erase(it);
}

int ControlId(const QWidget* widget)
{
    // A widget that was given no id answers 0, the same as one whose id is 0.
    const QVariant id = widget->property(kIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QString ToQLines(LPCTSTR text)
{
    QString s = ToQ(text);
    // The pairs go first: replacing single carriage returns first would turn each "\r\n" into two
    // line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString StripMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an "&" is taken as it is, so "&File" gives "File" and "A && B" gives
        // "A & B". An "&" at the very end is dropped.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        out += text[i];
    }
    return out;
}

namespace {
CWnd* OwnerOf(QWidget* control)
{
    // The search starts at the parent, so a control is not its own owner. Widgets without a window
    // object in between are passed over.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (CWnd* owner = CWnd::FromHandle(w))
            return owner;
    return nullptr;
}
}  // namespace

// A notification that the control's own window object reflects does not reach the parent.
bool Reflect(QWidget* control, UINT message, UINT code, LPARAM lParam, LRESULT* result = nullptr)
{
    CWnd* self = CWnd::FromHandle(control);
    const AFX_MSGMAP_ENTRY* entry = self ? self->FindReflectEntry(message, code) : nullptr;
    if (!entry)
        return false;
    const LRESULT r = entry->pfn(self, 0, lParam);
    if (result)
        *result = r;
    return true;
}

void NotifyParent(QWidget* control, UINT code)
{
    // The hook is called before the handlers, while the control is still there; a handler may
    // destroy it.
    if (const NotificationHook& hook = GetNotificationHook())
        hook(control, code);
    if (Reflect(control, WM_REFLECT_COMMAND, code, 0))
        return;
    if (CWnd* owner = OwnerOf(control))
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(ControlId(control)), code),
                           reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentEx(QWidget* control, NMHDR& header)
{
    // The sender's fields are filled in here, so a caller sets the code and whatever its larger
    // structure adds. The result is that of the reflecting handler, else the owner's, else 0.
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(ControlId(control));
    if (const NotificationHook& hook = GetNotificationHook())
        hook(control, header.code);
    LRESULT reflected = 0;
    if (Reflect(control, WM_REFLECT_NOTIFY, header.code, reinterpret_cast<LPARAM>(&header), &reflected))
        return reflected;
    if (CWnd* owner = OwnerOf(control))
        return owner->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    return 0;
}
}  // namespace tav::ui

using namespace tav::ui;

struct CWnd::Impl {
    // Lives as long as the window object; the context of timers, posted messages and the
    // connection that forgets a widget the toolkit deletes.
    QObject guard;
    // Set by AttachOwned: the destructor and DestroyHandle then dispose of the widget as well. It
    // is false for an object that was merely attached to a widget belonging to someone else.
    bool ownsWidget = false;
    QMetaObject::Connection destroyedConnection;
    // Keyed by the event id given to SetTimer. The timers are children of the guard, so they are
    // deleted with the window object.
    std::map<UINT_PTR, QTimer*> timers;
    // Tool tips: the tool the pointer rests on, where, and the timer that shows its tip.
    bool toolTips = false;
    int tipInitialMs = 500;
    int tipAutoPopMs = 5000;
    // The value -1 means that the pointer rests on no tool.
    INT_PTR tipTool = -1;
    CPoint tipPoint;
    QTimer* tipTimer = nullptr;
    // The bars of the WS_HSCROLL and WS_VSCROLL styles (SB_HORZ, SB_VERT).
    std::unique_ptr<CScrollBar> windowBars[2];
    std::unique_ptr<CMenu> systemMenu;  // once the window asked for it
    HICON icons[2] = {};                // small, big
};

CWnd::CWnd() : m_pImpl(std::make_unique<Impl>()) {}

CWnd::~CWnd()
{
    // No message is sent from here, since the derived parts of the object are already destroyed.
    // Detach comes before the delete, so that the destroyed signal no longer calls into this
    // object.
    if (m_hWnd && m_pImpl->ownsWidget) {
        QWidget* widget = m_hWnd;
        Detach();
        delete widget;
    } else {
        Detach();
    }
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    auto it = HandleMap().find(hWnd);
    return it == HandleMap().end() || it->second.empty() ? nullptr : it->second.back();
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    // One object is bound to one widget at a time. The earlier widget is let go without being
    // deleted, even if it was owned.
    Detach();
    m_hWnd = hWnd;
    RegisterHandle(hWnd, this);
    // The toolkit may delete the widget first, for instance together with its parent. The object
    // then forgets the pointer, and clearing ownsWidget keeps the destructor from deleting the
    // widget a second time.
    m_pImpl->destroyedConnection = QObject::connect(hWnd, &QObject::destroyed, &m_pImpl->guard, [this, hWnd] {
        UnregisterHandle(hWnd, this);
        if (m_hWnd == hWnd)
            m_hWnd = nullptr;
        m_pImpl->ownsWidget = false;
    });
    // A subclassing object takes over the style recorded on the widget. Without a record m_dwStyle
    // keeps its value.
    const QVariant style = hWnd->property(kStyleProperty);
    if (style.isValid())
        m_dwStyle = style.toUInt();
    return TRUE;
}

void CWnd::AttachOwned(HWND hWnd)
{
    Attach(hWnd);
    // Set after Attach, because the Detach inside it clears the flag.
    m_pImpl->ownsWidget = true;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd) {
        QObject::disconnect(m_pImpl->destroyedConnection);
        UnregisterHandle(hWnd, this);
    }
    m_hWnd = nullptr;
    m_pImpl->ownsWidget = false;
    return hWnd;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // GetDlgItem answers with a window object, so the item must already have one bound to it. This
    // object is then bound on top and becomes the one FromHandle returns.
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item && Attach(item->m_hWnd);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID)
{
    const bool popup = (dwStyle & WS_POPUP) != 0;
    QWidget* parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // A popup hangs on its owner's top-level window, a child on the given parent itself.
    auto* widget = new WindowWidget(popup && parent ? parent->window() : parent);
    if (popup) {
        // A window that never takes the focus is one the window manager never activates.
        const bool inactive = (dwExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) != 0;
        Qt::WindowFlags flags = (inactive ? Qt::ToolTip : Qt::Tool) | Qt::FramelessWindowHint;
        if (dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (inactive) {
            flags |= Qt::WindowDoesNotAcceptFocus;
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        widget->setWindowFlags(flags);
    }
    m_dwExStyle = dwExStyle;
    // The id is stored twice: GetDlgItem searches by the object name and then checks the property.
    // The style must be on the widget before AttachOwned, which reads it back.
    widget->setProperty(kIdProperty, nID);
    widget->setObjectName(QString::number(nID));
    widget->setProperty(kStyleProperty, static_cast<uint>(dwStyle));
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    AttachOwned(widget);
    m_dwStyle = dwStyle;
    if (lpszWindowName)
        widget->setWindowTitle(ToQ(lpszWindowName));
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!(dwStyle & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)))
            continue;
        auto control = std::make_unique<CScrollBar>();
        control->Create((bar == SB_VERT ? SBS_VERT : SBS_HORZ) | WS_VISIBLE, CRect(), this, 0);
        control->m_hWnd->setProperty(kWindowBarProperty, true);
        m_pImpl->windowBars[bar] = std::move(control);
    }
    LayoutWindowBars();
    CREATESTRUCT cs{lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    // The handler runs with the widget bound and placed but not yet shown. An answer of -1 refuses
    // the window: it is destroyed again before it was ever visible, and the caller gets FALSE.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    widget->setVisible((dwStyle & WS_VISIBLE) != 0);
    if (dwStyle & WS_DISABLED)
        widget->setEnabled(false);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    DestroyHandle();
    return TRUE;
}

namespace {
// Window objects bound to the controls of a window let go of them when the window goes, so that
// they can be bound again when the window is made anew (a dialog run a second time).
void DetachDescendants(QWidget* root)
{
    for (QWidget* child : root->findChildren<QWidget*>()) {
        auto it = HandleMap().find(child);
        if (it == HandleMap().end())
            continue;
        // A copy, because Detach takes the object out of this very vector, and erases the map
        // entry once the vector is empty.
        const std::vector<CWnd*> bound = it->second;
        for (CWnd* wnd : bound)
            wnd->Detach();
    }
}
}  // namespace

void CWnd::DestroyHandle()
{
    // Sent first, while the widget and its controls are still bound and a handler can read them.
    SendMessage(WM_DESTROY);
    // The guard outlives the widget, and the object may be given a new window, so the timers must
    // be removed by hand.
    for (auto& [id, timer] : m_pImpl->timers)
        delete timer;
    m_pImpl->timers.clear();
    QWidget* widget = m_hWnd;
    // Read before Detach, which clears the flag.
    const bool owned = m_pImpl->ownsWidget;
    Detach();
    if (owned && widget) {
        DetachDescendants(widget);
        tav::ui::HideHandingTheFocusOn(widget);
        // Deferred, since this may run inside an event of the widget itself, such as the click
        // that closes it. Taking it from its parent at once means that the parent no longer finds
        // it among its children or deletes it too.
        widget->deleteLater();
        widget->setParent(nullptr);
    }
    // Comes last: as in MFC, an override of PostNcDestroy may delete the object, so no member may
    // be touched afterwards.
    OnNcDestroy();
}

void CWnd::OnNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        // The end of the main window ends the program. The code already set is passed on, because
        // AfxPostQuitMessage stores whatever it is given: a plain 0 would wipe out an earlier
        // failure code.
        AfxPostQuitMessage(app->GetExitCode());
    }
    PostNcDestroy();
}

int CWnd::GetDlgCtrlID() const { return m_hWnd ? ControlId(m_hWnd) : 0; }

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = GetDlgCtrlID();
    if (m_hWnd) {
        m_hWnd->setProperty(kIdProperty, nID);
        m_hWnd->setObjectName(QString::number(nID));
    }
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_hWnd)
        return nullptr;
    // Looks at direct children only. The first one with this id decides, and the answer is null if
    // no window object is bound to it.
    for (QWidget* child : m_hWnd->findChildren<QWidget*>(QString::number(nID), Qt::FindDirectChildrenOnly))
        if (ControlId(child) == nID)
            return FromHandle(child);
    return nullptr;
}

CWnd* CWnd::GetParent() const
{
    if (!m_hWnd)
        return nullptr;
    for (QWidget* w = m_hWnd->parentWidget(); w; w = w->parentWidget())
        if (CWnd* parent = FromHandle(w))
            return parent;
    return nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWnd* old = GetParent();
    if (m_hWnd && pWndNewParent && pWndNewParent->m_hWnd && m_hWnd->parentWidget() != pWndNewParent->m_hWnd) {
        // setParent hides a widget, so its state is restored afterwards. isHidden asks about the
        // widget's own state: isVisible would also be false for a shown child of a parent not yet
        // on the screen, and the child would then stay hidden.
        const bool visible = !m_hWnd->isHidden();
        m_hWnd->setParent(pWndNewParent->m_hWnd);
        m_hWnd->setVisible(visible);
    }
    return old;
}

CWnd* CWnd::GetTopLevelParent() const { return m_hWnd ? FromHandle(m_hWnd->window()) : nullptr; }

namespace {
// The text of a widget as its window text: labels keep the "&" they were given; multi-line
// edits give "\r\n" line ends.
QString WidgetText(const QWidget* w)
{
    if (w->isWindow())
        return w->windowTitle();
    // A label displays its text without the mnemonic marks, so the text as given is read from the
    // property that SetWidgetText stores.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->property(kTextProperty).toString();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (auto* date = qobject_cast<const QDateTimeEdit*>(w))
        return date->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    return w->windowTitle();
}

void SetWidgetText(QWidget* w, LPCTSTR text)
{
    const QString q = ToQLines(text);
    if (w->isWindow())
        w->setWindowTitle(ToQ(text));
    else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setProperty(kTextProperty, ToQ(text));
        // With SS_NOPREFIX "R&D" is shown as it is; without it the "&" counts as a mnemonic mark
        // and "RD" is shown.
        const uint style = label->property(kStyleProperty).toUInt();
        label->setText((style & SS_NOPREFIX) ? q : StripMnemonic(q));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An unchanged text is not set again, which would lose the caret, the selection and the
        // undo history while the operator is typing.
        if (edit->text() != q) {
            edit->setText(q);
            // A text set where nobody types is shown from its start, as the system's edit shows it.
            if (!edit->hasFocus() || edit->isReadOnly())
                edit->setCursorPosition(0);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (plain->toPlainText() != q)
            plain->setPlainText(q);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(q);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A list that cannot be edited ignores the text and keeps its selection.
        if (combo->isEditable())
            combo->setEditText(q);
    } else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(q);
    else
        w->setWindowTitle(ToQ(text));
}
}  // namespace

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // Sent as a message, so that a window class can handle its text itself. Null is sent as an
    // empty text.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int length = GetWindowTextLength();
    // One byte more than the length, for the terminator: a text of 5 bytes gets a buffer of 6. The
    // buffer is then cut to the count really copied, which a handler may make smaller.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const int n = GetWindowText(buffer.data(), length + 1);
    buffer.resize(static_cast<size_t>(std::max(n, 0)));
    rString = CString(std::move(buffer));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                                 reinterpret_cast<LPARAM>(lpszStringBuf)));
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

// The toolkit's handling of the text messages: the widget's own text.
namespace {
LRESULT CopyText(const QString& text, WPARAM nMaxCount, LPARAM buffer)
{
    const std::string utf8 = text.toStdString();
    auto* out = reinterpret_cast<char*>(buffer);
    // One byte is kept for the terminator: with nMaxCount of 4, "Hello" is copied as "Hel" and 3
    // is returned. nMaxCount must be at least 1, or the subtraction would wrap around; the
    // WM_GETTEXT case checks this.
    const size_t n = std::min(utf8.size(), static_cast<size_t>(nMaxCount) - 1);
    std::memcpy(out, utf8.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}
}  // namespace

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so that a missing item gives an empty text and a length of 0.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString text;
    GetDlgItemText(nID, text);
    text.Trim();
    bool ok = false;
    const QString q = ToQ(text);
    // Signed reading accepts "-5" and returns it as 4294967291, which the caller casts back.
    // Unsigned reading refuses it, and the result is 0. As 0 is also a valid number, lpTrans is
    // what tells the two apart.
    const UINT value = bSigned ? static_cast<UINT>(q.toInt(&ok)) : q.toUInt(&ok);
    if (lpTrans)
        *lpTrans = ok;
    return ok ? value : 0;
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString text;
    if (bSigned)
        text.Format("%d", static_cast<int>(nValue));
    else
        text.Format("%u", nValue);
    SetDlgItemText(nID, text);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    // A missing item, or one whose window object is not a CButton, is left alone.
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(nIDButton)))
        button->SetCheck(static_cast<int>(nCheck));
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    auto* button = dynamic_cast<CButton*>(GetDlgItem(nIDButton));
    return button ? static_cast<UINT>(button->GetCheck()) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Both ends of the range are included. An nIDCheckButton outside the range clears the whole
    // group.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // The first button with a non-zero check state wins; 0 means that none is checked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    // The result is the earlier state, TRUE for disabled, as Windows gives it. A widget also
    // counts as disabled while its parent is.
    const BOOL wasDisabled = m_hWnd ? !m_hWnd->isEnabled() : FALSE;
    if (m_hWnd)
        m_hWnd->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->isEnabled(); }

namespace {
// The show commands that make the window the active one.
bool ShowActivates(int nCmdShow)
{
    return nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_SHOW || nCmdShow == SW_RESTORE ||
           nCmdShow == SW_SHOWDEFAULT;
}
}  // namespace

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasVisible = m_hWnd->isVisible();
    const BOOL show = nCmdShow != SW_HIDE;
    // Sent before the change, and only when the visibility will really differ.
    if (show != wasVisible)
        SendMessage(WM_SHOWWINDOW, show, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window.
    if (!m_hWnd)
        return wasVisible;
    switch (nCmdShow) {
    case SW_HIDE:
        tav::ui::HideHandingTheFocusOn(m_hWnd);
        break;
    case SW_SHOWMAXIMIZED:
        // Without a window manager nobody carries out the maximised state: the window takes the
        // screen's work area itself first, which a window manager then maximises as usual.
        if (m_hWnd->isWindow() && !m_hWnd->isMaximized())
            if (QScreen* screen = m_hWnd->screen())
                m_hWnd->setGeometry(screen->availableGeometry());
        m_hWnd->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_hWnd->showMinimized();
        break;
    case SW_RESTORE:
        // A minimised window comes back as it was before, maximised too.
        if (m_hWnd->isMinimized())
            m_hWnd->setWindowState(m_hWnd->windowState() & ~Qt::WindowMinimized);
        else
            m_hWnd->showNormal();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        m_hWnd->setAttribute(Qt::WA_ShowWithoutActivating);
        m_hWnd->show();
        break;
    default:
        m_hWnd->show();
        break;
    }
    // A window shown while none of the program is active becomes the active one, as a program's
    // first window does, also where no window manager gives a new window the focus.
    if (ShowActivates(nCmdShow) && m_hWnd->isWindow() && !QApplication::activeWindow())
        tav::ui::Activate(m_hWnd);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }
BOOL CWnd::IsZoomed() const { return m_hWnd && m_hWnd->isMaximized(); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    // Reverting throws the menu away with any changes made to it. The next call with FALSE builds
    // a new one from the style.
    if (bRevert) {
        m_pImpl->systemMenu.reset();
        return nullptr;
    }
    if (!m_pImpl->systemMenu) {
        auto menu = std::make_unique<CMenu>();
        menu->CreatePopupMenu();
        tav::ui::AppendWindowMenuItems(*menu, m_dwStyle);
        m_pImpl->systemMenu = std::move(menu);
    }
    return m_pImpl->systemMenu.get();
}

void CWnd::TrackSystemMenu(LPARAM lParam)
{
    // The menu exists once GetSystemMenu has been called; until then nothing is shown.
    CMenu* menu = m_pImpl->systemMenu.get();
    if (!menu || !m_hWnd)
        return;
    QPoint at = m_hWnd->mapToGlobal(QPoint(0, 0));
    // All bits set means that no position was given, and the menu opens at the window's top left
    // corner. Otherwise both halves are signed screen coordinates: 0xFFF6 is -10, a point on a
    // screen to the left of the main one.
    if (static_cast<DWORD>(lParam) != 0xFFFFFFFF)
        at = QPoint(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
    tav::ui::ShowWindowMenuState(*menu, m_dwStyle, *m_hWnd);
    // The menu returns the choice and sends nothing itself, so the choice goes out as
    // WM_SYSCOMMAND. A result of 0 means that the menu was dismissed.
    if (const UINT command = static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x(), at.y(), this)))
        SendMessage(WM_SYSCOMMAND, command, MAKELPARAM(at.x(), at.y()));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    HICON& slot = m_pImpl->icons[bBigIcon ? 1 : 0];
    const HICON old = std::exchange(slot, hIcon);
    if (m_hWnd) {
        // Built again from both slots, so that changing the big icon keeps the small one. With
        // both slots empty the widget gets an empty icon.
        QIcon icon;
        for (HICON image : m_pImpl->icons)
            if (image)
                icon.addPixmap(QPixmap(image));
        m_hWnd->setWindowIcon(icon);
    }
    return old;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return m_pImpl->icons[bBigIcon ? 1 : 0]; }

// Goes straight to the default handling; sending the message again would come back to this
// handler.
void CWnd::OnSysCommand(UINT nID, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, nID, lParam); }

CWnd* CWnd::SetFocus()
{
    // Asked before the focus moves, since the caller wants the window that had it.
    CWnd* old = GetFocus();
    if (m_hWnd)
        m_hWnd->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus()
{
    // The focus may sit on an inner widget that has no window object, so the nearest bound window
    // around it answers.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (CWnd* wnd = FromHandle(w))
            return wnd;
    return nullptr;
}

CWnd* CWnd::GetCapture()
{
    // No search through the parents here: a grab by a widget without a window object gives null.
    QWidget* grabber = QWidget::mouseGrabber();
    return grabber ? FromHandle(grabber) : nullptr;
}

// The window that loses the capture is told with WM_CAPTURECHANGED, naming the one that takes it.
CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    if (!m_hWnd)
        return old;
    // A window that captures again is not told that it lost the capture.
    if (old && old != this)
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(this));
    m_hWnd->grabMouse();
    return old;
}

BOOL ReleaseCapture()
{
    QWidget* grabber = QWidget::mouseGrabber();
    if (!grabber)
        return TRUE;
    // Released before the message, so that a handler asking GetCapture already gets null.
    grabber->releaseMouse();
    if (CWnd* old = CWnd::FromHandle(grabber))
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// The pointer is looked up and not followed, so this may be asked about a widget that has been
// deleted. A widget without a bound object is no window here.
BOOL IsWindow(HWND hWnd) { return hWnd && HandleMap().count(hWnd) != 0; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD old = m_dwStyle;
    // Bits are removed before others are added, so a bit named in both ends up set: 0x6 with 0x2
    // removed and 0x1 added gives 0x5. The widget's property is kept in step for objects attached
    // later.
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if (m_hWnd)
        m_hWnd->setProperty(kStyleProperty, static_cast<uint>(m_dwStyle));
    return old != m_dwStyle;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (m_hWnd)
        m_hWnd->setGeometry(x, y, nWidth, nHeight);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // The right and bottom edges lie outside the rectangle, so the plain difference is the size:
    // 10 to 110 is 100 wide.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    // Place and size are set before the window is shown, so that it does not appear at its old
    // position first.
    if (!(nFlags & SWP_NOMOVE))
        m_hWnd->move(x, y);
    if (!(nFlags & SWP_NOSIZE))
        m_hWnd->resize(cx, cy);
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(nFlags & SWP_NOACTIVATE ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        tav::ui::HideHandingTheFocusOn(m_hWnd);
    return TRUE;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = m_hWnd ? CRect(0, 0, m_hWnd->width(), m_hWnd->height()) : CRect();
    const auto& bars = m_pImpl->windowBars;
    // A visible bar lies inside the widget and is taken off the client area. The lower limit
    // matters in tiny windows: a width of 10 less a bar of 16 gives 0 and not -6.
    if (bars[SB_VERT] && bars[SB_VERT]->IsWindowVisible())
        lpRect->right = std::max(lpRect->left, lpRect->right - GetSystemMetrics(SM_CXVSCROLL));
    if (bars[SB_HORZ] && bars[SB_HORZ]->IsWindowVisible())
        lpRect->bottom = std::max(lpRect->top, lpRect->bottom - GetSystemMetrics(SM_CYHSCROLL));
}

void CWnd::LayoutWindowBars()
{
    const auto& bars = m_pImpl->windowBars;
    CRect client;
    GetClientRect(&client);
    // The client area already leaves out the visible bars, so its edges are where they begin. In a
    // 200x100 window with both bars 16 thick, the client area is 184x84; the vertical bar starts
    // at x 184, the horizontal one at y 84, and the corner stays free.
    if (bars[SB_VERT])
        bars[SB_VERT]->MoveWindow(client.right, 0, GetSystemMetrics(SM_CXVSCROLL), client.bottom);
    if (bars[SB_HORZ])
        bars[SB_HORZ]->MoveWindow(0, client.bottom, client.right, GetSystemMetrics(SM_CYHSCROLL));
}

CScrollBar* CWnd::GetScrollBarCtrl(int nBar) const
{
    // The check also keeps other values from indexing past the two bars. The scroll methods below
    // take null as a window without that bar: setters do nothing and positions read as 0.
    return nBar == SB_HORZ || nBar == SB_VERT ? m_pImpl->windowBars[nBar].get() : nullptr;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar && bar->SetScrollInfo(lpScrollInfo, bRedraw);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar && bar->GetScrollInfo(lpScrollInfo, nMask);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar ? bar->SetScrollPos(nPos, bRedraw) : 0;
}

int CWnd::GetScrollPos(int nBar) const
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar ? bar->GetScrollPos() : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->SetScrollRange(nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    *lpMinPos = *lpMaxPos = 0;
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->GetScrollRange(lpMinPos, lpMaxPos);
}

int CWnd::GetScrollLimit(int nBar)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar ? bar->GetScrollLimit() : 0;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    CRect before;
    GetClientRect(&before);
    for (int bar : {SB_HORZ, SB_VERT})
        if ((nBar == static_cast<UINT>(bar) || nBar == SB_BOTH) && m_pImpl->windowBars[bar])
            m_pImpl->windowBars[bar]->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    LayoutWindowBars();
    CRect after;
    GetClientRect(&after);
    // The widget keeps its size when a bar comes or goes, so Qt reports no resize. The window
    // hears of its new client area from here, and only when it really changed.
    if (after != before)
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<UINT>(after.Width()), static_cast<UINT>(after.Height())));
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_hWnd) {
        *lpRect = CRect();
        return;
    }
    // A top-level window is measured with its frame, already in screen coordinates. A child's
    // geometry is relative to its parent, so its corner has to be mapped to the screen.
    const QRect frame = m_hWnd->isWindow() ? m_hWnd->frameGeometry() : m_hWnd->geometry();
    const QPoint topLeft = m_hWnd->isWindow() ? frame.topLeft() : m_hWnd->mapToGlobal(QPoint(0, 0));
    *lpRect = CRect(topLeft.x(), topLeft.y(), topLeft.x() + frame.width(), topLeft.y() + frame.height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!m_hWnd)
        return;
    const QPoint p = m_hWnd->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    POINT a{lpRect->left, lpRect->top}, b{lpRect->right, lpRect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *lpRect = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!m_hWnd)
        return;
    const QPoint p = m_hWnd->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    POINT a{lpRect->left, lpRect->top}, b{lpRect->right, lpRect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *lpRect = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_hWnd)
        return;
    QWidget* owner = pAlternateOwner && pAlternateOwner->m_hWnd ? pAlternateOwner->m_hWnd : m_hWnd->parentWidget();
    QRect area = owner ? owner->window()->frameGeometry() : QRect();
    // A hidden owner gives no useful place, so the work area of the screen is used then, as it is
    // without an owner. The fixed rectangle stands in when there is no screen either.
    if (!area.isValid() || (owner && !owner->window()->isVisible()))
        area = m_hWnd->screen() ? m_hWnd->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect r = m_hWnd->frameGeometry();
    r.moveCenter(area.center());
    m_hWnd->move(r.topLeft());
}

void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

namespace {
QRect AreaOf(const QWidget* widget, LPCRECT lpRect)
{
    // A null rectangle means the whole widget.
    return lpRect ? QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top)
                  : widget->rect();
}
}  // namespace

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!m_hWnd)
        return;
    // A WindowWidget has to record the area for its next WM_PAINT; other widgets paint themselves
    // and need just a Qt update.
    if (WindowWidget* window = AsWindowWidget(m_hWnd))
        window->Invalidate(AreaOf(m_hWnd, lpRect));
    else
        m_hWnd->update(AreaOf(m_hWnd, lpRect));
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (WindowWidget* window = m_hWnd ? AsWindowWidget(m_hWnd) : nullptr)
        window->Validate(AreaOf(m_hWnd, lpRect));
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) const
{
    WindowWidget* window = m_hWnd ? AsWindowWidget(m_hWnd) : nullptr;
    // The area of the paint message being handled has already been validated, so it is added back.
    // Without it a paint handler would be told that there is nothing to paint.
    const QRect area = window ? (window->PendingUpdate() + window->PaintingRect()).boundingRect() : QRect();
    // QRect's right and bottom name the last pixel inside, a RECT's the first one outside. Ten
    // pixels from 0 give right() of 9, hence the 1 added.
    if (lpRect)
        *lpRect = area.isEmpty() ? CRect() : CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    return !area.isEmpty();
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, void* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    WindowWidget* window = m_hWnd ? AsWindowWidget(m_hWnd) : nullptr;
    if (!window)
        return 0;
    QRect area = AreaOf(m_hWnd, lpRectScroll);
    // The clip limits both the pixels taken and the place they land on.
    if (lpRectClip)
        area = area.intersected(AreaOf(m_hWnd, lpRectClip));
    const QRegion uncovered = window->ScrollBacking(dx, dy, area);
    const QRect box = uncovered.boundingRect();
    if (lpRectUpdate)
        *lpRectUpdate = box.isEmpty() ? CRect() : CRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    // Without this flag the caller has to repaint the uncovered strip itself, from lpRectUpdate.
    if (flags & SW_INVALIDATE)
        window->Invalidate(uncovered);
    return uncovered.isEmpty() ? 1 : 2;  // NULLREGION, SIMPLEREGION
}

// A window shown just now is first put on the screen (window-system events only, no input), so
// that it is visible and painted at once although the caller runs no message loop.
// While UpdateWindow waits for a new window to be exposed, it only paints: posted messages wait
// for the next message loop and timer ticks are dropped (Windows coalesces them anyway).
static int s_paintOnlyDepth = 0;

void CWnd::UpdateWindow()
{
    if (!m_hWnd || !m_hWnd->isVisible())
        return;
    // The events handled below may delete the widget, which sets this pointer to null.
    QPointer<QWidget> widget = m_hWnd;
    QWindow* window = widget->window()->windowHandle();
    QElapsedTimer clock;
    clock.start();
    // A depth and not a flag: a handler run by the loop below may call UpdateWindow itself, and
    // the end of the inner wait must not end the outer one.
    ++s_paintOnlyDepth;
    // Waits in slices of up to 20 ms and gives up after about half a second, so that a window that
    // is not exposed cannot hold up the caller for good.
    while (widget && window && !window->isExposed() && clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    --s_paintOnlyDepth;
    if (widget)
        widget->repaint();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    // Invalidated before the update, so that one call with both flags paints the area at once.
    if (flags & RDW_INVALIDATE)
        InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    return TRUE;
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    const BOOL was = m_pImpl->toolTips;
    m_pImpl->toolTips = bEnable != FALSE;
    // Without tracking Qt reports mouse moves only while a button is down, and no tool would be
    // noticed under a resting pointer.
    if (m_hWnd && bEnable)
        m_hWnd->setMouseTracking(true);
    if (!bEnable && m_pImpl->tipTimer)
        m_pImpl->tipTimer->stop();
    return was;
}

void CWnd::SetToolTipTimes(int nInitialMs, int nAutoPopMs)
{
    m_pImpl->tipInitialMs = std::max(nInitialMs, 0);
    m_pImpl->tipAutoPopMs = nAutoPopMs;
}

void CWnd::CancelToolTips() { QToolTip::hideText(); }

void CWnd::TrackToolTip(CPoint point)
{
    Impl& impl = *m_pImpl;
    if (!impl.toolTips || !m_hWnd)
        return;
    TOOLINFO info;
    const INT_PTR tool = OnToolHitTest(point, &info);
    impl.tipPoint = point;
    // Moves within the tool whose tip is showing leave the tip alone. Within the same tool before
    // its tip shows, each call starts the delay again, so the tip waits until the pointer rests.
    if (tool == impl.tipTool && tool != -1 && QToolTip::isVisible())
        return;
    // Another tool (or none): the tip goes, and the new tool's tip waits for the initial delay.
    if (tool != impl.tipTool)
        CancelToolTips();
    impl.tipTool = tool;
    if (tool == -1)
        return;
    // Made at the first need and reused: starting a running timer begins its delay anew, so at
    // most one tip is waiting.
    if (!impl.tipTimer) {
        impl.tipTimer = new QTimer(&impl.guard);
        impl.tipTimer->setSingleShot(true);
        QObject::connect(impl.tipTimer, &QTimer::timeout, &impl.guard, [this] {
            Impl& i = *m_pImpl;
            TOOLINFO tip;
            // The tool is looked up again when the delay ends, because the contents may have
            // changed under a pointer that did not move.
            if (!m_hWnd || OnToolHitTest(i.tipPoint, &tip) != i.tipTool || i.tipTool == -1)
                return;
            CString text = tip.text;
            // The text from the hit test comes first; OnToolTipNeedText is asked when that is
            // empty. No text means no tip.
            if (text.IsEmpty() && !OnToolTipNeedText(static_cast<UINT_PTR>(i.tipTool), text))
                return;
            if (text.IsEmpty())
                return;
            // Shown 20 pixels below the pointer, so that the tip does not lie under it.
            const QPoint at = m_hWnd->mapToGlobal(QPoint(i.tipPoint.x, i.tipPoint.y + 20));
            QToolTip::showText(at, ToQ(text.c_str()), m_hWnd, QRect(), i.tipAutoPopMs);
        });
    }
    impl.tipTimer->start(impl.tipInitialMs);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // The pointer is kept as it is and GetFont hands it out again, so the font object must live as
    // long as it is set here.
    m_pFont = pFont;
    if (m_hWnd && pFont && FontResolver())
        m_hWnd->setFont(FontResolver()(pFont));
}

CFont* CWnd::GetFont() const
{
    // A font given to SetFont wins. Otherwise the widget's own font is asked for, when a function
    // for that has been installed.
    if (m_pFont || !m_hWnd || !WidgetFont())
        return m_pFont;
    return WidgetFont()(m_hWnd);
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Only a control that handles the reflected message itself is asked; for others no brush is
    // chosen here.
    if (!pWnd || !pWnd->HandlesMessage(WM_REFLECT_CTLCOLOR))
        return nullptr;
    return reinterpret_cast<HBRUSH>(
        pWnd->SendMessage(WM_REFLECT_CTLCOLOR, reinterpret_cast<WPARAM>(pDC), static_cast<LPARAM>(nCtlColor)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer)
{
    // A new id makes an empty entry that is filled below. A known id reuses its timer, so a second
    // SetTimer changes the interval and adds no second series of ticks.
    QTimer*& timer = m_pImpl->timers[nIDEvent];
    if (!timer) {
        timer = new QTimer(&m_pImpl->guard);
        QObject::connect(timer, &QTimer::timeout, &m_pImpl->guard, [this, nIDEvent] {
            if (s_paintOnlyDepth == 0)
                SendMessage(WM_TIMER, nIDEvent);
        });
    }
    // The timer runs on the program's clock; its interval stays as asked.
    timer->setProperty("tavInterval", static_cast<int>(nElapse));
    timer->start(static_cast<int>(tav::ClockMs(nElapse)));
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_pImpl->timers.find(nIDEvent);
    if (it == m_pImpl->timers.end())
        return FALSE;
    delete it->second;
    m_pImpl->timers.erase(it);
    return TRUE;
}

int CWnd::GetTimerInterval(UINT_PTR nIDEvent) const
{
    auto it = m_pImpl->timers.find(nIDEvent);
    // Gives the interval the caller asked for. The QTimer's own interval has gone through ClockMs
    // and may differ. An unknown id gives -1.
    return it == m_pImpl->timers.end() ? -1 : it->second->property("tavInterval").toInt();
}

// A direct call and no queue: the message has been handled when this returns. The handler may have
// destroyed the window by then, so callers check m_hWnd again before using it.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

namespace {
int& PostedMessages()
{
    static int count = 0;
    return count;
}

// Counts a posted message from its posting until it has been handled, or dropped with its window.
struct PostedMessage {
    PostedMessage() { ++PostedMessages(); }
    ~PostedMessage() { --PostedMessages(); }
    PostedMessage(const PostedMessage&) = delete;
    PostedMessage& operator=(const PostedMessage&) = delete;
};
}  // namespace

bool tav::ui::PostedMessagesPending() { return PostedMessages() > 0; }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The queued closure shares this object, so the count falls when the closure is destroyed,
    // whether it ran or was discarded with the guard.
    auto pending = std::make_shared<PostedMessage>();
    QMetaObject::invokeMethod(&m_pImpl->guard, [this, message, wParam, lParam, pending] {
        // The new posting is counted before this one is released, so PostedMessagesPending stays
        // true while the message moves back.
        if (s_paintOnlyDepth > 0)
            PostMessage(message, wParam, lParam);  // back into the queue, behind what came before
        else
            SendMessage(message, wParam, lParam);
    }, Qt::QueuedConnection);
    return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    if (!m_hWnd)
        return;
    const auto options = bDeep ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
    // A widget without a window object is passed over, but with bDeep its own children are still
    // reached.
    for (QWidget* child : m_hWnd->findChildren<QWidget*>(QString(), options))
        if (CWnd* wnd = FromHandle(child))
            wnd->SendMessage(message, wParam, lParam);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ShowMessageBox(this, lpszText, lpszCaption, nType);
}

CMenu* CWnd::GetMenu() const
{
    auto* frame = dynamic_cast<const CFrameWnd*>(this);
    return frame ? frame->GetFrameMenu() : nullptr;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // A check that fails leaves DoDataExchange by this exception. The fields after it are not
    // exchanged, those before it keep their new values, and other exceptions pass through to the
    // caller.
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The default handling runs only when OnWndMsg reports that nothing took the message; a
    // handler's result is returned unchanged.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands and notifications are found by control id and code as well, so each goes through a
    // virtual method of its own before the plain lookup by message number.
    if (message == WM_COMMAND) {
        *pResult = OnCommand(wParam, lParam) ? 0 : 1;
        return *pResult == 0;
    }
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, pResult);
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing destroys the window unless a WM_CLOSE handler takes the message and leaves it at
        // that, which is how a window refuses to close.
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command for itself, so they are masked off: 0xF063
        // is handled as 0xF060, SC_CLOSE.
        RunSystemCommand(static_cast<UINT>(wParam & 0xFFF0));
        return 0;
    case WM_SETTEXT:
        if (m_hWnd)
            SetWidgetText(m_hWnd, reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        // A buffer size of 0 is turned away here, because CopyText subtracts 1 from it.
        return m_hWnd && wParam > 0 ? CopyText(WidgetText(m_hWnd), wParam, lParam) : 0;
    case WM_GETTEXTLENGTH:
        // Counted in UTF-8 bytes, as CopyText counts them, so that a buffer made from this length
        // holds the text: "é" counts as 2.
        return m_hWnd ? static_cast<LRESULT>(WidgetText(m_hWnd).toStdString().size()) : 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // The control arrives as its widget in lParam and is turned into its window object;
        // without one OnCtlColor gives no brush.
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam), FromHandle(reinterpret_cast<HWND>(lParam)),
                                                    message == WM_CTLCOLOREDIT ? CTLCOLOR_EDIT : CTLCOLOR_STATIC));
    default:
        return 0;
    }
}

void CWnd::RunSystemCommand(UINT nCommand)
{
    switch (nCommand) {
    // Sent as WM_CLOSE and not as DestroyWindow, so that the window's own handler can ask or
    // refuse.
    case SC_CLOSE: SendMessage(WM_CLOSE); break;
    case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(SW_RESTORE); break;
    case SC_MOVE:
        // This only starts the move. It returns at once, and the arrow keys are handled as later
        // events arrive.
        if (m_hWnd)
            tav::ui::MoveByKeys(*m_hWnd);
        break;
    case SC_SIZE:
        if (m_hWnd)
            tav::ui::SizeByKeys(*m_hWnd);
        break;
    default: break;
    }
}

LRESULT CWnd::Default()
{
    RequestDefaultHandling();
    return 0;
}

// Calls the default directly, since sending WM_CLOSE would lead back to this handler.
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A button click has the same code as a menu command, 0, so it is the null lParam that marks a
    // menu, accelerator or sent command in the test below.
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // A menu, accelerator or sent command runs only when its update handler leaves it enabled.
    if (nCode == CN_COMMAND && lParam == 0) {
        CCmdUI state(nID);
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state);
        // A disabled command counts as handled, so that it ends here and is not tried elsewhere.
        if (!state.IsEnabled())
            return TRUE;
    }
    return OnCmdMsg(nID, static_cast<int>(nCode), nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // The code and the control's id both come from the header, so the sender must have filled them
    // in, as NotifyParentEx does.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!entry)
        return FALSE;
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}
