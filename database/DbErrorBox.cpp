/*
 * Turns a database exception into message text and consumes it: e must not be used afterwards.
 */
#include "database/DbErrorBox.h"

#include "platform/ui/Afxwin.h"

void ShowDbErrorBox(LPCTSTR format, CDBException* e) { AfxMessageBox(TakeDbErrorText(format, e)); }

CString TakeDbErrorText(LPCTSTR format, CDBException* e)
{
    CString text;
    text.Format(format, e->m_strError.Left(1024).c_str());
    e->Delete();
    return text;
}
