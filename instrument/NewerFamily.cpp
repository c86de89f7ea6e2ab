#include "instrument/NewerFamily.h"

#include <cstdlib>

#include "instrument/AmbrixState.h"
#include "instrument/InstrumentControl.h"
#include "instrument/NetTransport.h"
#include "platform/io/IoTiming.h"

namespace {
const char* const kLocalMessage = "Ambrix is set to 'LOCAL'. Remote program control blocked";
constexpr DWORD kDpHvPauseMs = 200;

// The valve commands, by valve; the reply names the valve by the command's last letter.
const char* const kValveCommands[] = {"WSVALVE A", "WSVALVE M"};
// The DP and HV commands, off and on.
const char* const kDpCommands[] = {"WSDPEN 0", "WSDPEN 1"};
const char* const kHvCommands[] = {"WSHVEN 0", "WSHVEN 1"};
// What each setter returns, by setting: nothing is sent.
const BOOL kSettingResults[] = {TRUE, TRUE, TRUE, FALSE, TRUE};
}  // namespace

CNewerFamily::CNewerFamily(CInstrumentControl& control, CNetLink* link)
    : CInstrumentFamily(control, std::make_unique<CNetTransport>(link))
{
}

CString CNewerFamily::Send(LPCTSTR command)
{
    CString reply;
    m_pTransport->Send(command, &reply);
    return reply;
}

BOOL CNewerFamily::SendConfirmed(LPCTSTR command, CString* reply)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        CString answer;
        if (!IsFailure(m_pTransport->Send(command, &answer)) && answer.Find("ERROR") < 0) {
            if (reply)
                *reply = answer;
            return TRUE;
        }
    }
    return FALSE;
}

void CNewerFamily::IdentifyModel()
{
    const TY_AMBRIX_MODEL& model = IdentifiedModel(TRUE, NamesN95Model(Send("RDMN")));
    State().m_nModel = model.nModel;
    State().SetAccessoryAttached(model.bAccessoryAttached);
}

BOOL CNewerFamily::NamesN95Model(const CString& reply)
{
    CString number;
    number.Format("%d", IdentifiedModel(TRUE, TRUE).nModel);
    return reply.Find(number) >= 0;
}

BOOL CNewerFamily::ReportsLocal(const CString& reply)
{
    if (reply.Find("LOCAL") < 0)
        return FALSE;
    m_control.MessageBox(kLocalMessage);
    return TRUE;
}

BOOL CNewerFamily::EnterRemoteMode()
{
    const CString reply = Send("RSLOCK");
    if (ReportsLocal(reply))
        return FALSE;
    if (reply.Find("REMOTE") < 0)
        Send("WSLOCK REMOTE");
    State().m_bRemoteControl = TRUE;
    return TRUE;
}

BOOL CNewerFamily::ReleaseRemoteMode()
{
    if (ReportsLocal(Send("RSLOCK")))
        return FALSE;
    Send("WSLOCK UNLOCK");
    Send("WSBEEP 1");
    State().m_bRemoteControl = FALSE;
    return TRUE;
}

// The link's own failure texts ("*Receive error ...") may contain the valve's letter.
BOOL CNewerFamily::SelectValve(EValve valve)
{
    const CString command = kValveCommands[valve];
    CString reply;
    return !IsFailure(m_pTransport->Send(command, &reply)) && reply.Find(command.Right(1)) >= 0;
}

// A lost reply to "RDMN" must not pass for another model: the switch would be skipped and the model
// with built-in N95 mode left counting in the other mode.
BOOL CNewerFamily::SwitchDpHv(BOOL bEnable)
{
    CString model;
    if (!SendConfirmed("RDMN", &model))
        return FALSE;
    if (!NamesN95Model(model))
        return TRUE;
    if (!SendConfirmed(kDpCommands[bEnable ? 1 : 0]))
        return FALSE;
    tav::io::CommSleep(kDpHvPauseMs);
    return SendConfirmed(kHvCommands[bEnable ? 1 : 0]);
}

// A reply the link made itself (no answer, closed link) is no instrument data and is not stored.
void CNewerFamily::ReadInstrumentInfo()
{
    CString serialNumber, date, runTime;
    if (!IsFailure(m_pTransport->Send("RDSN", &serialNumber)))
        State().SetSerialNumber(serialNumber);
    if (!IsFailure(m_pTransport->Send("RSLSDATE", &date))) {
        State().SetServiceMonth(std::atoi(date.Mid(0, 2)));
        State().SetServiceYear(std::atoi(date.Mid(3, 2)));
    }
    if (!IsFailure(m_pTransport->Send("RSRTLSVC", &runTime)))
        State().SetServiceRunTime(std::atoi(runTime));
}

// A reply the link made itself, or any text that is no number, is a failed reading, never a
// concentration of 0.
BOOL CNewerFamily::ReadConcentration(CString* value)
{
    CString reply;
    if (IsFailure(m_pTransport->Send("RMCONC", &reply)) || !CInstrumentControl::IsReading(reply))
        return FALSE;
    *value = reply;
    return TRUE;
}

void CNewerFamily::Beep(UINT count)
{
    if (count < 1 || count > 99)
        return;
    CString command;
    command.Format("WSBEEP%u", count);
    Send(command);
}

BOOL CNewerFamily::SendSetting(ESetting setting, const CString&) { return kSettingResults[setting]; }
