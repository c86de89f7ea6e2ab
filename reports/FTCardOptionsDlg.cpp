/*
 * Lets the user switch automatic card printing, choose the card printer, open a sample card and
 * restore the card sizes. The dialog shares one card record with the report code: the constructor
 * empties it and FillSampleCard puts the sample texts in. The check box and the reset button take
 * effect at the click, so leaving the dialog has nothing to save.
 */
#include "reports/FTCardOptionsDlg.h"

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "core/Resource.h"
#include "platform/base/Profile.h"
#include "platform/base/Time.h"
#include "reports/FtCard.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"

namespace {
constexpr UINT ID_REPORT_COMMAND_CARD_OPTIONS = ID_CARD_OPTIONS;

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CFTCardOptionsDlg::IDD,
    "Fit Test Card Options",
    269,
    162,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Change card layout and printer settings.\r\nPrint sample card to save settings.",
         {14, 12, 241, 20}},
        {DlgCtl::PushButton, CFTCardOptionsDlg::IDC_CHANGE_SETTINGS, "Change &Settings", {14, 40, 110, 16}, WS_TABSTOP},
        {DlgCtl::CheckBox, CFTCardOptionsDlg::IDC_AUTO_PRINT_CARD,
         "Automatically print 1 card at the completion of each passed fit test", {14, 72, 241, 12}, WS_TABSTOP},
        {DlgCtl::PushButton, CFTCardOptionsDlg::IDC_RESET_CARD_WIDTHS, "&Reset Card Column Widths", {14, 98, 110, 16},
         WS_TABSTOP},
        {DlgCtl::DefPushButton, CFTCardOptionsDlg::IDC_EXIT, "&Exit", {195, 136, 60, 16}, WS_TABSTOP},
    },
});

TY_PRINTER_CONFIG* CardPrinter() { return CPrinterSelectionHost::Get().GetPrinterConfig(CARD_PRINTER); }

TY_FTCARD* Card()
{
    return CReportHost::Get().GetCard();
}
}  // namespace

BEGIN_MESSAGE_MAP(CFTCardOptionsDlg, CDialog)
    ON_BN_CLICKED(CFTCardOptionsDlg::IDC_CHANGE_SETTINGS, OnChangeSettings)
    ON_BN_CLICKED(CFTCardOptionsDlg::IDC_AUTO_PRINT_CARD, OnAutoPrintCard)
    ON_BN_CLICKED(CFTCardOptionsDlg::IDC_RESET_CARD_WIDTHS, OnResetCardWidths)
    ON_BN_CLICKED(CFTCardOptionsDlg::IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CFTCardOptionsDlg::CFTCardOptionsDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    (void)g_registered;
    // Only the values reached through Value are emptied; the labels, method and company texts keep
    // their contents.
    if (TY_FTCARD* card = Card()) {
        for (int i = 0; i < TY_FTCARD::NUM_CARD_VALUES; ++i)
            card->Value(i).Empty();
        card->bViewOnly = FALSE;
    }
}

void CFTCardOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_AUTO_PRINT_CARD, m_bAutoPrintCard);
}

BOOL CFTCardOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CReportHost& host = CReportHost::Get();
    const TY_PRINTER_CONFIG* printer = CardPrinter();
    const bool hasPrinter = printer && !printer->strDevice.IsEmpty();
    // The stored option runs opposite to the box: 0 means automatic printing, so 0 shows as
    // checked. Without a card printer the box stays clear and disabled.
    if (hasPrinter)
        m_bAutoPrintCard = host.GetFitTestOptions()->m_options.nCardPrinting == 0;
    GetDlgItem(IDC_AUTO_PRINT_CARD)->EnableWindow(hasPrinter);
    host.RestoreToolbar();
    // The base class has already filled the controls, before the option was read, so they must be
    // refreshed here.
    UpdateData(FALSE);
    return TRUE;
}

void CFTCardOptionsDlg::OnAutoPrintCard()
{
    // Brings the new state of the box into the member, which the next line stores: checked saves
    // 0, clear saves 1.
    UpdateData(TRUE);
    CReportHost::Get().GetFitTestOptions()->SetCardAutoPrint(m_bAutoPrintCard ? 0 : 1);
}

void CFTCardOptionsDlg::OnChangeSettings()
{
    // EndDialog only marks a modal dialog for closing, so the rest of this handler still runs and
    // the object remains valid.
    EndDialog(IDCANCEL);
    CWinApp* app = AfxGetApp();
    if (TY_PRINTER_CONFIG* printer = CardPrinter(); printer && app) {
        CPrinterSelection selection;
        selection.SelectPrinter(app->m_hDevMode, app->m_hDevNames, printer);
    }
    CReportHost& host = CReportHost::Get();
    host.SetMode(2);
    host.SetReportCommand(ID_REPORT_COMMAND_CARD_OPTIONS);
    // The sample goes into the card record before the report is asked for the card.
    FillSampleCard();
    if (CReportDlg* report = host.GetReportDlg())
        report->PrintFitTestCard();
}

void CFTCardOptionsDlg::FillSampleCard()
{
    CReportHost& host = CReportHost::Get();
    TY_FTCARD* card = host.GetCard();
    if (!card)
        return;
    const CFitTestOptions& options = *host.GetFitTestOptions();
    const CTime today = CTime::GetCurrentTime();
    // A year on, the same day and month; 29 February becomes 1 March.
    const CTime nextYear(today.GetYear() + 1, today.GetMonth(), today.GetDay(), 0, 0, 0);
    card->strTestDate = options.FormatDate(today);
    card->strDueDate = options.FormatDate(nextYear);
    card->strName = "JANE SAMPLE";
    card->strIdNumber = "9876543210";
    card->strManufacturer = "NORTHWIND";
    card->strModel = "NW-7800";
    card->strStyle = "FULL-FACE";
    card->strSize = "MEDIUM";
    card->strOverallFF = "5490";
    card->strPassLevel = "500";
    card->strOperator = "JS";
    card->strPassed = "YES";
    card->strProtocol = "OSHA 29CFR1910.134";
    // Marks the record as a sample; CFTCardDirectPrint::FillCardRecord clears the flag for a real
    // card.
    card->bViewOnly = TRUE;
}

// Cancel also ends up here, so Escape and the Exit button return to the same place.
void CFTCardOptionsDlg::OnExit()
{
    EndDialog(IDCANCEL);
    m_nReturnCommand = GetPrivateProfileInt("CardOptions", "Return Dialog", 0, CAppHost::Get().GetIniPath());
    // A posted command waits in the queue, so this handler returns before it is carried out. A
    // stored 0, or no entry, posts nothing.
    if (CWnd* mainWnd = AfxGetMainWnd(); mainWnd && m_nReturnCommand != 0)
        mainWnd->PostMessage(WM_COMMAND, m_nReturnCommand);
}

// This changes the INI file only; a grid takes the sizes over when LoadSizes next runs on it.
void CFTCardOptionsDlg::OnResetCardWidths() { TY_FTCARD::ResetSizes(CReportDlg::GetReportIniPath()); }
