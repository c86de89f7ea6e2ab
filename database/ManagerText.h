#pragma once
// Values in rows and in SQL texts, and the boxes of the data managers.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDBException;

// The text for an SQL literal: a copy with its quotes doubled.
CString SqlText(CString text);

// The decimal value of the text's leading digits; 0 for an empty or non-numeric text.
unsigned TextToNumber(const CString& text);
// The text before the first comma, and the rest after it; without a comma an empty text, the rest
// left as it is. Nothing is trimmed.
CString CutAtComma(CString& rest);
// "%u".
CString NumberText(unsigned value);
// "Y" for TRUE, "N" for FALSE; and TRUE only for "Y".
CString FlagText(BOOL flag);
BOOL IsFlagSet(const CString& text);

// An OK box with the caption and the error icon.
void ShowErrorBox(const CString& text, LPCTSTR caption);

// A box of a data manager: an OK box of the application, or with a caption an OK box with that
// caption and the error icon. An empty text shows no box.
struct TY_MANAGER_BOX {
    CString text;
    LPCTSTR caption = nullptr;
};
void ShowManagerBox(const TY_MANAGER_BOX& box);
// The error box of a database exception (ShowDbErrorBox) with the text as format, in the manager's box.
void ShowDbErrorBox(const TY_MANAGER_BOX& format, CDBException* e);
// TRUE when the driver reports that identical rows were changed or deleted together.
BOOL IsMultipleRowsError(const CDBException* e);
