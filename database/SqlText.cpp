#include "database/SqlText.h"

void EscapeQuotes(CString& text) { text.Replace("'", "''"); }
