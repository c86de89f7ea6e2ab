#pragma once
// The database tool: one job per run, chosen by "-p WORD" on the command line.
#include "platform/ui/Afxwin.h"

class CMigrexApp : public CWinApp {
public:
    CMigrexApp();

    BOOL InitInstance() override;

    // The function word of a command line: the four characters after "-p" and one blank, upper-cased;
    // empty without "-p". Sets message to what the operator is told first (usage, format), if anything;
    // the usage names the program as appName.
    static CString ParseFunction(const CString& commandLine, const CString& appName, CString& message);

    CString m_strFunction;
    CString m_strAppDir;     // the executable's folder, ending in "/"
    CString m_strDefaultDb;  // m_strAppDir + "Tavolen3Data.mdb"
    CString m_strIniPath;    // the main INI beside the executable

private:
    template <typename Dialog>
    void RunMainDialog();
};
