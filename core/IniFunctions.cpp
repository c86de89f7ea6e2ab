#include "core/IniFunctions.h"

#include <cerrno>

#include "platform/base/CLocale.h"
#include "platform/base/Profile.h"
#include "platform/base/SysError.h"
#include "platform/ui/UiHooks.h"

BOOL WriteProfileInt(LPCTSTR section, LPCTSTR key, int value, LPCTSTR iniPath)
{
    CString text;
    text.Format("%d", value);
    return WritePrivateProfileString(section, key, text, iniPath);
}

BOOL WriteProfileDouble(LPCTSTR section, LPCTSTR key, double value, LPCTSTR iniPath)
{
    CString text;
    text.Format("%f", value);
    return WritePrivateProfileString(section, key, text, iniPath);
}

float GetProfileDouble(LPCTSTR section, LPCTSTR key, double def, LPCTSTR iniPath)
{
    errno = 0;
    char text[256];
    if (GetPrivateProfileString(section, key, "", text, sizeof text, iniPath) == 0)
        return static_cast<float>(def);
    const double value = tav::StrToD(text);
    if (errno == ERANGE)
        return static_cast<float>(def);
    return static_cast<float>(value);
}

void FormatLastError(CString& text)
{
    text = GetSystemErrorText(GetLastError());
}

CString GetFileErrorText(int cause)
{
    static constexpr const char* kTexts[] = {
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was exceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "SHARE.EXE was not loaded, or a shared region was locked.",
        "There was an attempt to lock a region that was already locked.",
        "The disk is full.",
        "The end of file was reached.",
    };
    if (cause < 2 || cause > 14)
        return "An unspecified error occurred.";
    return kTexts[cause - 2];
}

void PumpPendingMessages()
{
    tav::ui::PumpPendingEvents();
}
