/*
 * Opens the warning window on demand and reuses it while the frame reports a status message
 * showing; otherwise a new window replaces the old object.
 */
#include "fittest/FitFactorWarning.h"

#include "core/FrameHost.h"
#include "core/StatusMessageDlg.h"

CFitFactorWarning::CFitFactorWarning() = default;

// Defined here because unique_ptr needs the complete CStatusMessageDlg to delete it.
CFitFactorWarning::~CFitFactorWarning() = default;

void CFitFactorWarning::Show(const CString& message)
{
    if (!m_pWnd || !CFrameHost::Get().IsStatusMessageShown()) {
        m_pWnd = std::make_unique<CStatusMessageDlg>();
        m_pWnd->Show("");
        m_pWnd->SetCaption("Suspect Fit Factor Warning");
    }
    if (!message.IsEmpty())
        m_pWnd->SetMessage(message);
}

void CFitFactorWarning::Close() { m_pWnd.reset(); }
