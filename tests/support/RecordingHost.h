#pragma once
// The application and its main frame as the subsystems' tests see them: one fake of every host the
// top implements (application, database, data managers, instrument, fit test, report, frame). It
// holds a database file, whose shared connection opens on demand; the main INI and the start folder
// beside it; the current records; the managers and options once a test makes them
// (CreateDataObjects, as the frame does); and the instrument a test gives it. What the subsystems ask
// of the frame that takes effect elsewhere (modes, toolbars, printing, commands, dialogs of the
// frame) is recorded in m_calls, the printing in m_printed, in order. A test changes an answer by setting a member or by
// overriding the function. It is the registered application, database and frame host while it lives.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "core/FrameHost.h"
#include "database/DailyCheckDb.h"
#include "database/FitTestDataManager.h"
#include "database/FitTestRecord.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/ProtocolRecord.h"
#include "database/RespDataManager.h"
#include "database/RespiratorRecord.h"
#include "fittest/FitTestHost.h"
#include "instrument/AmbrixState.h"
#include "platform/data/Afxdb.h"
#include "platform/gdi/Afxgdi.h"
#include "reports/ReportHost.h"

class RecordingHost : public CFitTestHost, public CReportHost, public CFrameHost, public CAppHost {
public:
    RecordingHost(std::string dbPath, CString iniPath) : m_dbPath(std::move(dbPath)), m_iniPath(iniPath)
    {
        CAppHost::Set(this);
        CDatabaseHost::Set(this);
        CFrameHost::Set(this);
    }
    ~RecordingHost() override
    {
        if (m_db.IsOpen()) m_db.Close();
        CFrameHost::Set(nullptr);
        CDatabaseHost::Set(nullptr);
        CAppHost::Forget(this);
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // How often the call was recorded.
    int Calls(const std::string& call) const
    {
        return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
    }

    // The managers and options, made as the frame makes them once the database is active.
    void CreateDataObjects() override
    {
        m_pOptions = std::make_unique<CFitTestOptions>(nullptr);
        m_pProtocolMgr = std::make_unique<CProtocolDataManager>();
        m_pPeopleMgr = std::make_unique<CPeopleDataManager>();
        m_pRespMgr = std::make_unique<CRespDataManager>();
        m_pFitTestMgr = std::make_unique<CFitTestDataManager>();
        m_pProtocolMgr->Initialize();
        m_pRespMgr->Refresh();
        m_pFitTestMgr->ClearCurrentEntry();
        m_pFitTestMgr->InitializeDatabase();
        m_pPeopleMgr->Initialize();
    }

    // CAppHost
    CString GetIniPath() override { return m_iniPath; }
    CString GetStartDir() override { return m_iniPath.Left(m_iniPath.ReverseFind('/')); }
    float GetMaxN95FitFactor() override { return m_fMaxN95; }

    // CDatabaseHost
    CDatabase* GetDatabase() override
    {
        if (!m_db.IsOpen()) m_db.OpenEx(("DBQ=" + m_dbPath).c_str(), m_bReadOnly ? CDatabase::openReadOnly : 0);
        return &m_db;
    }
    int CloseDatabase() override
    {
        if (m_db.IsOpen()) m_db.Close();
        return 1;
    }
    CString GetActiveDbPath() override { return m_activePath; }
    int SetActiveDatabase(CString path) override
    {
        m_calls.push_back("SetActiveDatabase " + path.str());
        m_activePath = path;
        return 1;
    }
    // The options' format once they are made; before, month or day first as m_bDayFirst says.
    CString FormatDate(const CTime& time) override
    {
        struct tm local {};
        time.GetLocalTm(&local);  // once, as the program's options do
        return FormatCalendarDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    CString GetDateFormatText() override
    {
        if (m_pOptions) return m_pOptions->GetDateFormatText();
        return m_bDayFirst ? "dd/mm/yyyy" : "mm/dd/yyyy";
    }
    CString FormatCalendarDate(int year, int month, int day) override
    {
        if (m_pOptions) return m_pOptions->FormatCalendarDate(year, month, day);
        CString text;
        if (m_bDayFirst) text.Format("%02d/%02d/%4d", day, month, year);
        else text.Format("%02d/%02d/%4d", month, day, year);
        return text;
    }
    CString GetCustomName(int number) override
    {
        return m_pOptions ? m_pOptions->m_options.strCustomLabel[number - 1] : m_labels[number - 1];
    }

    // CDataManagerHost
    TY_FITTEST* GetCurFitTest() override { return &m_fitTest; }
    TY_PERSON* GetCurPerson() override { return &m_person; }
    TY_RESPIRATOR* GetCurRespirator() override { return &m_respirator; }
    TY_PROTOCOL* GetCurProtocol() override { return &m_protocol; }
    TY_DAILYCHECK* GetCurDailyCheck() override { return &m_dailyCheck; }
    CPeopleDataManager* GetPeopleManager() const override { return m_pPeopleMgr.get(); }
    CRespDataManager* GetRespManager() const override { return m_pRespMgr.get(); }
    CProtocolDataManager* GetProtocolManager() const override { return m_pProtocolMgr.get(); }
    CFitTestDataManager* GetFitTestManager() const override { return m_pFitTestMgr.get(); }
    CFitTestOptions* GetFitTestOptions() const override { return m_pOptions.get(); }
    int GetMode() override { return m_nMode; }
    void SetMode(int nMode) override { m_nMode = nMode; }
    BOOL IsAccessoryAttached() override { return m_pAmbrixState ? m_pAmbrixState->m_bAccessoryAttached : m_bAccessory; }
    CTime ParseDate(const CString& text) override
    {
        if (m_pOptions) return m_pOptions->ParseDate(text);
        int a = 0, b = 0, y = 0;
        if (std::sscanf(text.c_str(), "%d/%d/%d", &a, &b, &y) != 3) return CTime();
        return m_bDayFirst ? CTime(y, b, a, 0, 0, 0) : CTime(y, a, b, 0, 0, 0);
    }
    CDeleteDupsDisplay* GetDeleteDupsDisplay() override { return nullptr; }

    // CInstrumentHost
    CNetLink& GetNetLink() override { return *m_pNetLink; }
    CAmbrixSerialLink* GetSerialLink() override { return nullptr; }
    int GetLinkType() override { return m_nLinkType; }
    std::shared_ptr<CInstrumentControl> GetInstrument() override { return m_pInstrument; }
    std::shared_ptr<CInstrumentControl> GetCommandLayer() override { return m_pInstrument; }
    CAmbrixState* GetAmbrixState() override { return m_pAmbrixState; }
    void ShowToolbarReleased() override { m_calls.push_back("ShowToolbarReleased"); }
    void RestoreToolbar() override { m_calls.push_back("RestoreToolbar"); }
    void HideToolbar() override { m_calls.push_back("HideToolbar"); }
    void ShowRecordToolbar() override { m_calls.push_back("ShowRecordToolbar"); }
    void SetBackEnabled(BOOL bEnabled) override { m_bBackEnabled = bEnabled; }
    void SetForwardEnabled(BOOL bEnabled) override { m_bForwardEnabled = bEnabled; }
    CDailyCheckLimits* GetDailyCheckLimits() override { return m_pDailyLimits; }

    // CFitTestHost
    BOOL IsPersonChosen() override { return m_bPersonChosen; }
    void SetPersonChosen(BOOL bChosen) override { m_bPersonChosen = bChosen; }
    CString GetLastOperator() override { return m_strLastOperator; }
    void SetLastOperator(const CString& strOperator) override { m_strLastOperator = strOperator; }
    CString GetCardPrinterName() override { return m_strCardPrinter; }
    CString GetReportPrinterName() override { return m_strReportPrinter; }
    void SetSingleFitTestQuery(const CString& sql) override { m_strReportSql = sql; }
    void PrintFitTestReport(int nCopies) override { m_printed.push_back("report x" + std::to_string(nCopies)); }
    void PrintFitTestCard() override { m_printed.push_back("card"); }
    void PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                            const CString& storedTestDate, const CString& description, const CString& testTime,
                            const CString& storedResults) override
    {
        m_strPrintedResults = storedResults;
        m_printed.push_back(("report of " + lastName + "|" + firstName + "|" + idNumber + "|" + storedTestDate + "|" +
                           description + "|" + testTime)
                              .str());
    }
    void PrintFitTestCard(const std::vector<CString>& values) override
    {
        CString card = "card of";
        for (const CString& value : values) card += " " + value;
        m_printed.push_back(card.str());
    }
    BOOL SearchRecord(const CString& table, CString&) override
    {
        m_calls.push_back("SearchRecord " + table.str());
        return FALSE;
    }
    void SendFitTestCommand() override { m_calls.push_back("SendFitTestCommand"); }
    void SendCardOptionsCommand() override { m_calls.push_back("SendCardOptionsCommand"); }

    // CReportHost
    CQueryManager* GetQueryManager() override { return m_pQueryMgr; }
    CReportDlg* GetReportDlg() override { return m_pReportDlg; }
    CString GetLanguageFileName() override { return m_strLanguageFile; }
    void SetLanguageFileName(const CString& fileName) override { m_strLanguageFile = fileName; }
    void SetReportCommand(UINT nCommand) override { m_nReportCommand = nCommand; }
    UINT GetReportCommand() override { return m_nReportCommand; }
    CSheetOdbcDataSource* GetReportDatabase() override { return nullptr; }
    void CloseReportDatabase() override {}
    TY_FTCARD* GetCard() override { return m_pCard; }

    // CFrameHost
    std::shared_ptr<CFont> GetBoldFont(int nHeight) override
    {
        std::shared_ptr<CFont>& font = m_boldFonts[nHeight];
        if (!font) {
            font = std::make_shared<CFont>();
            font->CreateFont(nHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        }
        return font;
    }
    BOOL IsStatusMessageShown() override { return m_bStatusShown; }
    void SetStatusMessageShown(BOOL bShown) override { m_bStatusShown = bShown; }
    void LoadCustomLabels() override { m_calls.push_back("LoadCustomLabels"); }
    BOOL SaveCustomLabels(const CString*) override
    {
        m_calls.push_back("SaveCustomLabels");
        return TRUE;
    }
    void SelectActiveDatabase() override { m_calls.push_back("SelectActiveDatabase"); }
    int InitFrameObjects() override { return 1; }
    void ShowCardOptions() override { m_calls.push_back("ShowCardOptions"); }

    std::string m_dbPath;
    CString m_iniPath;
    CString m_activePath;
    CDatabase m_db;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bDayFirst = FALSE;
    CString m_labels[4];
    int m_nMode = 1;
    BOOL m_bAccessory = FALSE;
    float m_fMaxN95 = 200.0f;
    TY_FITTEST m_fitTest;
    TY_PERSON m_person;
    TY_RESPIRATOR m_respirator;
    TY_PROTOCOL m_protocol;
    TY_DAILYCHECK m_dailyCheck;
    std::unique_ptr<CFitTestOptions> m_pOptions;
    std::unique_ptr<CProtocolDataManager> m_pProtocolMgr;
    std::unique_ptr<CPeopleDataManager> m_pPeopleMgr;
    std::unique_ptr<CRespDataManager> m_pRespMgr;
    std::unique_ptr<CFitTestDataManager> m_pFitTestMgr;
    // The instrument side, as a test gives it.
    CNetLink* m_pNetLink = nullptr;
    int m_nLinkType = 1;
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    CAmbrixState* m_pAmbrixState = nullptr;
    CDailyCheckLimits* m_pDailyLimits = nullptr;
    BOOL m_bPersonChosen = FALSE;
    CString m_strLastOperator;
    CString m_strCardPrinter;
    CString m_strReportPrinter;
    CString m_strPrintedResults;  // the condition on the results of the single test last printed
    CString m_strReportSql;
    // The report side, as a test gives it.
    CQueryManager* m_pQueryMgr = nullptr;
    CReportDlg* m_pReportDlg = nullptr;
    TY_FTCARD* m_pCard = nullptr;
    CString m_strLanguageFile;
    UINT m_nReportCommand = 0;
    BOOL m_bBackEnabled = TRUE;
    BOOL m_bForwardEnabled = TRUE;
    BOOL m_bStatusShown = FALSE;
    std::map<int, std::shared_ptr<CFont>> m_boldFonts;
    // What the subsystems asked of the frame, in order; and what they had printed, in order.
    std::vector<std::string> m_calls;
    std::vector<std::string> m_printed;
};
