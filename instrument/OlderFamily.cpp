#include "instrument/OlderFamily.h"

#include "instrument/AmbrixState.h"
#include "instrument/InstrumentControl.h"
#include "instrument/SerialTransport.h"

namespace {
constexpr int kExtraLines = 5;
// Concentration lines that a streaming instrument may still send before it answers "ZD".
constexpr int kStreamLinesBeforeStop = 10;

// The valve commands, by valve, with the row of the reply-template table their reply must match.
struct ValveRow {
    const char* command;
    int row;
};
const ValveRow kValves[] = {{"VN", CInstrumentControl::kRowAmbientValve}, {"VF", CInstrumentControl::kRowMaskValve}};

// The setters, by setting: the row whose command gives the prefix, and the prefix's length.
struct SettingRow {
    int row;
    int prefixLength;
};
const SettingRow kSettings[] = {{CInstrumentControl::kRowMaskSample, 3},
                                {CInstrumentControl::kRowAmbientSample, 5},
                                {CInstrumentControl::kRowAmbientPurge, 5},
                                {CInstrumentControl::kRowMaskPurge, 5},
                                {CInstrumentControl::kRowPassLevel, 2}};
}  // namespace

COlderFamily::COlderFamily(CInstrumentControl& control, CAmbrixSerialLink* link)
    : CInstrumentFamily(control, std::make_unique<CSerialTransport>(link))
{
}

int COlderFamily::Send(LPCTSTR command, int byteCount)
{
    return m_pTransport->Send(command, &m_control.m_strReply, byteCount);
}

// The flag is the command layer's: a wrapped command inside another takes its own copy, so that the
// outer one restarts the stream only when the inner one found it running.
template <class Work> auto COlderFamily::Wrapped(Work work)
{
    m_control.m_bWasStreaming = State().m_bDataStream;
    if (m_control.m_bWasStreaming)
        m_control.StopDataStream();
    auto result = work();
    if (m_control.m_bWasStreaming)
        m_control.StartDataStream();
    return result;
}

void COlderFamily::IdentifyModel()
{
    Wrapped([this] {
        if (IsFailure(Send("Q")))
            return 0;
        m_control.ClassifyReply(CInstrumentControl::kRowModel, m_control.m_strReply);
        const TY_AMBRIX_MODEL& model = IdentifiedModel(FALSE, WithoutLineEnds(m_control.m_strReply) == "QY");
        State().m_nModel = model.nModel;
        State().SetAccessoryAttached(model.bAccessoryAttached);
        return 0;
    });
}

BOOL COlderFamily::EnterRemoteMode()
{
    if (State().m_bRemoteControl)
        return TRUE;
    if (IsFailure(Send("J"))) {
        State().m_bRemoteControl = TRUE;
        return TRUE;
    }
    CString reply = WithoutLineEnds(m_control.m_strReply);
    for (int extra = 0; reply != "OK" && reply != "EJ" && extra < kExtraLines; ++extra) {
        m_pTransport->ReadLine(&reply);
        reply = WithoutLineEnds(reply);
    }
    if (reply != "OK" && reply != "EJ")
        return FALSE;
    State().m_bRemoteControl = TRUE;
    return TRUE;
}

BOOL COlderFamily::ReleaseRemoteMode()
{
    if (State().m_bRemoteControl)
        Send("G");
    State().m_bRemoteControl = FALSE;
    return TRUE;
}

// A line streamed before the instrument took the command is no reply: read on to the "ZD", so that the
// stream has stopped when this returns and the next command reads its own reply.
void COlderFamily::StopDataStream()
{
    if (IsFailure(Send("ZD")))
        return;
    for (int extra = 0; WithoutLineEnds(m_control.m_strReply) != "ZD" && extra < kStreamLinesBeforeStop; ++extra)
        if (IsFailure(m_pTransport->ReadLine(&m_control.m_strReply)))
            break;
}

void COlderFamily::StartDataStream() { Send("ZE"); }

BOOL COlderFamily::SelectValve(EValve valve)
{
    const ValveRow& row = kValves[valve];
    return Wrapped([&]() -> BOOL {
        if (IsFailure(Send(row.command)))
            return FALSE;
        const CString reply = WithoutLineEnds(m_control.m_strReply);
        return m_control.ClassifyReply(row.row, reply) == CInstrumentControl::kReplyOk && reply == row.command;
    });
}

void COlderFamily::ReadInstrumentInfo()
{
    Wrapped([this] {
        if (!IsFailure(Send("S", CInstrumentControl::kSettingsBlockSize)))
            m_control.ParseSettingsBlock(m_control.m_strReply);
        ReadSerialNumber();
        return 0;
    });
}

BOOL COlderFamily::ReadSerialNumber()
{
    return Wrapped([this]() -> BOOL {
        if (IsFailure(Send("OS", CInstrumentControl::kSerialReplySize)))
            return TRUE;
        const CString whole = m_control.m_strReply.Left(CInstrumentControl::kSerialReplySize);
        CString reply = whole;
        if (reply.Find("EOS") >= 0)
            return FALSE;
        if (reply.Find("SS") < 0) {
            m_control.MessageBox(reply, "Ambrix Serial Number Error", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        reply.Replace("SS", "");
        reply.Trim();
        if (reply.Find("641") < 0) {
            m_control.MessageBox(whole, "Ambrix Serial Number Error", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        State().SetSerialNumber(reply);
        return TRUE;
    });
}

BOOL COlderFamily::ReadConcentration(CString* value)
{
    CString line;
    if (IsFailure(m_pTransport->ReadLine(&line)))
        return FALSE;
    line = WithoutLineEnds(line);
    if (!CInstrumentControl::IsReading(line))
        return FALSE;
    *value = line;
    return TRUE;
}

void COlderFamily::Beep(UINT count)
{
    CString command;
    command.Format("B%02u", count >= 1 && count <= 99 ? count : 1u);
    Send(command);
}

BOOL COlderFamily::SendSetting(ESetting setting, const CString& digits)
{
    const SettingRow& row = kSettings[setting];
    const CString command = CString(CInstrumentControl::kReplyTemplates[row.row].command).Left(row.prefixLength) + digits;
    return Wrapped([&]() -> BOOL {
        return !IsFailure(Send(command)) && m_control.ClassifyReply(row.row, m_control.m_strReply) == CInstrumentControl::kReplyOk;
    });
}
