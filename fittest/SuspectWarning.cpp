/*
 * Owns one warning window: Show reuses it while the frame host reports a status message shown and
 * otherwise builds it anew.
 */
#include "fittest/SuspectWarning.h"

#include "core/FrameHost.h"
#include "core/StatusMessageDlg.h"

CSuspectWarning::CSuspectWarning() = default;

CSuspectWarning::~CSuspectWarning() = default;

void CSuspectWarning::Show(const CString& message)
{
    if (!m_pWnd || !CFrameHost::Get().IsStatusMessageShown()) {
        m_pWnd = std::make_unique<CStatusMessageDlg>();
        m_pWnd->Show("");
        m_pWnd->SetCaption("Suspect Fit Factor Warning");
    }
    // An empty message keeps the current text.
    if (!message.IsEmpty())
        m_pWnd->SetMessage(message);
}

void CSuspectWarning::Close() { m_pWnd.reset(); }
