#pragma once
// CInstrumentTransport: the link that carries one device family's commands, a command out and its
// reply in. A transport that could not carry a command says so by its result, with the failure's
// text as the reply. CSerialTransport carries the older models' commands, CNetTransport the newer's.
#include "platform/base/String.h"

class CInstrumentTransport {
public:
    enum { kOk = 0 };

    virtual ~CInstrumentTransport() = default;
    // Sends the command and takes its reply: one line, or byteCount bytes when byteCount is above 0.
    virtual int Send(LPCTSTR command, CString* reply, int byteCount = 0) = 0;
    // The next line that the instrument sends of itself (a streamed reading); nothing is sent.
    virtual int ReadLine(CString* line) = 0;
    virtual BOOL IsOpen() const = 0;
};
