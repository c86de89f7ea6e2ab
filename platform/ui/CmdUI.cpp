/*
 * Carries one command's state to an update handler; when none answers, DoUpdate derives the
 * enabled state from whether the target handles the command.
 */
#include "platform/ui/CmdUI.h"

#include "platform/ui/CmdTarget.h"

void CCmdUI::Enable(BOOL bOn) { m_bEnabled = bOn; }

void CCmdUI::SetCheck(int nCheck)
{
    m_bCheckSet = TRUE;
    m_nCheck = nCheck;
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    m_bTextSet = TRUE;
    m_strText = lpszText;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this))
        return TRUE;
    // Without an update handler the command is enabled when something handles it.
    AFX_CMDHANDLERINFO info;
    // With bDisableIfNoHndler FALSE the target is not asked and the command is enabled.
    Enable(!bDisableIfNoHndler || pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    return FALSE;
}
