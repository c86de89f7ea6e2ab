#pragma once
// CEditSqlDlg: edits one SQL text in a multi-line edit.
#include "platform/ui/Afxwin.h"

class CEditSqlDlg : public CDialog {
public:
    enum { IDD = 131 };
    CEditSqlDlg() : CDialog(IDD) {}

    void SetSql(const CString& sql) { m_strSql = sql; }
    CString GetSql() const { return m_strSql; }

    CString m_strSql;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
