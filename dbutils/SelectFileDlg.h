#pragma once
// CSelectFileDlg: asks for one existing file. The caller may give the window a title and preset the
// path; after OK the chosen path is read with GetPathName.
#include "platform/ui/Afxwin.h"

class CSelectFileDlg : public CDialog {
public:
    enum { IDD = 185 };
    explicit CSelectFileDlg(CWnd* pParent = nullptr);

    void SetTitle(const CString& title) { m_strTitle = title; }
    void SetPathName(const CString& path) { m_strPath = path; }
    CString GetPathName() const { return m_strPath; }

    CString m_strPath;
    CString m_strTitle;
    // The filter of Browse; the Access files and all files when empty.
    CString m_strFilter;
    // The OK button's text; the template's when empty.
    CString m_strOkText;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
