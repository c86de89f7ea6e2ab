#include "reports/ReportHost.h"

#include "core/MissingHost.h"
#include "instrument/NoInstrumentHost.h"

namespace {

// No frame: no query manager, report dialog, report database, card or language file.
class CNoReportHost : public TNoInstrumentHost<CReportHost> {
public:
    CQueryManager* GetQueryManager() override { return nullptr; }
    CReportDlg* GetReportDlg() override { return nullptr; }
    CString GetLanguageFileName() override { return ""; }
    void SetLanguageFileName(const CString&) override {}
    void SetReportCommand(UINT) override {}
    CSheetOdbcDataSource* GetReportDatabase() override { return nullptr; }
    void CloseReportDatabase() override {}
    UINT GetReportCommand() override { return 0; }
    // Callers have to test for null; the card layout, for one, then returns without touching the
    // grid.
    TY_FTCARD* GetCard() override { return nullptr; }
};

}  // namespace

CReportHost& CReportHost::Get()
{
    // The cast gives null both for no registered host and for one of another kind.
    return RegisteredHostOr<CNoReportHost>(dynamic_cast<CReportHost*>(CDatabaseHost::Registered()),
                                           "report host (CReportHost)");
}
