/*
 * Turns a crash into a text report written next to the executable. InstallCrashReport registers
 * OnCrash with the platform's hook; when that fires, WriteCrashReport creates the file and runs
 * the Write functions in report order. Their text goes through CrashReportPrintf into one global
 * buffer, which Flush empties into the file when it is nearly full and once more at the end. The
 * buffer and its count are shared without a lock, so they serve one report at a time. Memory that
 * may be unmapped is read through CrashReadMemory, which reports failure, instead of through a
 * pointer.
 */
#include "core/CrashReport.h"

#include <cstring>

using tav::base::CrashDateTime;
using tav::base::CrashInfo;
using tav::base::CrashKind;
using tav::base::CrashModule;

namespace {

constexpr char kReportName[] = "ERRORLOG.TXT";
constexpr size_t kBufferSize = 8192;
// CrashReportPrintf flushes once the count is above this mark, so its formatting starts with at
// least 8192 - 7168 = 1024 bytes free.
constexpr size_t kFlushAt = 7168;
constexpr int kCodeBytes = 16;
constexpr uintptr_t kStackBytes = 3072 * 4;
constexpr int kWordsPerLine = 4;
// 2^20 - 1, the amount Mebibytes adds so that its shift rounds up.
constexpr uint64_t kMebibyte = 0xFFFFF;

// The report's output buffer and fill count.
char g_buffer[kBufferSize];
size_t g_count = 0;
// Kept here from installation on, because the hook hands OnCrash nothing but the CrashInfo.
const char* g_where = "";

void Flush(int file)
{
    tav::base::CrashWriteFile(file, g_buffer, g_count);
    g_count = 0;
}

// The text after the last "/" of the path, cut at its last dot when cutExtension.
void FileNamePart(const char* path, char* out, size_t size, bool cutExtension)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    size_t length = std::strlen(name);
    // The dot is looked for in the name alone, so one in a folder does not count: "/opt/v1.2/tool"
    // gives "tool" and "/opt/a.b.bin" gives "a.b".
    if (const char* dot = std::strrchr(name, '.'); cutExtension && dot)
        length = static_cast<size_t>(dot - name);
    // A longer name is cut to size - 1 characters to leave room for the terminator, so size must
    // be at least 1.
    if (length >= size)
        length = size - 1;
    std::memcpy(out, name, length);
    out[length] = '\0';
}

void FormatInto(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The same formatter as CrashReportPrintf uses, but into the caller's buffer, so a piece of
    // text can be prepared while g_buffer is partly filled.
    tav::base::CrashFormat(out, size, format, args);
    va_end(args);
}

