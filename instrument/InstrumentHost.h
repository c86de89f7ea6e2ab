#pragma once
// CInstrumentHost: what the instrument dialogs take from the main frame, which owns the links to the
// instrument: the TCP link of the newer models, the serial link of the older ones, the link type
// chosen, the command layer connected as the INI says, the released toolbar, the global options,
// the long-lived daily-check limits, the daily-check record being built, and the protocol manager
// with its current protocol.
class CAmbrixSerialLink;
class CDailyCheckSettingsDlg;
class CFitTestOptions;
class CInstrumentControl;
class CNetLink;
class CProtocolDataManager;
struct TY_DAILYCHECK;
struct TY_PROTOCOL;

class CInstrumentHost {
public:
    virtual ~CInstrumentHost() = default;

    virtual CNetLink& GetNetLink() = 0;
    // The serial link; null before the first connection over it.
    virtual CAmbrixSerialLink* GetSerialLink() = 0;
    // 0 for the serial link, otherwise TCP/IP.
    virtual int GetLinkType() = 0;
    // The command layer, connected; null when no instrument answers.
    virtual CInstrumentControl* GetInstrument() = 0;
    // The command layer the frame holds, without connecting; null when it holds none.
    virtual CInstrumentControl* GetCommandLayer() = 0;
    // The toolbar's layout for an instrument out of computer control.
    virtual void ShowToolbarReleased() = 0;
    virtual CFitTestOptions* GetFitTestOptions() const = 0;
    virtual CDailyCheckSettingsDlg* GetDailyCheckSettings() = 0;
    virtual TY_DAILYCHECK* GetCurDailyCheck() = 0;
    virtual CProtocolDataManager* GetProtocolManager() const = 0;
    virtual TY_PROTOCOL* GetCurProtocol() = 0;
};
