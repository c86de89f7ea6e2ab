#pragma once
// CFatalError: reports an internal inconsistency the program cannot go on from, and ends the process.
#include "platform/base/String.h"

class CFatalError {
public:
    CFatalError() = default;
    // Mode 1 appends the time stamp and the message to DEBUG.LOG; the message is then shown and the
    // process ends with a failure status.
    [[noreturn]] void ReportAndExit(int mode, CString message);
};

// Appends the text unchanged to DEBUG.LOG in the current directory.
void AppendDebugLog(const CString& text);
