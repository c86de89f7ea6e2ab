/*
 * Catches fatal signals and uncaught exceptions, describes them in a CrashInfo, calls the handler
 * once and then lets the signal end the process. Installation gathers the path, user, zone offset,
 * stack bounds and probe pipe into globals, from which the signal path and the services draw
 * later. An uncaught exception goes through OnTerminate, which notes its type and text before
 * abort turns it into SIGABRT. The services keep away from the heap, stdio and the locale, because
 * a crash may have left these locked or damaged.
 */
#include "platform/base/CrashHook.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

namespace tav::base {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// x86-64 user space: 128 TiB less the guard page.
constexpr uint64_t kUserAddressSpace = (uint64_t{1} << 47) - 4096;
// A fault this close to the stack pointer or the stack's end is a stack overflow.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

CrashHandler g_handler = nullptr;
// Zero until the first crash and never set back, which limits the process to one report.
std::atomic<pid_t> g_reporter{0};  // the thread that writes the report
// Another thread that crashes meanwhile waits this long for the report to end the process.
constexpr int kWaitForReportSeconds = 10;
const ModuleVersion* g_programVersion = nullptr;

// Read when the hook is installed.
char g_executablePath[4096];
char g_userName[256];
long g_zoneOffset = 0;
int g_processors = 0;
uintptr_t g_stackLow = 0;
uintptr_t g_stackTop = 0;
int g_probe[2] = {-1, -1};  // a pipe through which memory is read without faulting
// Static storage, so it is there even when the ordinary stack is used up.
alignas(16) char g_alternateStack[128 * 1024];

// An uncaught exception, noted by the terminate handler before it aborts.
char g_exceptionType[256];
char g_exceptionText[512];
bool g_uncaughtException = false;

// Cuts the text to size - 1 characters and always terminates it, so size must be at least 1. A
// null text gives an empty string.
void CopyText(char* out, size_t size, const char* text)
{
    size_t n = 0;
    for (; text && text[n] && n + 1 < size; ++n)
        out[n] = text[n];
    out[n] = '\0';
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "SIGNAL";
    }
}

// SIGFPE covers integer faults as well as floating-point ones, and only the code tells them apart.
// A SIGFPE sent by kill carries none of these codes and ends as Unknown.
CrashKind FloatKind(int code)
{
    switch (code) {
    case FPE_INTDIV: return CrashKind::IntegerDivideByZero;
    case FPE_INTOVF: return CrashKind::IntegerOverflow;
    case FPE_FLTDIV: return CrashKind::FloatDivideByZero;
    case FPE_FLTOVF: return CrashKind::FloatOverflow;
    case FPE_FLTUND: return CrashKind::FloatUnderflow;
    case FPE_FLTRES: return CrashKind::FloatInexactResult;
    case FPE_FLTINV: return CrashKind::FloatInvalidOperation;
    default: return CrashKind::Unknown;
    }
}

// True within 64 KiB on either side of the stack pointer or of the stack's low end. With sp at
// 0x7ffc00010000, address 0x7ffc00000000 still counts and the byte below it does not. The reach is
// added to the address instead of taken from the mark, so a small mark cannot wrap below zero. A
// mark of 0 means unknown and matches nothing.
bool NearStack(uintptr_t address, uintptr_t sp)
{
    const auto near = [address](uintptr_t mark) {
        return mark != 0 && address + kStackOverflowReach >= mark && address <= mark + kStackOverflowReach;
    };
    return near(sp) || near(g_stackLow);
}

// A signal another process (or this one) sent, as opposed to one the kernel raised for a fault:
// si_addr then holds nothing of a fault (kill puts the sender's process id where it would be).
bool SentByProcess(const siginfo_t* info)
{
    return info->si_code == SI_USER || info->si_code == SI_TKILL || info->si_code == SI_QUEUE;
}

// An overflowing stack raises the same SIGSEGV as a bad pointer, so the distance of the address
// from the stack decides. SIGABRT counts as an exception only if OnTerminate has set its flag; a
// plain abort leaves it false.
CrashKind KindOf(const siginfo_t* info, uintptr_t sp)
{
    switch (info->si_signo) {
    case SIGSEGV:
        return !SentByProcess(info) && NearStack(reinterpret_cast<uintptr_t>(info->si_addr), sp) ? CrashKind::StackOverflow
                                                                          : CrashKind::AccessViolation;
    case SIGBUS: return CrashKind::BusError;
    case SIGFPE: return FloatKind(info->si_code);
    case SIGILL: return info->si_code == ILL_PRVOPC ? CrashKind::PrivilegedInstruction : CrashKind::IllegalInstruction;
    case SIGTRAP: return CrashKind::Breakpoint;
    case SIGABRT: return g_uncaughtException ? CrashKind::CppException : CrashKind::Abort;
    default: return CrashKind::Unknown;
    }
}

