// TCP client sockets against a real loopback listener.
#include <gtest/gtest.h>

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/io/AsyncSocket.h"
#include "tests/support/WaitFor.h"

namespace {
// A loopback server socket for one client. The port is left at 0 on binding, so the system picks a
// free one, and getsockname then tells which.
class Listener {
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 1);
        socklen_t size = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_fd);
    }
    // Blocks until a client connects and keeps the descriptor, which the destructor closes.
    int Accept() { return m_peer = ::accept(m_fd, nullptr, nullptr); }
    int m_fd, m_peer = -1;
    UINT m_port;
};

// Counts the callbacks, so a test can tell which notification a wait delivered.
class Recorder : public CAsyncSocket {
public:
    int received = 0, connected = 0, closed = 0;

protected:
    void OnReceive(int) override { ++received; }
    void OnConnect(int) override { ++connected; }
    void OnClose(int) override { ++closed; }
};

// The socket does not block, so a connection still under way counts as started: Connect fails, but
// with WSAEWOULDBLOCK.
BOOL Started(CAsyncSocket& socket, const char* address, UINT port)
{
    return socket.Connect(address, port) || CAsyncSocket::GetLastError() == WSAEWOULDBLOCK;
}

TEST(AsyncSocketTest, ConnectsSendsReceivesAndNotifies)
{
    Listener listener;
    Recorder socket;
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(Started(socket, "127.0.0.1", listener.m_port));
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(socket.WaitForNotification(tav::test::kStateLimitMs));
    EXPECT_EQ(socket.connected, 1);

    char buffer[64];
    // The peer has sent nothing yet, so the call returns at once with an error instead of waiting.
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);

    EXPECT_EQ(socket.Send("RDMN\r\n", 6), 6);
    EXPECT_EQ(::read(peer, buffer, sizeof buffer), 6);
    EXPECT_EQ(::write(peer, "6425\r\n", 6), 6);
    EXPECT_TRUE(socket.WaitForNotification(tav::test::kStateLimitMs));
    EXPECT_EQ(socket.received, 1);
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "6425\r\n");

    ::shutdown(peer, SHUT_RDWR);
    // The peer's shutdown arrives as OnClose, and from then on Receive returns 0, the sign of an
    // orderly end, not SOCKET_ERROR.
    EXPECT_TRUE(socket.WaitForNotification(tav::test::kStateLimitMs));
    EXPECT_EQ(socket.closed, 1);
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0);
}

TEST(AsyncSocketTest, SendingToAClosedPeerFailsWithoutSignal)
{
    Listener listener;
    CAsyncSocket socket;
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(Started(socket, "127.0.0.1", listener.m_port));
    ::close(listener.Accept());
    // The descriptor is closed already; -1 keeps the destructor from closing that number a second
    // time.
    listener.m_peer = -1;
    // The first sends may still go out before the peer's reset arrives.
    EXPECT_TRUE(tav::test::WaitFor([&] { return socket.Send("RMCONC\r\n", 8) == SOCKET_ERROR; }));
    EXPECT_TRUE(CAsyncSocket::GetLastError() == WSAECONNRESET || CAsyncSocket::GetLastError() == WSAECONNABORTED);
}

TEST(AsyncSocketTest, RefusedConnectionShowsOnFirstReceive)
{
    UINT port;
    {
        // Leaving the block closes the listener, so its port is known but nobody listens there any
        // more.
        Listener gone;
        port = gone.m_port;
    }
    CAsyncSocket socket;
    ASSERT_TRUE(socket.Create());
    // The refusal may show in Connect itself, and the block is skipped, or only after the wait,
    // when Receive reports it. Either way the last error must be WSAECONNREFUSED.
    if (Started(socket, "127.0.0.1", port)) {
        socket.WaitForNotification(tav::test::kStateLimitMs);
        char buffer[8];
        EXPECT_EQ(socket.Receive(buffer, sizeof buffer), SOCKET_ERROR);
    }
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAECONNREFUSED);
    EXPECT_FALSE(tav::io::SocketErrorText(WSAECONNREFUSED).IsEmpty());
}
}  // namespace
