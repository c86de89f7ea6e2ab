#pragma once
// CFatalError: reports an internal inconsistency the program cannot go on from, and ends the process.
#include <functional>

#include "platform/base/String.h"

class CFatalError {
public:
    CFatalError() = default;
    // Mode 1 appends the time stamp and the message to DEBUG.LOG; the message is then shown and the
    // process ends with a failure status.
    [[noreturn]] void ReportAndExit(int mode, CString message);

    // Called with the message before a fatal error is reported, while a piece of work that must leave
    // word of its end (the unattended duplicate removal) runs; an empty function for none.
    static void SetLastWords(std::function<void(const CString& message)> lastWords);
};

// Appends the text unchanged to DEBUG.LOG in the current directory.
void AppendDebugLog(const CString& text);
