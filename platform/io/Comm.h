#pragma once
// Serial ports with the Windows communications API the instrument link is written against.
//
// "COMn" (n = 1 to 8) opens COMn in the folder that tav::env::kComDir names, else /dev/ttyS<n-1>.
// A port is used exclusively: a port that another process holds fails with ERROR_ACCESS_DENIED, a
// port that does not exist with ERROR_FILE_NOT_FOUND. Reads and writes block within the port's
// time-outs (scaled by tav::io::SetTimeScale), with the Windows meaning of the five values.
#include <cerrno>

#include "platform/base/String.h"
#include "platform/base/SysError.h"
#include "platform/base/WinTypes.h"

// Failures leave an errno value for GetLastError; the Windows names stand for the matching values.
constexpr DWORD ERROR_FILE_NOT_FOUND = ENOENT;
constexpr DWORD ERROR_PATH_NOT_FOUND = ENOTDIR;
constexpr DWORD ERROR_ACCESS_DENIED = EACCES;
constexpr DWORD ERROR_INVALID_HANDLE = EBADF;
constexpr DWORD ERROR_GEN_FAILURE = EIO;
constexpr DWORD ERROR_INVALID_PARAMETER = EINVAL;
constexpr DWORD ERROR_SEM_TIMEOUT = ETIMEDOUT;
// The line was hung up: the device at its other end is gone (unplugged, switched off, its link closed).
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = ENXIO;

using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD MAXDWORD = 0xFFFFFFFF;

constexpr DWORD PURGE_TXABORT = 0x0001;
constexpr DWORD PURGE_RXABORT = 0x0002;
constexpr DWORD PURGE_TXCLEAR = 0x0004;
constexpr DWORD PURGE_RXCLEAR = 0x0008;

constexpr DWORD SETRTS = 3;
constexpr DWORD CLRRTS = 4;
constexpr DWORD SETDTR = 5;
constexpr DWORD CLRDTR = 6;

constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE TWOSTOPBITS = 2;

struct OVERLAPPED {
    UINT_PTR Internal = 0;
    UINT_PTR InternalHigh = 0;
    DWORD Offset = 0;
    DWORD OffsetHigh = 0;
    HANDLE hEvent = nullptr;
};

struct DCB {
    DWORD DCBlength = sizeof(DCB);
    DWORD BaudRate = 0;
    DWORD fBinary : 1 = 1;
    DWORD fParity : 1 = 0;
    DWORD fOutxCtsFlow : 1 = 0;
    DWORD fOutxDsrFlow : 1 = 0;
    DWORD fDtrControl : 2 = 0;
    DWORD fDsrSensitivity : 1 = 0;
    DWORD fTXContinueOnXoff : 1 = 0;
    DWORD fOutX : 1 = 0;
    DWORD fInX : 1 = 0;
    DWORD fErrorChar : 1 = 0;
    DWORD fNull : 1 = 0;
    DWORD fRtsControl : 2 = 0;
    DWORD fAbortOnError : 1 = 0;
    WORD XonLim = 0;
    WORD XoffLim = 0;
    BYTE ByteSize = 8;
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT;
    char XonChar = 17;
    char XoffChar = 19;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
};

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

struct COMSTAT {
    DWORD cbInQue = 0;
    DWORD cbOutQue = 0;
};

// Only "COMn" names (also "\\.\COMn") are devices here; access, share, security, disposition,
// flags and template are taken as the instrument link passes them (read/write, exclusive, existing).
HANDLE CreateFile(LPCTSTR name, DWORD access, DWORD share, void* security, DWORD disposition,
                  DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
BOOL GetCommState(HANDLE handle, DCB* dcb);
BOOL SetCommState(HANDLE handle, const DCB* dcb);
BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts);
BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts);
BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue);
BOOL SetCommMask(HANDLE handle, DWORD mask);
BOOL PurgeComm(HANDLE handle, DWORD flags);
BOOL ClearCommError(HANDLE handle, DWORD* errors, COMSTAT* stat);
BOOL EscapeCommFunction(HANDLE handle, DWORD function);
// Waits until everything written has left the port.
BOOL FlushFileBuffers(HANDLE handle);
BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* written, OVERLAPPED* overlapped);

namespace tav::io {
// The device path a port name stands for; empty when the name is not COM1 to COM8.
CString CommDevicePath(LPCTSTR name);
}  // namespace tav::io
