/*
 * Lays out and runs the Print and Print Setup dialogs, which share one class and differ by
 * m_bPrintSetupOnly. DoModal takes a snapshot of the printers, OnInitDialog fills the controls
 * from m_pd, OnPrinterChange refreshes what depends on the chosen printer, and OnOK writes the
 * choice back to m_pd. GetDefaults fills m_pd without a window, and CreatePrinterDC then opens a
 * DC from the names and settings kept there. Combo box positions serve as indices into the printer
 * and paper lists, so both must keep the same order.
 */
#include "platform/gdi/PrintDialog.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageBox.h"

using tav::gdi::PrinterInfo;

namespace {
// The printer part both dialogs share.
std::vector<DialogControl> PrinterControls()
{
    // The combo box has no sort style: sorting would break the match between its positions and
    // m_printers.
    return {
        {DlgCtl::GroupBox, IDC_STATIC, "Printer", {7, 7, 266, 50}},
        {DlgCtl::LText, IDC_STATIC, "&Name:", {14, 21, 32, 8}},
        {DlgCtl::ComboBox, IDC_PRINTER_NAME, "", {48, 19, 218, 100}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {DlgCtl::LText, IDC_STATIC, "Where:", {14, 38, 32, 8}},
        {DlgCtl::LText, IDC_PRINTER_PORT, "", {48, 38, 218, 8}},
    };
}

std::vector<DialogControl> With(std::vector<DialogControl> controls, std::vector<DialogControl> more)
{
    controls.insert(controls.end(), more.begin(), more.end());
    return controls;
}

// Runs during static initialisation, before a dialog can look its template up. The second template
// is registered only if the first registration succeeds.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    IDD_PRINTSETUPDLG,
    "Print Setup",
    280,
    134,
    DialogFont{},
    With(PrinterControls(),
         {
             {DlgCtl::GroupBox, IDC_STATIC, "Paper", {7, 62, 160, 40}},
             {DlgCtl::LText, IDC_STATIC, "Si&ze:", {14, 80, 32, 8}},
             {DlgCtl::ComboBox, IDC_PAPER_SIZE, "", {48, 78, 112, 100}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
             {DlgCtl::GroupBox, IDC_STATIC, "Orientation", {173, 62, 100, 40}},
             {DlgCtl::RadioButton, IDC_PORTRAIT, "P&ortrait", {181, 74, 84, 10}, WS_GROUP | WS_TABSTOP},
             {DlgCtl::RadioButton, IDC_LANDSCAPE, "&Landscape", {181, 87, 84, 10}},
             {DlgCtl::DefPushButton, IDOK, "OK", {169, 112, 50, 14}, WS_GROUP | WS_TABSTOP},
             {DlgCtl::PushButton, IDCANCEL, "Cancel", {223, 112, 50, 14}, WS_TABSTOP},
         }),
}) && AfxRegisterDialogTemplate(DialogTemplate{
    IDD_PRINTDLG,
    "Print",
    280,
    142,
    DialogFont{},
    With(PrinterControls(),
         {
             {DlgCtl::GroupBox, IDC_STATIC, "Print range", {7, 62, 160, 52}},
             {DlgCtl::RadioButton, IDC_RANGE_ALL, "&All", {14, 73, 60, 10}, WS_GROUP | WS_TABSTOP},
             {DlgCtl::RadioButton, IDC_RANGE_SELECTION, "S&election", {14, 85, 60, 10}},
             {DlgCtl::RadioButton, IDC_RANGE_PAGES, "&Pages", {14, 97, 38, 10}},
             {DlgCtl::LText, IDC_STATIC, "&from:", {54, 98, 20, 8}},
             {DlgCtl::EditText, IDC_FROM_PAGE, "", {74, 96, 28, 12}, ES_NUMBER | WS_TABSTOP | WS_GROUP},
             {DlgCtl::LText, IDC_STATIC, "&to:", {108, 98, 12, 8}},
             {DlgCtl::EditText, IDC_TO_PAGE, "", {122, 96, 28, 12}, ES_NUMBER | WS_TABSTOP},
             {DlgCtl::GroupBox, IDC_STATIC, "Copies", {173, 62, 100, 52}},
             {DlgCtl::LText, IDC_STATIC, "Number of &copies:", {181, 76, 60, 8}},
             {DlgCtl::EditText, IDC_COPIES, "1", {243, 74, 24, 12}, ES_NUMBER | WS_TABSTOP},
             {DlgCtl::DefPushButton, IDOK, "OK", {169, 120, 50, 14}, WS_GROUP | WS_TABSTOP},
             {DlgCtl::PushButton, IDCANCEL, "Cancel", {223, 120, 50, 14}, WS_TABSTOP},
         }),
});

CString PaperName(short code) { return tav::gdi::PaperOf(code).name; }
}  // namespace

