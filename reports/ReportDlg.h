#pragma once
// CReportDlg: the Report dialog. It lists the built-in and the user-defined reports, keeps their
// definitions in the report INI, lets the operator modify, create, delete, view and print them, and
// holds the report currently loaded (its statement, column order and titles, language labels and
// index), which the report view, the report grid and the direct printers read.
// Its built-in reports are in ReportDlgBuiltIn.cpp.
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Afxwin.h"
#include "reports/LanguageLabels.h"

class CQueryManager;
class CReportGrid;

// The report indices of the built-in reports, and of the fit-test card.
enum EReportIndex {
    PEOPLE_REPORT = 0,
    RESPIRATOR_REPORT = 1,
    PROTOCOL_REPORT = 2,
    NEXT_DUE_REPORT = 3,
    PAST_DUE_REPORT = 4,
    DAILY_REPORT = 5,
    FIT_TEST_REPORT = 6,
    NUM_BUILT_IN_REPORTS = 7,
    FIT_TEST_CARD = 99,
};

class CReportDlg : public CDialog {
public:
    enum { IDD = 8 };
    static constexpr UINT IDC_REPORT_LIST = 1033;
    static constexpr UINT IDC_DETAILS = 1035;
    static constexpr UINT IDC_SELECT_DATABASE = 1038;
    static constexpr UINT IDC_MODIFY = 1036;
    static constexpr UINT IDC_VIEW = 1037;
    static constexpr UINT IDC_PRINT = 1041;
    static constexpr UINT IDC_SELECT_PRINTER = 1042;
    static constexpr UINT IDC_CREATE = 1043;
    static constexpr UINT IDC_DELETE = 1044;
    static constexpr UINT IDC_RESET_WIDTHS = 478;
    static constexpr UINT IDC_EXIT = 1123;

    explicit CReportDlg(CWnd* pParent = nullptr);
    ~CReportDlg() override;

    // The report INI file.
    static CString GetReportIniPath();

    // Definitions in section "REPORT" + index of the report INI.
    void LoadReportDefinition(const CString& name, int index);
    void SaveReportDefinition(const CString& name, int index);
    // The selected report's details; nonzero when its statement finds records.
    BOOL ShowReportDetails();
    // COLWDTH0 .. of a section, up to the first that is 0 or missing; written back in order.
    std::vector<int> ReadColumnWidths(const CString& section) const;
    void WriteColumnWidths(const CString& section, const std::vector<int>& widths) const;

    // Built-in reports: default columns, the past-due window, the single fit test and the card.
    void SetPeopleDefaults();
    void SetRespiratorDefaults();
    void SetNextDueDefaults();
    void SetPastDueDefaults();
    void SetDailyDefaults();
    BOOL PreparePastDueReport();
    int AskPastDueMonths();
    void EditBuiltInCriteria();
    void AskColumnOrder();
    // Report 6 on a statement that gives the one test to print.
    void SetSingleFitTestSql(const CString& sql);
    // The one-test statement of report 6; the date month first ("%02d/%02d/%4d").
    void SetSingleFitTestQuery(CString lastName, CString firstName, CString idNumber, const CString& testDate,
                               CString description, CString testTime);
    // The one test whose TESTDATE is the stored text given (whatever its form: the engine's, another
    // tool's, or no date at all; an empty text for none), printed through a report view; storedResults,
    // when given, is a further condition that tells it from other tests of its key.
    void PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                            const CString& storedTestDate, const CString& description, const CString& testTime,
                            const CString& storedResults = CString());
    void PrintFitTestCard();

    // The loaded report.
    CString GetReportSQL() const { return m_strSQL; }
    std::vector<CString> GetColumnOrder() const { return m_astrColOrder; }
    // COL_ORDER for a user-defined report, COL_STRING otherwise.
    std::vector<CString> GetColumnTitles() const;
    std::vector<CString> GetReportNames() const { return m_astrReportNames; }
    // The report-title label for report 6, otherwise the report's name.
    CString GetReportTitle() const;
    BOOL IsCreatingNew() const { return m_bCreateNew; }
    // A report's whole definition, or the card, is loaded: a new report window can show it.
    BOOL IsReportLoaded() const { return m_bReportLoaded; }

    // The labels of the single fit-test report, from the language file.
    void LoadLanguageLabels();
    CString GetLabel(ELanguageLabel label) const { return m_strLabels[label]; }
    CString GetFirstNameLabel() const { return GetLabel(LBL_FIRSTNAME); }
    CString GetLastNameLabel() const { return GetLabel(LBL_LASTNAME); }
    CString GetIdNumberLabel() const { return GetLabel(LBL_IDNUM); }
    CString GetCompanyLabel() const { return GetLabel(LBL_COMPANY); }
    CString GetLocationLabel() const { return GetLabel(LBL_LOCATION); }
    CString GetNoteLabel() const { return GetLabel(LBL_NOTE); }
    CString GetReportTitleLabel() const { return GetLabel(LBL_REPORTTITLE); }
    CString GetTestDateLabel() const { return GetLabel(LBL_TESTDATE); }
    CString GetTestTimeLabel() const { return GetLabel(LBL_TESTTIME); }
    CString GetDueDateLabel() const { return GetLabel(LBL_DUEDATE); }
    CString GetSerialNumberLabel() const { return GetLabel(LBL_SERIALNUM); }
    CString GetN95Label() const { return GetLabel(LBL_N95); }
    CString GetRespiratorLabel() const { return GetLabel(LBL_RESPIRATOR); }
    CString GetManufacturerLabel() const { return GetLabel(LBL_MANUFACTURER); }
    CString GetModelLabel() const { return GetLabel(LBL_MODEL); }
    CString GetMaskStyleLabel() const { return GetLabel(LBL_MASKSTYLE); }
    CString GetMaskSizeLabel() const { return GetLabel(LBL_MASKSIZE); }
    CString GetApprovalLabel() const { return GetLabel(LBL_APPROVAL); }
    CString GetProtocolLabel() const { return GetLabel(LBL_PROTOCOL); }
    CString GetPassLevelLabel() const { return GetLabel(LBL_PASSLEVEL); }
    CString GetEfficiencyLabel() const { return GetLabel(LBL_EFFICIENCY); }
    CString GetExerciseLabel() const { return GetLabel(LBL_EXERCISE); }
    CString GetDurationLabel() const { return GetLabel(LBL_DURATION); }
    CString GetFitFactorLabel() const { return GetLabel(LBL_FITFACTOR); }
    CString GetPassLabel() const { return GetLabel(LBL_PASS); }
    CString GetPassYesText() const { return GetLabel(LBL_PASSYES); }
    CString GetPassNoText() const { return GetLabel(LBL_PASSNO); }
    CString GetExcludeText() const { return GetLabel(LBL_EXCLUDE); }
    CString GetSignDateLabel() const { return GetLabel(LBL_SIGNDATE); }
    CString GetSignNameLabel() const { return GetLabel(LBL_SIGNNAME); }
    CString GetOperatorLabel() const { return GetLabel(LBL_OPERATOR); }
    CString GetOverallFitFactorLabel() const { return GetLabel(LBL_OVERALLFF); }

    int m_nReportIndex = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSelectDatabase();
    void OnModifyReport();
    void OnViewReport();
    void OnPrintReport();
    void OnSelectPrinter();
    void OnCreateNewReport();
    void OnDeleteReport();
    void OnResetColumnWidths();
    void OnExit();
    void OnSelchangeReportList();
    DECLARE_MESSAGE_MAP()

