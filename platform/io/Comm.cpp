/*
 * Maps the Windows serial calls onto POSIX terminals. CreateFile resolves the port name, opens and
 * locks the device and enters a CommPort in a shared table; the calls that follow look the entry
 * up by handle and act on its descriptor. SetCommState and SetCommTimeouts keep their values in
 * the entry, and ReadFile and WriteFile take their limits from there. The descriptor is
 * non-blocking, so waiting for input or for room to write happens in poll. CloseHandle removes the
 * entry, which makes the handle invalid.
 */
#include "platform/io/Comm.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "platform/base/EnvironmentNames.h"
#include "platform/io/IoTiming.h"

namespace {
// One open port. Destroying it does not close fd, so whoever takes an entry out of the table must
// close the descriptor.
struct CommPort {
    int fd = -1;
    DCB dcb;
    COMMTIMEOUTS timeouts;
};

std::mutex g_portsMutex;
std::map<HANDLE, std::unique_ptr<CommPort>> g_ports;
// Handles are counter values, not descriptors. Starting at 0x100 keeps them clear of null, and
// since numbers are not reused, a closed handle cannot reach a port opened later.
std::intptr_t g_nextHandle = 0x100;

// The lock covers the lookup only. The returned pointer lives until CloseHandle removes the entry,
// so a handle must not be closed while another call is still using it.
CommPort* Find(HANDLE handle)
{
    std::lock_guard lock(g_portsMutex);
    const auto found = g_ports.find(handle);
    if (found == g_ports.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.get();
}

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

DWORD OpenErrorCode(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_FILE_NOT_FOUND;
    }
}

speed_t SpeedOf(DWORD baud)
{
    static const std::map<DWORD, speed_t> speeds = {
        {110, B110},   {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},
        {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600},
        {115200, B115200}};
    const auto found = speeds.find(baud);
    // B0 doubles as "unsupported": on a terminal it would mean hang up, so SetCommState refuses it
    // instead of applying it.
    return found == speeds.end() ? B0 : found->second;
}

// Modem lines are best effort: pseudo-terminals have none.
void SetModemLine(int fd, int line, bool on)
{
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

// Waits up to ms (negative: no limit) for the events; returns the poll result.
int WaitFor(int fd, short events, long long ms)
{
    pollfd p{fd, events, 0};
    int result;
    do {
        // A signal that interrupts poll is not a time-out, so the wait starts again. The result is
        // positive for a hang-up as well; the read or write that follows then meets the error.
        result = poll(&p, 1, ms < 0 ? -1 : static_cast<int>(ms));
    } while (result < 0 && errno == EINTR);
    return result;
}

// A call that failed on a line that was hung up fails as such, whichever call it was.
BOOL FailOn(const CommPort* port)
{
    // With no events requested, poll still reports POLLHUP, and the zero time-out makes this a
    // pure status check.
    pollfd p{port->fd, 0, 0};
    const bool hungUp = poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
    return Fail(hungUp ? ERROR_DEVICE_NOT_CONNECTED : ERROR_GEN_FAILURE);
}
}  // namespace

namespace tav::io {
CString CommDevicePath(LPCTSTR name)
{
    CString text(name ? name : "");
    if (text.Left(4) == "\\\\.\\")
        text = text.Mid(4);
    // One digit from 1 to 8 is accepted, in any letter case: "\\.\com3" becomes "com3" and passes,
    // while "COM9" and "COM10" give an empty path.
    if (text.GetLength() != 4 || text.Left(3).CompareNoCase("COM") != 0 || text[3] < '1' || text[3] > '8')
        return CString();
    const char* dir = std::getenv(tav::env::kComDir);
    if (dir != nullptr && *dir != '\0')
        return CString(dir) + "/COM" + text[3];
    CString path;
    // Windows counts ports from 1 and the ttyS devices count from 0, so COM3 becomes /dev/ttyS2.
    path.Format("/dev/ttyS%d", text[3] - '1');
    return path;
}
}  // namespace tav::io

HANDLE CreateFile(LPCTSTR name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE)
{
    const CString path = tav::io::CommDevicePath(name);
    if (path.IsEmpty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK keeps open from waiting for a carrier signal, and O_NOCTTY keeps the port from
    // becoming the controlling terminal of the process.
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(OpenErrorCode(errno));
        return INVALID_HANDLE_VALUE;
    }
    if (!isatty(fd)) {
        close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The lock belongs to this open of the device, so a second CreateFile on the same port fails
    // even within this process. Closing the descriptor releases it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto port = std::make_unique<CommPort>();
    port->fd = fd;
    std::lock_guard lock(g_portsMutex);
    const HANDLE handle = reinterpret_cast<HANDLE>(g_nextHandle++);
    g_ports.emplace(handle, std::move(port));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    std::unique_ptr<CommPort> port;
    {
        std::lock_guard lock(g_portsMutex);
        const auto found = g_ports.find(handle);
        if (found == g_ports.end())
            return Fail(ERROR_INVALID_HANDLE);
        // The entry leaves the table under the lock, so of two calls closing the same handle only
        // one gets the port and closes its descriptor.
        port = std::move(found->second);
        g_ports.erase(found);
    }
    close(port->fd);
    return TRUE;
}

// Returns the stored settings without asking the device. Before the first SetCommState these are
// the DCB defaults, whose BaudRate of 0 SetCommState refuses, so a caller must fill in a rate
// first.
BOOL GetCommState(HANDLE handle, DCB* dcb)
{
    CommPort* port = Find(handle);
    if (port == nullptr || dcb == nullptr)
        return FALSE;
    *dcb = port->dcb;
    return TRUE;
}

BOOL SetCommState(HANDLE handle, const DCB* dcb)
{
    CommPort* port = Find(handle);
    if (port == nullptr || dcb == nullptr)
        return FALSE;
    const speed_t speed = SpeedOf(dcb->BaudRate);
    // Everything is checked before the device is touched, so a refused DCB leaves the port as it
    // was. The size check also keeps the index into sizes within 0 to 3.
    if (speed == B0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > EVENPARITY)
        return Fail(ERROR_INVALID_PARAMETER);
    termios tio{};
    if (tcgetattr(port->fd, &tio) != 0)
        return Fail(ERROR_GEN_FAILURE);
    // Raw mode comes first because it sets character size and parity itself; the DCB's choices
    // must be applied on top of it.
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // For example, ByteSize 7 picks sizes[2], which is CS7. CLOCAL ignores the modem status lines
    // and CREAD enables the receiver.
    tio.c_cflag |= sizes[dcb->ByteSize - 5] | CLOCAL | CREAD;
    if (dcb->Parity != NOPARITY)
        tio.c_cflag |= PARENB | (dcb->Parity == ODDPARITY ? PARODD : 0);
    if (dcb->StopBits == TWOSTOPBITS)
        tio.c_cflag |= CSTOPB;
    if (dcb->fOutxCtsFlow)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (dcb->fOutX)
        tio.c_iflag |= IXON;
    if (dcb->fInX)
        tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = dcb->XonChar;
    tio.c_cc[VSTOP] = dcb->XoffChar;
    // With both values 0 the terminal never holds a read back for more bytes; the time-outs are
    // left to ReadFile.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(port->fd, TCSANOW, &tio) != 0)
        return Fail(ERROR_GEN_FAILURE);
    SetModemLine(port->fd, TIOCM_DTR, dcb->fDtrControl == DTR_CONTROL_ENABLE);
    SetModemLine(port->fd, TIOCM_RTS, dcb->fRtsControl == RTS_CONTROL_ENABLE);
    // Stored only after tcsetattr has succeeded, so GetCommState does not report settings the
    // device refused.
    port->dcb = *dcb;
    return TRUE;
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts)
{
    CommPort* port = Find(handle);
    if (port == nullptr || timeouts == nullptr)
        return FALSE;
    *timeouts = port->timeouts;
    return TRUE;
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts)
{
    CommPort* port = Find(handle);
    if (port == nullptr || timeouts == nullptr)
        return FALSE;
    port->timeouts = *timeouts;
    return TRUE;
}

// This call and SetCommMask only check the handle; the queue sizes and the event mask have no
// effect.
BOOL SetupComm(HANDLE handle, DWORD, DWORD) { return Find(handle) != nullptr; }
BOOL SetCommMask(HANDLE handle, DWORD) { return Find(handle) != nullptr; }

// Unix 98 pseudo-terminal slaves (majors 136 to 143).
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

// A purge of the output drops what the line has not sent yet. What was written to a pseudo-terminal
// has gone out already: it waits as the other end's input, which a flush of the output would take
// away, so a command that a slow other end has not read yet would be lost.
BOOL PurgeComm(HANDLE handle, DWORD flags)
{
    CommPort* port = Find(handle);
    if (port == nullptr)
        return FALSE;
    // Abort and clear flags are treated alike. If only output is to be purged on a
    // pseudo-terminal, nothing is left to do and the call succeeds.
    const bool rx = flags & (PURGE_RXABORT | PURGE_RXCLEAR);
    const bool tx = (flags & (PURGE_TXABORT | PURGE_TXCLEAR)) && !IsPseudoTerminal(port->fd);
    if (!rx && !tx)
        return TRUE;
    if (tcflush(port->fd, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH) != 0)
        return FailOn(port);
    return TRUE;
}

BOOL ClearCommError(HANDLE handle, DWORD* errors, COMSTAT* stat)
{
    CommPort* port = Find(handle);
    if (port == nullptr)
        return FALSE;
    if (errors != nullptr)
        *errors = 0;
    if (stat != nullptr) {
        int queued = 0;
        // A count the device cannot supply is reported as 0 rather than as a failure.
        stat->cbInQue = ioctl(port->fd, FIONREAD, &queued) == 0 ? static_cast<DWORD>(queued) : 0;
        stat->cbOutQue = ioctl(port->fd, TIOCOUTQ, &queued) == 0 ? static_cast<DWORD>(queued) : 0;
    }
    return TRUE;
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function)
{
    CommPort* port = Find(handle);
    if (port == nullptr)
        return FALSE;
    switch (function) {
    case SETDTR: SetModemLine(port->fd, TIOCM_DTR, true); return TRUE;
    case CLRDTR: SetModemLine(port->fd, TIOCM_DTR, false); return TRUE;
    case SETRTS: SetModemLine(port->fd, TIOCM_RTS, true); return TRUE;
    case CLRRTS: SetModemLine(port->fd, TIOCM_RTS, false); return TRUE;
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
}

BOOL FlushFileBuffers(HANDLE handle)
{
    CommPort* port = Find(handle);
    if (port == nullptr)
        return FALSE;
    // The write time-outs do not apply here: tcdrain blocks until the output has been sent.
    return tcdrain(port->fd) == 0 ? TRUE : FailOn(port);
}

// Windows meaning of the read time-outs: the total limit is multiplier x count + constant (none when
// both are 0); after the first byte, a gap longer than the interval ends the read too.
BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* read, OVERLAPPED*)
{
    CommPort* port = Find(handle);
    if (read != nullptr)
        *read = 0;
    if (port == nullptr)
        return FALSE;
    const COMMTIMEOUTS& t = port->timeouts;
    auto* bytes = static_cast<char*>(buffer);
    // This combination asks for whatever is already queued: each poll gets a zero wait, so the
    // loop ends as soon as the input is empty.
    const bool immediate = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                           t.ReadTotalTimeoutConstant == 0;
    // With multiplier 10, constant 100 and count 5 the limit is 150 ms before scaling. A total of
    // 0 gives deadline -1, meaning no limit.
    const long long total = static_cast<long long>(t.ReadTotalTimeoutMultiplier) * count + t.ReadTotalTimeoutConstant;
    const long long deadline = total > 0 ? tav::io::SteadyMs() + tav::io::ScaledMs(static_cast<DWORD>(total)) : -1;
    DWORD got = 0;
    while (got < count) {
        long long wait = immediate ? 0 : deadline < 0 ? -1 : std::max(0LL, deadline - tav::io::SteadyMs());
        // The gap limit applies only once a byte has arrived. With 500 ms left and an interval of
        // 50, the next wait is 50 ms; without a deadline the interval alone limits it.
        if (got > 0 && t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD) {
            const long long interval = tav::io::ScaledMs(t.ReadIntervalTimeout);
            wait = wait < 0 ? interval : std::min(wait, interval);
        }
        // A time-out ends the read without failing it: the caller gets TRUE and must compare the
        // count with what it asked for.
        if (WaitFor(port->fd, POLLIN, wait) <= 0)
            break;
        const ssize_t n = ::read(port->fd, bytes + got, count - got);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Poll has just reported the port ready, so a read of 0 bytes is treated as a lost line,
        // not as a time-out. Bytes received earlier are still counted for the caller.
        if (n <= 0) {
            if (read != nullptr)
                *read = got;
            return FailOn(port);
        }
        got += static_cast<DWORD>(n);
    }
    if (read != nullptr)
        *read = got;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD count, DWORD* written, OVERLAPPED*)
{
    CommPort* port = Find(handle);
    if (written != nullptr)
        *written = 0;
    if (port == nullptr)
        return FALSE;
    const COMMTIMEOUTS& t = port->timeouts;
    const long long total = static_cast<long long>(t.WriteTotalTimeoutMultiplier) * count + t.WriteTotalTimeoutConstant;
    const long long deadline = total > 0 ? tav::io::SteadyMs() + tav::io::ScaledMs(static_cast<DWORD>(total)) : -1;
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        // The deadline covers the whole write, so each partial write leaves less time for the
        // rest.
        const long long wait = deadline < 0 ? -1 : std::max(0LL, deadline - tav::io::SteadyMs());
        if (WaitFor(port->fd, POLLOUT, wait) <= 0)
            break;
        const ssize_t n = ::write(port->fd, bytes + done, count - done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return FailOn(port);
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr)
        *written = done;
    // Unlike a read, a write cut short by its time-out fails, with the number of bytes accepted so
    // far in written. A count of 0 succeeds at once.
    return done == count ? TRUE : Fail(ERROR_SEM_TIMEOUT);
}
