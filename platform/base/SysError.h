#pragma once
// The calling thread's last error and its message text. The platform functions leave the reason of a
// failure as an errno value, which GetLastError returns.
#include <cerrno>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
// A file that another program holds.
constexpr DWORD ERROR_SHARING_VIOLATION = EBUSY;

DWORD GetLastError();
void SetLastError(DWORD code);
// The system's text for an error code, ending with "\r\n" as Windows gives it; empty when the system
// has no text for the code.
CString GetSystemErrorText(DWORD code);
