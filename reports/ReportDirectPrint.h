#pragma once
// CReportDirectPrint: prints the "Fit Test Report[1 Record/Page]" for every record of the report
// dialog's query, each record its own print job of m_nCopies copies, on the report printer.
#include "reports/DirectPrintBase.h"

class CReportDirectPrint : public CDirectPrintBase {
public:
    explicit CReportDirectPrint(CWnd* pParent = nullptr)
        : CDirectPrintBase(pParent, "CReportDirectPrint::PopSingleFTReport() failed.")
    {
    }

    // The whole job; call once, then destroy the window.
    void PrintReport();

    UINT m_nCurRecord = 0;  // the record being printed
};