private:
    // The one-test statement of report 6 with the condition on its test date; an empty text asks for a
    // NULL one too.
    void SetSingleFitTestWhere(const CString& lastName, const CString& firstName, const CString& idNumber,
                               const CString& dateCondition, const CString& description, const CString& testTime);
    CListBox* ReportList() const { return static_cast<CListBox*>(GetDlgItem(IDC_REPORT_LIST)); }
    CListBox* Details() const { return static_cast<CListBox*>(GetDlgItem(IDC_DETAILS)); }
    void EnableButton(UINT nID, BOOL bEnable);
    static CQueryManager& Query();
    // The lines of the report list: every report with a name, each line knowing its section index.
    void FillReportList();
    // The list line of a report index; LB_ERR when the report has no line.
    int LineOf(int index) const;
    // The report index of the selected line; -1 with none selected.
    int SelectedIndex() const;
    void SelectReport(int index);
    // The records a statement finds, counted by the off-screen grid on the report source; 0 when it is
    // empty or fails (after the grid's message).
    long CountRecords(const CString& sql);
    // Modify of a built-in report: its table, columns and defaults, then the criteria step.
    template <class TBuiltIn>
    void ModifyBuiltInReport(const TBuiltIn& report);
    // The column order with its titles; the report columns are the given ones, or the order's when none.
    void SetDefaultColumns(const std::vector<std::pair<CString, CString>>& order, const std::vector<CString>& columns);
    // A new report window through the application's report template; FALSE after the failure message.
    BOOL OpenReportView();
    // Opens the report view, has the main window print it and closes the report windows again.
    void PrintThroughView();
    // The main window prints the open report view; then the report windows close.
    void PrintAndCloseViews();
    // The past-due defaults stored in the report INI when it holds no past-due statement.
    void SeedPastDueDefinition();

    // Counts the records of the selected report; from the dialog's opening until View.
    std::unique_ptr<CReportGrid> m_pCountGrid;
    std::vector<CString> m_astrReportNames;
    std::vector<CString> m_astrReportTables;
    CString m_strDetails;
    CString m_strActiveDbPath;
    CString m_strSQL;
    CString m_strLabels[NUM_LANGUAGE_LABELS];
    std::vector<CString> m_astrColOrder;
    std::vector<CString> m_astrColString;
    BOOL m_bSelAllCols = FALSE;
    BOOL m_bViewOpened = FALSE;
    BOOL m_bCreateNew = FALSE;
    BOOL m_bReportLoaded = FALSE;
    int m_nNumSorts = 0;
    int m_nNumFilters = 2;
    int m_nNumColumns = 0;
    long m_nNumRecords = 0;
    BOOL m_bNoPrinter = FALSE;
};
