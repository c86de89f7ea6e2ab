#include "instrument/NetLink.h"

#include <algorithm>
#include <string>
#include <vector>

#include "instrument/InstrumentAddress.h"
#include "platform/io/Adapters.h"
#include "platform/io/IoTiming.h"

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

class CWaitingFlag {
public:
    explicit CWaitingFlag(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~CWaitingFlag() { m_flag = FALSE; }

private:
    BOOL& m_flag;
};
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
        m_nRepliesOwed = 0;
        *status = "Connected...";
        tav::io::CommSleep(kConnectWaitMs);
        return TRUE;
    }
    status->Format("Connect() Failed: %s\r\n", tav::io::SocketErrorText(CAsyncSocket::GetLastError()).c_str());
    m_bNetConnected = FALSE;
    m_pSocket.reset();
    return FALSE;
}

CString CNetLink::ReceiveFailure(int received)
{
    if (received == 0)
        return "*Receive() indicates that socket is closed";
    CString text;
    text.Format("*Receive error %s", tav::io::SocketErrorText(CAsyncSocket::GetLastError()).c_str());
    return text;
}

// Whatever came after the last reply is not the answer to the next command; each complete line
// drained settles one unanswered command.
BOOL CNetLink::DrainStaleInput(CString* failure)
{
    char buffer[1000];
    for (;;) {
        const int received = m_pSocket->Receive(buffer, sizeof buffer);
        if (received > 0) {
            for (int i = 1; i < received; ++i)
                if (buffer[i - 1] == '\r' && buffer[i] == '\n' && m_nRepliesOwed > 0)
                    --m_nRepliesOwed;
            continue;
        }
        if (received == SOCKET_ERROR && CAsyncSocket::GetLastError() == WSAEWOULDBLOCK)
            return TRUE;
        *failure = ReceiveFailure(received);
        return FALSE;
    }
}

CString CNetLink::SendNetCommand(LPCTSTR command)
{
    if (!m_bNetConnected || !m_pSocket)
        return kNotConnected;
    // A command sent from a message dispatched while another waits would take the other's reply.
    if (m_bCommandWaiting)
        return kBusy;
    CWaitingFlag waiting(m_bCommandWaiting);
    CString failure;
    if (!DrainStaleInput(&failure))
        return failure;
    char sendBuffer[kSendBufferSize] = {};
    const CString text = CString(command).Left(kSendBufferSize - 3) + "\r\n";
    std::copy(text.c_str(), text.c_str() + text.GetLength(), sendBuffer);
    m_pSocket->m_bDataReady = FALSE;
    m_pSocket->Send(sendBuffer, text.GetLength());
    tav::io::CommSleep(kFirstWaitMs);
    return ReceiveReply();
}

// The reply is the last complete line (ended by CR LF) that arrives within the time budget, after
// the late replies of unanswered commands have been passed over. No complete line in time is a
// missing reply ("********"), and its own reply may still come.
CString CNetLink::ReceiveReply()
{
    const long long deadline = tav::io::SteadyMs() + tav::io::ScaledMs(kReplyBudgetMs - kFirstWaitMs);
    std::string pending;
    int passedOver = 0;
    std::vector<char> buffer(kReceiveBufferSize);
    for (;;) {
        const int room = kReceiveBufferSize - 1 - static_cast<int>(pending.size());
        const int count = m_pSocket->Receive(buffer.data(), room);
        if (count == 0 || (count == SOCKET_ERROR && CAsyncSocket::GetLastError() != WSAEWOULDBLOCK))
            return ReceiveFailure(count);
        if (count > 0)
            pending.append(buffer.data(), static_cast<size_t>(count));
        BOOL complete = FALSE;
        std::string reply;
        for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
            if (m_nRepliesOwed > 0) {
                --m_nRepliesOwed;
                ++passedOver;
                continue;
            }
            reply = pending.substr(0, end);
            complete = TRUE;
        }
        if (complete)
            return CString(reply);
        if (static_cast<int>(pending.size()) >= kReceiveBufferSize - 1)
            return CString(pending.substr(0, pending.size() - 2));
        const long long left = deadline - tav::io::SteadyMs();
        if (left <= 0) {
            if (passedOver == 0)
                m_nRepliesOwed = std::min(m_nRepliesOwed + 1, kMaxRepliesOwed);
            return kNoReply;
        }
        m_pSocket->WaitForNotification(static_cast<DWORD>(std::min(left, 10LL)));
        const unsigned generation = m_nSocketGeneration;
        OnWaitForReply();
        if (generation != m_nSocketGeneration || !m_pSocket)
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
    ++m_nSocketGeneration;
    m_pSocket.reset();
    m_bNetConnected = FALSE;
}
