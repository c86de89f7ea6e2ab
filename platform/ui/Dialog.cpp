/*
 * Builds dialogs from registered templates and runs them modal or modeless. DoModal and Create
 * both go through CreateFromTemplate, which makes the window and its controls, attaches the window
 * objects and calls OnInitDialog. A modal run then waits in a nested event loop until EndDialog
 * stores the result and stops the loop, after which DoModal destroys the window and returns the
 * result. EndDialog tells the two kinds apart by m_pModalState, which is set only while DoModal
 * runs.
 */
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/ActivateAgain.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/DialogWidget.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SpinArrows.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

using namespace tav::ui;

// Lives on the stack of DoModal, so m_pModalState must be null again before DoModal returns.
struct CDialog::ModalState {
    // Null during OnInitDialog and after the loop has returned; EndDialog then has no loop to stop
    // and m_bEnded alone carries the news.
    QEventLoop* loop = nullptr;
    // Keys typed while the dialog opens wait for it; those after the one that ends it go to the window
    // active again, once the caller of DoModal reads input.
    TypeAheadModal typeAhead;
};

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // Its run would go on in freed memory: the owner must keep a dialog until DoModal has returned.
    if (m_pModalState) {
        std::fprintf(stderr, "Dialog %u deleted while its modal run has not returned.\n", m_nIDTemplate);
        std::abort();
    }
    if (m_hWnd)
        DestroyWindow();
}

namespace {
// The window a new dialog belongs to: its parent, else the running modal dialog, else the main window.
QWidget* OwnerWidget(CWnd* pParentWnd)
{
    // The parent may be a control inside a window, so its top-level window is taken as the owner.
    if (pParentWnd && pParentWnd->m_hWnd)
        return pParentWnd->m_hWnd->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd ? main->m_hWnd : nullptr;
}
}  // namespace

BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd)
{
    const DialogTemplate* t = AfxFindDialogTemplate(m_nIDTemplate);
    if (!t) {
        std::fprintf(stderr, "Dialog template %u is not registered.\n", m_nIDTemplate);
        return FALSE;
    }
    auto* widget = new DialogWidget(OwnerWidget(pParentWnd));
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setObjectName(QString::number(m_nIDTemplate));
    widget->setProperty(kIdProperty, static_cast<int>(m_nIDTemplate));
    // CustomizeWindowHint turns off the default title bar buttons, so the window gets only those
    // added below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (t->style & WS_CAPTION)
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
               | ((t->style & WS_MINIMIZEBOX) ? Qt::WindowMinimizeButtonHint : Qt::WindowType(0));
    else
        flags |= Qt::FramelessWindowHint;
    widget->setWindowFlags(flags);
    const QFont font = DialogQFont(t->font);
    widget->setFont(font);
    // Dialog units depend on the font's size, so the font has to be known before any rectangle is
    // converted.
    const DialogUnits units(font);
    widget->setFixedSize(units.X(t->cx), units.Y(t->cy));
    widget->setWindowTitle(QString::fromUtf8(t->caption ? t->caption : ""));
    m_dwStyle = t->style;

    int group = 0;
    m_nDefID = 0;
    QWidget* previous = nullptr;
    for (const DialogControl& c : t->controls) {
        // Each WS_GROUP control starts a new group number, and those after it share it: radio
        // buttons A (WS_GROUP), B, C (WS_GROUP), D get 1, 1, 2, 2. Controls before the first
        // WS_GROUP have 0.
        if (c.style & WS_GROUP)
            ++group;
        const QRect rect(units.X(c.rect.x), units.Y(c.rect.y), units.X(c.rect.cx), units.Y(c.rect.cy));
        QWidget* control = CreateControlWidget(c.kind, c.id, c.text, c.style, rect, widget, group);
        // Boxes and frames go beneath their siblings, else one that comes later in the template
        // would cover the controls it surrounds and take their clicks.
        if (c.kind == DlgCtl::GroupBox || c.kind == DlgCtl::Frame)
            control->lower();
        if (c.hidden)
            control->hide();
        // An up-down control with UDS_AUTOBUDDY pairs with the control before it.
        if (auto* arrows = dynamic_cast<SpinArrows*>(control); arrows && (c.style & UDS_AUTOBUDDY))
            arrows->buddy = previous;
        // Updated only after the buddy is set, or an up-down control would be paired with itself.
        previous = control;
        // If several controls qualify, the last one is the default. With none the id stays 0, and
        // Enter in DialogWidget falls back to IDOK.
        if (c.kind == DlgCtl::DefPushButton || (c.kind == DlgCtl::PushButton && (c.style & 0xF) == BS_DEFPUSHBUTTON))
            m_nDefID = c.id;
        std::unique_ptr<CWnd> object = MakeControlObject(c.kind);
        object->Attach(control);
        m_controls.push_back(std::move(object));
    }
    widget->defaultId = m_nDefID;
    AttachOwned(widget);
    CenterWindow(pParentWnd);
    // Reset before OnInitDialog and not after it, so that an EndDialog called in there still
    // counts.
    m_bEnded = FALSE;
    OnInitDialog();
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    ModalState state;
    m_pModalState = &state;
    m_nModalResult = -1;
    // As a dialog owned by the active window, the window active before it is active again after it.
    const ActiveAgainAfterModal activeAgain(OwnerWidget(m_pParentWnd));
    // The run is modal from its start: OnInitDialog sees it running until it ends the dialog.
    m_bModalRunning = TRUE;
    // A missing template ends the call with -1; the state pointer is cleared here too, as the
    // destructor aborts while it is set.
    if (!CreateFromTemplate(m_pParentWnd)) {
        m_bModalRunning = FALSE;
        m_pModalState = nullptr;
        return -1;
    }
    // When OnInitDialog has already ended the dialog, the loop is skipped, and the result stored
    // by EndDialog is returned.
    if (!m_bEnded) {
        // A modal dialog takes the mouse from the window that holds it, as a modal loop does on Windows.
        ReleaseCapture();
        TakeHeldClick();
        m_hWnd->setWindowModality(Qt::ApplicationModal);
        m_hWnd->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            m_hWnd->raise();
        m_hWnd->activateWindow();
        QEventLoop loop;
        state.loop = &loop;
        // The hook runs from inside the loop, through a zero timer. The timer belongs to the loop,
        // so it cannot fire after the loop is gone.
        if (const ModalDialogHook& hook = GetModalDialogHook())
            QTimer::singleShot(0, &loop, [this, hook] {
                if (!m_bEnded)
                    hook(*this);
            });
        // Showing or activating the window can run code that ends the dialog. An exit asked of a
        // loop before exec is forgotten, so without this test exec would wait for an end that has
        // already come.
        if (!m_bEnded)
            loop.exec();
        state.loop = nullptr;
    }
    m_bModalRunning = FALSE;
    if (m_hWnd)
        DestroyWindow();
    // Done once the dialog's window is destroyed. The state pointer is still set here, so deleting
    // the dialog during this call aborts as well.
    activeAgain.Activate();
    m_pModalState = nullptr;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    if (!CreateFromTemplate(pParentWnd))
        return FALSE;
    // OnInitDialog may have destroyed the window, so m_hWnd is tested again.
    if (m_hWnd && (m_dwStyle & WS_VISIBLE))
        m_hWnd->show();
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // Until DoModal returns, a later call replaces the result of an earlier one.
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    if (m_pModalState) {
        m_pModalState->typeAhead.Answered();
        // The loop only stops here; the window stays until DoModal destroys it, so the rest of the
        // calling handler can still use the controls.
        if (m_pModalState->loop)
            m_pModalState->loop->exit(0);
    } else if (m_hWnd) {
        // A modeless dialog is hidden and not destroyed: its window and controls live on until
        // DestroyWindow.
        tav::ui::HideHandingTheFocusOn(m_hWnd);
    }
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members. An override that leaves out the base call must do this
    // itself.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When the exchange fails the dialog stays open and nothing is stored as its result.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->m_hWnd)
        return;
    pWndCtrl->SetFocus();
    // The text of a single-line edit is selected so that typing replaces it; other controls just
    // get the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(pWndCtrl->m_hWnd))
        edit->selectAll();
}

void CDialog::NextDlgCtrl() const
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

void CDialog::SetDefID(UINT nID)
{
    // The id is kept twice, here for GetDefID and in the widget for the Enter key.
    // CreateFromTemplate sets both from the template, so an id set before the window exists is
    // lost.
    m_nDefID = nID;
    if (auto* widget = dynamic_cast<DialogWidget*>(m_hWnd))
        widget->defaultId = nID;
}

DWORD CDialog::GetDefID() const { return m_nDefID; }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // Closing goes through the message map as IDCANCEL, so an OnCancel override decides.
        // WM_CLOSE itself destroys nothing.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::OnNcDestroy()
{
    // The control objects made by CreateFromTemplate end with the window, so pointers to them must
    // not be kept beyond it.
    m_controls.clear();
    CWnd::OnNcDestroy();
}
