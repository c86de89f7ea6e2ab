// CMainFrame as the shared dialogs' frame host: the bold font, the status box flag, the custom field
// labels, and the Select Active Database and card options dialogs.
#include "app/MainFrame.h"

#include "database/CustomDataManager.h"
#include "dbutils/SelectDatabaseDlg.h"
#include "reports/CardPrinterInstallDlg.h"

BOOL CMainFrame::IsStatusMessageShown() { return m_bStatusMsgShown; }
void CMainFrame::SetStatusMessageShown(BOOL bShown) { m_bStatusMsgShown = bShown; }

// The labels of the active database's Custom table go into the INI; without an active database the
// INI keeps the labels it holds.
void CMainFrame::LoadCustomLabels()
{
    if (GetDatabase())
        CCustomDataManager().OpenDatabase();
}

// Without an active database there is no table: the INI holds the labels.
BOOL CMainFrame::SaveCustomLabels(const CString* pLabels)
{
    return GetDatabase() ? CCustomDataManager().UpdateCurrentEntry(pLabels) : TRUE;
}

// A window that shows the font keeps what it got: the frame lets go of it when another height is
// asked for, and the font goes with the last window that uses it.
std::shared_ptr<CFont> CMainFrame::GetBoldFont(int nHeight)
{
    if (m_pBoldFont && nHeight == m_nBoldFontHeight)
        return m_pBoldFont;
    m_pBoldFont = std::make_shared<CFont>();
    m_pBoldFont->CreateFont(nHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    m_nBoldFontHeight = nHeight;
    return m_pBoldFont;
}

void CMainFrame::SelectActiveDatabase()
{
    CSelectDatabaseDlg selectDatabase(this);
    selectDatabase.SetFromMenu(1);
    selectDatabase.DoModal();
    selectDatabase.SetFromMenu(0);
}

void CMainFrame::ShowCardOptions()
{
    CCardPrinterInstallDlg reminder;
    reminder.DoModal();
    OnCardOptions();
}
