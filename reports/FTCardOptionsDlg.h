#pragma once
// CFTCardOptionsDlg: "Fit Test Card Options": automatic card printing after a passed test, the
// card's layout and printer (through a sample card shown in the report view) and the built-in card
// sizes. Exit posts the command stored in [CardOptions] "Return Dialog", which brings back the
// dialog that opened this one.
#include "platform/ui/Afxwin.h"

class CFTCardOptionsDlg : public CDialog {
public:
    enum { IDD = 231 };
    static constexpr UINT IDC_CHANGE_SETTINGS = 482;
    static constexpr UINT IDC_AUTO_PRINT_CARD = 1084;
    static constexpr UINT IDC_RESET_CARD_WIDTHS = 1197;
    static constexpr UINT IDC_EXIT = 1123;

    // Empties the card record's values and clears its view-only flag.
    explicit CFTCardOptionsDlg(CWnd* pParent = nullptr);

    BOOL m_bAutoPrintCard = FALSE;
    UINT m_nReturnCommand = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override { OnExit(); }
    DECLARE_MESSAGE_MAP()

private:
    void OnChangeSettings();
    void OnAutoPrintCard();
    void OnResetCardWidths();
    void OnExit();
    // The sample card that the report view shows for editing.
    static void FillSampleCard();
};
