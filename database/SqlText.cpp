/*
 * Builds SQL text conditions: O'Neil becomes COLUMN = 'O''Neil', and the column name goes in
 * unchanged.
 */
#include "database/SqlText.h"

void EscapeQuotes(CString& text) { text.Replace("'", "''"); }

CString SqlTextEquals(const CString& column, CString text)
{
    if (text.IsEmpty()) return "(" + column + " IS NULL OR " + column + " = '')";
    EscapeQuotes(text);
    return column + " = '" + text + "'";
}
