/*
 * Converts values between rows, SQL texts and numbers, and shows the managers' messages; boxes
 * with a caption go through ShowErrorBox.
 */
#include "database/ManagerText.h"

#include "database/DbErrorBox.h"
#include "database/SqlText.h"
#include "platform/data/DBException.h"
#include "platform/ui/MessageBox.h"

CString SqlText(CString text)
{
    EscapeQuotes(text);
    return text;
}

unsigned TextToNumber(const CString& text)
{
    unsigned value = 0;
    // Stops at the first character that is no digit: "12a3" gives 12, "-5" gives 0.
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
}

CString CutAtComma(CString& rest)
{
    const int comma = rest.Find(',');
    if (comma < 0) return CString();
    // "A,B,C" returns "A" and leaves "B,C", so repeated calls take one part after another and the
    // last stays in rest.
    CString piece = rest.Left(comma);
    rest = rest.Mid(comma + 1);
    return piece;
}

CString NumberText(unsigned value)
{
    CString text;
    text.Format("%u", value);
    return text;
}

CString FlagText(BOOL flag) { return flag ? "Y" : "N"; }

BOOL IsFlagSet(const CString& text) { return text == "Y"; }

void ShowErrorBox(const CString& text, LPCTSTR caption)
{
    tav::ui::ShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

void ShowManagerBox(const TY_MANAGER_BOX& box)
{
    if (box.text.IsEmpty()) return;
    if (box.caption) ShowErrorBox(box.text, box.caption);
    else AfxMessageBox(box.text);
}

void ShowDbErrorBox(const TY_MANAGER_BOX& format, CDBException* e)
{
    ShowManagerBox({TakeDbErrorText(format.text, e), format.caption});
}

// Case counts, and the word may stand anywhere in the error text.
BOOL IsMultipleRowsError(const CDBException* e) { return e->m_strError.Find("Multiple") >= 0; }
