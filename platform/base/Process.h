#pragma once
// Starting programs and opening documents and web addresses, as the Windows shell does.
#include <functional>

#include "platform/base/WinTypes.h"

// Result codes below 33 as the shell gives them; a larger value means success.
constexpr int SE_ERR_OOM = 0;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOMEM = 8;
constexpr int SE_ERR_BADFORMAT = 11;
constexpr int SE_ERR_SHARE = 26;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
constexpr int SE_ERR_DDETIMEOUT = 28;
constexpr int SE_ERR_DDEFAIL = 29;
constexpr int SE_ERR_DDEBUSY = 30;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_ERR_DLLNOTFOUND = 32;

// Opens a file (verb "open" or none): an executable program is started with the parameters (split
// at blanks, double quotes group) in the folder given, or in the current directory when none is given;
// any other file or a web address is handed to the desktop's opener. Does not wait. Returns a value
// above 32 on success, else one of the result codes above. The window argument is not used.
HINSTANCE ShellExecute(void* window, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory,
                       int showCommand);

// Process id of the last program ShellExecute started (0 when none).
DWORD GetLastShellProcessId();
// Non-zero while the started process runs. Every started process is reaped once it has ended,
// whether anyone asks or not.
BOOL IsShellProcessRunning(DWORD processId);

// Tests replace the shell: the function gets the arguments and returns the result code.
using ShellFunction = std::function<int(LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory)>;
void SetShellFunction(ShellFunction shell);
