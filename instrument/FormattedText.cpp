/*
 * Wraps CString::Format for one double, so the format needs exactly one floating-point conversion.
 */
#include "instrument/FormattedText.h"

CString FormattedText(LPCTSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}
