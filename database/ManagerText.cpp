#include "database/ManagerText.h"

#include <cstdlib>

#include "platform/data/DBException.h"
#include "platform/ui/MessageBox.h"

int EscapeQuotes(CString& text)
{
    return text.Replace("'", "''");
}

CString SqlText(CString text)
{
    EscapeQuotes(text);
    return text;
}

CString FormatDateMDY(const CTime& time)
{
    CString text;
    text.Format("%02d/%02d/%4d", time.GetMonth(), time.GetDay(), time.GetYear());
    return text;
}

unsigned TextToNumber(const CString& text)
{
    unsigned value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
}

CString NumberText(unsigned value)
{
    CString text;
    text.Format("%u", value);
    return text;
}

CString FlagText(BOOL flag) { return flag ? "Y" : "N"; }

BOOL IsFlagSet(const CString& text) { return text == "Y"; }

void ShowDbError(LPCTSTR format, const CDBException& e)
{
    CString message;
    message.Format(format, e.m_strError.Left(1024).c_str());
    AfxMessageBox(message, MB_OK);
}

void ShowErrorBox(const CString& text, LPCTSTR caption)
{
    tav::ui::ShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

BOOL IsMultipleRowsError(const CDBException& e)
{
    return e.m_strError.Find("Multiple") >= 0;
}