CrashRegisters RegistersOf(const void* context)
{
    CrashRegisters r;
    // Without a context the registers stay zero, and the stack pointer of 0 then makes the stack
    // checks fail instead of matching by chance.
    if (!context)
        return r;
    const greg_t* g = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    r.rax = g[REG_RAX], r.rbx = g[REG_RBX], r.rcx = g[REG_RCX], r.rdx = g[REG_RDX];
    r.rsi = g[REG_RSI], r.rdi = g[REG_RDI], r.rbp = g[REG_RBP], r.rsp = g[REG_RSP];
    r.r8 = g[REG_R8], r.r9 = g[REG_R9], r.r10 = g[REG_R10], r.r11 = g[REG_R11];
    r.r12 = g[REG_R12], r.r13 = g[REG_R13], r.r14 = g[REG_R14], r.r15 = g[REG_R15];
    r.rip = g[REG_RIP], r.eflags = g[REG_EFL];
    // This slot packs several segment registers together; cs is in the low 16 bits.
    r.cs = static_cast<uint16_t>(g[REG_CSGSFS] & 0xffff);
    return r;
}

// The default action from now on, so that the signal ends the process once the handler returns.
void RestoreDefaults()
{
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    const pid_t self = gettid();
    pid_t reporter = 0;
    // On success reporter stays 0, and this thread writes the report. On failure it receives the
    // current owner: a different thread waits here, while a second fault in the reporting thread
    // skips both the wait and the handler and goes straight to the default action.
    if (!g_reporter.compare_exchange_strong(reporter, self) && reporter != self) {
        timespec wait{kWaitForReportSeconds, 0};
        // nanosleep writes the remaining time back into wait, so an interrupted sleep goes on with
        // the rest and does not start again.
        while (nanosleep(&wait, &wait) != 0) {
        }
    }
    if (reporter == 0 && g_handler) {
        CrashInfo crash;
        crash.registers = RegistersOf(context);
        crash.signal = signal;
        crash.signalName = SignalName(signal);
        crash.code = info->si_code;
        crash.kind = KindOf(info, crash.registers.rsp);
        // si_pid and si_addr share storage in siginfo_t, so only the member that fits the signal's
        // origin may be read.
        if (SentByProcess(info)) {
            // abort and raise send the signal to the process itself.
            crash.sentByProcess = info->si_pid != getpid();
            crash.senderPid = info->si_pid;
            crash.senderUid = info->si_uid;
        } else if (signal == SIGSEGV || signal == SIGBUS) {
            crash.hasAddress = true;
            crash.address = reinterpret_cast<uintptr_t>(info->si_addr);
            // The page-fault error code: bit 1 is set for a write.
            crash.isWrite = context && (static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR] & 2) != 0;
        }
        const uintptr_t sp = crash.registers.rsp;
        // The bounds are those of the thread that installed the hook, so a crash on another
        // thread's stack gives 0. The slack below the low end still accepts a pointer that has
        // just run over it. If the bounds could not be read, both are 0, the subtraction wraps to
        // a huge value and the answer is 0 too.
        crash.stackTop = sp >= g_stackLow - kStackOverflowReach && sp < g_stackTop ? g_stackTop : 0;
        if (crash.kind == CrashKind::CppException) {
            crash.exceptionType = g_exceptionType;
            crash.exceptionText = g_exceptionText;
        }
        g_handler(crash);
    }
    // This must come before raise, or the signal would enter this handler again.
    RestoreDefaults();
    // Pending until the handler returns; a fault that happens again ends the process the same way.
    raise(signal);
}

// Notes the type and text of the exception that nobody caught, then aborts as the default does.
void OnTerminate()
{
    // Null when terminate was called without an active exception; the flag then stays false and
    // the crash is reported as Abort. The name is stored as the ABI gives it, in mangled form.
    if (std::type_info* type = abi::__cxa_current_exception_type()) {
        CopyText(g_exceptionType, sizeof g_exceptionType, type->name());
        try {
            // Rethrowing is the way to reach the exception object and its what(). A type not
            // derived from std::exception leaves the text empty.
            throw;
        } catch (const std::exception& e) {
            CopyText(g_exceptionText, sizeof g_exceptionText, e.what());
        } catch (...) {
        }
        g_uncaughtException = true;
    }
    std::abort();
}

