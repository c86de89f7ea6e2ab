#include "core/FitTestOptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/Constants.h"
#include "core/AppHost.h"
#include "core/FrameHost.h"
#include "platform/base/Profile.h"

namespace {
constexpr char kSection[] = "FitTestOptions";
constexpr int kLabelLength = 10;

// The decimal value at the start of the characters first..first+count-1 of the text: blanks skipped,
// a sign allowed, reading stops at another character or at the end of the text.
int FieldValue(const CString& text, int first, int count)
{
    return std::atoi(text.Mid(first, count));
}

// Keeps the first three digits of the text and turns every later digit into "0".
void KeepThreeSignificantDigits(char* text)
{
    int digits = 0;
    for (char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '9' && ++digits > 3)
            *p = '0';
}

void FormatInto(char* buffer, const CString& text)
{
    std::strcpy(buffer, text);
    KeepThreeSignificantDigits(buffer);
}

CString FormatBelowTen(float value)
{
    CString text;
    text.Format("%1.1f", static_cast<double>(value));
    return text;
}

// The value truncated toward zero, in decimal. Values beyond the integer range keep their digits.
CString FormatTruncated(float value)
{
    CString text;
    if (std::isfinite(value))
        text.Format("%lld", static_cast<long long>(value));
    else
        text.Format("%1.0f", static_cast<double>(value));
    return text;
}
}  // namespace

CFitTestOptions::CFitTestOptions(CWnd* pParent) : CDialog(IDD, pParent)
{
    LoadOptions();
}

// The labels of the active database's Custom table go into the INI first (through the frame).
void CFitTestOptions::LoadOptions()
{
    if (CFrameHost* frame = CFrameHost::Get())
        frame->LoadCustomLabels();
    ReadIniOptions();
}

void CFitTestOptions::ReadIniOptions()
{
    const CString ini = CAppHost::Get().GetIniPath();
    const auto readInt = [&ini](const char* key, int def) {
        return static_cast<int>(GetPrivateProfileInt(kSection, key, def, ini));
    };
    m_options.nSignatureLines = readInt("FTO_SIGN_LINES", 1);
    m_options.nEndOnFailedOverall = readInt("FTO_ATERM_FAILOVRL", 0);
    m_options.nFitFactorWarning = readInt("FTO_SUSPECT_FF", 0);
    m_options.nFitFactorWarningLevel = readInt("FTO_SUSPECT_FFLVL", 100000);
    m_options.nSaveOption = readInt("TY_SAVE_OPTIONS", 1);
    m_options.nPrintOption = readInt("TY_PRINT_OPTIONS", 2);
    m_options.nReportCopies = readInt("FTO_APRINT_COPIES", 1);
    m_options.nDateFormat = readInt("TY_DATE_FORMAT", 0);
    static constexpr const char* kLabelKeys[4] = {"CUSTOM1LABEL", "CUSTOM2LABEL", "CUSTOM3LABEL", "CUSTOM4LABEL"};
    static constexpr const char* kLabelDefaults[4] = {CUSTOM1_DEFAULT, CUSTOM2_DEFAULT, CUSTOM3_DEFAULT, CUSTOM4_DEFAULT};
    for (int i = 0; i < 4; ++i) {
        char label[kLabelLength + 1];
        GetPrivateProfileString(kSection, kLabelKeys[i], kLabelDefaults[i], label, sizeof label, ini);
        m_options.strCustomLabel[i] = label;
    }
    m_options.nCardPrinting = readInt("FTO_CARD_PP", 1);
}

CString CFitTestOptions::FormatDate(const CTime& time) const
{
    CString text;
    switch (m_options.nDateFormat) {
    case 1:
        text.Format("%02d/%02d/%4d", time.GetDay(), time.GetMonth(), time.GetYear());
        break;
    case 2:
        text.Format("%4d-%02d-%02d", time.GetYear(), time.GetMonth(), time.GetDay());
        break;
    default:
        text = FormatDateMDY(time);
        break;
    }
    return text;
}

CString FormatDateMDY(const CTime& time)
{
    CString text;
    text.Format("%02d/%02d/%4d", time.GetMonth(), time.GetDay(), time.GetYear());
    return text;
}

CString CFitTestOptions::GetDateFormatText() const
{
    switch (m_options.nDateFormat) {
    case 1:
        return "dd/mm/yyyy";
    case 2:
        return "yyyy-mm-dd";
    default:
        return "mm/dd/yyyy";
    }
}

CTime CFitTestOptions::ParseDate(const CString& text) const
{
    static constexpr char kYearMessage[] = "Year value should be between 1970 and 2050!\r\nm=%d d=%d y=%d";
    switch (m_options.nDateFormat) {
    case 1:
        return ParseDateAt(text, 3, 0, 6, kYearMessage);
    case 2:
        return ParseDateAt(text, 5, 8, 0, kYearMessage);
    default:
        return ParseDateAt(text, 0, 3, 6, kYearMessage);
    }
}

CTime CFitTestOptions::ParseDateMDY(const CString& text) const
{
    return ParseDateAt(text, 0, 3, 6, "Year value should be between 1970 and 2050!\r\nSQL m=%d d=%d y=%d");
}

CTime CFitTestOptions::ParseDateAt(const CString& text, int monthAt, int dayAt, int yearAt,
                                   const char* yearMessage) const
{
    const int month = FieldValue(text, monthAt, 2);
    const int day = FieldValue(text, dayAt, 2);
    const int year = FieldValue(text, yearAt, 4);
    if (year < 1970 || year > 2050) {
        CString message;
        message.Format(yearMessage, month, day, year);
        AfxMessageBox(message);
        return CTime(0);
    }
    if (month < 1 || month > 12) {
        AfxMessageBox("month value has to be between 1 and 12!");
        return CTime(0);
    }
    if (day < 1 || day > 31) {
        AfxMessageBox("day value has to be between 1 and 31!");
        return CTime(0);
    }
    return CTime(year, month, day, 0, 0, 0, -1);
}

void CFitTestOptions::FormatFitFactor(char* buffer, float* pFitFactor, BOOL bN95) const
{
    if (*pFitFactor < 10.0f) {
        FormatInto(buffer, FormatBelowTen(*pFitFactor));
        return;
    }
    if (bN95) {
        const float limit = CAppHost::Get().GetMaxN95FitFactor();
        if (*pFitFactor > limit) {
            *pFitFactor = limit;
            CString text;
            text.Format("%1.0f+", static_cast<double>(limit));
            FormatInto(buffer, text);
        } else {
            FormatInto(buffer, FormatTruncated(*pFitFactor));
        }
        return;
    }
    if (*pFitFactor > 999999.875f) {
        *pFitFactor = 999999.0f;
        FormatInto(buffer, "999999");
        return;
    }
    FormatInto(buffer, FormatTruncated(*pFitFactor));
}

void CFitTestOptions::FormatFitFactorPlain(char* buffer, float* pFitFactor) const
{
    FormatInto(buffer, *pFitFactor < 10.0f ? FormatBelowTen(*pFitFactor) : FormatTruncated(*pFitFactor));
}

void CFitTestOptions::RemoveCommas(CString& text, int nWarn) const
{
    if (text.Find(',') < 0)
        return;
    if (nWarn == 1)
        AfxMessageBox(COMMA_NOT_ALLOWED_MESSAGE);
    text.Remove(',');
}
