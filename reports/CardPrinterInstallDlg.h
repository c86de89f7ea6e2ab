#pragma once
// CCardPrinterInstallDlg: the one-time reminder to install and configure a card printer driver.
// It is never seen once [CardPrinter] FirstTime is 0; its check box sets that key at each click.
#include "platform/ui/Afxwin.h"

class CCardPrinterInstallDlg : public CDialog {
public:
    enum { IDD = 239 };
    static constexpr UINT IDC_DONT_SHOW = 1190;

    explicit CCardPrinterInstallDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void OnDontShow();
};
