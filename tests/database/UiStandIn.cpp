// Until the window layer is part of the build, the message boxes of the code under test go straight
// to the hook a test installs (the same hook the window layer offers); a box nobody expects fails.
#include <gtest/gtest.h>

#include "platform/ui/Afxwin.h"
#include "platform/ui/UiHooks.h"

namespace {
tav::ui::MessageBoxHook& Hook()
{
    static tav::ui::MessageBoxHook hook;
    return hook;
}
}  // namespace

namespace tav::ui {
void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }
const MessageBoxHook& GetMessageBoxHook() { return Hook(); }
int ShowMessageBox(CWnd*, LPCTSTR text, LPCTSTR caption, UINT type)
{
    if (!Hook()) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return IDCANCEL;
    }
    return Hook()({text, caption ? caption : "Tavolen", type});
}
}  // namespace tav::ui

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) { return tav::ui::ShowMessageBox(nullptr, lpszText, nullptr, nType); }

CWaitCursor::CWaitCursor() = default;
CWaitCursor::~CWaitCursor() = default;
void CWaitCursor::Restore() {}
