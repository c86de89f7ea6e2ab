#pragma once
// The serial link of the older models: finds the instrument on COM1 to COM8, keeps its port open
// and carries the older command family (command text + CR; a reply line or a fixed byte count).
#include <vector>

#include "instrument/SerialPort.h"
#include "platform/base/String.h"

class CAmbrixSerialLink {
public:
    enum { kReadLine = 1, kReadCount = 2 };
    static constexpr const char* kCommPortSection = "CommPort";
    static constexpr const char* kValidPortKey = "valid port";

    // Searches for the instrument at once (AutoConnect). iniPath is the main INI file, where the
    // port found is remembered.
    explicit CAmbrixSerialLink(const CString& iniPath);
    CAmbrixSerialLink(const CAmbrixSerialLink&) = delete;
    CAmbrixSerialLink& operator=(const CAmbrixSerialLink&) = delete;
    virtual ~CAmbrixSerialLink();

    void FindPorts();
    BOOL AutoConnect();
    BOOL ConnectPort(LPCTSTR portName);
    BOOL ProbePort(LPCTSTR portName);
    void Disconnect();
    int SendCommand(LPCTSTR command, CString* reply, int readMode = kReadLine, int byteCount = 0);
    int ReadResponse(CString* reply);

    // The eight port names; a name's number is the digit after "COM".
    static const char* const kPortNames[8];

    std::vector<const char*> m_arrCandidates;
    int m_nLastResult = CSerialPort::kOk;
    CSerialPort m_port;

private:
    void UsePort(const char* portName);
    int SendProbeCommand(LPCTSTR command, CString* reply);
    void RememberPort(const char* portName);
    static CString WithoutLineEnds(CString text);

    CString m_strIniPath;
    // The last command's reply did not come whole: the rest may still arrive.
    BOOL m_bReplyOwed = FALSE;
};
