/*
 * Loads the daily check limits from the INI file into text members, checks them against ranges and
 * writes them back. LoadSettings settles the mode first, from the request left by LoadMode or from
 * the connected instrument's model, and then fills the limits and the hints for that mode. The
 * texts are the shared state: dialogs edit them, and the numeric getters, the range check and
 * Write parse them anew on each call. Write does no checking of its own, so callers should ask
 * FirstInvalidLimit first.
 */
#include "instrument/DailyCheckLimits.h"

#include <cstdlib>

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "instrument/FormattedText.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"
#include "platform/base/Profile.h"

namespace {
constexpr char kSection[] = "DailyCheckSettings";
// Stands in for a stored N95 fit factor of 0 and is also the figure quoted in the N95 hint, so the
// two stay in step.
constexpr float kN95ShownFitFactor = 200.0f;

CString IntText(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// A negative limit passed through unsigned turns into a huge number: -1 prints as 4294967295,
// which the 1000000 upper bound for the instrument alone then rejects.
CString UnsignedText(unsigned value)
{
    CString text;
    text.Format("%u", value);
    return text;
}

int IniInt(LPCTSTR key, int def) { return static_cast<int>(GetPrivateProfileInt(kSection, key, def, CAppHost::Get().GetIniPath())); }
float IniReal(LPCTSTR key, double def) { return GetProfileDouble(kSection, key, def, CAppHost::Get().GetIniPath()); }
}  // namespace

CDailyCheckLimits::CDailyCheckLimits(CInstrumentHost* pHost) : m_pHost(pHost) {}

// Both members are refreshed together because m_pState is a bare pointer read from the command
// layer. Without a host or a command layer both end up null.
void CDailyCheckLimits::TakeInstrument()
{
    m_pInstrument = m_pHost ? m_pHost->GetCommandLayer() : nullptr;
    m_pState = m_pInstrument ? m_pInstrument->m_pState : nullptr;
}

// Falls back to the first table entry when there is no instrument state, so callers can use the
// result without a null check.
const TY_AMBRIX_MODEL& CDailyCheckLimits::Model() const { return m_pState ? m_pState->Model() : kAmbrixModels[0]; }

void CDailyCheckLimits::LoadSettings()
{
    m_strAccessoryText.Empty();
    if (!m_bUseRequestedMode) {
        TakeInstrument();
        // With no command layer the limits, hints and mode keep their earlier values; just the
        // accessory text has been cleared.
        if (!m_pInstrument)
            return;
        // Must come before the Model() calls below, which decide the mode from the model found
        // here.
        m_pInstrument->IdentifyModel();
        m_bAccessoryDetected = Model().bN95ByAccessory;
        m_strAccessoryText.Format(m_bAccessoryDetected ? "N95-Vantor Detected ( %d )" : "N95-Vantor NOT Detected ( %d )",
                                  Model().nModel);
    }
    // ReadLimits and SetHints both branch on this flag, so it has to be settled before they run.
    m_bN95Mode = m_bUseRequestedMode ? m_bN95Requested : m_bAccessoryDetected;
    ReadLimits();
    SetHints();
}

// Leaves the request set, so later LoadSettings calls also use this mode and do not ask the
// instrument. This path does not call TakeInstrument either: model-dependent limits use the state
// taken earlier, or the first table entry if there is none.
void CDailyCheckLimits::LoadMode(BOOL bN95)
{
    m_bUseRequestedMode = TRUE;
    m_bN95Requested = bN95;
    m_bAccessoryDetected = bN95;
    LoadSettings();
}

void CDailyCheckLimits::ReadLimits()
{
    if (m_bN95Mode) {
        // Read as a real and cut to a whole number, so a stored 70.9 becomes 70.
        m_strMinAPL = IntText(static_cast<int>(IniReal("N95minAPL", 70)));
        m_strMaxPZC = IntText(static_cast<int>(IniReal("N95maxPZC", 3)));
        const float minFF = IniReal("N95minFF_MFFC", 0);
        m_strMinFF = UnsignedText(static_cast<unsigned>(minFF == 0 ? kN95ShownFitFactor : minFF));
        // Rounding to one decimal affects the checks too, as the getters parse this text: a stored
        // 0.84 becomes "0.8" and is compared as 0.8.
        m_strMinVCPL = FormattedText("%01.1f", IniReal("N95minVCPL", 0.8));
        m_strMaxVCPL = FormattedText("%01.1f", IniReal("N95maxVCPL", 1.2));
        return;
    }
    m_strMinAPL = IntText(IniInt("minAPL", 1000));
    int maxPZC = IniInt("maxPZC", 3);
    // Some models cap the stored value. If the INI holds 30 and the model's maximum is 10, the
    // text becomes 10, while the INI keeps 30 until Write runs.
    if (Model().bCapsStoredZeroCheck && maxPZC > Model().nMaxZeroCheck)
        maxPZC = Model().nMaxZeroCheck;
    m_strMaxPZC = IntText(maxPZC);
    m_strMinFF = UnsignedText(static_cast<unsigned>(IniInt("minFF_MFFC", 50000)));
    m_strMinVCPL = FormattedText("%01.1f", IniReal("minVCPL", 0.8));
    m_strMaxVCPL = FormattedText("%01.1f", IniReal("maxVCPL", 1.2));
}

void CDailyCheckLimits::SetHints()
{
    m_strHintAPL = m_bN95Mode ? "Value must be >= 70" : "Value must be >= 1000";
    m_strHintPZC = FormattedText("Value must be 1 to %.0f #/min", m_bN95Mode ? Model().nMaxZeroCheckN95Hint : Model().nMaxZeroCheck);
    m_strHintMFFC = m_bN95Mode ? FormattedText("Value must be = %.0f", kN95ShownFitFactor) : CString("Value must be >= 10,000");
    m_strHintMinVCPL = "Value must be between 0.5 to 0.8";
    m_strHintMaxVCPL = "Value must be between 1.2 to 2.0";
}

// The N95 fit-factor field may lie anywhere from 1 to the application's N95 limit, so that a raised
// limit does not refuse the stored 200.
std::vector<CDailyCheckLimits::TY_LIMIT_RANGE> CDailyCheckLimits::LimitRanges() const
{
    const double n95Limit = CAppHost::Get().GetMaxN95FitFactor();
    // The entries follow the order of EField. An empty text parses as 0, which is below each lower
    // bound and so is refused. The valve texts are compared as doubles, not through MinVCPL: 0.8
    // as a float is slightly above 0.8 and would fail the 0.8 upper bound for the instrument
    // alone.
    return {
        {kParticle, std::atof(m_strMinAPL), m_bN95Mode ? 70.0 : 1000.0, 1000000, "Particle Check setting not in valid range."},
        {kZero, static_cast<double>(MaxPZC()), 1, static_cast<double>(Model().nMaxZeroCheck),
         "Zero Check setting not in valid range."},
        m_bN95Mode ? TY_LIMIT_RANGE{kMaxFitFactor, std::atof(m_strMinFF), 1, n95Limit,
                                    FormattedText("Maximum Fit Factor Check setting not in valid range:1 to %.0f.",
                                                  n95Limit)}
                   : TY_LIMIT_RANGE{kMaxFitFactor, std::atof(m_strMinFF), 10000, 1000000,
                                    "Maximum Fit Factor Check setting not in valid range."},
        {kValveMin, std::atof(m_strMinVCPL), 0.5, m_bN95Mode ? 1.2 : 0.8, "Minimum Valve Check setting not in valid range."},
        {kValveMax, std::atof(m_strMaxVCPL), m_bN95Mode ? 0.8 : 1.2, 2.0, "Maximum Valve Check setting not in valid range."},
    };
}

// Both bounds are inclusive. The negated test also catches a NaN, for which each comparison is
// false. The limit is returned as a copy, since the list lives just for the loop.
std::optional<CDailyCheckLimits::TY_LIMIT_RANGE> CDailyCheckLimits::FirstInvalidLimit() const
{
    for (const TY_LIMIT_RANGE& limit : LimitRanges())
        if (!(limit.value >= limit.low && limit.value <= limit.high))
            return limit;
    return std::nullopt;
}

CString CDailyCheckLimits::InvalidLimitMessage() const
{
    const std::optional<TY_LIMIT_RANGE> invalid = FirstInvalidLimit();
    return invalid ? invalid->message : CString();
}

void CDailyCheckLimits::Write() const
{
    // The N95 keys are the plain names with this prefix, for example "minAPL" and "N95minAPL", so
    // saving one mode leaves the other's limits alone. The names must match those in ReadLimits.
    const CString prefix = m_bN95Mode ? "N95" : "";
    const CString ini = CAppHost::Get().GetIniPath();
    WriteProfileInt(kSection, prefix + "minAPL", static_cast<int>(std::atof(m_strMinAPL)), ini);
    WriteProfileInt(kSection, prefix + "maxPZC", MaxPZC(), ini);
    WriteProfileInt(kSection, prefix + "minFF_MFFC", static_cast<int>(std::atof(m_strMinFF)), ini);
    WriteProfileDouble(kSection, prefix + "minVCPL", std::atof(m_strMinVCPL), ini);
    WriteProfileDouble(kSection, prefix + "maxVCPL", std::atof(m_strMaxVCPL), ini);
}

// The getters parse leading digits and ignore the rest, so "12ab" gives 12 and an empty text gives
// 0.
int CDailyCheckLimits::MinAPL() const { return std::atoi(m_strMinAPL); }
int CDailyCheckLimits::MaxPZC() const { return std::atoi(m_strMaxPZC); }
int CDailyCheckLimits::MinFF() const { return static_cast<int>(std::atol(m_strMinFF)); }
float CDailyCheckLimits::MinVCPL() const { return static_cast<float>(std::atof(m_strMinVCPL)); }
float CDailyCheckLimits::MaxVCPL() const { return static_cast<float>(std::atof(m_strMaxVCPL)); }
