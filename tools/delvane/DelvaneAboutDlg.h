#pragma once
// The record editor's About box.
#include "platform/ui/Afxwin.h"
#include "tools/delvane/Resource.h"

class CDelvaneAboutDlg : public CDialog {
public:
    CDelvaneAboutDlg() : CDialog(IDD_DELVANE_ABOUT) {}
};
