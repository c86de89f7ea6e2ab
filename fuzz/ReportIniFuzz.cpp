// The report INI of the start-up folder as the Report dialog reads it: the list of reports, and each
// definition loaded with its statement counted on a database, its title, columns and widths; then the
// wallet card's texts. Message boxes are answered OK and modal dialogs cancelled, as nothing waits here.
#include <QApplication>

#include <cstdint>
#include <string>

#include "platform/ui/UiHooks.h"
#include "tests/reports/ReportFixture.h"

namespace {

class ReportIniFuzz : public ReportTest {
public:
    void TestBody() override {}
    void Start() { SetUp(); }

    void Run(const std::string& ini)
    {
        WriteReportIni(ini);
        m_report = std::make_unique<CReportDlg>();
        if (!m_report->Create(CReportDlg::IDD)) return;
        auto* list = static_cast<CListBox*>(m_report->GetDlgItem(static_cast<int>(CReportDlg::IDC_REPORT_LIST)));
        for (int line = 0; line < list->GetCount() && line < 40; ++line) {
            list->SetCurSel(line);
            m_report->SendMessage(WM_COMMAND, MAKEWPARAM(CReportDlg::IDC_REPORT_LIST, LBN_SELCHANGE));
            CString name;
            list->GetText(line, name);
            const int index = static_cast<int>(list->GetItemData(line));
            m_report->LoadReportDefinition(name, index);
            (void)m_report->GetReportTitle();
            (void)m_report->GetColumnTitles();
            CString section;
            section.Format("REPORT%d", index);
            (void)m_report->ReadColumnWidths(section);
        }
        m_report->DestroyWindow();
        m_report.reset();
        m_card.LoadTexts(CReportDlg::GetReportIniPath());
        CloseDatabase();
    }
};

ReportIniFuzz* g_fuzz = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QApplication application(*argc, *argv);
    tav::ui::InitToolkit();
    tav::ui::SetMessageBoxHook([](const tav::ui::MessageBoxRequest&) { return IDOK; });
    tav::ui::SetModalDialogHook([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
    g_fuzz = new ReportIniFuzz;  // lives as long as the process
    g_fuzz->Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_fuzz->Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
