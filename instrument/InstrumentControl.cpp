#include "instrument/InstrumentControl.h"

#include <cstdlib>
#include <vector>

#include "platform/base/CLocale.h"
#include "platform/io/IoTiming.h"

namespace {
const char* const kLocalMessage = "Ambrix is set to 'LOCAL'. Remote program control blocked";
constexpr int kExtraLines = 5;
// Concentration lines that a streaming instrument may still send before it answers "ZD".
constexpr int kStreamLinesBeforeStop = 10;
constexpr DWORD kDpHvPauseMs = 200;

// One record of the older models' settings block, in block order.
struct SettingsRecord {
    enum Kind { AmbientPurge, AmbientSample, MaskPurge, MaskSample, PassLevel, Serial, RunTime, ServiceDate } kind;
    int index;  // MaskSample and PassLevel: 0-based entry
    CString key;
};

std::vector<SettingsRecord> SettingsRecords()
{
    std::vector<SettingsRecord> records = {{SettingsRecord::AmbientPurge, 0, "STPA"},
                                           {SettingsRecord::AmbientSample, 0, "STA"},
                                           {SettingsRecord::MaskPurge, 0, "STPM"}};
    CString key;
    for (int i = 0; i < 13; ++i) {
        key.Format("STM%02d", i + 1);
        records.push_back({SettingsRecord::MaskSample, i, key});
    }
    for (int i = 0; i < 12; ++i) {
        key.Format("SP %02d", i + 1);
        records.push_back({SettingsRecord::PassLevel, i, key});
    }
    records.push_back({SettingsRecord::Serial, 0, "SS"});
    records.push_back({SettingsRecord::RunTime, 0, "SR"});
    records.push_back({SettingsRecord::ServiceDate, 0, "SD"});
    return records;
}
}  // namespace

const CInstrumentControl::ReplyTemplate CInstrumentControl::kReplyTemplates[32] = {
    {0, "J", "OK"},
    {1, "G", "G"},
    {2, "VN", "VN"},
    {3, "VF", "VF"},
    {4, "ZD", "ZD"},
    {5, "ZE", "ZE"},
    {6, "R", "Rxx"},
    {7, "S", "S"},
    {8, "", "STPA 000vv"},
    {9, "", "STA  000vv"},
    {10, "", "STPM 000vv"},
    {11, "", "STMxx000vv"},
    {12, "", "SP xxvvvvv"},
    {13, "", "SS641vvvvv"},
    {14, "", "SR   vvvvv"},
    {15, "", "SD   0mmyy"},
    {16, "Y", "Y"},
    {17, "PTMxxvv", "PTMxxvv"},
    {18, "PTA00vv", "PTA00vv"},
    {19, "PTPM0vv", "PTPM0vv"},
    {20, "PTPA0vv", "PTPA0vv"},
    {21, "PPxxvvvvv", "PPxxvvvvv"},
    {22, "Dxxxxxx.xx", "Dxxxxxx.xx"},
    {23, "Lxxxxxx", "Lxxxxxx"},
    {24, "Fxxxxxx.x", "Fxxxxxx.x"},
    {25, "Axxxxxx.x", "Axxxxxx.x"},
    {26, "Nxx", "Nxx"},
    {27, "Ixxxxxxxx", "Ixxxxxxxx"},
    {28, "K", "K"},
    {29, "B05", "Bxx"},
    {30, "Q", "Qx"},
    {31, "OS", "SS641vvvvv"},
};

CInstrumentControl::CInstrumentControl(CAmbrixSerialLink* serialLink, CAmbrixState* state, CNetLink* mainFrame)
    : m_pSerialLink(serialLink), m_pMainFrame(mainFrame), m_pState(state)
{
}

