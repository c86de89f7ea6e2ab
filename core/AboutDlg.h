#pragma once
// CAboutDlg: the About box of the Help menu, with a link to the maker's home page and a button
// that opens the maker's software-update page.
#include "core/StaticLink.h"
#include "platform/ui/Afxwin.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = 1133 };
    static constexpr UINT IDC_WEB_ADDRESS = 1149;
    static constexpr UINT IDC_CHECK_UPDATES = 478;
    static constexpr char kHomePage[] = "https://www.halvex.example/";
    static constexpr char kUpdatePage[] = "https://www.halvex.example/software-updates";

    CAboutDlg();

    BOOL OnInitDialog() override;

    CStaticLink m_wndLink;

protected:
    void OnCheckForUpdates();

    DECLARE_MESSAGE_MAP()
};
