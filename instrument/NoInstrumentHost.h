/*
 * Lets code written against the instrument host run with no instrument: the pointer getters return
 * null, the toolbar calls do nothing, and the network link is a real object this host owns.
 */
#pragma once
// The instrument layer of the release build's stand-ins (database/NoHost.h): no instrument, a link
// that is never connected, no toolbar.
#include "database/NoHost.h"
#include "instrument/InstrumentHost.h"
#include "instrument/NetLink.h"

template <class THost>
class TNoInstrumentHost : public TNoDataManagerHost<THost> {
public:
    CNetLink& GetNetLink() override { return m_link; }
    CAmbrixSerialLink* GetSerialLink() override { return nullptr; }
    int GetLinkType() override { return 1; }
    // Null makes CRealTimeFFEngine::Open return FALSE, so its dialog ends before the timer is
    // started.
    std::shared_ptr<CInstrumentControl> GetInstrument() override { return nullptr; }
    std::shared_ptr<CInstrumentControl> GetCommandLayer() override { return nullptr; }
    CAmbrixState* GetAmbrixState() override { return nullptr; }
    void ShowToolbarReleased() override {}
    void RestoreToolbar() override {}
    void HideToolbar() override {}
    void ShowRecordToolbar() override {}
    void SetBackEnabled(BOOL) override {}
    void SetForwardEnabled(BOOL) override {}
    CDailyCheckLimits* GetDailyCheckLimits() override { return nullptr; }

private:
    CNetLink m_link;
};