CString CInstrumentControl::WithoutLineEnds(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

// Texts the TCP link makes itself when no reply came: "********" and those beginning with "*".
BOOL CInstrumentControl::IsTransportFailure(const CString& reply) { return reply.Left(1) == "*"; }

// An older-family command runs with the data stream stopped and restarted around it.
template <class Work> auto CInstrumentControl::Wrapped(Work work)
{
    m_bWasStreaming = m_pState->m_bDataStream;
    if (m_bWasStreaming)
        StopDataStream();
    auto result = work();
    if (m_bWasStreaming)
        StartDataStream();
    return result;
}

int CInstrumentControl::SendOlder(LPCTSTR command, int readMode, int byteCount)
{
    return m_pSerialLink->SendCommand(command, &m_strReply, readMode, byteCount);
}

CString CInstrumentControl::SendNewer(LPCTSTR command) { return m_pMainFrame->SendNetCommand(command); }

int CInstrumentControl::ClassifyReply(int id, CString reply)
{
    m_nLastClass = kReplyUnknown;
    reply = WithoutLineEnds(reply);
    const CString pattern = (id >= 0 && id < 32) ? kReplyTemplates[id].reply : "";
    int result;
    if (reply.IsEmpty() || pattern.IsEmpty() || reply[0] != pattern[0])
        result = reply.Left(1) == "E" ? kReplyError : reply.Left(1) == "W" ? kReplyWarning : kReplyUnknown;
    else if (reply.GetLength() < pattern.GetLength())
        result = kReplyTooShort;
    else if (reply.GetLength() > pattern.GetLength())
        result = kReplyTooLong;
    else
        result = kReplyOk;
    return m_nLastClass = result;
}

void CInstrumentControl::IdentifyModel()
{
    if (m_bNet) {
        const BOOL is6425 = SendNewer("RDMN").Find("6425") >= 0;
        m_pState->m_nModel = is6425 ? 6425 : 6420;
        m_pState->SetAccessoryAttached(is6425);
        return;
    }
    Wrapped([this] {
        if (SendOlder("Q") != CSerialPort::kOk)
            return 0;
        ClassifyReply(kRowModel, m_strReply);
        const BOOL withAccessory = WithoutLineEnds(m_strReply) == "QY";
        m_pState->m_nModel = withAccessory ? 6415 : 6410;
        m_pState->SetAccessoryAttached(withAccessory);
        return 0;
    });
}

BOOL CInstrumentControl::NewerReportsLocal(const CString& reply)
{
    if (reply.Find("LOCAL") < 0)
        return FALSE;
    MessageBox(kLocalMessage);
    return TRUE;
}

BOOL CInstrumentControl::EnterRemoteMode()
{
    if (m_bNet) {
        const CString reply = SendNewer("RSLOCK");
        if (NewerReportsLocal(reply))
            return FALSE;
        if (reply.Find("REMOTE") < 0)
            SendNewer("WSLOCK REMOTE");
        m_pState->m_bRemoteControl = TRUE;
        return TRUE;
    }
    if (m_pState->m_bRemoteControl)
        return TRUE;
    if (SendOlder("J") != CSerialPort::kOk) {
        m_pState->m_bRemoteControl = TRUE;
        return TRUE;
    }
    CString reply = WithoutLineEnds(m_strReply);
    for (int extra = 0; reply != "OK" && reply != "EJ" && extra < kExtraLines; ++extra) {
        m_pSerialLink->ReadResponse(&reply);
        reply = WithoutLineEnds(reply);
    }
    if (reply != "OK" && reply != "EJ")
        return FALSE;
    m_pState->m_bRemoteControl = TRUE;
    return TRUE;
}

BOOL CInstrumentControl::ReleaseRemoteMode()
{
    if (m_bNet) {
        if (NewerReportsLocal(SendNewer("RSLOCK")))
            return FALSE;
        SendNewer("WSLOCK UNLOCK");
        SendNewer("WSBEEP 1");
        m_pState->m_bRemoteControl = FALSE;
        return TRUE;
    }
    if (m_pState->m_bRemoteControl)
        SendOlder("G");
    m_pState->m_bRemoteControl = FALSE;
    return TRUE;
}

BOOL CInstrumentControl::StopDataStream()
{
    if (!m_bNet && SendOlder("ZD") == CSerialPort::kOk) {
        // A line streamed before the instrument took the command is no reply: read on to the "ZD", so
        // that the stream has stopped when this returns and the next command reads its own reply.
        for (int extra = 0; WithoutLineEnds(m_strReply) != "ZD" && extra < kStreamLinesBeforeStop; ++extra)
            if (m_pSerialLink->ReadResponse(&m_strReply) != CSerialPort::kOk)
                break;
    }
    m_pState->SetDataStream(FALSE);
    return TRUE;
}

BOOL CInstrumentControl::StartDataStream()
{
    if (!m_bNet)
        SendOlder("ZE");
    m_pState->SetDataStream(TRUE);
    return TRUE;
}

BOOL CInstrumentControl::EndRemoteSession()
{
    StopDataStream();
    return ReleaseRemoteMode();
}

BOOL CInstrumentControl::SelectValve(LPCTSTR newerCommand, LPCTSTR olderCommand, int row)
{
    if (m_bNet) {
        // The link's own failure texts ("*Receive error ...") may contain the valve's letter.
        const CString reply = SendNewer(newerCommand);
        return !IsTransportFailure(reply) && reply.Find(CString(newerCommand).Right(1)) >= 0;
    }
    return Wrapped([&]() -> BOOL {
        if (SendOlder(olderCommand) != CSerialPort::kOk)
            return FALSE;
        const CString reply = WithoutLineEnds(m_strReply);
        return ClassifyReply(row, reply) == kReplyOk && reply == olderCommand;
    });
}

BOOL CInstrumentControl::SelectAmbientSample() { return SelectValve("WSVALVE A", "VN", kRowAmbientValve); }
BOOL CInstrumentControl::SelectMaskSample() { return SelectValve("WSVALVE M", "VF", kRowMaskValve); }

BOOL CInstrumentControl::SendConfirmed(LPCTSTR command, CString* reply)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const CString answer = SendNewer(command);
        if (!IsTransportFailure(answer) && answer.Find("ERROR") < 0) {
            if (reply)
                *reply = answer;
            return TRUE;
        }
    }
    return FALSE;
}