// Reads the bounds of the calling thread, so the hook has to be installed from the main thread.
// The stack grows down from g_stackTop towards g_stackLow. On failure both keep their earlier
// values.
void ReadMainThreadStack()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
        g_stackLow = reinterpret_cast<uintptr_t>(low);
        g_stackTop = g_stackLow + size;
    }
    pthread_attr_destroy(&attributes);
}

void ReadProcessFacts()
{
    // readlink does not terminate its result, hence the byte held back and the explicit
    // terminator. A failure returns -1 and leaves an empty path.
    const ssize_t n = readlink("/proc/self/exe", g_executablePath, sizeof g_executablePath - 1);
    g_executablePath[n > 0 ? n : 0] = '\0';
    passwd entry{};
    passwd* found = nullptr;
    char text[1024];
    if (getpwuid_r(getuid(), &entry, text, sizeof text, &found) == 0 && found)
        CopyText(g_userName, sizeof g_userName, found->pw_name);
    else
        CopyText(g_userName, sizeof g_userName, std::getenv("USER"));
    const time_t now = time(nullptr);
    tm local{};
    // The offset is fixed here, so later report times keep it even if daylight saving time changes
    // while the program runs.
    if (localtime_r(&now, &local))
        g_zoneOffset = local.tm_gmtoff;
    g_processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    ReadMainThreadStack();
    // Made once and kept when the hook is installed again. Without O_NONBLOCK, emptying the pipe
    // in CrashReadMemory would block as soon as no bytes were left.
    if (g_probe[0] < 0 && pipe2(g_probe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_probe[0] = g_probe[1] = -1;
}

// --- Formatting -----------------------------------------------------------------------------------

struct Output {
    char* buffer;
    size_t size;
    size_t length = 0;
    void Put(char c)
    {
        // One byte is held back for the terminator. Characters beyond that are dropped, and with a
        // size of 0 nothing is stored.
        if (length + 1 < size)
            buffer[length++] = c;
    }
};

// The pad character applies only on the left; filling on the right uses blanks, because zeros
// after a number would change its value.
void PutPadded(Output& out, const char* text, size_t length, int width, bool left, char pad)
{
    const int fill = width > static_cast<int>(length) ? width - static_cast<int>(length) : 0;
    if (!left)
        for (int i = 0; i < fill; ++i)
            out.Put(pad);
    for (size_t i = 0; i < length; ++i)
        out.Put(text[i]);
    if (left)
        for (int i = 0; i < fill; ++i)
            out.Put(' ');
}

void PutNumber(Output& out, unsigned long long value, bool negative, unsigned base, bool upper, int width, bool left,
               bool zero)
{
    char digits[24];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are reversed below. The loop runs at least once, so 0
    // prints as "0"; a 64-bit value needs at most 20 decimal digits.
    do {
        digits[n++] = set[value % base];
        value /= base;
    } while (value);
    char text[25];
    size_t length = 0;
    // With zero padding the sign must precede the zeros: -7 under %05d puts "-" first and pads "7"
    // to width 4, giving "-0007". Under %5d the sign belongs to the text, giving "   -7".
    if (negative && zero && !left) {
        out.Put('-');
        --width;
    } else if (negative) {
        text[length++] = '-';
    }
    while (n)
        text[length++] = digits[--n];
    PutPadded(out, text, length, width, left, zero && !left ? '0' : ' ');
}

}  // namespace

int CrashFormat(char* buffer, size_t size, const char* format, va_list args)
{
    Output out{buffer, size};
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        bool left = false, zero = false;
        for (; *p == '-' || *p == '0'; ++p)
            (*p == '-' ? left : zero) = true;
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + (*p - '0');
        int longs = 0;
        for (; *p == 'l'; ++p)
            ++longs;
        // The number of l modifiers selects the type taken from args. It must match what the
        // caller passed, or this and the following arguments are misread.
        const auto signedArg = [&]() -> long long {
            return longs >= 2 ? va_arg(args, long long) : longs == 1 ? va_arg(args, long) : va_arg(args, int);
        };
        const auto unsignedArg = [&]() -> unsigned long long {
            return longs >= 2 ? va_arg(args, unsigned long long)
                              : longs == 1 ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        };
        switch (*p) {
        case 'd':
        case 'i': {
            const long long value = signedArg();
            // Negating in unsigned arithmetic also works for the smallest long long, whose
            // positive value does not fit the signed type.
            const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
            PutNumber(out, magnitude, value < 0, 10, false, width, left, zero);
            break;
        }
        case 'u': PutNumber(out, unsignedArg(), false, 10, false, width, left, zero); break;
        case 'x': PutNumber(out, unsignedArg(), false, 16, false, width, left, zero); break;
        case 'X': PutNumber(out, unsignedArg(), false, 16, true, width, left, zero); break;
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            PutPadded(out, &c, 1, width, left, ' ');
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            PutPadded(out, text, std::strlen(text), width, left, ' ');
            break;
        }
        case '%': out.Put('%'); break;
        // A lone percent sign at the end: stepping back lets the loop's increment land on the
        // terminator and stop there.
        case '\0': --p; break;
        // An unknown conversion is written out and takes no argument, so "%.3f" prints as it
        // stands.
        default: out.Put('%'), out.Put(*p); break;
        }
    }
    if (size)
        buffer[out.length] = '\0';
    return static_cast<int>(out.length);
}

