#pragma once
// CCmdUI: what an update handler tells about one command (enabled, checked, text). The layer asks
// the update handlers before it shows a menu, while it keeps the toolbar current and before it
// executes a command: a command that its handler disables is not executed.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CCmdTarget;

class CCmdUI {
public:
    explicit CCmdUI(UINT nID = 0) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    UINT m_nID;
    UINT m_nIndex = 0;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
    virtual void SetText(LPCTSTR lpszText);

    // Asks the target's handlers; without one, disables the command when bDisableIfNoHndler.
    // Returns TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    BOOL IsEnabled() const { return m_bEnabled; }
    int GetCheck() const { return m_nCheck; }
    BOOL IsCheckSet() const { return m_bCheckSet; }
    BOOL IsTextSet() const { return m_bTextSet; }
    const CString& GetText() const { return m_strText; }

private:
    BOOL m_bEnabled = TRUE;
    BOOL m_bCheckSet = FALSE;
    int m_nCheck = 0;
    BOOL m_bTextSet = FALSE;
    CString m_strText;
};
