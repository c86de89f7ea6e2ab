#pragma once
// Text literals of SQL statements: each value is escaped once, on the copy that goes into the statement.
#include "platform/base/String.h"

// Doubles every single quote of the text in place.
void EscapeQuotes(CString& text);

// The condition that the column holds the text, the text escaped. An empty text is stored as NULL
// (and another tool may have stored it as ''), so an empty text asks for either, in parentheses of
// its own: "COLUMN = 'text'" or "(COLUMN IS NULL OR COLUMN = '')".
CString SqlTextEquals(const CString& column, CString text);
