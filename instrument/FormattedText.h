#pragma once
// A number as printf formats it (C locale), as a text of its own.
#include "platform/base/String.h"

CString FormattedText(LPCTSTR format, double value);
