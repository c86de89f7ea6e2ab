#pragma once
// CAutoDeleteDuplicatesDlg: the unattended duplicate removal of "Tavolen3 -DelDuplicates". It cleans
// the People, Fittest, Protocol and Respirat tables of the database that [DbUtils] ConvMDBfileName
// of the main INI names, on a connection of its own, showing its progress in a window without
// parent, and reports its result through the [DbUtils] keys that the conversion tool waits for:
// DB_DELDUPS_SUCCESS and the error texts first, then DB_DELDUPS_DONE = 1, on every way out.
#include <memory>

#include "dbutils/DeleteDupsWindow.h"

class CDatabase;
class CRecordset;

class CAutoDeleteDuplicatesDlg : public CDeleteDupsWindow {
public:
    explicit CAutoDeleteDuplicatesDlg(CWnd* pParent = nullptr);
    ~CAutoDeleteDuplicatesDlg() override;

    // The whole run; its outcome is in the INI keys.
    void DelDupsAllTables();

protected:
    BOOL OnInitDialog() override;
    void OnAbort();
    void ShowCounts() override;
    DECLARE_MESSAGE_MAP()

private:
    enum { PEOPLE, FITTEST, PROTOCOL, RESPIRAT };

    void WriteKey(LPCTSTR key, LPCTSTR text);
    void WriteKey(LPCTSTR key, int value);
    void WriteState(int number, LPCTSTR text);
    // Opens the table's main set on the connection and runs its pass unless Abort was pressed.
    void RunTable(int table);
    template <class TSet>
    BOOL RunPass(int table);
    // After a database error of the run's own steps, or a fatal error: the failure keys, DONE last.
    void ReportFailure(const CString& description);

    CString m_strIniPath;
    std::unique_ptr<CDatabase> m_pDatabase;
    BOOL m_bPassOk[4] = {TRUE, TRUE, TRUE, TRUE};
};
