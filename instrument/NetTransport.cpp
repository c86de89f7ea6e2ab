/*
 * Forwards commands to the network link and sorts its replies; the text is stored in reply even on
 * failure.
 */
#include "instrument/NetTransport.h"

int CNetTransport::Send(LPCTSTR command, CString* reply, int)
{
    *reply = m_pLink->SendNetCommand(command);
    if (reply->Left(1) == "*")
        return kNoReply;
    return kOk;
}

int CNetTransport::ReadLine(CString* line)
{
    line->Empty();
    return kNoReply;
}

BOOL CNetTransport::IsOpen() const { return m_pLink->m_bNetConnected && !m_pLink->m_bClosedByInstrument; }
