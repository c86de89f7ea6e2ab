#pragma once
// The clipboard's text: rows of tab-separated fields, one row a line, as spreadsheets exchange them.
#include "platform/base/String.h"

// The text on the clipboard; FALSE (and an empty text) when it holds none.
BOOL GetClipboardText(CString& text);
// Puts the text on the clipboard in place of what it held.
BOOL SetClipboardText(const CString& text);
