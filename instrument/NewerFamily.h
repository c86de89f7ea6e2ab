#pragma once
// CNewerFamily: the command family of the newer models (one of them with built-in N95 mode), text
// commands over TCP. Nothing is streamed: a reading is asked for; the stand-alone settings are not
// set from the program.
#include "instrument/InstrumentFamily.h"
#include "instrument/NetLink.h"

class CNewerFamily : public CInstrumentFamily {
public:
    CNewerFamily(CInstrumentControl& control, CNetLink* link);

    void IdentifyModel() override;
    BOOL EnterRemoteMode() override;
    BOOL ReleaseRemoteMode() override;
    void StopDataStream() override {}
    void StartDataStream() override {}
    BOOL SelectValve(EValve valve) override;
    BOOL SwitchDpHv(BOOL bEnable) override;
    void ReadInstrumentInfo() override;
    BOOL ReadSerialNumber() override { return FALSE; }
    BOOL ReadConcentration(CString* value) override;
    void Beep(UINT count) override;
    BOOL SendSetting(ESetting setting, const CString& digits) override;

private:
    // The reply, also when the link made it itself.
    CString Send(LPCTSTR command);
    // A command that must be answered: sent once more when its reply is lost or refused.
    BOOL SendConfirmed(LPCTSTR command, CString* reply = nullptr);
    BOOL ReportsLocal(const CString& reply);
    // The reply to "RDMN" names the model with built-in N95 mode.
    static BOOL NamesN95Model(const CString& reply);
};
