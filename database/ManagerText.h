#pragma once
// Values in rows and in SQL texts, and the error box of a database exception, as every data manager
// writes them.
#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/base/WinTypes.h"

class CDBException;

// Doubles every "'" so that the text can stand inside an SQL string literal; the number of quotes.
int EscapeQuotes(CString& text);
// The text between quotes for an SQL literal, its quotes doubled.
CString SqlText(CString text);
// A date inside SQL, month first: "%02d/%02d/%4d".
CString FormatDateMDY(const CTime& time);

// The decimal value of the text's leading digits; 0 for an empty or non-numeric text.
unsigned TextToNumber(const CString& text);
// "%u".
CString NumberText(unsigned value);
// "Y" for TRUE, "N" for FALSE; and TRUE only for "Y".
CString FlagText(BOOL flag);
BOOL IsFlagSet(const CString& text);

// The box of a database exception: format with the driver's text (at most 1024 characters) in place
// of its "%s"; an OK box of the application.
void ShowDbError(LPCTSTR format, const CDBException& e);
// An OK box with the caption and the error icon.
void ShowErrorBox(const CString& text, LPCTSTR caption);
// TRUE when the driver reports that identical rows were changed or deleted together.
BOOL IsMultipleRowsError(const CDBException& e);
