#pragma once
// The frame's side of the Report dialog for its tests: a real database file with the six tables in a
// fresh folder (also the start folder, with the main and the report INI), the data managers, the global
// options, the query manager and the report dialog object, and the shared connection opened on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/FitTestOptions.h"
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
#include "platform/testing/UserHands.h"
#include "grid/SheetOdbcDataSource.h"
#include "reports/FtCard.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/Files.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempFolder.h"

// The test's folder, made before the recording frame that keeps its files there.
struct ReportFolder {
    TempFolder m_folder;
};

class ReportTest : public ::testing::Test, protected ReportFolder, public RecordingHost {
protected:
    ReportTest() : RecordingHost(m_folder.File("Tavolen3Data.mdb"), m_folder.File("Tavolen.ini").c_str())
    {
        m_activePath = m_dbPath.c_str();
        m_nMode = 2;
        m_pCard = &m_card;
    }
    void SetUp() override
    {
        CreateSchemaFile(m_dbPath);
        WritePrivateProfileString("StartDbSel", "FileName1", m_dbPath.c_str(), GetIniPath());
        m_pOptions = std::make_unique<CFitTestOptions>(nullptr);
        m_pPeopleMgr = std::make_unique<CPeopleDataManager>();
        m_pRespMgr = std::make_unique<CRespDataManager>();
        m_pProtocolMgr = std::make_unique<CProtocolDataManager>();
        m_pFitTestMgr = std::make_unique<CFitTestDataManager>();
        m_query = std::make_unique<CQueryManager>();
        m_report = std::make_unique<CReportDlg>();
        m_pQueryMgr = m_query.get();
        m_pReportDlg = m_report.get();
    }
    void TearDown() override
    {
        m_pReportDlg = nullptr;
        m_pQueryMgr = nullptr;
        m_report.reset();
        m_query.reset();
        CTime::SetClock(nullptr);
        EXPECT_FALSE(m_db.IsOpen()) << "an operation left the shared connection open";
    }

    // The test of a card and of a single-test report: SEAN O'NEIL, tested 03/02/2026, passed at 171.
    void UseTheCardsTest()
    {
        m_fitTest.Person.FIRSTNAME = "SEAN";
        m_fitTest.Person.LASTNAME = "O'NEIL";
        m_fitTest.Person.IDNUMBER = "A1";
        m_fitTest.TESTDATE = CTime(2026, 3, 2, 9, 30, 0);
        m_fitTest.DUEDATE = CTime(2027, 3, 2, 0, 0, 0);
        m_fitTest.MANUFACTUR = "M1";
        m_fitTest.MODEL = "R2";
        m_fitTest.OVERALLFF = 171;
        m_fitTest.FFPASSLEV = 100;
        m_fitTest.OVERALLPAS = TRUE;
    }

    // The report grid's own source on the test's database; each call recorded.
    CSheetOdbcDataSource* GetReportDatabase() override
    {
        m_calls.push_back("GetReportDatabase");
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
    // How often another database was made active.
    int Activations() const
    {
        return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [](const std::string& call) {
            return call.rfind("SetActiveDatabase ", 0) == 0;
        }));
    }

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
    // The report INI shipped with the program, with the built-in definitions and their column widths.
    void UseShippedReportIni()
    {
        std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "TavolenReport.ini",
                                   m_folder.File("TavolenReport.ini"), std::filesystem::copy_options::overwrite_existing);
    }

    // The Report dialog run modeless, so that the test can look at it between the clicks.
    void Open()
    {
        ASSERT_TRUE(m_report->Create(CReportDlg::IDD));
        m_report->ShowWindow(SW_SHOW);
    }
    // A mouse click on the dialog's button, and on a line of its report list.
    void Click(UINT id)
    {
        EXPECT_EQ(tav::testing::ClickControl(m_report->GetDlgItem(id)->m_hWnd), "") << "a click on the button " << id;
    }
    void Choose(int line)
    {
        EXPECT_EQ(tav::testing::ClickEntry(m_report->GetDlgItem(CReportDlg::IDC_REPORT_LIST)->m_hWnd, line), "")
            << "a click on the report list's line " << line;
    }

    TY_FTCARD m_card;
    std::unique_ptr<CSheetOdbcDataSource> m_reportSource;
    std::unique_ptr<CQueryManager> m_query;
    std::unique_ptr<CReportDlg> m_report;
};
