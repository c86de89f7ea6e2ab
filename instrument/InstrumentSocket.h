#pragma once
// The TCP socket to the newer instrument models. A receive notification marks data as ready.
#include "platform/io/AsyncSocket.h"

class CInstrumentSocket : public CAsyncSocket {
public:
    BOOL m_bDataReady = FALSE;

protected:
    void OnReceive(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnSend(int errorCode) override;
    void OnClose(int errorCode) override;
};