void FormatTime(int64_t seconds, char* out, size_t size)
{
    const CrashDateTime t = tav::base::CrashLocalTime(seconds);
    // The date has no leading zeros, the clock has two digits throughout: "3/7/2024 09:05:02".
    FormatInto(out, size, "%d/%d/%d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
}

// Rounds up: 1 byte gives 1, 1048576 bytes give 1, 1048577 give 2, and zero stays 0.
unsigned long Mebibytes(uint64_t bytes) { return static_cast<unsigned long>((bytes + kMebibyte) >> 20); }

void WriteSystemBlock(int file)
{
    char time[64];
    FormatTime(tav::base::CrashNow(), time, sizeof time);
    CrashReportPrintf(file, "Error occurred at %s.\r\n", time);
    const char* user = tav::base::CrashUserName();
    CrashReportPrintf(file, "%s, run by %s.\r\n", tav::base::CrashExecutablePath(), user[0] ? user : "Unknown");
    tav::base::CrashSystem system;
    tav::base::CrashGetSystem(system);
    CrashReportPrintf(file, "Operating system:  %s (%s).\r\n", system.name[0] ? system.name : "unknown system",
                      system.release);
    CrashReportPrintf(file, "%d processor(s), type %s.\r\n", system.processors, system.machine);
    CrashReportPrintf(file, "%d%% memory in use.\r\n", system.memoryLoad);
    CrashReportPrintf(file, "%lu MBytes physical memory.\r\n", Mebibytes(system.physicalTotal));
    CrashReportPrintf(file, "%lu MBytes physical memory free.\r\n", Mebibytes(system.physicalFree));
    CrashReportPrintf(file, "%lu MBytes swap space.\r\n", Mebibytes(system.swapTotal));
    CrashReportPrintf(file, "%lu MBytes swap space free.\r\n", Mebibytes(system.swapFree));
    CrashReportPrintf(file, "%lu MBytes user address space.\r\n", Mebibytes(system.addressSpaceTotal));
    CrashReportPrintf(file, "%lu MBytes user address space free.\r\n", Mebibytes(system.addressSpaceFree));
}

void WriteRegisters(int file, const tav::base::CrashRegisters& r)
{
    CrashReportPrintf(file, "\r\n");
    CrashReportPrintf(file, "Context:\r\n");
    CrashReportPrintf(file, "RDI:    0x%016lx  RSI: 0x%016lx  RAX:   0x%016lx\r\n", r.rdi, r.rsi, r.rax);
    CrashReportPrintf(file, "RBX:    0x%016lx  RCX: 0x%016lx  RDX:   0x%016lx\r\n", r.rbx, r.rcx, r.rdx);
    CrashReportPrintf(file, "RIP:    0x%016lx  RBP: 0x%016lx  SegCs: 0x%04x\r\n", r.rip, r.rbp, r.cs);
    CrashReportPrintf(file, "EFlags: 0x%016lx  RSP: 0x%016lx\r\n", r.eflags, r.rsp);
    CrashReportPrintf(file, "R8:     0x%016lx  R9:  0x%016lx  R10:   0x%016lx\r\n", r.r8, r.r9, r.r10);
    CrashReportPrintf(file, "R11:    0x%016lx  R12: 0x%016lx  R13:   0x%016lx\r\n", r.r11, r.r12, r.r13);
    CrashReportPrintf(file, "R14:    0x%016lx  R15: 0x%016lx\r\n", r.r14, r.r15);
}

void WriteCodeBytes(int file, uintptr_t address)
{
    CrashReportPrintf(file, "\r\nBytes at RIP:\r\n");
    for (int i = 0; i < kCodeBytes; ++i) {
        unsigned char byte = 0;
        if (tav::base::CrashReadMemory(address + static_cast<uintptr_t>(i), &byte, 1))
            CrashReportPrintf(file, "%02x ", byte);
        else
            CrashReportPrintf(file, "?? ");
    }
}

// One line of the stack dump: the words in hex ("?" for a word that cannot be read), blanks for the
// missing ones, then the words as characters.
void WriteStackLine(int file, uintptr_t address, int count)
{
    uint64_t words[kWordsPerLine] = {};
    bool readable[kWordsPerLine] = {};
    CrashReportPrintf(file, "0x%016lx: ", static_cast<unsigned long>(address));
    for (int i = 0; i < count; ++i) {
        readable[i] = tav::base::CrashReadMemory(address + static_cast<uintptr_t>(i) * 8, &words[i], 8);
        if (readable[i])
            CrashReportPrintf(file, "%016lx ", static_cast<unsigned long>(words[i]));
        else
            CrashReportPrintf(file, "???????????????? ");
    }
    // Seventeen blanks stand for sixteen hex digits and a space, so the character column stays
    // aligned: a line of two words gets 34 blanks.
    for (int i = count; i < kWordsPerLine; ++i)
        CrashReportPrintf(file, "%17s", "");
    char text[kWordsPerLine * 8 + 1];
    int n = 0;
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 8; ++b) {
            // Takes the low byte first, which is the memory order on this little-endian processor,
            // so text on the stack reads forwards: a word ending in 6948 starts with "Hi".
            const auto c = static_cast<unsigned char>(words[i] >> (8 * b));
            // Bytes outside 32 to 126 and the bytes of an unreadable word become dots, so control
            // characters cannot break the line and the column has exactly count * 8 characters.
            text[n++] = readable[i] && c >= 32 && c <= 126 ? static_cast<char>(c) : '.';
        }
    text[n] = '\0';
    CrashReportPrintf(file, "%s\r\n", text);
}

