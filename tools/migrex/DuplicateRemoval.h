#pragma once
// The main program's unattended duplicate removal, started on a finalized database: the hand-over
// keys of [DbUtils] are reset, "Tavolen3 -DelDuplicates" is started beside this tool in the INI's
// folder, and the tool waits until the program reports that it is done, or has ended.
#include "platform/base/String.h"

class CDuplicateRemoval {
public:
    CDuplicateRemoval(const CString& appDir, const CString& iniPath) : m_strAppDir(appDir), m_strIniPath(iniPath) {}

    // Starts the program and waits for its result, reporting failures to the operator. TRUE when
    // the program reported success.
    BOOL Run();
    // Whether the last Run started the program (a failed start has been reported already).
    BOOL WasStarted() const { return m_bStarted; }

    // The wait's polling step in milliseconds (one second; tests shorten it).
    int m_nPollMs = 1000;

private:
    void ResetKeys();
    CString ProgramFile() const;
    BOOL WaitForResult(DWORD processId);
    void ReportFailure();

    CString m_strAppDir;
    CString m_strIniPath;
    BOOL m_bStarted = FALSE;
};