BEGIN_MESSAGE_MAP(CPrintDialog, CDialog)
    ON_CBN_SELCHANGE(IDC_PRINTER_NAME, OnPrinterChange)
END_MESSAGE_MAP()

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(bPrintSetupOnly ? IDD_PRINTSETUPDLG : IDD_PRINTDLG, pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly)
{
    (void)g_registered;
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal()
{
    // The list is copied once for the whole run of the dialog, so the indices and the pointers
    // from SelectedPrinter stay valid while it is open.
    m_printers = tav::gdi::Printers().Printers();
    if (m_printers.empty()) {
        AfxMessageBox("No printers are installed.", MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

BOOL CPrintDialog::GetDefaults()
{
    std::optional<PrinterInfo> printer;
    // A printer already named in m_pd is kept if it can still be found; otherwise the default
    // printer takes its place.
    if (m_pd.hDevNames)
        printer = tav::gdi::FindPrinter(m_pd.hDevNames->device);
    if (!printer)
        printer = tav::gdi::DefaultPrinter();
    if (!printer)
        return FALSE;
    // Settings belong to one printer. Those already in m_pd stay if they carry this printer's
    // name, else the printer's own defaults replace them.
    if (!m_pd.hDevMode || m_pd.hDevMode->dmDeviceName != printer->name)
        m_pd.hDevMode = printer->defaults;
    m_pd.hDevNames = DEVNAMES{printer->driver, printer->name, printer->port, static_cast<WORD>(printer->isDefault)};
    return TRUE;
}

HDC CPrintDialog::CreatePrinterDC()
{
    // GetDefaults is called only when no printer is named yet, so a choice made in the dialog is
    // not replaced.
    if (!m_pd.hDevNames && !GetDefaults())
        return nullptr;
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateDC(GetDriverName(), GetDeviceName(), GetPortName(), GetDevMode())) {
        AfxMessageBox(CString("The printer \"") + GetDeviceName() + "\" is not available.", MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    // m_pPrinterDC owns the DC and m_pd.hDC merely points to it. A second successful call deletes
    // the first DC, while a failed one leaves it in place.
    m_pPrinterDC = std::move(dc);
    m_pd.hDC = m_pPrinterDC.get();
    return m_pd.hDC;
}

// Null when the combo box is missing, nothing is selected or the index lies outside the list;
// callers must check.
const PrinterInfo* CPrintDialog::SelectedPrinter() const
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER_NAME));
    const int index = combo ? combo->GetCurSel() : -1;
    return index >= 0 && index < static_cast<int>(m_printers.size()) ? &m_printers[static_cast<size_t>(index)] : nullptr;
}

BOOL CPrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER_NAME));
    int current = 0;
    for (size_t i = 0; i < m_printers.size(); ++i) {
        combo->AddString(m_printers[i].name);
        // With a printer named in m_pd the match is by name, else the default printer is taken. If
        // nothing matches, the first entry stays selected.
        if (m_pd.hDevNames ? m_printers[i].name == m_pd.hDevNames->device : m_printers[i].isDefault)
            current = static_cast<int>(i);
    }
    combo->SetCurSel(current);
    // Called by hand so that the port, papers and orientation fit the initial selection; it needs
    // the selection made just before.
    OnPrinterChange();
    // The print ranges and the setup orientations share control numbers (1056 is both All and
    // Portrait), so this flag must be tested before touching them.
    if (!m_bPrintSetupOnly) {
        CheckRadioButton(IDC_RANGE_ALL, IDC_RANGE_PAGES,
                         (m_pd.Flags & PD_PAGENUMS) ? IDC_RANGE_PAGES
                                                    : (m_pd.Flags & PD_SELECTION) ? IDC_RANGE_SELECTION : IDC_RANGE_ALL);
        SetDlgItemInt(IDC_FROM_PAGE, m_pd.nFromPage);
        // 0xFFFF stands for an unknown last page and is not shown: a range of 1 to 0xFFFF appears
        // as 1 to 1.
        SetDlgItemInt(IDC_TO_PAGE, m_pd.nToPage == 0xFFFF ? m_pd.nFromPage : m_pd.nToPage);
        SetDlgItemInt(IDC_COPIES, static_cast<UINT>(std::max(1, GetCopies())));
        const bool pages = !(m_pd.Flags & PD_NOPAGENUMS);
        for (UINT id : {IDC_RANGE_PAGES, IDC_FROM_PAGE, IDC_TO_PAGE})
            GetDlgItem(id)->EnableWindow(pages);
        GetDlgItem(IDC_RANGE_SELECTION)->EnableWindow(!(m_pd.Flags & PD_NOSELECTION));
    }
    return TRUE;
}

