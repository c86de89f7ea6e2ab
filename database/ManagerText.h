#pragma once
// Values in rows and in SQL texts, and the boxes of the data managers.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDBException;

// The text for an SQL literal: a copy with its quotes doubled.
CString SqlText(CString text);

// The decimal value of the text's leading digits; 0 for an empty or non-numeric text.
unsigned TextToNumber(const CString& text);
// "%u".
CString NumberText(unsigned value);
// "Y" for TRUE, "N" for FALSE; and TRUE only for "Y".
CString FlagText(BOOL flag);
BOOL IsFlagSet(const CString& text);

// An OK box with the caption and the error icon.
void ShowErrorBox(const CString& text, LPCTSTR caption);
// TRUE when the driver reports that identical rows were changed or deleted together.
BOOL IsMultipleRowsError(const CDBException* e);
