#pragma once
// The TCP link of the newer models: the main frame's members and methods that find the
// instrument's address, connect to it, send one command and take its reply, and close. The main
// frame derives from it; the command layer sends through it.
#include <memory>
#include <string>

#include "instrument/InstrumentSocket.h"
#include "platform/base/String.h"

// The link-local ("169.254.") gateway of the first adapter that has one; empty when none has.
CString FindInstrumentGateway();

class CNetLink {
public:
    static constexpr UINT kInstrumentPort = 3602;
    // What 30 ms plus 50 polls of a 1 ms wait at the usual 15.6 ms timer resolution amount to.
    static constexpr DWORD kReplyBudgetMs = 800;
    static constexpr DWORD kFirstWaitMs = 30;
    static constexpr DWORD kConnectWaitMs = 500;
    // A reply that has not come this long after its command is taken as lost.
    static constexpr DWORD kLateReplyMs = 3000;

    CNetLink() = default;
    CNetLink(const CNetLink&) = delete;
    CNetLink& operator=(const CNetLink&) = delete;
    virtual ~CNetLink();

    BOOL FindInstrumentAddress(CString* address);
    BOOL ConnectNet(BOOL detect, CString* address, CString* status);
    CString SendNetCommand(LPCTSTR command);
    void CloseNet();

    std::unique_ptr<CInstrumentSocket> m_pSocket;
    BOOL m_bNetConnected = FALSE;
    CString m_strNetAddress;

protected:
    // Runs while a command waits for its reply: the main frame dispatches the waiting window messages.
    virtual void OnWaitForReply() {}

private:
    CString ReceiveReply(long long sentAt);
    BOOL PassOverLateReplies(CString* failure);
    BOOL ReceivePending(CString* failure);
    BOOL TakeLine(std::string* line);
    BOOL WaitForInput(long long deadline);
    void ForgetInput();
    static CString ReceiveFailure(int received);

    BOOL m_bCommandWaiting = FALSE;
    // Counts the sockets made and closed: a wait whose socket was replaced or closed by a message
    // dispatched meanwhile ends.
    unsigned m_nSocketGeneration = 0;
    // Bytes received and not yet taken as lines (a line ends with CR LF).
    std::string m_received;
    // Lines still to come that answer earlier commands (their replies came late or not at all, or
    // came in part): they must not pass for a later command's reply. Given up at m_owedUntil.
    int m_nRepliesOwed = 0;
    long long m_owedUntil = 0;
};
