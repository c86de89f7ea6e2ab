#pragma once
// The Add Protocol and/or Mask Data dialog: the rows of a Protocol and a Respirat table of two source
// files (by default the military protocols and gas masks shipped beside the program) are added to a
// database of the current version.
#include "tools/migrex/MigrexDlg.h"

class CAddProtocolMaskDlg : public CMigrexDlg {
public:
    enum { IDD = 1041 };
    explicit CAddProtocolMaskDlg(CWnd* pParent = nullptr);

    void RefreshTableFlags();
    BOOL ValidateInputs();
    void SaveSettings();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAddData();
    void OnBrowseProtocol();
    void OnBrowseMask();
    void OnBrowseDestination();
    void OnCheckProtocol();
    void OnCheckMask();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    struct Source;
    static const Source kMask, kProtocol;
    CString& FileOf(const Source& source);
    BOOL& FlagOf(const Source& source);
    CString& TableOf(const Source& source);
    CString FindDefaultFile(LPCTSTR name) const;
    void OnBrowseSource(const Source& source);
    void OnCheckSource(const Source& source);
    BOOL ValidateSource(const Source& source);
    void AddSource(const Source& source);

    CString m_strMaskTable, m_strProtocolTable;
    BOOL m_bRespirat = FALSE, m_bProtocol = FALSE;
    CString m_strDestFile, m_strProtocolFile, m_strMaskFile;
};
