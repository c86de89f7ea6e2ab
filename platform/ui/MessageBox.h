#pragma once
// Message boxes: the caption is the application title ("Tavolen" unless the program sets another)
// when none is given; "\r\n" in the text is a line break.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"

class CWnd;

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string-table entry nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

namespace tav::ui {
// Shows a box owned by pOwner (null: the active window) and returns the button pressed.
int ShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
void SetDefaultMessageBoxCaption(const CString& caption);
const CString& GetDefaultMessageBoxCaption();
}  // namespace tav::ui
