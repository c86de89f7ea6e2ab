#pragma once
// The database tool's About box: its icon, its name and version, and OK.
#include "platform/ui/Afxwin.h"
#include "tools/migrex/Resource.h"

class CMigrexAboutDlg : public CDialog {
public:
    CMigrexAboutDlg();
};