// A lost reply to "RDMN" must not pass for another model: the switch would be skipped and a 6425 left
// counting in the other mode.
BOOL CInstrumentControl::SwitchDpHv(LPCTSTR dp, LPCTSTR hv)
{
    if (!m_bNet)
        return TRUE;
    CString model;
    if (!SendConfirmed("RDMN", &model))
        return FALSE;
    if (model.Find("6425") < 0)
        return TRUE;
    if (!SendConfirmed(dp))
        return FALSE;
    tav::io::CommSleep(kDpHvPauseMs);
    return SendConfirmed(hv);
}

BOOL CInstrumentControl::EnableDpHv() { return SwitchDpHv("WSDPEN 1", "WSHVEN 1"); }
BOOL CInstrumentControl::DisableDpHv() { return SwitchDpHv("WSDPEN 0", "WSHVEN 0"); }

CString CInstrumentControl::DpHvFailureText(BOOL bEnable)
{
    return bEnable ? "The Ambrix did not confirm N95 mode (DP and HV on): it may still count in its ordinary mode."
                   : "The Ambrix did not confirm leaving N95 mode (DP and HV off): it may still count only one "
                     "particle in twenty.";
}

// On the newer models a reply the link made itself (no answer, closed link) is no instrument data
// and is not stored.
void CInstrumentControl::ReadInstrumentInfo()
{
    if (m_bNet) {
        const CString serialNumber = SendNewer("RDSN");
        if (!IsTransportFailure(serialNumber))
            m_pState->SetSerialNumber(serialNumber);
        const CString date = SendNewer("RSLSDATE");
        if (!IsTransportFailure(date)) {
            m_pState->SetServiceMonth(std::atoi(date.Mid(0, 2)));
            m_pState->SetServiceYear(std::atoi(date.Mid(3, 2)));
        }
        const CString runTime = SendNewer("RSRTLSVC");
        if (!IsTransportFailure(runTime))
            m_pState->SetServiceRunTime(std::atoi(runTime));
        return;
    }
    Wrapped([this] {
        if (SendOlder("S", CAmbrixSerialLink::kReadCount, kSettingsBlockSize) == CSerialPort::kOk)
            ParseSettingsBlock(m_strReply);
        ReadSerialNumber();
        return 0;
    });
}

