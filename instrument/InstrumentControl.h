#pragma once
// The one object through which the system commands the instrument: the older family over the
// serial link, the newer family over TCP, behind one interface. Each operation is handed to the
// family chosen at connection (COlderFamily or CNewerFamily). What the instrument reports goes into
// the instrument state.
#include <memory>

#include "instrument/AmbrixSerialLink.h"
#include "instrument/AmbrixState.h"
#include "instrument/InstrumentFamily.h"
#include "instrument/NetLink.h"
#include "platform/base/String.h"
#include "platform/ui/Wnd.h"

// A window object that never makes a window: the base only shows its message boxes, without owner.
class CInstrumentControl : public CWnd {
public:
    // Reply classes of ClassifyReply.
    enum { kReplyOk = 0, kReplyError = 1, kReplyWarning = 2, kReplyTooLong = 3, kReplyUnknown = 4, kReplyTooShort = 5 };
    // Rows of the reply-template table that the operations use.
    enum { kRowAmbientValve = 2, kRowMaskValve = 3, kRowMaskSample = 17, kRowAmbientSample = 18,
           kRowMaskPurge = 19, kRowAmbientPurge = 20, kRowPassLevel = 21, kRowModel = 30 };
    static constexpr int kSettingsBlockSize = 372;
    static constexpr int kSettingsRecordSize = 12;
    static constexpr int kSerialReplySize = 11;

    struct ReplyTemplate {
        int id;
        char command[21];
        char reply[21];
    };
    static const ReplyTemplate kReplyTemplates[32];

    // The main frame's serial link, instrument state and TCP link. The older family is used until
    // SelectFamily chooses.
    CInstrumentControl(CAmbrixSerialLink* serialLink, CAmbrixState* state, CNetLink* netLink);
    ~CInstrumentControl() override;

    // At connection: the newer family over the TCP link, or the older over the serial link.
    void SelectFamily(BOOL bNet);

    void IdentifyModel();
    BOOL EnterRemoteMode();
    BOOL ReleaseRemoteMode();
    BOOL StopDataStream();
    BOOL StartDataStream();
    BOOL EndRemoteSession();
    BOOL SelectAmbientSample();
    BOOL SelectMaskSample();
    // On a model with switchable N95 mode: DP and HV on (N95 mode) or off; FALSE when the instrument did not confirm the switch,
    // so that its mode is unknown.
    BOOL EnableDpHv();
    BOOL DisableDpHv();
    // The same switches by what is wanted: the mask sample or the ambient one, N95 mode on or off.
    BOOL SelectSample(BOOL bMask);
    BOOL SwitchDpHv(BOOL bEnable);
    // What the operator is told of a switch that the instrument did not confirm.
    static CString DpHvFailureText(BOOL bEnable);
    static CString ValveFailureText(BOOL bMask);
    void ReadInstrumentInfo();
    BOOL ReadSerialNumber();
    BOOL ParseSettingsBlock(CString block);
    // A reply that is a concentration: a plain number, alone or before a blank.
    static BOOL IsReading(const CString& text);
    BOOL ReadConcentration(CString* value);
    void Beep(UINT count);
    BOOL IsConnected();
    BOOL SetMaskSampleTime(UINT exercise, UINT seconds);
    BOOL SetAmbientSampleTime(UINT seconds);
    BOOL SetAmbientPurgeTime(UINT seconds);
    BOOL SetMaskPurgeTime(UINT seconds);
    BOOL SetPassLevel(UINT location, UINT level);
    int ClassifyReply(int id, CString reply);

    CAmbrixSerialLink* m_pSerialLink;
    CNetLink* m_pNetLink;
    // The newer family over TCP is in use; read by the daily checks' N95 check box.
    BOOL m_bNetLink = FALSE;
    int m_nLastClass = kReplyUnknown;
    CString m_strReply;
    CAmbrixState* m_pState;
    BOOL m_bWasStreaming = FALSE;

private:
    BOOL SendSetting(CInstrumentFamily::ESetting setting, LPCTSTR format, UINT first, UINT second = 0);

    std::unique_ptr<CInstrumentFamily> m_pFamily;
};
