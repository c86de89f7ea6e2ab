#pragma once
// CFitTestHost: what the fit-test dialogs take from the main frame beyond the instrument of
// CInstrumentHost and the managers, options and current records of CDataManagerHost: the wizard's
// person flag, the application's last operator and printers, the printing after and of a test, and
// the record picker of the database utilities. The main frame implements it.
#include <vector>

#include "instrument/InstrumentHost.h"

class CFitTestHost : public virtual CInstrumentHost {
public:
    // Wizard step 1 has chosen a person (CMainFrame::m_bPersonChosen).
    virtual BOOL IsPersonChosen() = 0;
    virtual void SetPersonChosen(BOOL bChosen) = 0;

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
    // report of one test (its TESTDATE as stored, and the condition on its row's identity, which
    // tells it from another test listed with the same text), and a card of the thirteen values
    // (name, ID, test date, due date, manufacturer, model, style, size, overall fit factor, pass
    // level, "YES" or "NO", operator, protocol).
    virtual void PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                                    const CString& storedTestDate, const CString& description,
                                    const CString& testTime, const CString& storedResults) = 0;
    virtual void PrintFitTestCard(const std::vector<CString>& values) = 0;

    // The record picker on the table ("People", "Respirat", "Protocol" or "Fittest"): TRUE when the
    // operator ended it with OK; the key is then the chosen record's list text (empty without a choice).
    virtual BOOL SearchRecord(const CString& table, CString& key) = 0;

    // Send the main window its Fit Test command (360; New Test) or its card options command (1130).
    virtual void SendFitTestCommand() = 0;
    virtual void SendCardOptionsCommand() = 0;

    // The registered database host; see ReportMissingHost for none, or one that is no fit-test host.
    static CFitTestHost& Get();
};
