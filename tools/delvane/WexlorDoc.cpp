/*
 * A new document takes its connection string, first SQL text and title from the application's open
 * dialog, which is skipped while g_bFirstDocument is set, and is refused when the connection
 * string or the SQL is empty.
 */
#include "tools/delvane/WexlorDoc.h"

#include "tools/delvane/DelvaneApp.h"

IMPLEMENT_DYNCREATE(CWexlorDoc, CDocument)

BOOL CWexlorDoc::OnNewDocument()
{
    COpenDatabaseDlg& dialog = CWexlorApp::Get().m_dlgOpen;
    if (!g_bFirstDocument && dialog.DoModal() != IDOK)
        return FALSE;
    // Cleared before the later checks, so the next attempt shows the dialog even if this one
    // fails.
    g_bFirstDocument = 0;
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_strConnect = dialog.m_strConnect;
    SetSheetSql(dialog.m_strSql, 0);
    if (m_strConnect.IsEmpty() || GetSheetSql(0).IsEmpty())
        return FALSE;
    m_strTitle = dialog.m_strFilePath;
    SetTitle(m_strTitle);
    return TRUE;
}

CString CWexlorDoc::GetSheetSql(int n) const
{
    return n >= 0 && n < static_cast<int>(m_sqlList.size()) ? m_sqlList[static_cast<size_t>(n)] : CString();
}

void CWexlorDoc::SetSheetSql(const CString& sql, int n)
{
    if (n >= 0 && n < static_cast<int>(m_sqlList.size()))
        m_sqlList[static_cast<size_t>(n)] = sql;
    else
        m_sqlList.push_back(sql);
}
