/*
 * Moves a printer choice between three places: the main INI, the configuration record held by the
 * host, and the application's current device mode and names. LoadConfig and SaveConfig copy
 * between INI and record. SelectPrinter turns a record into device mode and names, and
 * StoreSelection goes the other way and saves the result. The static methods apply these steps to
 * the application object, so print setup is a selection, the dialog and a store. A restore first
 * looks for the stored device in the list of installed printers.
 */
#include "reports/PrinterSelection.h"

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/Winspool.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "reports/PrinterSelectionHost.h"

namespace {
constexpr const char* PRINTER_CONFIG_SECTION = "PrinterConfig";
constexpr const char* DRIVER_NAME = "winspool";

struct ConfigKeys {
    const char* name;
    const char* spooler;
    const char* port;
    const char* landscape;
    const char* paper;
};
// Both sets live in the same section under different names, so storing one printer leaves the
// other's entries alone.
constexpr ConfigKeys REPORT_KEYS{"PrinterName", "Spooler", "Port", "Landscape", "PaperSize"};
constexpr ConfigKeys CARD_KEYS{"CardPrinterName", "CardSpooler", "CardPort", "CardLandscape", "CardPaperSize"};

const ConfigKeys& KeysOf(int nWhich) { return nWhich == CARD_PRINTER ? CARD_KEYS : REPORT_KEYS; }

// Can be null, so the callers test it before they use the record.
TY_PRINTER_CONFIG* ConfigOf(int nWhich) { return CPrinterSelectionHost::Get().GetPrinterConfig(nWhich); }

// Device, driver and port are all known: something was stored.
bool IsStored(const TY_PRINTER_CONFIG& config)
{
    return !config.strDevice.IsEmpty() && !config.strDriver.IsEmpty() && !config.strPort.IsEmpty();
}

constexpr DWORD kNameSize = 255;

BOOL SelectDefaultPrinter(CWinApp& app)
{
    CPrintDialog defaults(FALSE);
    if (!defaults.GetDefaults())
        return FALSE;
    // Reached only when the defaults could be read; a failure leaves the application's settings as
    // they were.
    app.m_hDevMode = defaults.m_pd.hDevMode;
    app.m_hDevNames = defaults.m_pd.hDevNames;
    return TRUE;
}
}  // namespace

CPrinterSelection::CPrinterSelection() { EnumeratePrinters(); }

// Leaves m_bListed false, so RestorePreferredPrinter lists the printers itself once it has found a
// stored configuration.
CPrinterSelection::CPrinterSelection(ListWhenNeeded) {}

CPrinterSelection::~CPrinterSelection() = default;

BOOL CPrinterSelection::SelectApplicationPrinter(int nWhich)
{
    CWinApp* app = AfxGetApp();
    TY_PRINTER_CONFIG* config = ConfigOf(nWhich);
    if (!app || !config)
        return FALSE;
    CPrinterSelection printers;
    // Works from the record in memory; nothing here reads the INI, so LoadConfig or StoreSelection
    // must have filled the record before.
    const BOOL selected = printers.SelectPrinter(app->m_hDevMode, app->m_hDevNames, config);
    // No printer chosen for this use yet, or it is gone: the system's default printer as it comes,
    // not whatever paper the other use left on the application's printer.
    if (!selected && !SelectDefaultPrinter(*app))
        return FALSE;
    // A card goes out on card paper, whatever paper the printer's queue starts with; across, as a
    // wallet card lies, where no card printer's orientation was chosen.
    if (nWhich == CARD_PRINTER) {
        // Set after the selection, because SelectPrinter may just have put the configured
        // nPaperSize there.
        app->m_hDevMode->dmPaperSize = DMPAPER_CARD;
        // A card printer that could be selected keeps the orientation of its configuration.
        if (!selected)
            printers.SetOrientation(app->m_hDevMode, DMORIENT_LANDSCAPE);
    }
    return selected;
}

