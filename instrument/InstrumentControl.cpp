/*
 * Gives the rest of the program one set of instrument commands and passes them to a family object,
 * COlderFamily on the serial link or CNewerFamily on the net link. SelectFamily chooses between
 * them, and until it is called the older family is in use. What does not depend on the link is
 * done here: classifying replies against a table, taking apart the settings block, building the
 * digits of a setting and recording the data stream's state in m_pState.
 */
#include "instrument/InstrumentControl.h"

#include <cstdlib>
#include <vector>

#include "instrument/NewerFamily.h"
#include "instrument/OlderFamily.h"
#include "platform/base/CLocale.h"

namespace {
CString WithoutLineEnds(CString text)
{
    text.Remove('\r');
    text.Remove('\n');
    return text;
}

// One record of the older models' settings block, in block order.
struct SettingsRecord {
    enum Kind { AmbientPurge, AmbientSample, MaskPurge, MaskSample, PassLevel, Serial, RunTime, ServiceDate } kind;
    int index;  // MaskSample and PassLevel: 0-based entry
    CString key;
};

// The order is that of the block, since ParseSettingsBlock walks both together. There are 3 + 13 +
// 12 + 3 = 31 records, with keys such as "STM01" to "STM13" and "SP 01" to "SP 12"; the blank in
// "SP " is part of the key.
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

// ClassifyReply uses the id as the index, so the number in a row must equal its position. Of the
// reply text only the first character and the length are compared; the x and v places just hold
// the width.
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

CInstrumentControl::CInstrumentControl(CAmbrixSerialLink* serialLink, CAmbrixState* state, CNetLink* netLink)
    : m_pSerialLink(serialLink), m_pNetLink(netLink), m_pState(state),
      m_pFamily(std::make_unique<COlderFamily>(*this, serialLink))
{
}

CInstrumentControl::~CInstrumentControl() = default;

// Replaces the family object, so anything the former one remembered is gone. Callers also read
// m_bNetLink to tell which kind of link is in use.
void CInstrumentControl::SelectFamily(BOOL bNet)
{
    m_bNetLink = bNet;
    if (bNet)
        m_pFamily = std::make_unique<CNewerFamily>(*this, m_pNetLink);
    else
        m_pFamily = std::make_unique<COlderFamily>(*this, m_pSerialLink);
}

// For id 6, with the pattern "Rxx", "R05" and a line end is kReplyOk, "R5" too short and "R055"
// too long. An id outside the table has an empty pattern, so the reply can only be an error, a
// warning or unknown.
int CInstrumentControl::ClassifyReply(int id, CString reply)
{
    m_nLastClass = kReplyUnknown;
    reply = WithoutLineEnds(reply);
    const CString pattern = (id >= 0 && id < 32) ? kReplyTemplates[id].reply : "";
    int result;
    // The empty tests come first because they guard the two [0] accesses. No pattern begins with E
    // or W, so an error or warning reply always ends up in this branch.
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

void CInstrumentControl::IdentifyModel() { m_pFamily->IdentifyModel(); }
BOOL CInstrumentControl::EnterRemoteMode() { return m_pFamily->EnterRemoteMode(); }
BOOL CInstrumentControl::ReleaseRemoteMode() { return m_pFamily->ReleaseRemoteMode(); }

// Returns TRUE whatever the family did, so in a chain of conditions it does not decide the
// outcome.
BOOL CInstrumentControl::StopDataStream()
{
    m_pFamily->StopDataStream();
    m_pState->SetDataStream(FALSE);
    return TRUE;
}

BOOL CInstrumentControl::StartDataStream()
{
    m_pFamily->StartDataStream();
    m_pState->SetDataStream(TRUE);
    return TRUE;
}

// The stream is stopped while the instrument is still under remote control; the result is that of
// the release alone.
BOOL CInstrumentControl::EndRemoteSession()
{
    StopDataStream();
    return ReleaseRemoteMode();
}

BOOL CInstrumentControl::SelectAmbientSample() { return m_pFamily->SelectValve(CInstrumentFamily::kAmbientValve); }
BOOL CInstrumentControl::SelectMaskSample() { return m_pFamily->SelectValve(CInstrumentFamily::kMaskValve); }
BOOL CInstrumentControl::EnableDpHv() { return m_pFamily->SwitchDpHv(TRUE); }
BOOL CInstrumentControl::DisableDpHv() { return m_pFamily->SwitchDpHv(FALSE); }
BOOL CInstrumentControl::SelectSample(BOOL bMask) { return bMask ? SelectMaskSample() : SelectAmbientSample(); }
BOOL CInstrumentControl::SwitchDpHv(BOOL bEnable) { return bEnable ? EnableDpHv() : DisableDpHv(); }

// bMask is the side that was asked for, so the text warns that the other one may still be sampled.
CString CInstrumentControl::ValveFailureText(BOOL bMask)
{
    return bMask ? "The Ambrix did not confirm the switch to its mask sample: it may still sample the ambient air."
                 : "The Ambrix did not confirm the switch to its ambient sample: it may still sample the mask.";
}

CString CInstrumentControl::DpHvFailureText(BOOL bEnable)
{
    return bEnable ? "The Ambrix did not confirm N95 mode (DP and HV on): it may still count in its ordinary mode."
                   : "The Ambrix did not confirm leaving N95 mode (DP and HV off): it may still count only one "
                     "particle in twenty.";
}

void CInstrumentControl::ReadInstrumentInfo() { m_pFamily->ReadInstrumentInfo(); }
BOOL CInstrumentControl::ReadSerialNumber() { return m_pFamily->ReadSerialNumber(); }

// Works on its own copy, cutting one record of fixed size off the front per round. A record
// without its expected key ends the parse with FALSE, but the values before it are already in
// m_pState.
BOOL CInstrumentControl::ParseSettingsBlock(CString block)
{
    for (const SettingsRecord& record : SettingsRecords()) {
        CString current = block.Left(kSettingsRecordSize);
        const int at = current.Find(record.key);
        if (at < 0) {
            MessageBox(current, "Ambrix Settings", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        // With the key gone only the value is left: "STM0200040" loses "STM02" and becomes
        // "00040", which std::atoi reads as 40.
        current.Delete(at, record.key.GetLength());
        current.Trim(" \r\n");
        const int value = std::atoi(current);
        switch (record.kind) {
        case SettingsRecord::AmbientPurge: m_pState->SetAmbientPurgeTime(value); break;
        case SettingsRecord::AmbientSample: m_pState->SetAmbientSampleTime(value); break;
        case SettingsRecord::MaskPurge: m_pState->SetMaskPurgeTime(value); break;
        case SettingsRecord::MaskSample: m_pState->SetMaskSampleTime(record.index, value); break;
        case SettingsRecord::PassLevel: m_pState->SetPassLevel(record.index, value); break;
        // The serial number stays text, so leading zeros survive.
        case SettingsRecord::Serial: m_pState->SetSerialNumber(current); break;
        case SettingsRecord::RunTime: m_pState->SetServiceRunTime(value); break;
        case SettingsRecord::ServiceDate: {
            // The last four digits are month and year: "00324" gives "0324", month 3 and year 24.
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
    // The number must end the text or be followed by a blank: "12.5 x" passes and "12.5x" does
    // not. A length of 0 means that no number was found.
    return length && (next == '\0' || next == ' ' || next == '\t');
}

BOOL CInstrumentControl::ReadConcentration(CString* value) { return m_pFamily->ReadConcentration(value); }
void CInstrumentControl::Beep(UINT count) { m_pFamily->Beep(count); }
BOOL CInstrumentControl::IsConnected() { return m_pFamily->IsConnected(); }

BOOL CInstrumentControl::SendSetting(CInstrumentFamily::ESetting setting, LPCTSTR format, UINT first, UINT second)
{
    CString digits;
    // Both numbers are passed every time; a format with one conversion ignores the second, as
    // printf does.
    digits.Format(format, first, second);
    return m_pFamily->SendSetting(setting, digits);
}

BOOL CInstrumentControl::SetMaskSampleTime(UINT exercise, UINT seconds)
{
    // The widths are minimums, so both values must stay below 100: exercise 3 and 40 seconds give
    // "0340", but 100 seconds would give five digits.
    return SendSetting(CInstrumentFamily::kMaskSampleTime, "%02u%02u", exercise, seconds);
}

BOOL CInstrumentControl::SetAmbientSampleTime(UINT seconds)
{
    return SendSetting(CInstrumentFamily::kAmbientSampleTime, "%02u", seconds);
}

BOOL CInstrumentControl::SetAmbientPurgeTime(UINT seconds)
{
    return SendSetting(CInstrumentFamily::kAmbientPurgeTime, "%02u", seconds);
}

BOOL CInstrumentControl::SetMaskPurgeTime(UINT seconds)
{
    return SendSetting(CInstrumentFamily::kMaskPurgeTime, "%02u", seconds);
}

BOOL CInstrumentControl::SetPassLevel(UINT location, UINT level)
{
    // Two digits of location and five of level: location 2 with level 100 becomes "0200100". A
    // level above 99999 would make the text longer.
    return SendSetting(CInstrumentFamily::kPassLevel, "%02u%05u", location, level);
}