// The words from the stack pointer up to the stack's end or 12288 bytes, whichever comes first. Of a
// thread whose stack's end is not known, the dump ends at the first line that cannot be read at all.
void WriteStack(int file, const CrashInfo& info)
{
    CrashReportPrintf(file, "\r\n\r\nStack:\r\n");
    const uintptr_t sp = info.registers.rsp;
    uintptr_t end = sp + kStackBytes;
    // A stackTop of zero means the end is unknown and leaves the 12288 byte limit. A top at or
    // below the stack pointer makes the loop print nothing.
    if (info.stackTop != 0 && info.stackTop < end)
        end = info.stackTop;
    for (uintptr_t line = sp; line < end; line += kWordsPerLine * 8) {
        uint64_t probe = 0;
        // The line's first word is the probe. With a known top there is no probe: unreadable words
        // show as question marks and the dump goes on past them.
        if (info.stackTop == 0 && !tav::base::CrashReadMemory(line, &probe, 8))
            break;
        // With 72 bytes left there are 9 words, so a full line of 4 is written; two lines later 8
        // bytes are left and the last line has one word.
        const uintptr_t words = (end - line) / 8;
        WriteStackLine(file, line, words < kWordsPerLine ? static_cast<int>(words) : kWordsPerLine);
    }
    CrashReportPrintf(file, "\r\n");
}

// Passed through the void* context of CrashForEachModule. The number is the last one printed, so
// starting it at 0 makes the first module "Module 1".
struct ModuleList {
    int file;
    int number;
};

void WriteModule(const CrashModule& module, void* context)
{
    auto* list = static_cast<ModuleList*>(context);
    const int file = list->file;
    char time[64] = "";
    if (module.hasFile)
        FormatTime(module.fileTime, time, sizeof time);
    // Takes the place of missing version data, so the lines below need no null checks; such a
    // module shows empty names and 0.0.0.0.
    const tav::base::ModuleVersion none{"", "", "", {0, 0, 0, 0}, {0, 0, 0, 0}};
    const tav::base::ModuleVersion& v = module.version ? *module.version : none;
    CrashReportPrintf(file, "Module %d\r\n", ++list->number);
    CrashReportPrintf(file, "%s\r\n", module.path);
    CrashReportPrintf(file, "Image Base: 0x%016lx  Image Size: 0x%08lx\r\n", static_cast<unsigned long>(module.base),
                      static_cast<unsigned long>(module.size));
    CrashReportPrintf(file, "Build Id:   %s\r\n", module.buildId[0] ? module.buildId : "none");
    CrashReportPrintf(file, "File Size:  %-10ld  File Time:  %s\r\n", static_cast<long>(module.hasFile ? module.fileSize : 0),
                      time);
    CrashReportPrintf(file, "Version Information:\r\n");
    CrashReportPrintf(file, "   Company:    %s\r\n", v.company);
    CrashReportPrintf(file, "   Product:    %s\r\n", v.product);
    CrashReportPrintf(file, "   FileDesc:   %s\r\n", v.description);
    CrashReportPrintf(file, "   FileVer:    %d.%d.%d.%d\r\n", v.fileVersion[0], v.fileVersion[1], v.fileVersion[2],
                      v.fileVersion[3]);
    CrashReportPrintf(file, "   ProdVer:    %d.%d.%d.%d\r\n", v.productVersion[0], v.productVersion[1],
                      v.productVersion[2], v.productVersion[3]);
    CrashReportPrintf(file, "\r\n");
}

// The caller fills name with "Unknown" beforehand, and that text remains when no module covers the
// address.
struct ModuleSearch {
    uintptr_t address;
    char name[256];
};

void FindModule(const CrashModule& module, void* context)
{
    auto* search = static_cast<ModuleSearch*>(context);
    // The lower bound comes first because the unsigned subtraction would wrap for a smaller
    // address. Comparing the offset with the size also avoids an overflow of base + size. For base
    // 0x1000 and size 0x200, 0x11ff is inside and 0x1200 is outside.
    if (search->address >= module.base && search->address - module.base < module.size)
        FileNamePart(module.path, search->name, sizeof search->name, false);
}

void OnCrash(const CrashInfo& info) { WriteCrashReport(info, g_where); }

}  // namespace

void InstallCrashReport(const tav::base::ModuleVersion* version, const char* where)
{
    // Set before the hook goes in, so that a crash right after installation finds it. The pointer
    // itself is kept, so the text must live as long as the process.
    g_where = where;
    tav::base::SetProgramVersion(version);
    tav::base::InstallCrashHook(OnCrash);
}

