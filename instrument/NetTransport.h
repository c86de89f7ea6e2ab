#pragma once
// CNetTransport: the newer models' commands over the TCP link (command text + CR LF; the reply line).
// The texts the link makes itself when no reply came ("********" and those beginning with "*") are
// failures; the newer models stream nothing.
#include "instrument/InstrumentTransport.h"
#include "instrument/NetLink.h"

class CNetTransport : public CInstrumentTransport {
public:
    enum { kNoReply = 1 };

    explicit CNetTransport(CNetLink* link) : m_pLink(link) {}

    int Send(LPCTSTR command, CString* reply, int byteCount = 0) override;
    int ReadLine(CString* line) override;
    BOOL IsOpen() const override;

private:
    CNetLink* m_pLink;
};
