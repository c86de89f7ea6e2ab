#pragma once
// CInstrumentFamily: what one family of instrument models does for each operation of the command
// layer, over its own transport. CInstrumentControl chooses one at connection: COlderFamily (serial)
// or CNewerFamily (TCP). A family's quirks are rows of its own tables; what each model can do is its
// row of kAmbrixModels.
#include <memory>

#include "instrument/InstrumentTransport.h"
#include "platform/base/String.h"

class CAmbrixState;
class CInstrumentControl;

class CInstrumentFamily {
public:
    enum EValve { kAmbientValve, kMaskValve };
    // The stand-alone settings of the setter operations, in the order of the families' tables.
    enum ESetting { kMaskSampleTime, kAmbientSampleTime, kAmbientPurgeTime, kMaskPurgeTime, kPassLevel };

    CInstrumentFamily(CInstrumentControl& control, std::unique_ptr<CInstrumentTransport> transport);
    virtual ~CInstrumentFamily() = default;
    CInstrumentFamily(const CInstrumentFamily&) = delete;
    CInstrumentFamily& operator=(const CInstrumentFamily&) = delete;

    virtual void IdentifyModel() = 0;
    virtual BOOL EnterRemoteMode() = 0;
    virtual BOOL ReleaseRemoteMode() = 0;
    // What the data-stream switches send; the state's flag is the command layer's.
    virtual void StopDataStream() = 0;
    virtual void StartDataStream() = 0;
    virtual BOOL SelectValve(EValve valve) = 0;
    // DP and HV on or off (the model with switchable N95 mode); FALSE when the instrument did not
    // confirm the switch.
    virtual BOOL SwitchDpHv(BOOL bEnable) = 0;
    virtual void ReadInstrumentInfo() = 0;
    virtual BOOL ReadSerialNumber() = 0;
    virtual BOOL ReadConcentration(CString* value) = 0;
    virtual void Beep(UINT count) = 0;
    // A setter: digits are the formatted numbers the command carries.
    virtual BOOL SendSetting(ESetting setting, const CString& digits) = 0;

    BOOL IsConnected() const { return m_pTransport->IsOpen(); }

protected:
    CAmbrixState& State();
    // Texts that the link made (no reply, closed link) are no instrument data.
    static BOOL IsFailure(int result) { return result != CInstrumentTransport::kOk; }
    static CString WithoutLineEnds(CString text);

    CInstrumentControl& m_control;
    std::unique_ptr<CInstrumentTransport> m_pTransport;
};
