#pragma once
// INI number writing and reading, system error texts and message pumping, shared by the programs.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The value of the key, cut at size-1 characters; the default when the key is missing.
CString GetProfileText(LPCTSTR section, LPCTSTR key, LPCTSTR def, DWORD size, LPCTSTR iniPath);
// A file's path read from the INI (at most 255 characters): a relative path names a file from the
// INI's folder, whichever folder the program runs in. The INI keeps the text as it was typed.
CString GetProfilePath(LPCTSTR section, LPCTSTR key, LPCTSTR iniPath);
// Writes a text that a user typed or that comes from stored data, so that it reads back exactly as it
// is (ProfileValueReadingBack). Every such text goes into an INI file through here.
BOOL WriteProfileText(LPCTSTR section, LPCTSTR key, const CString& text, LPCTSTR iniPath);
// Writes the value as "%d".
BOOL WriteProfileInt(LPCTSTR section, LPCTSTR key, int value, LPCTSTR iniPath);
// Writes the value as "%f" (six decimals).
BOOL WriteProfileDouble(LPCTSTR section, LPCTSTR key, double value, LPCTSTR iniPath);
// The leading real of the value; the default when the value is missing, empty or out of range.
float GetProfileDouble(LPCTSTR section, LPCTSTR key, double def, LPCTSTR iniPath);
// The system's text for the last error, as the system gives it; empty when it has none.
void FormatLastError(CString& text);
// The message of a file exception's cause code.
CString GetFileErrorText(int cause);
// The English explanation of a failed program start's result code (32 or less); empty for others.
CString GetShellExecuteErrorText(int code);
// Dispatches the window messages that are waiting, then returns.
void PumpPendingMessages();