// The chosen printer's port, papers and orientation: the current settings for the current printer,
// else the printer's own.
void CPrintDialog::OnPrinterChange()
{
    const PrinterInfo* printer = SelectedPrinter();
    if (!printer)
        return;
    SetDlgItemText(IDC_PRINTER_PORT, printer->port);
    const DEVMODE& mode = m_pd.hDevMode && m_pd.hDevMode->dmDeviceName == printer->name ? *m_pd.hDevMode : printer->defaults;
    if (m_bPrintSetupOnly) {
        FillPapers(*printer, mode.dmPaperSize);
        CheckRadioButton(IDC_PORTRAIT, IDC_LANDSCAPE, mode.dmOrientation == DMORIENT_LANDSCAPE ? IDC_LANDSCAPE : IDC_PORTRAIT);
    }
}

void CPrintDialog::FillPapers(const PrinterInfo& printer, short paper)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER_SIZE));
    // Emptied first because this runs again for each newly chosen printer. If the wanted paper is
    // not among the printer's papers, the first one is selected.
    combo->ResetContent();
    int current = 0;
    for (size_t i = 0; i < printer.papers.size(); ++i) {
        combo->AddString(PaperName(printer.papers[i]));
        if (printer.papers[i] == paper)
            current = static_cast<int>(i);
    }
    combo->SetCurSel(current);
}

void CPrintDialog::OnOK()
{
    const PrinterInfo* printer = SelectedPrinter();
    // Without a valid selection the dialog stays open and m_pd is unchanged.
    if (!printer)
        return;
    // A copy, so the edits below touch neither the printer list nor m_pd until the end. Starting
    // from the current settings keeps the fields this dialog does not show.
    DEVMODE mode = m_pd.hDevMode && m_pd.hDevMode->dmDeviceName == printer->name ? *m_pd.hDevMode : printer->defaults;
    mode.dmDeviceName = printer->name;
    if (m_bPrintSetupOnly) {
        const int paper = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER_SIZE))->GetCurSel();
        if (paper >= 0 && paper < static_cast<int>(printer->papers.size()))
            mode.dmPaperSize = printer->papers[static_cast<size_t>(paper)];
        mode.dmOrientation = IsDlgButtonChecked(IDC_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    } else {
        const int copies = std::max(1, static_cast<int>(GetDlgItemInt(IDC_COPIES)));
        // Copies end up between 1 and 999: 0 becomes 1 and 1500 becomes 999. The number goes into
        // both the device mode and nCopies, so GetCopies gives the same answer whichever of them
        // its flag selects.
        mode.dmCopies = static_cast<short>(std::min(copies, 999));
        m_pd.nCopies = static_cast<WORD>(mode.dmCopies);
        // Both range flags are cleared first; with neither set, PrintAll is true, which is how the
        // All button is recorded.
        m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
        const int range = GetCheckedRadioButton(IDC_RANGE_ALL, IDC_RANGE_PAGES);
        if (range == static_cast<int>(IDC_RANGE_PAGES)) {
            m_pd.Flags |= PD_PAGENUMS;
            m_pd.nFromPage = static_cast<WORD>(std::max(1u, GetDlgItemInt(IDC_FROM_PAGE)));
            // The last page is never below the first: an entry of 5 to 3 becomes 5 to 5.
            m_pd.nToPage = static_cast<WORD>(std::max<UINT>(m_pd.nFromPage, GetDlgItemInt(IDC_TO_PAGE)));
        } else if (range == static_cast<int>(IDC_RANGE_SELECTION)) {
            m_pd.Flags |= PD_SELECTION;
        }
    }
    m_pd.hDevMode = mode;
    m_pd.hDevNames = DEVNAMES{printer->driver, printer->name, printer->port, static_cast<WORD>(printer->isDefault)};
    EndDialog(IDOK);
}
