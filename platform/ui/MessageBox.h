#pragma once
// Message boxes: the caption is the application object's name (CWinApp::m_pszAppName, which the
// program sets) when none is given; "\r\n" in the text is a line break.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"

class CWnd;
class QWidget;
using HWND = QWidget*;

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string-table entry nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// The box of the platform's API, owned by the window of the handle (null: no owner).
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);

namespace tav::ui {
// Shows a box owned by pOwner (null: the active window) and returns the button pressed.
int ShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
}  // namespace tav::ui
