#pragma once
// Windows Sockets as the instrument link uses them: a non-blocking TCP client socket with the
// notification handlers of the asynchronous socket class.
//
// Notifications come when the owner waits for them (WaitForNotification), which stands in for the
// window messages that carry them on Windows. Sending never raises SIGPIPE.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

using SOCKET = std::intptr_t;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
#ifndef SOCK_STREAM
constexpr int SOCK_STREAM = 1;
#endif

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

namespace tav::io {
// The system's message text for a Windows Sockets error code, ending in "\r\n".
CString SocketErrorText(int code);
}  // namespace tav::io

// Starts Windows Sockets: FALSE when the system's socket layer cannot make a socket.
BOOL AfxSocketInit();
int WSAGetLastError();

class CAsyncSocket {
public:
    enum { receives = 0, sends = 1, both = 2 };

    CAsyncSocket() = default;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    virtual ~CAsyncSocket();

    BOOL Create(UINT socketPort = 0, int socketType = SOCK_STREAM,
                long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                LPCTSTR socketAddress = nullptr);
    // Starts the connection; a connection under way fails with WSAEWOULDBLOCK, as on Windows.
    BOOL Connect(LPCTSTR hostAddress, UINT hostPort);
    int Send(const void* buffer, int length, int flags = 0);
    int Receive(void* buffer, int length, int flags = 0);
    BOOL ShutDown(int how = sends);
    void Close();
    static int GetLastError() { return WSAGetLastError(); }

    // Waits up to ms for an event the socket was created for and runs its handler (OnConnect,
    // OnReceive or OnClose). Returns whether a handler ran.
    BOOL WaitForNotification(DWORD ms);

    SOCKET m_hSocket = INVALID_SOCKET;

protected:
    virtual void OnReceive(int errorCode) {}
    virtual void OnSend(int errorCode) {}
    virtual void OnOutOfBandData(int errorCode) {}
    virtual void OnAccept(int errorCode) {}
    virtual void OnConnect(int errorCode) {}
    virtual void OnClose(int errorCode) {}

private:
    long m_events = 0;
    bool m_bConnecting = false;
    bool m_bClosedNotified = false;
    int m_nConnectError = 0;  // a failed connection, reported by every later call
};
