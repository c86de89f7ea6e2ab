#pragma once
// CEditSqlDlg: edits one SQL text in a multi-line edit, which takes at most a statement's length.
#include "platform/ui/Afxwin.h"

class CEditSqlDlg : public CDialog {
public:
    enum { IDD = 131 };
    CEditSqlDlg() : CDialog(IDD) {}

    void SetSql(const CString& sql) { m_strSql = sql; }
    CString GetSql() const { return m_strSql; }

    CString m_strSql;

    // The longest statement the database takes.
    static constexpr int kMaxSql = 64000;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A typed or pasted text was cut at kMaxSql.
    void OnMaxText();
    DECLARE_MESSAGE_MAP()
};
