/*
 * Gives the Winsock-style CAsyncSocket on top of non-blocking POSIX sockets. Create makes and
 * binds the socket, Connect starts a connection, and WaitForNotification polls and calls
 * OnConnect, OnReceive or OnClose on the thread that waits. Failing socket calls translate errno
 * to a WSA code and leave it in t_wsaError for WSAGetLastError. Unless connect succeeds at once,
 * its outcome becomes known only through WaitForNotification, so the caller has to keep calling
 * that.
 */
#include <cerrno>
#include <map>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/io/AsyncSocket.h"

namespace {
// Each thread sees the code of its own last failure; a successful call does not reset it.
thread_local int t_wsaError = 0;

int WsaCode(int error)
{
    static const std::map<int, int> codes = {
        {EINTR, WSAEINTR},           {EBADF, WSAEBADF},
        {EINVAL, WSAEINVAL},         {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK}, {EALREADY, WSAEALREADY},
        {ENOTSOCK, WSAENOTSOCK},     {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL}, {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH}, {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET}, {EPIPE, WSAECONNRESET},
        {ENOBUFS, WSAENOBUFS},       {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},     {ESHUTDOWN, WSAESHUTDOWN},
        {ETIMEDOUT, WSAETIMEDOUT},   {ECONNREFUSED, WSAECONNREFUSED},
        {EHOSTDOWN, WSAEHOSTDOWN},   {EHOSTUNREACH, WSAEHOSTUNREACH}};
    const auto found = codes.find(error);
    return found == codes.end() ? WSAEINVAL : found->second;
}

int SetError(int error)
{
    t_wsaError = WsaCode(error);
    return SOCKET_ERROR;
}

bool ResolveIpv4(LPCTSTR host, UINT port, sockaddr_in* address)
{
    *address = sockaddr_in{};
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(port));
    // A numeric address needs no lookup; other names go to getaddrinfo, which can block the caller
    // while it resolves.
    if (inet_pton(AF_INET, host, &address->sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Only the address is taken from the first result: the port is already set, and no service was
    // passed to getaddrinfo. It has to be copied before freeaddrinfo releases the list.
    address->sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}
}  // namespace

namespace tav::io {
CString SocketErrorText(int code)
{
    static const std::map<int, const char*> texts = {
        {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
        {10009, "The file handle supplied is not valid."},
        {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
        {10022, "An invalid argument was supplied."},
        {10024, "Too many open sockets."},
        {10035, "A non-blocking socket operation could not be completed immediately."},
        {10036, "A blocking operation is currently executing."},
        {10037, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
        {10038, "An operation was attempted on something that is not a socket."},
        {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
        {10049, "The requested address is not valid in its context."},
        {10050, "A socket operation encountered a dead network."},
        {10051, "A socket operation was attempted to an unreachable network."},
        {10053, "An established connection was aborted by the software in your host machine."},
        {10054, "An existing connection was forcibly closed by the remote host."},
        {10055, "An operation on a socket could not be performed because the system lacked sufficient buffer space or because a queue was full."},
        {10056, "A connect request was made on an already connected socket."},
        {10057, "A request to send or receive data was disallowed because the socket is not connected and (when sending on a datagram socket using a sendto call) no address was supplied."},
        {10058, "A request to send or receive data was disallowed because the socket had already been shut down in that direction with a previous shutdown call."},
        {10060, "A connection attempt failed because the connected party did not properly respond after a period of time, or established connection failed because connected host has failed to respond."},
        {10061, "No connection could be made because the target machine actively refused it."},
        {10064, "A socket operation failed because the destination host was down."},
        {10065, "A socket operation was attempted to an unreachable host."},
        {10093, "Either the application has not called WSAStartup, or WSAStartup failed."},
        {11001, "No such host is known."},
    };
    const auto found = texts.find(code);
    return found == texts.end() ? CString() : CString(found->second) + "\r\n";
}
}  // namespace tav::io

// The socket layer is usable when a TCP socket can be made.
BOOL AfxSocketInit()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return FALSE;
    ::close(probe);
    return TRUE;
}
int WSAGetLastError() { return t_wsaError; }

CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Create(UINT socketPort, int socketType, long events, LPCTSTR socketAddress)
{
    if (socketType != SOCK_STREAM) {
        SetError(EINVAL);
        return FALSE;
    }
    // Non-blocking, so that connect, send and recv return at once and the waiting is left to poll;
    // close-on-exec keeps the descriptor out of programs the process starts.
    const int fd = ::socket(AF_INET, ::SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetError(errno);
        return FALSE;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(socketPort));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if ((socketAddress != nullptr && inet_pton(AF_INET, socketAddress, &local.sin_addr) != 1) ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // Recorded before close, which may change errno.
        SetError(socketAddress != nullptr ? EADDRNOTAVAIL : errno);
        ::close(fd);
        return FALSE;
    }
    // Members change only after success; clearing the flags and the connect error lets an object
    // be used again after Close.
    m_hSocket = fd;
    m_events = events;
    m_bConnecting = false;
    m_bClosedNotified = false;
    m_nConnectError = 0;
    return TRUE;
}

BOOL CAsyncSocket::Connect(LPCTSTR hostAddress, UINT hostPort)
{
    sockaddr_in address{};
    if (m_hSocket == INVALID_SOCKET) {
        SetError(ENOTSOCK);
        return FALSE;
    }
    if (hostAddress == nullptr || !ResolveIpv4(hostAddress, hostPort, &address)) {
        t_wsaError = WSAHOST_NOT_FOUND;
        return FALSE;
    }
    if (::connect(static_cast<int>(m_hSocket), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return TRUE;
    // EINPROGRESS means the connection is under way: the caller gets FALSE with WSAEWOULDBLOCK,
    // and the flag makes WaitForNotification watch for the outcome.
    m_bConnecting = errno == EINPROGRESS;
    SetError(errno);
    return FALSE;
}

int CAsyncSocket::Send(const void* buffer, int length, int flags)
{
    // Reading SO_ERROR has cleared the error in the socket, so the stored code repeats it on each
    // call until Create resets it.
    if (m_nConnectError != 0)
        return t_wsaError = m_nConnectError, SOCKET_ERROR;
    // Without MSG_NOSIGNAL, sending to a peer that is gone would raise SIGPIPE, which by default
    // ends the process; with it the call fails with EPIPE, reported as WSAECONNRESET. The count
    // sent may be less than length.
    const ssize_t n = ::send(static_cast<int>(m_hSocket), buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    return n < 0 ? SetError(errno) : static_cast<int>(n);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags)
{
    if (m_nConnectError != 0)
        return t_wsaError = m_nConnectError, SOCKET_ERROR;
    const ssize_t n = ::recv(static_cast<int>(m_hSocket), buffer, static_cast<size_t>(length), flags);
    // With a length above 0, a result of 0 means that the peer has closed its side; no data yet is
    // an error, WSAEWOULDBLOCK.
    return n < 0 ? SetError(errno) : static_cast<int>(n);
}

BOOL CAsyncSocket::ShutDown(int how)
{
    const int mode = how == receives ? SHUT_RD : how == sends ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(static_cast<int>(m_hSocket), mode) != 0) {
        SetError(errno);
        return FALSE;
    }
    return TRUE;
}

void CAsyncSocket::Close()
{
    if (m_hSocket != INVALID_SOCKET)
        ::close(static_cast<int>(m_hSocket));
    m_hSocket = INVALID_SOCKET;
}

// Waits with poll and handles at most one event. TRUE means an event was found, even if m_events
// does not ask for its callback.
BOOL CAsyncSocket::WaitForNotification(DWORD ms)
{
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    pollfd p{static_cast<int>(m_hSocket), 0, 0};
    if (m_events & (FD_READ | FD_CLOSE))
        p.events |= POLLIN;
    if (m_bConnecting)
        p.events |= POLLOUT;
    int ready;
    do {
        ready = ::poll(&p, 1, static_cast<int>(ms));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return FALSE;
    // A finished connect shows as writable, a failed one also as an error. It is reported before
    // any data, which stays in the socket for the next call.
    if (m_bConnecting && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
        // Cleared before OnConnect, so that a handler which connects again does not lose the new
        // flag.
        m_bConnecting = false;
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(static_cast<int>(m_hSocket), SOL_SOCKET, SO_ERROR, &error, &size);
        m_nConnectError = error == 0 ? 0 : WsaCode(error);
        if (m_events & FD_CONNECT)
            OnConnect(m_nConnectError);
        return TRUE;
    }
    if (!(p.revents & (POLLIN | POLLERR | POLLHUP)))
        return FALSE;
    char peek;
    // Looks at one byte without taking it: above 0 data is waiting, 0 is an orderly close, below 0
    // an error. Unread data is therefore reported again by the next call.
    const ssize_t n = ::recv(static_cast<int>(m_hSocket), &peek, 1, MSG_PEEK);
    if (n > 0) {
        if (m_events & FD_READ)
            OnReceive(0);
        return TRUE;
    }
    if (n < 0 && errno == EAGAIN)
        return FALSE;
    // A closed connection stays readable, so without this flag each further call would report the
    // close again.
    if (m_bClosedNotified)
        return FALSE;
    m_bClosedNotified = true;
    if (m_events & FD_CLOSE)
        OnClose(n == 0 ? 0 : WsaCode(errno));
    return TRUE;
}
