#pragma once
// CN95LimitNoticeDlg: tells the operator at start-up that "-NoN95Limit" raises the N95 fit-factor
// limit for this run.
#include "platform/ui/Afxwin.h"

class CN95LimitNoticeDlg : public CDialog {
public:
    enum { IDD = 130 };
    explicit CN95LimitNoticeDlg(CWnd* pParent = nullptr);
};
