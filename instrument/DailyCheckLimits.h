#pragma once
// CDailyCheckLimits: the five pass limits of the daily checks, for the instrument alone or for N95
// mode, in the main INI's [DailyCheckSettings], as texts the way the settings dialog shows them, with
// their hints and valid ranges. The main frame keeps one for the program's life; its texts are the
// limits loaded last, which the daily checks and the test runner read and the settings dialog edits.
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CAmbrixState;
class CInstrumentControl;
class CInstrumentHost;
struct TY_AMBRIX_MODEL;

class CDailyCheckLimits {
public:
    // The limit fields, in their order.
    enum EField { kParticle, kZero, kMaxFitFactor, kValveMin, kValveMax };
    // A limit with its valid range and the message when it lies outside.
    struct TY_LIMIT_RANGE {
        EField field;
        double value, low, high;
        CString message;
    };

    explicit CDailyCheckLimits(CInstrumentHost* pHost);

    // The frame's command layer and instrument state, as they are now.
    void TakeInstrument();
    // Reads the limits of the mode in effect into the texts (the instrument is asked for its model
    // unless a mode was requested).
    void LoadSettings();
    // Requests the mode and loads its limits (the daily checks' reload; the test runner loads the
    // set of its test before it reads the minimum ambient).
    void LoadMode(BOOL bN95);
    // The first limit outside its valid range (an edited INI file, or an edit), if any.
    std::optional<TY_LIMIT_RANGE> FirstInvalidLimit() const;
    // Its message, or empty.
    CString InvalidLimitMessage() const;
    // Writes the texts into the set of the mode.
    void Write() const;

    // The limits the checks compare with, as read back from the texts.
    int MinAPL() const;
    int MaxPZC() const;
    int MinFF() const;
    float MinVCPL() const;
    float MaxVCPL() const;

    CString m_strMaxVCPL;
    CString m_strMaxPZC;
    CString m_strMinVCPL;
    CString m_strMinAPL;
    CString m_strHintMaxVCPL;
    CString m_strHintPZC;
    CString m_strHintMFFC;
    CString m_strHintMinVCPL;
    CString m_strHintAPL;
    CString m_strAccessoryText;
    CString m_strMinFF;
    CAmbrixState* m_pState = nullptr;
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    BOOL m_bAccessoryDetected = FALSE;
    BOOL m_bN95Requested = FALSE;
    BOOL m_bUseRequestedMode = FALSE;
    BOOL m_bN95Mode = FALSE;

private:
    void ReadLimits();
    void SetHints();
    const TY_AMBRIX_MODEL& Model() const;
    std::vector<TY_LIMIT_RANGE> LimitRanges() const;

    CInstrumentHost* m_pHost;
};
