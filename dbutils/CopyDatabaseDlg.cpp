#include "dbutils/CopyDatabaseDlg.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "dbutils/DatabaseUtilities.h"
#include "platform/base/Files.h"
#include "platform/data/Afxdao.h"

namespace {

const char kCopyErrorCaption[] = "Error in Copy Database Operation";

void ShowStop(const CString& text) { tav::ui::ShowMessageBox(nullptr, text, kCopyErrorCaption, MB_OK | MB_ICONSTOP); }

CString TakeText(CDaoException* e)
{
    CString text = e->m_errorInfo.m_strDescription;
    e->Delete();
    return text;
}

}  // namespace

CCopyDatabaseDlg::CCopyDatabaseDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CCopyDatabaseDlg::CheckPaths(const CString& source, const CString& destination)
{
    if (source.IsEmpty()) {
        AfxMessageBox("Select a source database");
        return FALSE;
    }
    if (destination.IsEmpty()) {
        AfxMessageBox("Select a destination file");
        return FALSE;
    }
    if (source.CompareNoCase(destination) == 0) {
        AfxMessageBox("Source and Destination database CANNOT be same.");
        return FALSE;
    }
    return TRUE;
}

BOOL CCopyDatabaseDlg::MakeCopy(const CString& source, const CString& destination,
                                const std::function<void(CDaoDatabase&)>& emptyTables)
{
    if (!PathFileExists(source)) {
        AfxMessageBox("Source database not found.\r\nUse select database button to browse.");
        return FALSE;
    }
    if (PathFileExists(destination) &&
        tav::ui::ShowMessageBox(nullptr, "Destination file already exists. Overwrite it?", "Overwrite existing file?",
                                MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return FALSE;
    return CDatabaseUtilities::CopyIntoPlace(source, destination, "", kCopyErrorCaption, [&](const CString& work) {
        try {
            CDaoDatabase copy;
            copy.Open(work, FALSE, FALSE, "");
            emptyTables(copy);
            copy.Close();
            return TRUE;
        } catch (CDaoException* e) {
            ShowStop(TakeText(e));
            return FALSE;
        }
    });
}

BOOL CCopyDatabaseDlg::CopyDatabase(CString source, CString destination)
{
    CWaitCursor wait;
    if (!CheckPaths(source, destination)) return FALSE;
    return MakeCopy(source, destination, [](CDaoDatabase& copy) {
        for (const char* table : {FITTEST_TABLE, PEOPLE_TABLE, RESPIRATOR_TABLE, DAILY_TABLE}) {
            CString sql;
            sql.Format("DELETE * FROM %s", table);
            copy.Execute(sql, dbFailOnError);
        }
    });
}
