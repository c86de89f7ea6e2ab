#include "instrument/NetLink.h"

#include <algorithm>
#include <string>
#include <vector>

#include "instrument/InstrumentAddress.h"
#include "platform/io/Adapters.h"
#include "platform/io/IoTiming.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kSendBufferSize = 256;
constexpr int kReceiveBufferSize = 40960;
constexpr ULONG kFirstAdapterBufferSize = 640;
const char* const kNoReply = "********";
const char* const kNotConnected = "*Socket is not connected !";
const char* const kBusy = "*Another command is waiting for its reply";

// Adapter records in a buffer of at least the given size.
std::vector<IP_ADAPTER_INFO> AdapterBuffer(ULONG bytes)
{
    return std::vector<IP_ADAPTER_INFO>((bytes + sizeof(IP_ADAPTER_INFO) - 1) / sizeof(IP_ADAPTER_INFO));
}

}  // namespace

CString FindInstrumentGateway()
{
    const CString forced = InstrumentAddressOverride();
    if (!forced.IsEmpty())
        return forced;
    ULONG size = kFirstAdapterBufferSize;
    std::vector<IP_ADAPTER_INFO> adapters = AdapterBuffer(size);
    DWORD result = GetAdaptersInfo(adapters.data(), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        adapters = AdapterBuffer(size);
        result = GetAdaptersInfo(adapters.data(), &size);
    }
    if (result != 0)
        return CString();
    for (const IP_ADAPTER_INFO* adapter = adapters.data(); adapter != nullptr; adapter = adapter->Next) {
        const CString gateway = adapter->GatewayList.IpAddress.String;
        if (gateway.Find("169.254.") >= 0)
            return gateway;
    }
    return CString();
}

CNetLink::~CNetLink() = default;

BOOL CNetLink::FindInstrumentAddress(CString* address)
{
    *address = FindInstrumentGateway();
    return !address->IsEmpty();
}

BOOL CNetLink::ConnectNet(BOOL detect, CString* address, CString* status)
{
    status->Empty();
    m_bClosedByInstrument = FALSE;
    if (detect)
        *address = FindInstrumentGateway();
    if (address->IsEmpty()) {
        *status = "No Halvex NDIS instrument found !";
        ++m_nSocketGeneration;
        m_pSocket.reset();
        m_bNetConnected = FALSE;
        return FALSE;
    }
    ++m_nSocketGeneration;
    m_pSocket = std::make_unique<CInstrumentSocket>();
    if (!m_pSocket->Create(0, SOCK_STREAM, FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)) {
        *status = "Socket creation failed";
        m_pSocket.reset();
        m_bNetConnected = FALSE;
        return FALSE;
    }
    if (m_pSocket->Connect(*address, InstrumentPort(kInstrumentPort)) ||
        CAsyncSocket::GetLastError() == WSAEWOULDBLOCK) {
        m_bNetConnected = TRUE;
        m_strConnectedAddress = *address;
        ForgetInput();
        *status = "Connected...";
        tav::io::CommSleep(kConnectWaitMs);
        return TRUE;
    }
    status->Format("Connect() Failed: %s\r\n", tav::io::SocketErrorText(CAsyncSocket::GetLastError()).c_str());
    m_bNetConnected = FALSE;
    m_pSocket.reset();
    return FALSE;
}

void CNetLink::NoteClosedByInstrument()
{
    if (m_bClosedByInstrument)
        return;
    m_bClosedByInstrument = TRUE;
    CString text;
    text.Format("The connection to the Ambrix at %s was lost: the instrument closed the connection.",
                m_strConnectedAddress.c_str());
    AfxMessageBox(text);
}

CString CNetLink::ReceiveFailure(int received)
{
    if (received == 0) {
        NoteClosedByInstrument();
        return "*Receive() indicates that socket is closed";
    }
    const int error = CAsyncSocket::GetLastError();
    if (error == WSAECONNRESET)
        NoteClosedByInstrument();
    CString text;
    text.Format("*Receive error %s", tav::io::SocketErrorText(error).c_str());
    return text;
}

// Takes in whatever has arrived, without waiting.
BOOL CNetLink::ReceivePending(CString* failure)
{
    char buffer[4096];
    for (;;) {
        const int received = m_pSocket->Receive(buffer, sizeof buffer);
        if (received > 0) {
            m_received.append(buffer, static_cast<size_t>(received));
            continue;
        }
        if (received == SOCKET_ERROR && CAsyncSocket::GetLastError() == WSAEWOULDBLOCK)
            return TRUE;
        *failure = ReceiveFailure(received);
        return FALSE;
    }
}

