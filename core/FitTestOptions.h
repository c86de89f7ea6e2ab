#pragma once
// CFitTestOptions: the global fit-test options (the [FitTestOptions] section of the main INI) with the
// date and fit-factor formatting that every component uses. It is also dialog 41, in which the
// operator edits the options.
#include "platform/base/Time.h"
#include "platform/ui/Afxwin.h"

// The global fit-test options.
struct TY_FTOPTIONS {
    int nSignatureLines = 1;
    int nEndOnFailedOverall = 0;
    int nSuspectWarning = 0;
    int nSuspectLevel = 100000;
    int nSaveOption = 1;
    int nPrintOption = 2;
    int nReportCopies = 1;
    int nDateFormat = 0;  // 0 month first, 1 day first, 2 year first
    CString strCustomLabel[4];
    int nCardPrinting = 1;
};

class CFitTestOptions : public CDialog {
public:
    enum { IDD = 41 };

    explicit CFitTestOptions(CWnd* pParent = nullptr);

    void LoadOptions();
    void ReadIniOptions();

    CString FormatDate(const CTime& time) const;
    CString GetDateFormatText() const;
    CTime ParseDate(const CString& text) const;
    CTime ParseDateMDY(const CString& text) const;
    void FormatFitFactor(char* buffer, float* pFitFactor, BOOL bN95) const;
    void FormatFitFactorPlain(char* buffer, float* pFitFactor) const;
    void RemoveCommas(CString& text, int nWarn) const;
    CString GetCustom1Name() const { return m_options.strCustomLabel[0]; }
    CString GetCustom2Name() const { return m_options.strCustomLabel[1]; }
    CString GetCustom3Name() const { return m_options.strCustomLabel[2]; }
    CString GetCustom4Name() const { return m_options.strCustomLabel[3]; }

    TY_FTOPTIONS m_options;

private:
    CTime ParseDateAt(const CString& text, int monthAt, int dayAt, int yearAt, const char* yearMessage) const;
};

// A date month first ("%02d/%02d/%4d"), whatever the option: the form of dates inside SQL statements.
CString FormatDateMDY(const CTime& time);
