#pragma once
// CFitTestOptions: the global fit-test options (the [FitTestOptions] section of the main INI) with the
// date and fit-factor formatting that every component uses. It is also dialog 41, in which the
// operator edits the options.
#include "platform/base/Time.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/SpinButtonCtrl.h"

// The global fit-test options.
struct TY_FTOPTIONS {
    int nSignatureLines = 1;
    int nEndOnFailedOverall = 0;
    int nFitFactorWarning = 0;
    int nFitFactorWarningLevel = 100000;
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
    void WriteOptions();
    // Sets the card-printing field (0 prints a card after each passed test) and writes it at once.
    void SetCardAutoPrint(int nValue);

    CString FormatDate(const CTime& time) const;
    // A calendar date (year, month 1-12, day of month) in the display format, as FormatDate writes
    // a time on that day.
    CString FormatCalendarDate(int year, int month, int day) const;
    CString GetDateFormatText() const;
    // The display format as a date-time picker's format text, so that a picker reads as the fields do.
    CString GetDatePickerFormat() const;
    // A calendar date in a date format (0 month first, 1 day first, 2 year first), and back: false for
    // a text that is no such date. Nothing is shown.
    static CString FormatCalendarDateIn(int nFormat, int year, int month, int day);
    static bool ReadCalendarDate(const CString& text, int nFormat, int& year, int& month, int& day);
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

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter does nothing; Esc and the close box leave as Exit does.
    void OnOK() override {}
    void OnCancel() override { OnExit(); }

    void OnOptionRadio(UINT nID);
    void OnPrintRadio(UINT nID);
    void OnChangedField();
    void OnSuspectWarning();
    void OnKillFocusSuspectLevel();
    void OnDeltaPosCopies(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSave();
    void OnExit();
    void OnChangeDatabase();
    void OnCardOptions();

    DECLARE_MESSAGE_MAP()

private:
    // Fills the dialog from the record and remembers the labels shown.
    void ShowOptions();
    // The dialog's values into the record, then WriteOptions; Save is disabled again.
    void SaveDialogValues();
    void SetModified();
    void EnableCopies();

    // Dialog texts and states, exchanged with the controls.
    CString m_strCopies;
    CString m_strSuspectLevel;
    CString m_strLabelEdit[4];
    int m_nSignatureLines = 0;
    int m_nEndOnFailedOverall = 0;
    int m_nSuspectWarning = 0;
    CSpinButtonCtrl m_spinCopies;
    // The labels as the dialog was last filled or saved.
    CString m_strShownLabel[4];
    BOOL m_bModified = FALSE;

    CTime ParseDateAt(const CString& text, int monthAt, int dayAt, int yearAt, const char* yearMessage) const;
};

// A date month first ("%02d/%02d/%4d"), whatever the option: the form of dates inside SQL statements.
CString FormatDateMDY(const CTime& time);
