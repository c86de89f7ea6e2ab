/*
 * Gives the dialogs their fit-test host through Get, and provides a do-nothing substitute for when
 * no suitable host is registered. The substitute answers with FALSE or empty text and ignores
 * commands, so that callers always get a reference to work with.
 */
#include "fittest/FitTestHost.h"

#include "core/MissingHost.h"
#include "instrument/NoInstrumentHost.h"

namespace {

// No frame: no person, operator or printer, nothing printed or sent, no record picked.
class CNoFitTestHost : public TNoInstrumentHost<CFitTestHost> {
public:
    BOOL IsPersonChosen() override { return FALSE; }
    void SetPersonChosen(BOOL) override {}
    CString GetLastOperator() override { return ""; }
    void SetLastOperator(const CString&) override {}
    CString GetCardPrinterName() override { return ""; }
    CString GetReportPrinterName() override { return ""; }
    void SetSingleFitTestQuery(const CString&) override {}
    void PrintFitTestReport(int) override {}
    void PrintFitTestCard() override {}
    void PrintSingleFitTest(const CString&, const CString&, const CString&, const CString&, const CString&,
                            const CString&, const CString&) override
    {
    }
    void PrintFitTestCard(const std::vector<CString>&) override {}
    BOOL SearchRecord(const CString&, CString& key) override
    {
        // The key is emptied as well, so that a caller's earlier key does not outlive a look-up
        // that chose nothing.
        key = "";
        return FALSE;
    }
    void SendFitTestCommand() override {}
    void SendCardOptionsCommand() override {}
};

}  // namespace

CFitTestHost& CFitTestHost::Get()
{
    // The cast gives null both when nothing is registered and when the registered host is no
    // fit-test host.
    return RegisteredHostOr<CNoFitTestHost>(dynamic_cast<CFitTestHost*>(CDatabaseHost::Registered()),
                                            "fit-test host (CFitTestHost)");
}
