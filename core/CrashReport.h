#pragma once
// The crash report of the three programs: ERRORLOG.TXT beside the executable, written once when the
// process dies of a fatal signal or an uncaught exception. It records the fault, the machine, the
// registers, the code bytes, the stack and every loaded module with our own programs' version data;
// then the process dies of the signal as it would have without it.
//
// The report is written from a signal handler: everything in it formats into one static buffer and
// writes with the platform's async-signal-safe services; nothing allocates.
#include <cstdarg>

#include "platform/base/CrashHook.h"

// Installs the crash report for the running program; where names the code it covers (the text of
// the report's "Exception handler called in" line).
void InstallCrashReport(const tav::base::ModuleVersion* version, const char* where);

// Writes ERRORLOG.TXT for the crash; always 0 (the fault takes its course afterwards).
int WriteCrashReport(const tav::base::CrashInfo& info, const char* where);

// Adds formatted text to the report's buffer (writing the buffer to the file first when it is nearly
// full); the number of characters added.
int CrashReportPrintf(int file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The fault as the report names it ("an Access Violation", ...).
const char* GetExceptionName(tav::base::CrashKind kind);
