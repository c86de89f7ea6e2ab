#pragma once
// The TCP link of the newer models: the main frame's members and methods that find the
// instrument's address, connect to it, send one command and take its reply, and close. The main
// frame derives from it; the command layer sends through it.
#include <memory>
#include <string>

#include "instrument/InstrumentSocket.h"
#include "platform/base/String.h"

// Marks a flag for its own life: the guard against re-entry that the rules at
// CNetLink::OnWaitForReply ask for.
class CReentryGuard {
public:
    explicit CReentryGuard(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~CReentryGuard() { m_flag = FALSE; }
    CReentryGuard(const CReentryGuard&) = delete;
    CReentryGuard& operator=(const CReentryGuard&) = delete;

private:
    BOOL& m_flag;
};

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
    // The instrument closed the connection (the operator has been told); until the next ConnectNet no
    // command reaches it.
    BOOL m_bClosedByInstrument = FALSE;
    CString m_strNetAddress;

protected:
    // Runs while a command waits for its reply: the main frame dispatches the waiting window messages,
    // so that its windows paint and the operator can stop a test. A timer tick, a click or a posted
    // command may thus run inside the wait; what it does there is bound by these rules:
    //  1. It sends no instrument command: one would take the waiting command's reply, and is refused
    //     ("*Another command is waiting for its reply", SendNetCommand).
    //  2. It makes no connection: CMainFrame::GetInstrument asked inside the wait gives none.
    //  3. It starts no step inside the step that waits: the real-time and daily-check steps return
    //     at once; the test runner holds the work and runs it once the step is done (RunOrHold).
    //  4. It may close or replace the link: the wait then ends, and the command fails as not
    //     connected (WaitForInput).
    //  5. What the waiting command runs on stays alive: the dialogs share the command layer with the
    //     frame, which may forget it inside the wait.
    // Rules 1 and 2 are guarded with CReentryGuard; the steps of rule 3 keep their own flag.
    virtual void OnWaitForReply() {}

private:
    CString ReceiveReply(long long sentAt);
    BOOL PassOverLateReplies(CString* failure);
    BOOL ReceivePending(CString* failure);
    BOOL TakeLine(std::string* line);
    BOOL WaitForInput(long long deadline);
    void ForgetInput();
    CString ReceiveFailure(int received);
    // The instrument closed the connection: told once a connection, as a hung-up serial line is.
    void NoteClosedByInstrument();

    BOOL m_bCommandWaiting = FALSE;
    // The address of the last connection made.
    CString m_strConnectedAddress;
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