void CPrinterSelection::RunPrintSetup(int nWhich, CWnd* pParent)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Comes before the dialog, which opens on the application's current settings. The switch to
    // this printer stays in place when the dialog is cancelled.
    SelectApplicationPrinter(nWhich);
    CPrintDialog setup(TRUE, PD_PRINTSETUP | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE,
                       pParent);
    app->GetPrinterDeviceDefaults(&setup.m_pd);
    if (setup.DoModal() != IDOK)
        return;
    // The application must hold the dialog's choice first, since StoreApplicationPrinter reads it
    // from there.
    app->m_hDevMode = setup.m_pd.hDevMode;
    app->m_hDevNames = setup.m_pd.hDevNames;
    StoreApplicationPrinter(nWhich);
}

BOOL CPrinterSelection::StoreApplicationPrinter(int nWhich)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    CPrinterSelection printers;
    return printers.StoreSelection(app->m_hDevMode, app->m_hDevNames, nWhich);
}

// The spooler's local printers and printer connections; nothing is told when it cannot be asked.
void CPrinterSelection::EnumeratePrinters()
{
    // Names are appended and the count goes on from its old value, so a second run on the same
    // object would double the list; RestorePreferredPrinter checks m_bListed for that reason.
    for (const PRINTER_INFO_2& printer : EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS)) {
        m_lstPrinterNames.push_back(printer.pPrinterName);
        ++m_nPrinterCount;
    }
    // Set for an empty result too, so a restore does not ask the spooler again.
    m_bListed = true;
}

CString CPrinterSelection::GetAt(const std::vector<CString>& list, int i) const
{
    // The test for a negative index must come before the cast to size_t, which would turn -1 into
    // a huge index.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : CString("Error");
}

// Starts from the driver's own settings for the device and lays the configured orientation and
// paper over them. The caller's device mode and names change only after the printer has been
// opened and its settings read, so on FALSE they still describe the previous printer.
BOOL CPrinterSelection::SelectPrinter(HDEVMODE& hDevMode, HDEVNAMES& hDevNames, TY_PRINTER_CONFIG* pConfig)
{
    if (!pConfig)
        return FALSE;
    HANDLE hPrinter = nullptr;
    if (!OpenPrinter(pConfig->strDevice, &hPrinter, nullptr))
        return FALSE;
    DEVMODE devMode;
    if (DocumentProperties(nullptr, hPrinter, pConfig->strDevice, &devMode, nullptr, DM_OUT_BUFFER) != IDOK) {
        ClosePrinter(hPrinter);
        return FALSE;
    }
    ClosePrinter(hPrinter);
    hDevMode = devMode;
    // The driver name is the fixed one; the configured strDriver plays no part here, though
    // IsStored requires it.
    hDevNames = DEVNAMES{DRIVER_NAME, pConfig->strDevice, pConfig->strPort, 0};
    // A value other than 1 or 2, such as 0 from the INI, is refused by SetOrientation and leaves
    // the driver's orientation.
    SetOrientation(hDevMode, pConfig->nOrientation);
    if (pConfig->nPaperSize != 0)
        hDevMode->dmPaperSize = pConfig->nPaperSize;
    return TRUE;
}

BOOL CPrinterSelection::SetOrientation(HDEVMODE& hDevMode, int nOrientation)
{
    if (!hDevMode || (nOrientation != DMORIENT_PORTRAIT && nOrientation != DMORIENT_LANDSCAPE))
        return FALSE;
    hDevMode->dmOrientation = static_cast<short>(nOrientation);
    return TRUE;
}

BOOL CPrinterSelection::StoreSelection(HDEVMODE& hDevMode, HDEVNAMES& hDevNames, int nWhich)
{
    TY_PRINTER_CONFIG* pConfig = ConfigOf(nWhich);
    if (!pConfig)
        return FALSE;
    // These values stand when the selection has names but no device mode; otherwise the device
    // mode replaces them below.
    pConfig->nOrientation = DMORIENT_PORTRAIT;
    pConfig->nPaperSize = 0;
    if (!hDevNames)
        return FALSE;
    pConfig->strDevice = hDevNames->device;
    pConfig->strDriver = hDevNames->driver;
    pConfig->strPort = hDevNames->output;
    if (hDevMode) {
        pConfig->nOrientation = hDevMode->dmOrientation;
        pConfig->nPaperSize = hDevMode->dmPaperSize;
    }
    SaveConfig(nWhich);
    return TRUE;
}

