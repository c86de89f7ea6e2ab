#include "dbutils/DatabaseUtilities.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/File.h"
#include "platform/base/Files.h"
#include "platform/data/Afxdao.h"
#include "platform/ui/Afxwin.h"

namespace {

const char kCopyErrorCaption[] = "Database Utilities Error in Copy Database Operation";

// "[name]" with a "]" of the name doubled, so that a name read from a file stays one name.
CString BracketName(const CString& name)
{
    CString inner = name;
    inner.Replace("]", "]]");
    return "[" + inner + "]";
}

// A name for the compacted copy beside the file: the file name before its last "." followed by
// "Temp" and, when that exists, a number, with the extension ".mdb"; never an existing file.
CString CompactionTempName(const CString& path)
{
    int slash = path.ReverseFind('/');
    CString folder = path.Left(slash + 1), name = path.Mid(slash + 1);
    int dot = name.ReverseFind('.');
    CString stem = (dot > 0 ? name.Left(dot) : name) + "Temp";
    CString temp = folder + stem + "." + MDB_EXTENSION;
    for (int n = 1; PathFileExists(temp); ++n) temp.Format("%s%s%d.%s", folder.c_str(), stem.c_str(), n, MDB_EXTENSION);
    return temp;
}

CString TextOf(CException* e)
{
    char text[1024] = {};
    e->GetErrorMessage(text, sizeof text);
    e->Delete();
    return text;
}

}  // namespace

std::vector<CString> CDatabaseUtilities::ListUserTables(CDaoDatabase& db)
{
    std::vector<CString> names;
    CDaoTableDefInfo info;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        db.GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if ((info.m_lAttributes & dbSystemObject) == 0) names.push_back(info.m_strName);
    }
    return names;
}

BOOL CDatabaseUtilities::CompactDatabase(CString path)
{
    CWaitCursor wait;
    if (!PathFileExists(path)) {
        AfxMessageBox("Source database not found.");
        return FALSE;
    }
    CString temp = CompactionTempName(path);
    try {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, "");
        db.Close();
        CDaoWorkspace::CompactDatabase(path, temp, dbLangGeneral, 0);
    } catch (CDaoException* e) {
        DeleteFile(temp);
        CString text;
        text.Format("Could not compact database:%s ", path.c_str());
        AfxMessageBox(text + TextOf(e));
        return FALSE;
    }
    try {
        CDaoWorkspace::ReplaceDatabase(temp, path);
    } catch (CDaoException* e) {
        // The compacted data stays in the temporary file beside the database.
        tav::ui::ShowMessageBox(nullptr, TextOf(e) + "\r\nError in Copy Database Operation dest to src", kCopyErrorCaption,
                                MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

BOOL CDatabaseUtilities::CanOpenDatabase(CString path)
{
    CWaitCursor wait;
    if (path.IsEmpty()) return FALSE;
    try {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, "");
        db.Close();
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL CDatabaseUtilities::CopyDatabaseFile(CString source, CString destination, BOOL keepData)
{
    CWaitCursor wait;
    if (source.IsEmpty()) {
        AfxMessageBox("Specify a source database");
        return FALSE;
    }
    if (destination.IsEmpty()) {
        AfxMessageBox("Specify a destination file");
        return FALSE;
    }
    if (!PathFileExists(source)) {
        AfxMessageBox("Source database not found.");
        return FALSE;
    }
    if (PathFileExists(destination)) {
        if (tav::ui::ShowMessageBox(nullptr, "Destination file already exists. Overwrite it?", "Overwrite existing file?",
                                    MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return FALSE;
        try {
            CFile::Remove(destination);
        } catch (CFileException* e) {
            CString text = GetFileErrorText(e->m_cause) + "\r\nFile " + destination + " cannot be removed\r\n";
            e->Delete();
            AfxMessageBox(text);
            return FALSE;
        }
    } else {
        CDaoDatabase created;
        created.Create(destination, dbLangGeneral, 0);
    }
    if (!CopyFile(source, destination, FALSE)) {
        CString error;
        FormatLastError(error);
        tav::ui::ShowMessageBox(nullptr, error + "\r\nError in Copy Database Operation src to dest", kCopyErrorCaption,
                                MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (!keepData) DeleteAllRecords(destination);
    return TRUE;
}

BOOL CDatabaseUtilities::DeleteAllRecords(CString path)
{
    CWaitCursor wait;
    if (path.IsEmpty()) return FALSE;
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, "");
    m_tableNames = ListUserTables(db);
    for (const CString& table : m_tableNames) db.Execute("DELETE * FROM " + BracketName(table), dbFailOnError);
    db.Close();
    return TRUE;
}

BOOL CDatabaseUtilities::DeleteTableRecords(CString path, CString table)
{
    CWaitCursor wait;
    if (path.IsEmpty() || table.IsEmpty()) return FALSE;
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, "");
    db.Execute("DELETE * FROM " + BracketName(table), dbFailOnError);
    db.Close();
    return TRUE;
}

std::vector<CString> CDatabaseUtilities::GetTableNames(CString path)
{
    CWaitCursor wait;
    m_tableNames.clear();
    if (path.IsEmpty()) return m_tableNames;
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, "");
    for (const CString& table : ListUserTables(db))
        if (table != DAILY_TABLE) m_tableNames.push_back(table);
    db.Close();
    return m_tableNames;
}
