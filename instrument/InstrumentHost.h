#pragma once
// CInstrumentHost: what the Communication Ports dialog takes from the main frame, which owns the
// links to the instrument: the TCP link of the newer models, the serial link of the older ones, the
// link type chosen, and the command layer connected as the INI says.
class CAmbrixSerialLink;
class CInstrumentControl;
class CNetLink;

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
};