// Reloads the configuration from the INI and selects its printer if that is still installed. Each
// FALSE is returned before SelectPrinter is called, so the caller's device mode and names are then
// unchanged, and falling back to the default printer is left to the caller.
BOOL CPrinterSelection::RestorePreferredPrinter(HDEVMODE& hDevMode, HDEVNAMES& hDevNames, int nWhich)
{
    TY_PRINTER_CONFIG* pConfig = ConfigOf(nWhich);
    if (!pConfig)
        return FALSE;
    pConfig->nOrientation = DMORIENT_PORTRAIT;
    LoadConfig(nWhich);
    // One empty part among device, driver and port ends the restore quietly, before the printers
    // are listed.
    if (!IsStored(*pConfig))
        return FALSE;
    if (!m_bListed)
        EnumeratePrinters();
    bool found = false;
    for (const CString& name : m_lstPrinterNames)
        found = found || name == pConfig->strDevice;
    if (!found) {
        AfxMessageBox("Warning : Unable to re-select your preffered printer\nas it is no longer available. The system "
                      "default printer\nwill be used.");
        return FALSE;
    }
    SelectPrinter(hDevMode, hDevNames, pConfig);
    SetOrientation(hDevMode, pConfig->nOrientation);
    return TRUE;
}

void CPrinterSelection::PrepareRestore()
{
    // One listing serves both uses, so the loop ends at the first stored configuration. The
    // report's may then not be loaded yet; RestorePreferredPrinter loads the one it needs itself.
    for (int nWhich : {CARD_PRINTER, REPORT_PRINTER}) {
        LoadConfig(nWhich);
        const TY_PRINTER_CONFIG* pConfig = ConfigOf(nWhich);
        if (!m_bListed && pConfig && IsStored(*pConfig)) {
            PrepareEnumPrinters();
            return;
        }
    }
}

void CPrinterSelection::LoadConfig(int nWhich)
{
    TY_PRINTER_CONFIG* pConfig = ConfigOf(nWhich);
    if (!pConfig)
        return;
    const ConfigKeys& keys = KeysOf(nWhich);
    const CString iniPath = CAppHost::Get().GetIniPath();
    // A missing key gives an empty text, which IsStored takes as nothing stored; a missing
    // orientation becomes portrait and a missing paper size the printer's own.
    pConfig->strDevice = GetProfileText(PRINTER_CONFIG_SECTION, keys.name, "", kNameSize, iniPath);
    pConfig->strDriver = GetProfileText(PRINTER_CONFIG_SECTION, keys.spooler, "", kNameSize, iniPath);
    pConfig->strPort = GetProfileText(PRINTER_CONFIG_SECTION, keys.port, "", kNameSize, iniPath);
    pConfig->nOrientation = static_cast<int>(GetPrivateProfileInt(PRINTER_CONFIG_SECTION, keys.landscape, 1, iniPath));
    pConfig->nPaperSize = static_cast<short>(GetPrivateProfileInt(PRINTER_CONFIG_SECTION, keys.paper, 0, iniPath));
}

void CPrinterSelection::SaveConfig(int nWhich)
{
    TY_PRINTER_CONFIG* pConfig = ConfigOf(nWhich);
    if (!pConfig)
        return;
    const ConfigKeys& keys = KeysOf(nWhich);
    const CString iniPath = CAppHost::Get().GetIniPath();
    WriteProfileText(PRINTER_CONFIG_SECTION, keys.name, pConfig->strDevice, iniPath);
    WriteProfileText(PRINTER_CONFIG_SECTION, keys.spooler, pConfig->strDriver, iniPath);
    WriteProfileText(PRINTER_CONFIG_SECTION, keys.port, pConfig->strPort, iniPath);
    WriteProfileInt(PRINTER_CONFIG_SECTION, keys.landscape, pConfig->nOrientation, iniPath);
    // Written even when it is 0, so that an earlier paper choice does not survive in the INI.
    WriteProfileInt(PRINTER_CONFIG_SECTION, keys.paper, pConfig->nPaperSize, iniPath);
}
