#pragma once
// One COM port of the older instrument models: open, write a command, read a reply line or a
// fixed number of bytes, purge, close. Every call blocks within the port's time-outs.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/io/Comm.h"

class CSerialPort {
public:
    // Result codes shared by all operations.
    enum { kOk = 0, kCannotOpen = 1, kCannotConfigure = 3, kNothingReceived = 4, kReadError = 6, kWriteError = 7 };
    static constexpr int kBufferSize = 1024;
    // Dropping late input ends after the silence between commands, or after the limit while input
    // keeps coming.
    static constexpr DWORD kQuietMs = 2000;
    static constexpr DWORD kQuietLimitMs = 6000;

    CSerialPort() = default;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;
    virtual ~CSerialPort() = default;

    int Open(LPCTSTR portName);
    void Close();
    int Write(const char* buffer, int length);
    int ReadLine(CString* line);
    int Read(char* buffer, int count, int* bytesRead);
    void Purge();
    // Reads and drops what the instrument still sends (late replies, the rest of a cut line) until
    // the line is quiet.
    void DiscardUntilQuiet();

    BOOL m_bOpen = FALSE;
    const char* m_pszPortName = nullptr;
    int m_nPort = -1;
    int m_nBaudRate = 1200;
    BYTE m_nParity = 0;
    BYTE m_nByteSize = 8;
    BYTE m_nFlowControl = 0;
    BYTE m_nStopBits = 0;
    char m_chLineEnd = 13;
    HANDLE m_hComm = INVALID_HANDLE_VALUE;
    OVERLAPPED m_ov;
    int m_nLastError = kOk;
    // A line was cut by silence before its CR: its rest is no line of its own.
    BOOL m_bLineCut = FALSE;
    // The line was hung up since the port was opened (the operator has been told).
    BOOL m_bHungUp = FALSE;

private:
    BOOL PurgeAll();
    void PurgeReceive();
    int ReadOneByte(char* byte, DWORD* got);
    // The last call failed because the line was hung up: told once, then every failure is silent.
    BOOL NoteHangUp();
    void ShowSystemError();
};
