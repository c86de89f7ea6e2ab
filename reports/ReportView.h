#pragma once
// CReportView: the view of a report window. Its report grid comes with the report component; until
// then the application does not open report windows.
#include "platform/ui/Afxwin.h"

class CReportView : public CView {
    DECLARE_DYNCREATE(CReportView)
protected:
    void OnDraw(CDC* pDC) override {}
};