const char* GetExceptionName(CrashKind kind)
{
    // The names carry their article because they complete the report's "... caused %s" sentence.
    // Without a default the compiler can warn of a kind that has no case; Unknown and values
    // outside the enumeration reach the last return.
    switch (kind) {
    case CrashKind::AccessViolation: return "an Access Violation";
    case CrashKind::StackOverflow: return "a Stack Overflow";
    case CrashKind::BusError: return "a Bus Error";
    case CrashKind::IntegerDivideByZero: return "an Integer Divide by Zero";
    case CrashKind::IntegerOverflow: return "an Integer Overflow";
    case CrashKind::FloatDivideByZero: return "a Float Divide by Zero";
    case CrashKind::FloatOverflow: return "a Float Overflow";
    case CrashKind::FloatUnderflow: return "a Float Underflow";
    case CrashKind::FloatInexactResult: return "a Float Inexact Result";
    case CrashKind::FloatInvalidOperation: return "a Float Invalid Operation";
    case CrashKind::IllegalInstruction: return "an Illegal Instruction";
    case CrashKind::PrivilegedInstruction: return "a Privileged Instruction";
    case CrashKind::Breakpoint: return "a Breakpoint";
    case CrashKind::Abort: return "an Abort";
    case CrashKind::CppException: return "an uncaught C++ Exception";
    case CrashKind::Unknown: break;
    }
    return "an Unknown exception type";
}

int CrashReportPrintf(int file, const char* format, ...)
{
    // The old text goes out before the new text is formatted, which keeps the report in order. A
    // count of 7168 still goes on filling, 7169 flushes.
    if (g_count > kFlushAt)
        Flush(file);
    va_list args;
    va_start(args, format);
    const int added = tav::base::CrashFormat(g_buffer + g_count, kBufferSize - g_count, format, args);
    va_end(args);
    g_count += static_cast<size_t>(added);
    return added;
}

int WriteCrashReport(const CrashInfo& info, const char* where)
{
    const char* executable = tav::base::CrashExecutablePath();
    if (executable[0] == '\0')
        executable = "Unknown";
    char program[256];
    FileNamePart(executable, program, sizeof program, true);
    char path[4096 + sizeof kReportName];
    const char* slash = std::strrchr(executable, '/');
    // The length up to and including the last slash. "/opt/app/fit.bin" gives 9, hence
    // "/opt/app/ERRORLOG.TXT". Without a slash, as with "Unknown", it is 0 and the report goes to
    // the current directory.
    const size_t folder = slash ? static_cast<size_t>(slash - executable) + 1 : 0;
    std::memcpy(path, executable, folder);
    // The sizeof counts the terminator too, so this copy also ends the path.
    std::memcpy(path + folder, kReportName, sizeof kReportName);

    const int file = tav::base::CrashCreateFile(path);
    if (file < 0) {
        tav::base::CrashDebugOutput("Error creating exception report\r\n");
        return 0;
    }
    g_count = 0;
    ModuleSearch fault{info.registers.rip, "Unknown"};
    // Runs ahead of the first line of text because that heading already names the module of the
    // instruction pointer.
    tav::base::CrashForEachModule(FindModule, &fault);

    CrashReportPrintf(file, "%s caused %s (%s, code %d) \r\nin module %s at 0x%016lx.\r\n\r\n", program,
                      GetExceptionName(info.kind), info.signalName, info.code, fault.name,
                      static_cast<unsigned long>(info.registers.rip));
    CrashReportPrintf(file, "Exception handler called in %s.\r\n", where);
    WriteSystemBlock(file);
    if (info.sentByProcess)
        CrashReportPrintf(file, "%s was sent by process %d (user %u); no fault happened here.\r\n", info.signalName,
                          info.senderPid, info.senderUid);
    if (info.kind == CrashKind::AccessViolation && info.hasAddress)
        CrashReportPrintf(file, "%s location %016lx caused an access violation.\r\n",
                          info.isWrite ? "Write to" : "Read from", static_cast<unsigned long>(info.address));
    if (info.exceptionType)
        CrashReportPrintf(file, "Exception type %s: %s\r\n", info.exceptionType, info.exceptionText);
    WriteRegisters(file, info.registers);
    WriteCodeBytes(file, info.registers.rip);
    WriteStack(file, info);
    ModuleList modules{file, 0};
    tav::base::CrashForEachModule(WriteModule, &modules);
    CrashReportPrintf(file, "\r\n===== [end of %s] =====\r\n", kReportName);

    // Other flushes happen inside CrashReportPrintf when more text arrives, so without this one
    // the end of the report would stay in the buffer.
    if (g_count > 0)
        Flush(file);
    tav::base::CrashCloseFile(file);
    return 0;
}
