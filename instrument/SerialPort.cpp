#include "instrument/SerialPort.h"

#include <algorithm>

#include "core/IniFunctions.h"
#include "platform/io/IoTiming.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr DWORD kAllQueues = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr int kReadAttempts = 3;
// Read interval, read multiplier and constant, write multiplier and constant.
constexpr COMMTIMEOUTS kTimeouts = {1000, 1000, 1000, 1000, 1000};
// While late input is dropped: a read waits up to the silence for input and returns soon after a
// burst of it ends, so that the dropping ends one silence after the last byte, not two.
constexpr DWORD kBurstGapMs = 50;
constexpr COMMTIMEOUTS kQuietTimeouts = {kBurstGapMs, 0, CSerialPort::kQuietMs, 1000, 1000};
}  // namespace

BOOL CSerialPort::NoteHangUp()
{
    if (GetLastError() != ERROR_DEVICE_NOT_CONNECTED)
        return FALSE;
    if (!m_bHungUp) {
        m_bHungUp = TRUE;
        CString text;
        text.Format("The connection to the Ambrix on %s was lost: the line was hung up.", m_pszPortName);
        AfxMessageBox(text);
    }
    return TRUE;
}

void CSerialPort::ShowSystemError()
{
    if (NoteHangUp())
        return;
    CString text;
    FormatLastError(text);
    AfxMessageBox(text);
}

BOOL CSerialPort::PurgeAll()
{
    if (PurgeComm(m_hComm, kAllQueues))
        return TRUE;
    ShowSystemError();
    return FALSE;
}

void CSerialPort::PurgeReceive()
{
    if (!PurgeComm(m_hComm, PURGE_RXABORT | PURGE_RXCLEAR))
        ShowSystemError();
}

int CSerialPort::Open(LPCTSTR portName)
{
    // A port that could not be configured keeps its handle until Close; a new Open must not lose it.
    if (m_hComm != INVALID_HANDLE_VALUE)
        Close();
    m_bOpen = FALSE;
    m_bLineCut = FALSE;
    m_bHungUp = FALSE;
    m_pszPortName = portName;
    m_hComm = CreateFile(portName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hComm == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_PATH_NOT_FOUND || error == ERROR_ACCESS_DENIED)
            AfxMessageBox("The port is being used by some other application.");
        return m_nLastError = kCannotOpen;
    }
    PurgeAll();

    SetCommTimeouts(m_hComm, &kTimeouts);

    DCB dcb;
    GetCommState(m_hComm, &dcb);
    dcb.BaudRate = static_cast<DWORD>(m_nBaudRate);
    dcb.ByteSize = m_nByteSize;
    dcb.Parity = m_nParity;
    dcb.StopBits = m_nStopBits;
    dcb.fBinary = 1;
    dcb.fParity = 1;
    dcb.fOutxCtsFlow = (m_nFlowControl & 4) ? 1 : 0;
    dcb.fOutxDsrFlow = (m_nFlowControl & 2) ? 1 : 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = dcb.fInX = (m_nFlowControl & 1) ? 1 : 0;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    dcb.XonLim = 100;
    dcb.XoffLim = 100;
    dcb.EvtChar = 10;
    if (!SetCommState(m_hComm, &dcb)) {
        AfxMessageBox("Unable to configure communications port.");
        return m_nLastError = kCannotConfigure;
    }
    SetupComm(m_hComm, 8192, 4096);
    m_bOpen = TRUE;
    return m_nLastError = kOk;
}

void CSerialPort::Close()
{
    if (m_hComm == INVALID_HANDLE_VALUE)
        return;
    m_bOpen = FALSE;
    SetCommMask(m_hComm, 0);
    EscapeCommFunction(m_hComm, CLRDTR);
    PurgeAll();
    CloseHandle(m_hComm);
    m_hComm = INVALID_HANDLE_VALUE;
}

