#pragma once
// The frame's side of the Report dialog for its tests: a real database file with the six tables in a
// fresh folder (also the start folder, with the main and the report INI), the data managers, the global
// options, the query manager and the report dialog object, and the shared connection opened on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "database/DataManagerHost.h"
#include "database/FitTestDataManager.h"
#include "database/FitTestRecord.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/ProtocolRecord.h"
#include "database/RespDataManager.h"
#include "database/RespiratorRecord.h"
#include "database/SqlText.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdb.h"
#include "platform/testing/UiDriver.h"
#include "grid/SheetOdbcDataSource.h"
#include "reports/FtCard.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

class ReportTest : public ::testing::Test, public CDataManagerHost, public CReportHost, public CAppHost {
protected:
    void SetUp() override
    {
        CreateSchemaFile(m_dbPath);
        WritePrivateProfileString("StartDbSel", "FileName1", m_dbPath.c_str(), GetIniPath());
        CAppHost::Set(this);
        CDatabaseHost::Set(this);
        CReportHost::Set(this);
        m_options = std::make_unique<CFitTestOptions>(nullptr);
        m_people = std::make_unique<CPeopleDataManager>();
        m_resp = std::make_unique<CRespDataManager>();
        m_protocols = std::make_unique<CProtocolDataManager>();
        m_fitTests = std::make_unique<CFitTestDataManager>();
        m_query = std::make_unique<CQueryManager>();
        m_report = std::make_unique<CReportDlg>();
    }
    void TearDown() override
    {
        m_report.reset();
        m_query.reset();
        CReportHost::Set(nullptr);
        CDatabaseHost::Set(nullptr);
        CAppHost::Set(nullptr);
        CTime::SetClock(nullptr);
        EXPECT_FALSE(m_db.IsOpen()) << "an operation left the shared connection open";
    }

    // CAppHost
    CString GetIniPath() override { return m_folder.File("Tavolen.ini").c_str(); }
    CString GetStartDir() override { return m_folder.Path().string().c_str(); }
    float GetMaxN95FitFactor() override { return 200.0f; }

    // CDataManagerHost
    CDatabase* GetDatabase() override
    {
        if (!m_db.IsOpen()) m_db.OpenEx(("DBQ=" + m_dbPath).c_str(), 0);
        return &m_db;
    }
    int CloseDatabase() override
    {
        m_db.Close();
        return 1;
    }
    CString GetActiveDbPath() override { return m_activePath; }
    int SetActiveDatabase(CString path) override
    {
        m_activePath = path;
        ++m_nActivations;
        return 1;
    }
    CString FormatDate(const CTime& time) override { return m_options->FormatDate(time); }
    CString GetCustomName(int) override { return ""; }
    TY_FITTEST* GetCurFitTest() override { return &m_fitTest; }
    TY_PERSON* GetCurPerson() override { return &m_person; }
    TY_RESPIRATOR* GetCurRespirator() override { return &m_respirator; }
    TY_PROTOCOL* GetCurProtocol() override { return &m_protocol; }
    int GetMode() override { return m_nMode; }
    BOOL IsAccessoryAttached() override { return FALSE; }
    CTime ParseDate(const CString& text) override { return m_options->ParseDate(text); }

    // CReportHost
    CQueryManager* GetQueryManager() override { return m_query.get(); }
    CReportDlg* GetReportDlg() override { return m_report.get(); }
    CPeopleDataManager* GetPeopleManager() const override { return m_people.get(); }
    CRespDataManager* GetRespManager() const override { return m_resp.get(); }
    CProtocolDataManager* GetProtocolManager() const override { return m_protocols.get(); }
    CFitTestDataManager* GetFitTestManager() const override { return m_fitTests.get(); }
    CFitTestOptions* GetFitTestOptions() const override { return m_options.get(); }
    CString GetLanguageFileName() override { return m_languageFile; }
    void SetLanguageFileName(const CString& fileName) override { m_languageFile = fileName; }
    void SetMode(int nMode) override { m_nMode = nMode; }
    void SetReportCommand(UINT nCommand) override { m_nReportCommand = nCommand; }
    void RestoreToolbar() override { ++m_nToolbarRestores; }
    CSheetOdbcDataSource* GetReportDatabase() override
    {
        CloseDatabase();
        if (!m_reportSource) {
            m_reportSource = std::make_unique<CSheetOdbcDataSource>();
            m_reportSource->m_strConnect = ("ODBC;DBQ=" + m_dbPath).c_str();
            if (m_reportSource->Open("", "SELECT * FROM People", 0, CRecordset::snapshot, 0, nullptr, nullptr) != 0)
                m_reportSource.reset();
        }
        return m_reportSource.get();
    }
    void CloseReportDatabase() override { m_reportSource.reset(); }
    void HideToolbar() override { m_toolbar = "hidden"; }
    void ShowRecordToolbar() override { m_toolbar = "record"; }
    void SetBackEnabled(BOOL bEnabled) override { m_bBackEnabled = bEnabled; }
    void SetForwardEnabled(BOOL bEnabled) override { m_bForwardEnabled = bEnabled; }
    UINT GetReportCommand() override { return m_nReportCommand; }
    TY_FTCARD* GetCard() override { return &m_card; }
    int InitFrameObjects() override { return 1; }

    // Runs SQL on a connection of its own.
    void Execute(const CString& sql)
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_dbPath).c_str());
        db.ExecuteSQL(sql);
    }
    void AddPerson(CString last, CString first, CString id, CString company)
    {
        for (CString* value : {&last, &first, &id, &company}) EscapeQuotes(*value);
        Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('" + last + "', '" + first +
                "', '" + id + "', '" + company + "')");
    }
    std::string ReportIni() const { return tav::test::ReadFile(m_folder.File("TavolenReport.ini")); }
    // The text of one section of the report INI, from its name line to the next section.
    std::string Section(const std::string& name) const
    {
        const std::string ini = ReportIni();
        const size_t at = ini.find("[" + name + "]");
        if (at == std::string::npos) return "";
        const size_t end = ini.find("\r\n[", at);
        return ini.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    }
    // The lines of an INI text, CRLF ended.
    static std::string Lines(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
    void WriteReportIni(const std::string& text)
    {
        std::ofstream(m_folder.File("TavolenReport.ini"), std::ios::binary) << text;
    }

    TempFolder m_folder;
    std::string m_dbPath = m_folder.File("Tavolen3Data.mdb");
    CString m_activePath = m_dbPath.c_str();
    int m_nActivations = 0;
    CDatabase m_db;
    int m_nMode = 2;
    UINT m_nReportCommand = 0;
    int m_nToolbarRestores = 0;
    std::string m_toolbar;
    BOOL m_bBackEnabled = TRUE;
    BOOL m_bForwardEnabled = TRUE;
    TY_FTCARD m_card;
    std::unique_ptr<CSheetOdbcDataSource> m_reportSource;
    CString m_languageFile;
    TY_FITTEST m_fitTest;
    TY_PERSON m_person;
    TY_RESPIRATOR m_respirator;
    TY_PROTOCOL m_protocol;
    std::unique_ptr<CFitTestOptions> m_options;
    std::unique_ptr<CPeopleDataManager> m_people;
    std::unique_ptr<CRespDataManager> m_resp;
    std::unique_ptr<CProtocolDataManager> m_protocols;
    std::unique_ptr<CFitTestDataManager> m_fitTests;
    std::unique_ptr<CQueryManager> m_query;
    std::unique_ptr<CReportDlg> m_report;
};
