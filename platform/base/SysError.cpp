/*
 * Uses errno as the thread's last-error slot, so reading and setting it share state with the C
 * library, and turns such codes into Windows-style message text.
 */
#include "platform/base/SysError.h"
#include "platform/base/RegularFile.h"

#include <cerrno>
#include <cstring>

DWORD GetLastError()
{
    return static_cast<DWORD>(errno);
}

void SetLastError(DWORD code)
{
    errno = static_cast<int>(code);
}

CString GetSystemErrorText(DWORD code)
{
    if (code == ERROR_SUCCESS)
        return "The operation completed successfully.\r\n";
    if (code == ERROR_NOT_REGULAR_FILE)
        return CString("The file is ") + kNotRegularFile + ".\r\n";
    char buf[256];
    const char* text = strerror_r(static_cast<int>(code), buf, sizeof buf);
    // glibc answers a code it does not know with "Unknown error N", which counts here as having no
    // text.
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return CString();
    return CString(text) + ".\r\n";
}
