#pragma once
// The calling thread's last error code of the device functions and the system texts of the codes.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_SEM_TIMEOUT = 121;
constexpr DWORD ERROR_NO_DATA = 232;

DWORD GetLastError();
void SetLastError(DWORD code);

namespace tav::io {
// The system's message text for a Windows or Windows Sockets error code, ending in "\r\n"; empty
// when the code has no text.
CString SystemMessageText(DWORD code);
}  // namespace tav::io