BOOL CInstrumentControl::ReadSerialNumber()
{
    return Wrapped([this]() -> BOOL {
        if (SendOlder("OS", CAmbrixSerialLink::kReadCount, kSerialReplySize) != CSerialPort::kOk)
            return TRUE;
        CString reply = m_strReply.Left(kSerialReplySize);
        if (reply.Find("EOS") >= 0)
            return FALSE;
        if (reply.Find("SS") < 0) {
            MessageBox(reply, "Ambrix Serial Number Error", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        reply.Replace("SS", "");
        reply.Trim();
        if (reply.Find("641") < 0) {
            MessageBox(m_strReply.Left(kSerialReplySize), "Ambrix Serial Number Error", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        m_pState->SetSerialNumber(reply);
        return TRUE;
    });
}

BOOL CInstrumentControl::ParseSettingsBlock(CString block)
{
    for (const SettingsRecord& record : SettingsRecords()) {
        CString current = block.Left(kSettingsRecordSize);
        const int at = current.Find(record.key);
        if (at < 0) {
            MessageBox(current, "Ambrix Settings", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        current.Delete(at, record.key.GetLength());
        current.Trim(" \r\n");
        const int value = std::atoi(current);
        switch (record.kind) {
        case SettingsRecord::AmbientPurge: m_pState->SetAmbientPurgeTime(value); break;
        case SettingsRecord::AmbientSample: m_pState->SetAmbientSampleTime(value); break;
        case SettingsRecord::MaskPurge: m_pState->SetMaskPurgeTime(value); break;
        case SettingsRecord::MaskSample: m_pState->SetMaskSampleTime(record.index, value); break;
        case SettingsRecord::PassLevel: m_pState->SetPassLevel(record.index, value); break;
        case SettingsRecord::Serial: m_pState->SetSerialNumber(current); break;
        case SettingsRecord::RunTime: m_pState->SetServiceRunTime(value); break;
        case SettingsRecord::ServiceDate: {
            const CString date = current.Right(4);
            m_pState->SetServiceMonth(std::atoi(date.Left(2)));
            m_pState->SetServiceYear(std::atoi(date.Mid(2, 2)));
            break;
        }
        }
        block.Delete(0, kSettingsRecordSize);
    }
    return TRUE;
}

BOOL CInstrumentControl::IsReading(const CString& text)
{
    // A concentration is a plain number, alone or before a blank: a negative, infinite or hexadecimal
    // one, or one run together with other characters, is a garbled reply.
    double value = 0;
    const size_t length = tav::ReadPlainDecimal(text, &value);
    const char next = text.c_str()[length];
    return length && (next == '\0' || next == ' ' || next == '\t');
}

// A reply the TCP link made itself, or any text that is no number, is a failed reading, never a
// concentration of 0.
BOOL CInstrumentControl::ReadConcentration(CString* value)
{
    if (m_bNet) {
        const CString reply = SendNewer("RMCONC");
        if (IsTransportFailure(reply) || !IsReading(reply))
            return FALSE;
        *value = reply;
        return TRUE;
    }
    CString line;
    if (m_pSerialLink->ReadResponse(&line) != CSerialPort::kOk)
        return FALSE;
    line = WithoutLineEnds(line);
    if (!IsReading(line))
        return FALSE;
    *value = line;
    return TRUE;
}

void CInstrumentControl::Beep(UINT count)
{
    const BOOL inRange = count >= 1 && count <= 99;
    CString command;
    if (m_bNet) {
        if (!inRange)
            return;
        command.Format("WSBEEP%u", count);
        SendNewer(command);
        return;
    }
    command.Format("B%02u", inRange ? count : 1u);
    SendOlder(command);
}

BOOL CInstrumentControl::IsConnected()
{
    return m_bNet ? m_pMainFrame->m_bNetConnected : m_pSerialLink->m_port.m_bOpen;
}

BOOL CInstrumentControl::SendOlderSetter(int row, int prefixLength, const CString& digits)
{
    const CString command = CString(kReplyTemplates[row].command).Left(prefixLength) + digits;
    return Wrapped([&]() -> BOOL { return SendOlder(command) == CSerialPort::kOk && ClassifyReply(row, m_strReply) == kReplyOk; });
}

BOOL CInstrumentControl::SetMaskSampleTime(UINT exercise, UINT seconds)
{
    if (m_bNet)
        return TRUE;
    CString digits;
    digits.Format("%02u%02u", exercise, seconds);
    return SendOlderSetter(kRowMaskSample, 3, digits);
}

BOOL CInstrumentControl::SetAmbientSampleTime(UINT seconds)
{
    if (m_bNet)
        return TRUE;
    CString digits;
    digits.Format("%02u", seconds);
    return SendOlderSetter(kRowAmbientSample, 5, digits);
}

BOOL CInstrumentControl::SetAmbientPurgeTime(UINT seconds)
{
    if (m_bNet)
        return TRUE;
    CString digits;
    digits.Format("%02u", seconds);
    return SendOlderSetter(kRowAmbientPurge, 5, digits);
}

BOOL CInstrumentControl::SetMaskPurgeTime(UINT seconds)
{
    if (m_bNet)
        return FALSE;
    CString digits;
    digits.Format("%02u", seconds);
    return SendOlderSetter(kRowMaskPurge, 5, digits);
}

BOOL CInstrumentControl::SetPassLevel(UINT location, UINT level)
{
    if (m_bNet)
        return TRUE;
    CString digits;
    digits.Format("%02u%05u", location, level);
    return SendOlderSetter(kRowPassLevel, 2, digits);
}
