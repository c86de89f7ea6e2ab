#pragma once
// CFitTestResultsDlg: the exercise results of the current fit test, read-only. Only Exit closes it.
#include "fittest/FitTestDialog.h"

struct TY_FITTEST;

class CFitTestResultsDlg : public CFitTestDialog {
public:
    enum { IDD = 183 };
    explicit CFitTestResultsDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void ExitButtonHandler() { EndDialog(IDCANCEL); }
    DECLARE_MESSAGE_MAP()

private:
    TY_FITTEST* m_pFitTest = nullptr;
};
