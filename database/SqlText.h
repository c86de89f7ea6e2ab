#pragma once
// Text literals of SQL statements: each value is escaped once, on the copy that goes into the statement.
#include "platform/base/String.h"

// Doubles every single quote of the text in place.
void EscapeQuotes(CString& text);
