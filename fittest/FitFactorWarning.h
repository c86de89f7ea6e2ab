#pragma once
// CFitFactorWarning: the suspect fit-factor warning of a test, a status window that stays open while
// the test goes on. One window at a time: a window that shows keeps showing and takes the new
// message; one closed by its own Close Window is made anew.
#include <memory>

#include "platform/base/String.h"

class CStatusMessageDlg;

class CFitFactorWarning {
public:
    CFitFactorWarning();
    ~CFitFactorWarning();
    CFitFactorWarning(const CFitFactorWarning&) = delete;
    CFitFactorWarning& operator=(const CFitFactorWarning&) = delete;

    // Opens the window when none shows; a message that is not empty replaces its text.
    void Show(const CString& message);
    void Close();
    CStatusMessageDlg* Window() const { return m_pWnd.get(); }

private:
    std::unique_ptr<CStatusMessageDlg> m_pWnd;
};
