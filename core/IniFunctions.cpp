/*
 * Free functions over the profile API and the system's error codes. The writers turn a value into
 * text and store it under a section and key. The readers build on GetPrivateProfileString, and
 * GetProfilePath adds the INI's folder to what GetProfileText returns. The rest turn error codes
 * into messages or let waiting window events run.
 */
#include "core/IniFunctions.h"

#include <cerrno>

#include "platform/base/CLocale.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/base/SysError.h"
#include "platform/ui/UiHooks.h"

BOOL WriteProfileText(LPCTSTR section, LPCTSTR key, const CString& text, LPCTSTR iniPath)
{
    return WritePrivateProfileString(section, key, ProfileValueReadingBack(text), iniPath);
}

BOOL WriteProfileInt(LPCTSTR section, LPCTSTR key, int value, LPCTSTR iniPath)
{
    CString text;
    text.Format("%d", value);
    return WritePrivateProfileString(section, key, text, iniPath);
}

BOOL WriteProfileDouble(LPCTSTR section, LPCTSTR key, double value, LPCTSTR iniPath)
{
    CString text;
    // Values smaller than the sixth decimal are lost: 0.0000004 is stored as 0.000000.
    text.Format("%f", value);
    return WritePrivateProfileString(section, key, text, iniPath);
}

CString GetProfileText(LPCTSTR section, LPCTSTR key, LPCTSTR def, DWORD size, LPCTSTR iniPath)
{
    CString text;
    GetPrivateProfileString(section, key, def, text, size, iniPath);
    return text;
}

CString GetProfilePath(LPCTSTR section, LPCTSTR key, LPCTSTR iniPath)
{
    const CString path = GetProfileText(section, key, "", 256, iniPath);
    // An empty value stays empty, so that a missing path does not turn into the INI's folder.
    if (path.IsEmpty() || path[0] == '/') return path;
    const CString folder = FolderOf(iniPath);
    // With the INI in "/opt/app", "data/a.db" becomes "/opt/app/data/a.db". The root folder
    // already ends in a slash, so it gets none added.
    return folder == "/" ? "/" + path : folder + "/" + path;
}

float GetProfileDouble(LPCTSTR section, LPCTSTR key, double def, LPCTSTR iniPath)
{
    // A successful conversion leaves errno as it was, so an old ERANGE would make a good value
    // look out of range.
    errno = 0;
    char text[256];
    // A length of 0 covers both a missing key and an empty value.
    if (GetPrivateProfileString(section, key, "", text, sizeof text, iniPath) == 0)
        return static_cast<float>(def);
    const double value = tav::StrToD(text);
    if (errno == ERANGE)
        return static_cast<float>(def);
    return static_cast<float>(value);
}

void FormatLastError(CString& text)
{
    // The error code belongs to the last system call of the thread, so call this right after the
    // failure, before anything else can replace it.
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
    // The table starts at cause 2, so cause 2 takes entry 0 and cause 14 takes entry 12. Keep
    // these limits in step with the table when adding a text.
    if (cause < 2 || cause > 14)
        return "An unspecified error occurred.";
    return kTexts[cause - 2];
}

void PumpPendingMessages()
{
    tav::ui::PumpPendingEvents();
}

CString GetShellExecuteErrorText(int code)
{
    // Codes without a case, such as 1 or 4, give an empty text, which a caller can test for.
    switch (code) {
    case 0: return "The operating system is out of memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied access to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .exe file is invalid (non-Win32\u00AE .exe or error in .exe image).";
    case 26: return "A sharing violation occurred.";
    case 27: return "The file name association is incomplete or invalid.";
    case 28: return "The DDE transaction could not be completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case 31:
        return "There is no application associated with the given file name extension."
               "This error will also be returned if you attempt to print a file that is not printable.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return "";
    }
}
