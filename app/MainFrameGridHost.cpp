// CMainFrame as the grid's host: the date pattern of the global options and the help.
#include "app/MainFrame.h"

#include "core/FitTestOptions.h"

CString CMainFrame::GetDateFormatText() { return m_pFitTestOptions->GetDateFormatText(); }

void CMainFrame::ShowHelp(DWORD) { OnHelpContents(); }