// The command must reach the instrument: the transmit queue is drained, never purged, after a write.
int CSerialPort::Write(const char* buffer, int length)
{
    DWORD written = 0;
    const BOOL ok = WriteFile(m_hComm, buffer, static_cast<DWORD>(length), &written, &m_ov) &&
                    written == static_cast<DWORD>(length);
    if (!ok)
        NoteHangUp();
    m_nLastError = ok ? kOk : kWriteError;
    if (ok && !FlushFileBuffers(m_hComm))
        ShowSystemError();
    return m_nLastError;
}

int CSerialPort::ReadOneByte(char* byte, DWORD* got)
{
    if (ReadFile(m_hComm, byte, 1, got, &m_ov))
        return kOk;
    NoteHangUp();
    DWORD errors = 0;
    ClearCommError(m_hComm, &errors, nullptr);
    return kReadError;
}

// A line holds at most kBufferSize - 1 bytes; a longer line is cut there and its rest stays queued.
// A line that silence cuts before its CR is no reply: nothing is received, and the rest of that line,
// when it comes, is skipped by the next read. (The LF that follows a CR starts the next line.)
int CSerialPort::ReadLine(CString* line)
{
    line->Empty();
    char buffer[kBufferSize];
    int kept = 0;
    BOOL text = FALSE;  // a byte other than LF was kept
    BOOL ended = FALSE;
    int code = kOk;
    while (kept < kBufferSize - 1) {
        char byte = 0;
        DWORD got = 0;
        code = ReadOneByte(&byte, &got);
        if (code != kOk || got == 0)
            break;
        if (byte != m_chLineEnd) {
            buffer[kept++] = byte;
            text = text || byte != '\n';
        } else if (m_bLineCut) {
            m_bLineCut = FALSE;
            kept = 0;
            text = FALSE;
        } else {
            ended = TRUE;
            break;
        }
    }
    if (m_bLineCut || kept == 0) {
        code = kNothingReceived;
    } else if (code == kOk && !ended && kept < kBufferSize - 1) {
        m_bLineCut = text;
        code = kNothingReceived;
    }
    if (code == kOk)
        *line = CString(buffer, kept);
    return m_nLastError = code;
}

int CSerialPort::Read(char* buffer, int count, int* bytesRead)
{
    *bytesRead = 0;
    if (count <= 0)
        return m_nLastError = kOk;
    int received = 0;
    int code = kOk;
    int failures = 0;
    for (;;) {
        // The first byte is asked for alone, so that a silent instrument ends the read after the
        // time-out of one byte, not of the whole count.
        const DWORD wanted = received == 0 ? 1 : static_cast<DWORD>(std::min(count - received, kBufferSize));
        DWORD got = 0;
        if (!ReadFile(m_hComm, buffer + received, wanted, &got, &m_ov)) {
            NoteHangUp();
            code = kReadError;
            DWORD errors = 0;
            ClearCommError(m_hComm, &errors, nullptr);
            if (++failures == kReadAttempts) {
                PurgeReceive();
                break;
            }
            continue;
        }
        failures = 0;
        const BOOL firstByte = received == 0;
        received += static_cast<int>(got);
        if (got == 0 || received == count || (!firstByte && count - received <= 1))
            break;
    }
    if (received != 0)
        *bytesRead = received;
    else if (code == kOk)
        code = kNothingReceived;
    return m_nLastError = code;
}

void CSerialPort::DiscardUntilQuiet()
{
    if (!m_bOpen)
        return;
    SetCommTimeouts(m_hComm, &kQuietTimeouts);
    const long long until = tav::io::SteadyMs() + tav::io::ScaledMs(kQuietLimitMs);
    char buffer[64];
    DWORD got = 0;
    while (tav::io::SteadyMs() < until && ReadFile(m_hComm, buffer, sizeof buffer, &got, &m_ov) && got > 0) {
    }
    SetCommTimeouts(m_hComm, &kTimeouts);
    m_bLineCut = FALSE;
}

void CSerialPort::Purge()
{
    if (m_bOpen)
        PurgeAll();
}
