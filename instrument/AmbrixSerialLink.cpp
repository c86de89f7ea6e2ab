/*
 * Finds the instrument on a serial port and exchanges commands with it. Constructing the link
 * searches at once: FindPorts lists the ports that can be opened, ProbePort tries them in turn,
 * and the first with a known answer stays open and is written to the INI file. SendCommand and
 * ReadResponse then work on that open port and leave their result in m_nLastResult. Between
 * commands, m_bReplyOwed remembers that part of a reply may still be on its way.
 */
#include "instrument/AmbrixSerialLink.h"

#include <algorithm>

#include "platform/base/Profile.h"
#include "platform/io/IoTiming.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kExtraLines = 5;
constexpr DWORD kPauseBeforeWriteMs = 100;
}  // namespace

const char* const CAmbrixSerialLink::kPortNames[8] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};

CAmbrixSerialLink::CAmbrixSerialLink(const CString& iniPath) : m_strIniPath(iniPath) { AutoConnect(); }

CAmbrixSerialLink::~CAmbrixSerialLink()
{
    if (m_port.m_bOpen)
        m_port.Close();
}

CString CAmbrixSerialLink::WithoutLineEnds(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

// The port's name and number follow the port in use.
void CAmbrixSerialLink::UsePort(const char* portName)
{
    m_port.m_pszPortName = portName;
    // Takes the single digit after "COM", so "COM3" gives 3; names with two digits would not work.
    m_port.m_nPort = portName[3] - '0';
}

void CAmbrixSerialLink::RememberPort(const char* portName)
{
    WritePrivateProfileString(kCommPortSection, kValidPortKey, portName, m_strIniPath);
}

void CAmbrixSerialLink::FindPorts()
{
    // Each port is closed again after the trial, so the list tells which ports can be opened, not
    // where the instrument is, and ProbePort can open them anew.
    m_arrCandidates.clear();
    for (const char* name : kPortNames) {
        if (m_port.Open(name) == CSerialPort::kOk) {
            UsePort(name);
            m_arrCandidates.push_back(name);
        }
        m_port.Close();
    }
}

BOOL CAmbrixSerialLink::AutoConnect()
{
    // With a port open there is no new search, so a caller that wants one has to close the port
    // first.
    if (m_port.m_bOpen) {
        CString text;
        text.Format("Already connected on %s", m_port.m_pszPortName);
        AfxMessageBox(text);
        return TRUE;
    }
    FindPorts();
    for (const char* name : m_arrCandidates) {
        if (!ProbePort(name))
            continue;
        UsePort(name);
        RememberPort(name);
        CString reply;
        // The answer is read but not looked at; a failure here does not undo the connection.
        SendCommand("B01", &reply);
        return TRUE;
    }
    return FALSE;
}

BOOL CAmbrixSerialLink::ConnectPort(LPCTSTR portName)
{
    // The old port is given up before the new one is tried, so after a failure no port is open.
    m_port.Close();
    if (!ProbePort(portName))
        return FALSE;
    // The name is kept as one of the link's own constants, never as the caller's text.
    for (const char* name : kPortNames)
        if (CString(name).CompareNoCase(portName) == 0)
            UsePort(name);
    RememberPort(m_port.m_pszPortName);
    return TRUE;
}

BOOL CAmbrixSerialLink::ProbePort(LPCTSTR portName)
{
    m_nLastResult = CSerialPort::kCannotOpen;
    if (m_port.Open(portName) != CSerialPort::kOk)
        return FALSE;
    CString reply;
    // The answers to the first two commands are not examined; only the second J decides.
    SendProbeCommand("J", &reply);
    SendProbeCommand("ZD", &reply);
    if (SendProbeCommand("J", &reply) != CSerialPort::kOk) {
        m_port.Close();
        return FALSE;
    }
    reply = WithoutLineEnds(reply);
    // Answers to the earlier commands may still come in first. If "ZD" is read here and "OK"
    // follows, one extra line settles it; after five the port is given up.
    for (int extra = 0; reply != "OK" && reply != "EJ" && extra < kExtraLines; ++extra) {
        m_port.ReadLine(&reply);
        reply = WithoutLineEnds(reply);
    }
    if (reply != "OK" && reply != "EJ") {
        m_port.Close();
        return FALSE;
    }
    m_nLastResult = CSerialPort::kOk;
    SendCommand("ZD", &reply);
    return TRUE;
}

// A late answer within the probe is one of the probe's own ("OK", "EJ" or "ZD") and is read as
// such, so the probe does not wait for the line to fall quiet after a command that went unanswered.
int CAmbrixSerialLink::SendProbeCommand(LPCTSTR command, CString* reply)
{
    // With the flag cleared, SendCommand skips its wait for a quiet line.
    m_bReplyOwed = FALSE;
    return SendCommand(command, reply);
}

void CAmbrixSerialLink::Disconnect()
{
    if (m_port.m_bOpen)
        m_port.Close();
}

// Returns the port's result code. The reply pointer must not be null, and on failure the reply
// holds an error message instead of an answer, so callers have to check the code before using the
// text.
int CAmbrixSerialLink::SendCommand(LPCTSTR command, CString* reply, int readMode, int byteCount)
{
    const CString text = CString(command) + '\r';
    // What an earlier command still sends must not pass for this command's reply.
    if (m_bReplyOwed)
        m_port.DiscardUntilQuiet();
    // Set again below only if this reply fails or comes short. After a failed write it stays
    // clear, since no reply is due.
    m_bReplyOwed = FALSE;
    m_port.Purge();
    tav::io::CommSleep(kPauseBeforeWriteMs);
    int code = m_port.Write(text, text.GetLength());
    if (code == CSerialPort::kOk) {
        if (readMode == kReadCount) {
            char buffer[CSerialPort::kBufferSize];
            int received = 0;
            // A count above the buffer size is cut to it, and the cut figure is what the received
            // bytes are measured against.
            const int wanted = std::min(byteCount, CSerialPort::kBufferSize);
            code = m_port.Read(buffer, wanted, &received);
            *reply = CString(buffer, received);
            // A read may succeed and still bring too little: 7 bytes of 10 wanted leave the rest
            // owed, and the next command drains the line first.
            m_bReplyOwed = received < wanted;
        } else {
            code = m_port.ReadLine(reply);
        }
        m_bReplyOwed = m_bReplyOwed || code != CSerialPort::kOk;
    }
    m_nLastResult = code;
    if (code != CSerialPort::kOk)
        reply->Format("Unable to read response to command %s: retCode=%d", command, code);
    return code;
}

// Reads one more line without sending anything, and leaves m_bReplyOwed as it was. As in
// SendCommand, a failure puts a message in the reply.
int CAmbrixSerialLink::ReadResponse(CString* reply)
{
    const int code = m_port.ReadLine(reply);
    m_nLastResult = code;
    if (code != CSerialPort::kOk)
        reply->Format("Unable to read response to command: retCode=%d", code);
    return code;
}