BOOL CNetLink::TakeLine(std::string* line)
{
    const size_t end = m_received.find("\r\n");
    if (end == std::string::npos)
        return FALSE;
    *line = m_received.substr(0, end);
    m_received.erase(0, end + 2);
    return TRUE;
}

// Waits up to the deadline (at most 10 ms) for input and lets the frame dispatch its messages;
// FALSE when a message dispatched meanwhile closed or replaced the socket.
BOOL CNetLink::WaitForInput(long long deadline)
{
    const long long left = deadline - tav::io::SteadyMs();
    m_pSocket->WaitForNotification(static_cast<DWORD>(std::clamp(left, 0LL, 10LL)));
    const unsigned generation = m_nSocketGeneration;
    OnWaitForReply();
    return generation == m_nSocketGeneration && m_pSocket != nullptr;
}

void CNetLink::ForgetInput()
{
    m_received.clear();
    m_nRepliesOwed = 0;
}

// Before a command is sent, the replies still owed to earlier commands are awaited (until they are
// given up) and dropped, with every other line that came since. A line begun and not ended belongs
// to an earlier command too: the line it ends is not the next reply.
BOOL CNetLink::PassOverLateReplies(CString* failure)
{
    for (;;) {
        if (!ReceivePending(failure))
            return FALSE;
        for (std::string line; TakeLine(&line);)
            m_nRepliesOwed = std::max(m_nRepliesOwed - 1, 0);
        if (m_nRepliesOwed == 0 || tav::io::SteadyMs() >= m_owedUntil)
            break;
        if (!WaitForInput(m_owedUntil)) {
            *failure = kNotConnected;
            return FALSE;
        }
    }
    m_nRepliesOwed = m_received.empty() ? 0 : 1;
    return TRUE;
}

CString CNetLink::SendNetCommand(LPCTSTR command)
{
    if (!m_bNetConnected || !m_pSocket)
        return kNotConnected;
    // Rule 1 of OnWaitForReply.
    if (m_bCommandWaiting)
        return kBusy;
    CReentryGuard waiting(m_bCommandWaiting);
    CString failure;
    if (!PassOverLateReplies(&failure))
        return failure;
    char sendBuffer[kSendBufferSize] = {};
    const CString text = CString(command).Left(kSendBufferSize - 3) + "\r\n";
    std::copy(text.c_str(), text.c_str() + text.GetLength(), sendBuffer);
    m_pSocket->m_bDataReady = FALSE;
    const long long sentAt = tav::io::SteadyMs();
    m_pSocket->Send(sendBuffer, text.GetLength());
    tav::io::CommSleep(kFirstWaitMs);
    return ReceiveReply(sentAt);
}

// The reply is the last complete line (ended by CR LF) that arrives within the time budget, after
// the replies owed to earlier commands have been passed over, once no further line is under way.
// Otherwise the reply is missing ("********"), and the line that may still answer the command is
// owed: it will not pass for a later command's reply.
CString CNetLink::ReceiveReply(long long sentAt)
{
    const long long deadline = sentAt + tav::io::ScaledMs(kReplyBudgetMs);
    for (;;) {
        CString failure;
        if (!ReceivePending(&failure))
            return failure;
        BOOL complete = FALSE;
        std::string reply;
        for (std::string line; TakeLine(&line);) {
            if (m_nRepliesOwed > 0) {
                --m_nRepliesOwed;
                continue;
            }
            reply = line;
            complete = TRUE;
        }
        if (complete && m_received.empty())
            return CString(reply);
        if (m_nRepliesOwed == 0 && static_cast<int>(m_received.size()) >= kReceiveBufferSize - 1) {
            // A reply as long as the receive buffer, without its line end.
            const std::string text = m_received.substr(0, m_received.size() - 2);
            m_received.clear();
            return CString(text);
        }
        if (tav::io::SteadyMs() >= deadline) {
            ++m_nRepliesOwed;
            m_owedUntil = sentAt + tav::io::ScaledMs(kLateReplyMs);
            return kNoReply;
        }
        if (!WaitForInput(deadline))
            return kNotConnected;
    }
}

void CNetLink::CloseNet()
{
    if (!m_pSocket)
        return;
    m_pSocket->ShutDown(CAsyncSocket::sends);
    char buffer[1000];
    while (m_pSocket->Receive(buffer, sizeof buffer) > 0) {
    }
    m_pSocket->ShutDown(CAsyncSocket::both);
    m_pSocket->Close();
    ForgetInput();
    ++m_nSocketGeneration;
    m_pSocket.reset();
    m_bNetConnected = FALSE;
}
