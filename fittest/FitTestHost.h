#pragma once
// CFitTestHost: what the fit-test dialogs take from the main frame besides the current records and the
// UI mode of CDataManagerHost: the four managers, the global options, the wizard's person flag, the
// instrument, the application's last operator and card printer, and the record picker of the
// database utilities. The main frame implements it.
#include <vector>

#include "database/DataManagerHost.h"

class CAmbrixState;
class CDailyCheckSettingsDlg;
class CFitTestDataManager;
class CFitTestOptions;
class CInstrumentControl;
class CPeopleDataManager;
class CProtocolDataManager;
class CRespDataManager;

class CFitTestHost : public CDataManagerHost {
public:
    virtual CPeopleDataManager* GetPeopleManager() const = 0;
    virtual CRespDataManager* GetRespManager() const = 0;
    virtual CProtocolDataManager* GetProtocolManager() const = 0;
    virtual CFitTestDataManager* GetFitTestManager() const = 0;
    virtual CFitTestOptions* GetFitTestOptions() const = 0;

    // Wizard step 1 has chosen a person (CMainFrame::m_bPersonChosen).
    virtual BOOL IsPersonChosen() = 0;
    virtual void SetPersonChosen(BOOL bChosen) = 0;

    // Connects when needed and returns the command layer; none when no instrument answers (the
    // connection has shown its own dialogs then).
    virtual CInstrumentControl* GetInstrument() = 0;
    // The command layer the frame holds now, without connecting; none when it holds none.
    virtual CInstrumentControl* GetHeldInstrument() = 0;
    // The instrument state; none before the first connection.
    virtual CAmbrixState* GetAmbrixState() = 0;

    // The operator of the last test of this program run (CFitTestApp::m_strLastOperator).
    virtual CString GetLastOperator() = 0;
    virtual void SetLastOperator(const CString& strOperator) = 0;
    // The device name of the card printer; empty when no printer is assigned to cards.
    virtual CString GetCardPrinterName() = 0;
    // The device name of the report printer; empty when no printer is assigned to reports.
    virtual CString GetReportPrinterName() = 0;
    // The printing after a test: the report dialog's single-test query set to the query that reads the
    // test, the single-test report of that query printed the given number of times on the report
    // printer, one card of the current test on the card printer; without print dialogs.
    virtual void SetSingleFitTestQuery(const CString& sql) = 0;
    virtual void PrintFitTestReport(int nCopies) = 0;
    virtual void PrintFitTestCard() = 0;
    // The printing of a stored test from the fit test data dialog, through a report window on the
    // report or card printer, which posts 367 (back to that dialog) when it closes: the single-test
    // report of one test (the test date in the display format), and a card of the thirteen values
    // (name, ID, test date, due date, manufacturer, model, style, size, overall fit factor, pass
    // level, "YES" or "NO", operator, protocol).
    virtual void PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                                    const CString& testDate, const CString& description, const CString& testTime) = 0;
    virtual void PrintFitTestCard(const std::vector<CString>& values) = 0;

    // The long-lived daily-check limits (the test runner reads the minimum ambient concentration).
    virtual CDailyCheckSettingsDlg* GetDailyCheckSettings() = 0;
    // The toolbar's layout for an instrument out of computer control.
    virtual void ShowToolbarReleased() = 0;

    // The record picker on the table ("People", "Respirat", "Protocol" or "Fittest"): TRUE when the
    // operator ended it with OK; the key is then the chosen record's list text (empty without a choice).
    virtual BOOL SearchRecord(const CString& table, CString& key) = 0;

    // Send the main window its Fit Test command (360; New Test) or its card options command (1130).
    virtual void SendFitTestCommand() = 0;
    virtual void SendCardOptionsCommand() = 0;

    // The registered host; none when the database host is not a fit-test host.
    static CFitTestHost* Get();
};
