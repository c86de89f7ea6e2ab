#pragma once
// COlderFamily: the command family of the older models (without and with the N95 accessory), short
// letter commands over the serial link. Readings are streamed while the data stream is on; a command
// sent meanwhile is wrapped: the stream is stopped before it and started again after it.
#include "instrument/AmbrixSerialLink.h"
#include "instrument/InstrumentFamily.h"

class COlderFamily : public CInstrumentFamily {
public:
    COlderFamily(CInstrumentControl& control, CAmbrixSerialLink* link);

    void IdentifyModel() override;
    BOOL EnterRemoteMode() override;
    BOOL ReleaseRemoteMode() override;
    void StopDataStream() override;
    void StartDataStream() override;
    BOOL SelectValve(EValve valve) override;
    BOOL SwitchDpHv(BOOL) override { return TRUE; }
    void ReadInstrumentInfo() override;
    BOOL ReadSerialNumber() override;
    BOOL ReadConcentration(CString* value) override;
    void Beep(UINT count) override;
    BOOL SendSetting(ESetting setting, const CString& digits) override;

private:
    template <class Work> auto Wrapped(Work work);
    // The reply (or the failure's text) goes into the command layer's last reply.
    int Send(LPCTSTR command, int byteCount = 0);
};
