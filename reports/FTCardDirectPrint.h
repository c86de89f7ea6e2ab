#pragma once
// CFTCardDirectPrint: prints one fit-test card of the main frame's current fit test on the card
// printer, without showing it.
#include "reports/DirectPrintBase.h"

struct TY_FITTEST;

class CFTCardDirectPrint : public CDirectPrintBase {
public:
    explicit CFTCardDirectPrint(CWnd* pParent = nullptr);

    // The whole job; call once, then destroy the window.
    void PrintCard();

private:
    // The frame's card record from the current test.
    void FillCardRecord();

    TY_FITTEST* m_pFitTest = nullptr;
};