void InstallCrashHook(CrashHandler handler)
{
    // The facts and the handler must be in place before the first sigaction, since a signal can
    // arrive right after it.
    ReadProcessFacts();
    g_handler = handler;
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    // The alternate stack is set for the calling thread only, and SA_ONSTACK below makes the
    // handler use it.
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // The mask is empty, but the signal being handled is blocked by itself. A different fault
    // inside the handler therefore gets through to OnFatalSignal, which recognises its own thread
    // and ends the process.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void SetProgramVersion(const ModuleVersion* version) { g_programVersion = version; }

int CrashCreateFile(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, 0644);
}

void CrashWriteFile(int file, const char* data, size_t size)
{
    // write may take only part of the data, so the loop goes on from where it stopped. An error,
    // such as an invalid descriptor of -1, drops the rest silently.
    while (size > 0) {
        const ssize_t n = write(file, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void CrashCloseFile(int file) { close(file); }

void CrashDebugOutput(const char* text) { CrashWriteFile(STDERR_FILENO, text, std::strlen(text)); }

const char* CrashExecutablePath() { return g_executablePath; }
const char* CrashUserName() { return g_userName; }

bool CrashReadMemory(uintptr_t address, void* out, size_t size)
{
    if (g_probe[1] < 0 || size > 4096)
        return false;
    // The kernel reads the source address on behalf of write and answers an unreadable one with an
    // error instead of a signal. A short or failed write empties the pipe, so that left-over bytes
    // do not turn up in the next call's result.
    if (write(g_probe[1], reinterpret_cast<const void*>(address), size) != static_cast<ssize_t>(size)) {
        char drain[4096];
        while (read(g_probe[0], drain, sizeof drain) > 0) {
        }
        return false;
    }
    return read(g_probe[0], out, size) == static_cast<ssize_t>(size);
}

int64_t CrashNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// Civil date from days since 1970 (Howard Hinnant's algorithm), without the time library's lock.
CrashDateTime CrashLocalTime(int64_t seconds)
{
    const int64_t local = seconds + g_zoneOffset;
    int64_t days = local / 86400;
    int64_t rest = local % 86400;
    // Division truncates towards zero, so times before 1970 need correcting: -1 gives day 0 and
    // rest -1, which become day -1 and 86399, or 23:59:59 on 31 December 1969.
    if (rest < 0)
        rest += 86400, --days;
    CrashDateTime t;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    // Moves day 0 to 1 March of year 0. Years that start in March have the leap day at their end,
    // so it does not shift the months before it.
    days += 719468;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The adjustment for
    // negative days makes the division round down.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0. For 1 January 1970, day 719468 lies in era 4 at year 369, day
    // 306: mp is 10, so the month is 1 and the day 1. January and February belong to the next
    // calendar year, so the year is 1600 + 369 + 1 = 1970.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

void CrashGetSystem(CrashSystem& system)
{
    utsname names{};
    if (uname(&names) == 0) {
        CopyText(system.name, sizeof system.name, names.sysname);
        CopyText(system.release, sizeof system.release, names.release);
        CopyText(system.machine, sizeof system.machine, names.machine);
    }
    system.processors = g_processors;
    struct sysinfo memory {};
    if (sysinfo(&memory) == 0) {
        // The sysinfo amounts count units of mem_unit bytes; a unit of 0 is taken as one byte.
        const uint64_t unit = memory.mem_unit ? memory.mem_unit : 1;
        system.physicalTotal = memory.totalram * unit;
        // Buffers count as free. With 16 GiB in total and 4 GiB free, the load below comes to 75
        // percent.
        system.physicalFree = (memory.freeram + memory.bufferram) * unit;
        system.swapTotal = memory.totalswap * unit;
        system.swapFree = memory.freeswap * unit;
        if (system.physicalTotal)
            system.memoryLoad =
                static_cast<int>((system.physicalTotal - system.physicalFree) * 100 / system.physicalTotal);
    }
    system.addressSpaceTotal = kUserAddressSpace;
    // Stays at the full total if statm cannot be opened.
    system.addressSpaceFree = kUserAddressSpace;
    // The first field of statm is the process's virtual size in pages.
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm >= 0) {
        char text[64];
        const ssize_t n = read(statm, text, sizeof text - 1);
        close(statm);
        uint64_t pages = 0;
        // The text has no terminator, so n bounds the loop. A failed read gives -1 and leaves
        // pages at 0.
        for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            pages = pages * 10 + static_cast<uint64_t>(text[i] - '0');
        const uint64_t used = pages * static_cast<uint64_t>(getpagesize());
        system.addressSpaceFree = used < kUserAddressSpace ? kUserAddressSpace - used : 0;
    }
}

namespace {

struct ModuleWalk {
    CrashModuleVisitor visitor;
    void* context;
};

// Walks the notes of one segment, each a header, a name and a descriptor, the last two padded to 4
// bytes. A 4-byte name puts the descriptor 16 bytes after the note's start, and a 20-byte
// descriptor puts the next note at 36.
void ReadBuildId(const dl_phdr_info* info, const ElfW(Phdr)& header, char* out)
{
    auto p = static_cast<uintptr_t>(info->dlpi_addr + header.p_vaddr);
    const uintptr_t end = p + header.p_memsz;
    while (p + sizeof(ElfW(Nhdr)) <= end) {
        const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
        const uintptr_t name = p + sizeof(ElfW(Nhdr));
        const uintptr_t desc = name + ((note->n_namesz + 3) & ~3u);
        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(reinterpret_cast<const char*>(name), "GNU", 4) == 0) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(desc);
            const char* hex = "0123456789abcdef";
            // The limit of 20 bytes fills out's 41 characters exactly: 40 digits and the
            // terminator, which is rewritten after each byte so that a shorter id ends correctly.
            for (size_t i = 0; i < note->n_descsz && i < 20; ++i) {
                out[2 * i] = hex[bytes[i] >> 4];
                out[2 * i + 1] = hex[bytes[i] & 15];
                out[2 * i + 2] = '\0';
            }
            return;
        }
        p = desc + ((note->n_descsz + 3) & ~3u);
    }
}

int VisitModule(dl_phdr_info* info, size_t, void* data)
{
    const auto* walk = static_cast<const ModuleWalk*>(data);
    CrashModule module;
    // The loader reports the main program with an empty name, so the path read at installation
    // takes its place.
    const bool isExecutable = !info->dlpi_name || info->dlpi_name[0] == '\0';
    module.path = isExecutable ? g_executablePath : info->dlpi_name;
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD) {
            // Segment addresses are relative to the load address dlpi_addr. The lowest start and
            // the highest end give the span, gaps between segments included.
            low = std::min<uintptr_t>(low, info->dlpi_addr + header.p_vaddr);
            high = std::max<uintptr_t>(high, info->dlpi_addr + header.p_vaddr + header.p_memsz);
        } else if (header.p_type == PT_NOTE && module.buildId[0] == '\0') {
            ReadBuildId(info, header, module.buildId);
        }
    }
    // Nothing is mapped for this entry, so it is skipped; returning 0 lets the walk continue.
    if (high == 0)
        return 0;
    module.base = low;
    module.size = high - low;
    struct stat status {};
    // Only an absolute path is examined, since a bare name would be looked up in the current
    // directory.
    if (module.path[0] == '/' && stat(module.path, &status) == 0) {
        module.hasFile = true;
        module.fileSize = status.st_size;
        module.fileTime = status.st_mtime;
    }
    if (isExecutable)
        module.version = g_programVersion;
    // The module lives on this stack frame, so the visitor must copy what it wants to keep, the
    // build id included.
    walk->visitor(module, walk->context);
    return 0;
}

}  // namespace

void CrashForEachModule(CrashModuleVisitor visitor, void* context)
{
    ModuleWalk walk{visitor, context};
    dl_iterate_phdr(VisitModule, &walk);
}

}  // namespace tav::base
