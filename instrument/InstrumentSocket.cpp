/*
 * Passes socket events on to the base class; a receive first raises the flag that SendNetCommand
 * lowers before sending.
 */
#include "instrument/InstrumentSocket.h"

void CInstrumentSocket::OnReceive(int errorCode)
{
    // Raised whatever errorCode holds.
    m_bDataReady = TRUE;
    CAsyncSocket::OnReceive(errorCode);
}

void CInstrumentSocket::OnConnect(int errorCode) { CAsyncSocket::OnConnect(errorCode); }
void CInstrumentSocket::OnSend(int errorCode) { CAsyncSocket::OnSend(errorCode); }
void CInstrumentSocket::OnClose(int errorCode) { CAsyncSocket::OnClose(errorCode); }
