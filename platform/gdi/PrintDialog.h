#pragma once
// CPrintDialog: the standard Print dialog (printer, page range, copies) and, built for setup only,
// the Print Setup dialog (printer, paper, orientation). The choice comes back in m_pd as a device
// mode and device names; CreatePrinterDC makes the printer DC of it.
#include <memory>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PrintTypes.h"

// Templates and controls, with the numbers the system's common dialogs give them.
constexpr UINT IDD_PRINTDLG = 1538;
constexpr UINT IDD_PRINTSETUPDLG = 1539;
constexpr UINT IDC_PRINTER_NAME = 1139;  // combo box of the printers
constexpr UINT IDC_PRINTER_PORT = 1093;  // where the printer prints
constexpr UINT IDC_PAPER_SIZE = 1137;
constexpr UINT IDC_PORTRAIT = 1056;      // setup
constexpr UINT IDC_LANDSCAPE = 1057;     // setup
constexpr UINT IDC_RANGE_ALL = 1056;     // print
constexpr UINT IDC_RANGE_SELECTION = 1057;
constexpr UINT IDC_RANGE_PAGES = 1058;
constexpr UINT IDC_FROM_PAGE = 1152;
constexpr UINT IDC_TO_PAGE = 1153;
constexpr UINT IDC_COPIES = 1154;

class CPrintDialog : public CDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    // Without printers: "No printers are installed." and IDCANCEL.
    INT_PTR DoModal() override;
    // The default printer (or the one m_pd names) into m_pd without showing anything; FALSE without printers.
    BOOL GetDefaults();
    // A DC on the chosen printer (kept in m_pd.hDC and deleted with the dialog); null when it is gone.
    HDC CreatePrinterDC();

    CString GetDeviceName() const { return m_pd.hDevNames ? m_pd.hDevNames->device : CString(); }
    CString GetDriverName() const { return m_pd.hDevNames ? m_pd.hDevNames->driver : CString(); }
    CString GetPortName() const { return m_pd.hDevNames ? m_pd.hDevNames->output : CString(); }
    const DEVMODE* GetDevMode() const { return m_pd.hDevMode ? &*m_pd.hDevMode : nullptr; }
    int GetCopies() const { return m_pd.hDevMode && (m_pd.Flags & PD_USEDEVMODECOPIES) ? m_pd.hDevMode->dmCopies : m_pd.nCopies; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }

    PRINTDLG m_pd;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void OnPrinterChange();
    const tav::gdi::PrinterInfo* SelectedPrinter() const;
    void FillPapers(const tav::gdi::PrinterInfo& printer, short paper);

    BOOL m_bPrintSetupOnly;
    std::vector<tav::gdi::PrinterInfo> m_printers;
    std::unique_ptr<CDC> m_pPrinterDC;
};
