#pragma once
// Crash hooks: a handler that runs when the process dies of a fatal signal (an invalid memory access,
// a division by zero, an illegal instruction, abort) or of an uncaught C++ exception. It runs on a
// stack of its own, so that a stack overflow is reported too, at most once per process; afterwards
// the process dies with the signal as it would have without the hook (an uncaught exception with
// SIGABRT). A second fault, also one inside the handler, ends the process at once.
//
// The services below are for the handler: each is async-signal-safe and allocates nothing. What
// cannot be learnt safely after the crash (the executable's path, the user, the time zone, the
// processors) is read when the hook is installed.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace tav::base {

enum class CrashKind {
    AccessViolation,
    StackOverflow,
    BusError,
    IntegerDivideByZero,
    IntegerOverflow,
    FloatDivideByZero,
    FloatOverflow,
    FloatUnderflow,
    FloatInexactResult,
    FloatInvalidOperation,
    IllegalInstruction,
    PrivilegedInstruction,
    Breakpoint,
    Abort,
    CppException,
    Unknown,
};

// The general registers of x86-64 at the fault.
struct CrashRegisters {
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t rip = 0, eflags = 0;
    uint16_t cs = 0;
};

struct CrashInfo {
    CrashKind kind = CrashKind::Unknown;
    int signal = 0;
    const char* signalName = "";  // "SIGSEGV", ...
    int code = 0;                 // the signal's code (si_code)
    bool hasAddress = false;      // an access violation names the address it touched
    bool sentByProcess = false;   // another process sent the signal (kill, sigqueue): no fault happened
    int senderPid = 0;            // the sending process and its user
    unsigned senderUid = 0;
    bool isWrite = false;
    uintptr_t address = 0;
    CrashRegisters registers;
    uintptr_t stackTop = 0;              // the end of the crashing thread's stack; 0 when unknown
    const char* exceptionType = nullptr;  // an uncaught C++ exception: its type and what() text
    const char* exceptionText = nullptr;
};

using CrashHandler = void (*)(const CrashInfo& info);

// Installs the handler for the fatal signals of the calling (main) thread's process and for
// std::terminate. Installing again replaces the handler.
void InstallCrashHook(CrashHandler handler);

// The version data of one of our own programs.
struct ModuleVersion {
    const char* company;
    const char* product;
    const char* description;
    uint16_t fileVersion[4];
    uint16_t productVersion[4];
};
// The version data of the running executable (kept by pointer: static storage).
void SetProgramVersion(const ModuleVersion* version);

// --- Services for the handler ---------------------------------------------------------------------

// printf-like formatting into the buffer (always terminated): %s %c %d %i %u %x %X %%, the length
// modifiers l and ll, the flags "-" and "0" and a field width. Returns the number of characters stored.
int CrashFormat(char* buffer, size_t size, const char* format, va_list args);

// The report file: created anew (an older one is overwritten), written through. -1 when it cannot be.
int CrashCreateFile(const char* path);
void CrashWriteFile(int file, const char* data, size_t size);
void CrashCloseFile(int file);
// A line for a developer (standard error).
void CrashDebugOutput(const char* text);

// The executable's full path; "" when it could not be read.
const char* CrashExecutablePath();
// The user running the process; "" when the system gives none.
const char* CrashUserName();

// Copies memory that may not be readable; false (and nothing copied) when it is not.
bool CrashReadMemory(uintptr_t address, void* out, size_t size);

struct CrashDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Seconds since 1970 (UTC) now, and as local calendar time (the zone offset of the installation).
int64_t CrashNow();
CrashDateTime CrashLocalTime(int64_t seconds);

struct CrashSystem {
    char name[65] = {};     // the kernel's name ("Linux")
    char release[65] = {};  // its release
    char machine[65] = {};  // the processor architecture ("x86_64")
    int processors = 0;
    int memoryLoad = 0;     // percent of physical memory in use
    uint64_t physicalTotal = 0, physicalFree = 0, swapTotal = 0, swapFree = 0;  // bytes
    uint64_t addressSpaceTotal = 0, addressSpaceFree = 0;                       // bytes
};
void CrashGetSystem(CrashSystem& system);

// One module (executable or shared object) loaded by the dynamic loader.
struct CrashModule {
    const char* path = "";  // full path ("" for a module without a file)
    uintptr_t base = 0;     // the lowest address of its image
    uint64_t size = 0;      // the span of its image
    char buildId[41] = {};  // the GNU build id in hex (the first 20 bytes), "" when none
    bool hasFile = false;   // its file could be examined: size and time are valid
    int64_t fileSize = 0;
    int64_t fileTime = 0;   // last modification, seconds since 1970
    const ModuleVersion* version = nullptr;  // our own program's version data, else null
};
using CrashModuleVisitor = void (*)(const CrashModule& module, void* context);
// Visits every loaded module in load order (the executable first).
void CrashForEachModule(CrashModuleVisitor visitor, void* context);

}  // namespace tav::base
