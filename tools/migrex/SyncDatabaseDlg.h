#pragma once
// The Synchronize Database dialog: a database is made the central database of a new replica set
// (after a time-stamped backup copy), a local replica is made of it, and the changes made in a local
// replica are transferred into its central database.
#include "platform/data/JroReplica.h"
#include "tools/migrex/MigrexDlg.h"

class CSyncDatabaseDlg : public CMigrexDlg {
public:
    enum { IDD = 102 };
    explicit CSyncDatabaseDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowseCentral();
    void OnBrowseLocal();
    void OnMakeCentral();
    void OnMakeLocal();
    void OnTransferData();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    BOOL ShowType(const CString& path, LPCTSTR missing, long& type, CString& kind);
    void ShowCentralType();
    void ShowLocalType();
    void Browse(CString& path, LPCTSTR key, void (CSyncDatabaseDlg::*showType)());
    static CString KindOf(long replicaType);
    void SavePaths();

    CString m_strCentral, m_strLocal;
    CString m_strCentralType, m_strLocalType;
    CJroReplica m_pReplica;
    CJroReplica m_pMaster;
    long m_nCentralType = 0, m_nLocalType = 0;
    CString m_varLocalMasterId, m_varCentralMasterId;
};
