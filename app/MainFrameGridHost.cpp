// CMainFrame as the grid's host: the help.
#include "app/MainFrame.h"

void CMainFrame::ShowHelp(DWORD) { OnHelpContents(); }
