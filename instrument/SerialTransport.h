#pragma once
// CSerialTransport: the older models' commands over the serial link (command text + CR; a reply line
// or a fixed byte count).
#include "instrument/AmbrixSerialLink.h"
#include "instrument/InstrumentTransport.h"

class CSerialTransport : public CInstrumentTransport {
public:
    explicit CSerialTransport(CAmbrixSerialLink* link) : m_pLink(link) {}

    int Send(LPCTSTR command, CString* reply, int byteCount = 0) override;
    int ReadLine(CString* line) override;
    BOOL IsOpen() const override;

private:
    CAmbrixSerialLink* m_pLink;
};
