#pragma once
// CFTdirectPrint: prints the single fit-test report of the test that has just ended (the report
// dialog's one-test query) on the report printer, m_nCopies times, without showing it.
#include "reports/DirectPrintBase.h"

class CFTdirectPrint : public CDirectPrintBase {
public:
    explicit CFTdirectPrint(CWnd* pParent = nullptr)
        : CDirectPrintBase(pParent, "CFTdirectPrint::PopSingleFTReport() failed.")
    {
    }

    // The whole job; call once, then destroy the window.
    void PrintReport();
};
