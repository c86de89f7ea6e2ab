#include "dbutils/SqlText.h"

void EscapeQuotes(CString& text) { text.Replace("'", "''"); }
