#include "instrument/SerialTransport.h"

int CSerialTransport::Send(LPCTSTR command, CString* reply, int byteCount)
{
    if (byteCount > 0)
        return m_pLink->SendCommand(command, reply, CAmbrixSerialLink::kReadCount, byteCount);
    return m_pLink->SendCommand(command, reply);
}

int CSerialTransport::ReadLine(CString* line) { return m_pLink->ReadResponse(line); }

// A line hung up is lost as a closed connection is: the operator was told once.
BOOL CSerialTransport::IsOpen() const { return m_pLink->m_port.m_bOpen && !m_pLink->m_port.m_bHungUp; }
