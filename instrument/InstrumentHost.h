#pragma once
// CInstrumentHost: what the instrument dialogs take from the main frame beyond the managers, options
// and current records of CDataManagerHost. The frame owns the links to the instrument: the TCP link of
// the newer models, the serial link of the older ones, the link type chosen, the command layer
// connected as the INI says and the instrument state; and the frame's toolbar, whose layouts follow
// the instrument's state, and the long-lived daily-check limits. The fit-test and report hosts
// extend it.
#include <memory>

#include "database/DataManagerHost.h"

class CAmbrixSerialLink;
class CAmbrixState;
class CDailyCheckLimits;
class CInstrumentControl;
class CNetLink;

class CInstrumentHost : public virtual CDataManagerHost {
public:
    virtual CNetLink& GetNetLink() = 0;
    // The serial link; null before the first connection over it.
    virtual CAmbrixSerialLink* GetSerialLink() = 0;
    // 0 for the serial link, otherwise TCP/IP.
    virtual int GetLinkType() = 0;
    // Connects when needed and returns the command layer; none when no instrument answers (the
    // connection has shown its own dialogs then). A dialog keeps what it gets for as long as it talks
    // to the instrument: a command layer the frame forgets meanwhile lives until the dialog lets go.
    virtual std::shared_ptr<CInstrumentControl> GetInstrument() = 0;
    // The command layer the frame holds now, without connecting; none when it holds none.
    virtual std::shared_ptr<CInstrumentControl> GetCommandLayer() = 0;
    // The instrument state; none before the first connection.
    virtual CAmbrixState* GetAmbrixState() = 0;
    // The frame's toolbar: the main layout for an instrument out of computer control; mode 1 with
    // the main layout for the instrument's state; hidden; the report view's record toolbar with Back
    // and Forward, whose update handlers read the two flags.
    virtual void ShowToolbarReleased() = 0;
    virtual void RestoreToolbar() = 0;
    virtual void HideToolbar() = 0;
    virtual void ShowRecordToolbar() = 0;
    virtual void SetBackEnabled(BOOL bEnabled) = 0;
    virtual void SetForwardEnabled(BOOL bEnabled) = 0;
    // The long-lived daily-check limits (the test runner reads the minimum ambient concentration).
    virtual CDailyCheckLimits* GetDailyCheckLimits() = 0;
};
