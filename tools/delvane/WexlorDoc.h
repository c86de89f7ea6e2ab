#pragma once
// CWexlorDoc: one database file with the SQL text of each sheet. It stores and loads nothing.
#include <vector>

#include "platform/ui/Afxwin.h"

class CWexlorDoc : public CDocument {
    DECLARE_DYNCREATE(CWexlorDoc)
public:
    BOOL OnNewDocument() override;

    CString GetSheetSql(int n) const;
    // Replaces entry n when it exists, else appends the text.
    void SetSheetSql(const CString& sql, int n);
    CString GetConnectString() const { return m_strConnect; }

    CString m_strTitle;
    CString m_strConnect;
    std::vector<CString> m_sqlList;
};
