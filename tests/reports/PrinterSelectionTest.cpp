/*
 * Tests how the report and card printers are stored in an INI file, found again among the
 * installed printers and made current, and when the card printer reminder shows up. The fixture is
 * also both hosts, so the code under test works on the fixture's own two configurations and INI
 * path. A fake print system stands in for the spooler and is replaced by a counting one where the
 * number of listings matters. The tests pass m_mode and m_names from call to call as the current
 * selection, then check them, the configurations and the INI.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AppHost.h"
#include "platform/base/Profile.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/testing/UiDriver.h"
#include "reports/CardPrinterInstallDlg.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"

namespace fs = std::filesystem;
using tav::gdi::PrinterInfo;

namespace {
constexpr const char* kGoneWarning = "Unable to re-select your preffered printer";

// Gives the same list on every call, laser first, so tests can rely on a count of 2 and on index 1
// being the card printer.
class TwoPrinters : public tav::gdi::PrinterSystem {
public:
    std::vector<PrinterInfo> Printers() override
    {
        PrinterInfo laser{"Office Laser", "ipp://laser", "CUPS", true, {DMPAPER_A4}, {}};
        laser.defaults.dmDeviceName = "Office Laser";
        PrinterInfo card{"Card Printer", "usb://card", "CUPS", false, {DMPAPER_A4}, {}};
        card.defaults.dmDeviceName = "Card Printer";
        return {laser, card};
    }
    std::unique_ptr<tav::gdi::DCBackend> CreateBackend(const PrinterInfo&, const DEVMODE&) override
    {
        return std::make_unique<tav::gdi::RecordingBackend>(false);
    }
};

// Counts how often the spooler is asked, and how often its listing is prepared.
class CountedPrinters : public TwoPrinters {
public:
    // The counters belong to the test and are held by reference, because the print system takes
    // ownership of this object. They must outlive every call to Printers and Prepare.
    CountedPrinters(int& asked, int& prepared) : m_asked(asked), m_prepared(prepared) {}
    std::vector<PrinterInfo> Printers() override
    {
        ++m_asked;
        return TwoPrinters::Printers();
    }
    // Counted apart from m_asked, so that a test can tell a listing being prepared from one being
    // fetched.
    void Prepare() override { ++m_prepared; }

private:
    int& m_asked;
    int& m_prepared;
};

// The application's side: two configurations and a main INI in a fresh folder.
class PrinterSelection : public ::testing::Test, public CPrinterSelectionHost, public CAppHost {
protected:
    void SetUp() override
    {
        tav::gdi::SetPrinterSystem(std::make_unique<TwoPrinters>());
        // The process id keeps test processes that run side by side out of each other's folder.
        // Removing the folder first clears what a run with the same id may have left.
        m_dir = fs::temp_directory_path() / ("tav-printers-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_ini = (m_dir / "Tavolen.ini").string().c_str();
        // Both hosts are registered as plain pointers to this fixture, so TearDown has to clear
        // them before the fixture is destroyed.
        CPrinterSelectionHost::Set(this);
        CAppHost::Set(this);
    }
    void TearDown() override
    {
        CPrinterSelectionHost::Set(nullptr);
        CAppHost::Set(nullptr);
        tav::gdi::SetPrinterSystem(nullptr);
        fs::remove_all(m_dir);
    }
    // Any value other than CARD_PRINTER gets the report configuration. The pointer leads into the
    // fixture, so what a restore fills in can be read from m_card and m_report.
    TY_PRINTER_CONFIG* GetPrinterConfig(int nWhich) override { return nWhich == CARD_PRINTER ? &m_card : &m_report; }
    CString GetIniPath() override { return m_ini; }
    CString GetStartDir() override { return m_dir.string().c_str(); }
    float GetMaxN95FitFactor() override { return 200.0f; }

    // Reads the file itself instead of asking for single keys, so a test can also check the order
    // of the keys.
    std::string IniText() const
    {
        std::ifstream in(m_dir / "Tavolen.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_dir;
    CString m_ini;
    TY_PRINTER_CONFIG m_card;
    TY_PRINTER_CONFIG m_report;
    HDEVMODE m_mode;
    HDEVNAMES m_names;
};
}  // namespace

TEST_F(PrinterSelection, ListsTheInstalledPrinters)
{
    CPrinterSelection printers;
    EXPECT_EQ(printers.m_nPrinterCount, 2);
    // Indexes start at 0: with two printers, 1 is the last valid one, and 2 gives the text "Error"
    // instead of a name.
    EXPECT_EQ(printers.GetAt(printers.m_lstPrinterNames, 1), "Card Printer");
    EXPECT_EQ(printers.GetAt(printers.m_lstPrinterNames, 2), "Error");
}

TEST_F(PrinterSelection, WithoutStoredPrintersTheDefaultPrinterStaysSilently)
{
    tav::testing::UiDriver driver;  // any message box fails the test
    CPrinterSelection printers;
    EXPECT_FALSE(printers.RestorePreferredPrinter(m_mode, m_names, CARD_PRINTER));
    EXPECT_FALSE(printers.RestorePreferredPrinter(m_mode, m_names, REPORT_PRINTER));
    EXPECT_FALSE(m_names);
    EXPECT_TRUE(m_card.strDevice.IsEmpty());
}

TEST_F(PrinterSelection, StoredPrintersComeBackWithTheirOrientationsReportLast)
{
    CPrinterSelection printers;
    m_card.strDevice = "Card Printer";
    m_card.strPort = "usb://card";
    ASSERT_TRUE(printers.SelectPrinter(m_mode, m_names, &m_card));
    // Has to follow SelectPrinter, which brings the selected printer's own orientation into
    // m_mode, and precede StoreSelection, which writes the value found there.
    ASSERT_TRUE(printers.SetOrientation(m_mode, DMORIENT_LANDSCAPE));
    ASSERT_TRUE(printers.StoreSelection(m_mode, m_names, CARD_PRINTER));
    m_report.strDevice = "Office Laser";
    m_report.strPort = "ipp://laser";
    ASSERT_TRUE(printers.SelectPrinter(m_mode, m_names, &m_report));
    ASSERT_TRUE(printers.StoreSelection(m_mode, m_names, REPORT_PRINTER));
    // The card keys come first because that printer was stored first. CardLandscape=2 is
    // DMORIENT_LANDSCAPE and CardPaperSize=9 is DMPAPER_A4. The spooler is written as winspool
    // although the fake printers name CUPS.
    EXPECT_NE(IniText().find("[PrinterConfig]\r\nCardPrinterName=Card Printer\r\nCardSpooler=winspool\r\n"
                             "CardPort=usb://card\r\nCardLandscape=2\r\nCardPaperSize=9\r\nPrinterName=Office Laser\r\n"
                             "Spooler=winspool\r\n"),
              std::string::npos)
        << IniText();

    // The next start: the configurations are read back, the report printer ends up current.
    m_card = m_report = TY_PRINTER_CONFIG{};
    // With the handles emptied as well as the configurations, the values checked below can come
    // from nowhere but the INI.
    m_mode.reset();
    m_names.reset();
    CPrinterSelection atStart;
    EXPECT_TRUE(atStart.RestorePreferredPrinter(m_mode, m_names, CARD_PRINTER));
    EXPECT_EQ(m_mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_TRUE(atStart.RestorePreferredPrinter(m_mode, m_names, REPORT_PRINTER));
    EXPECT_EQ(m_names->device, "Office Laser");
    EXPECT_EQ(m_names->driver, "winspool");
    EXPECT_EQ(m_names->output, "ipp://laser");
    EXPECT_EQ(m_mode->dmOrientation, DMORIENT_PORTRAIT);
    // Restoring the report printer made m_mode portrait but left the card printer's configuration
    // as its own restore had filled it.
    EXPECT_EQ(m_card.nOrientation, 2);

    // Each switch carries the switched printer's orientation.
    ASSERT_TRUE(atStart.SelectPrinter(m_mode, m_names, &m_card));
    EXPECT_EQ(m_mode->dmOrientation, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(atStart.SelectPrinter(m_mode, m_names, &m_report));
    EXPECT_EQ(m_mode->dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(PrinterSelection, AStoredPrinterThatIsGoneIsWarnedAboutAndKept)
{
    // Both names miss: the first differs from the installed "Office Laser" in case alone, the
    // second matches no printer at all.
    for (const char* stored : {"office laser", "Old Printer"}) {  // case counts
        WritePrivateProfileString("PrinterConfig", "PrinterName", stored, m_ini);
        WritePrivateProfileString("PrinterConfig", "Spooler", "winspool", m_ini);
        WritePrivateProfileString("PrinterConfig", "Port", "LPT1:", m_ini);
        tav::testing::UiDriver driver;
        driver.OnMessage(kGoneWarning, IDOK);
        CPrinterSelection printers;
        EXPECT_FALSE(printers.RestorePreferredPrinter(m_mode, m_names, REPORT_PRINTER));
        EXPECT_EQ(driver.Messages().size(), 1u);
        EXPECT_FALSE(m_names);
        // A failed restore must leave the stored name in the INI, so that a later start can look
        // for the same printer again.
        char kept[255] = {};
        GetPrivateProfileString("PrinterConfig", "PrinterName", "", kept, sizeof kept, m_ini);
        EXPECT_STREQ(kept, stored);
    }
}

// The application's selection lists the printers only when a stored printer must be looked for
// (and prepares that listing ahead), and then finds or misses it as a listing made at construction
// would.
TEST_F(PrinterSelection, ListingWhenNeededAsksTheSpoolerOnlyForAStoredPrinter)
{
    struct Case {
        const char* stored;  // report printer in the INI; null: none
        BOOL restored;
        size_t warnings;
    };
    for (const Case& c : {Case{nullptr, FALSE, 0}, Case{"Office Laser", TRUE, 0}, Case{"Old Printer", FALSE, 1}}) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        // A null key deletes the whole section, so the printer stored by the previous case cannot
        // reach this one.
        WritePrivateProfileString("PrinterConfig", nullptr, nullptr, m_ini);
        if (c.stored) {
            WritePrivateProfileString("PrinterConfig", "PrinterName", c.stored, m_ini);
            WritePrivateProfileString("PrinterConfig", "Spooler", "winspool", m_ini);
            WritePrivateProfileString("PrinterConfig", "Port", "LPT1:", m_ini);
        }
        int asked = 0;
        int prepared = 0;
        tav::gdi::SetPrinterSystem(std::make_unique<CountedPrinters>(asked, prepared));
        tav::testing::UiDriver driver;
        // An answer is registered just for the case that expects the warning; in the other two a
        // message box fails the test.
        if (c.warnings)
            driver.OnMessage(kGoneWarning, IDOK);
        // The cases share this member. Without the reset, the names set for "Office Laser" would
        // still be there when "Old Printer" expects none.
        m_names.reset();
        CPrinterSelection printers{CPrinterSelection::ListWhenNeeded{}};
        // Must come before the restores. It looks in the INI and prepares a listing if a printer
        // is stored there, without fetching it: asked is still 0 afterwards.
        printers.PrepareRestore();
        EXPECT_EQ(prepared, c.stored ? 1 : 0);
        EXPECT_EQ(asked, 0);
        // No case stores a card printer, so this call fails without a warning even when a report
        // printer is stored.
        EXPECT_FALSE(printers.RestorePreferredPrinter(m_mode, m_names, CARD_PRINTER));
        EXPECT_EQ(printers.RestorePreferredPrinter(m_mode, m_names, REPORT_PRINTER), c.restored);
        EXPECT_EQ(driver.Messages().size(), c.warnings);
        EXPECT_EQ(bool(m_names), bool(c.restored));
        if (!c.stored)
            EXPECT_EQ(asked, 0);
        else
            EXPECT_EQ(printers.m_nPrinterCount, 2);
    }
}

TEST_F(PrinterSelection, APrinterThatCannotBeOpenedChangesNothing)
{
    CPrinterSelection printers;
    m_report.strDevice = "Office Laser";
    ASSERT_TRUE(printers.SelectPrinter(m_mode, m_names, &m_report));
    // A default configuration has no device name, so there is nothing to open. The call must fail
    // and leave the laser in m_names.
    TY_PRINTER_CONFIG none;
    EXPECT_FALSE(printers.SelectPrinter(m_mode, m_names, &none));
    EXPECT_EQ(m_names->device, "Office Laser");
    // Valid orientations are DMORIENT_PORTRAIT (1) and DMORIENT_LANDSCAPE (2), so 3 is refused.
    EXPECT_FALSE(printers.SetOrientation(m_mode, 3));
    HDEVNAMES noNames;
    EXPECT_FALSE(printers.StoreSelection(m_mode, noNames, REPORT_PRINTER));
}

TEST_F(PrinterSelection, TheCardPrinterReminderUntilItIsTurnedOff)
{
    {
        // Each driver lives in its own block, so none is active when the third dialog is run at
        // the end.
        tav::testing::UiDriver driver;
        driver.OnDialog(CCardPrinterInstallDlg::IDD)
            .Snapshot(TAVOLEN_BINARY_DIR "/card-printer-reminder.png")
            .Check(CCardPrinterInstallDlg::IDC_DONT_SHOW, 1)
            .Check(CCardPrinterInstallDlg::IDC_DONT_SHOW, 0)
            .Click(IDOK);
        CCardPrinterInstallDlg first;
        EXPECT_EQ(first.DoModal(), IDOK);
        // The box was ticked and unticked again, and its final state counts: FirstTime=1 keeps the
        // reminder coming. The default of 9 would reveal a key that was not written.
        EXPECT_EQ(GetPrivateProfileInt("CardPrinter", "FirstTime", 9, m_ini), 1u);
    }
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(CCardPrinterInstallDlg::IDD).Check(CCardPrinterInstallDlg::IDC_DONT_SHOW, 1).Click(IDOK);
        CCardPrinterInstallDlg second;
        second.DoModal();
        // Leaving with the box ticked stores 0, which is what makes the next dialog end without
        // being shown.
        EXPECT_EQ(GetPrivateProfileInt("CardPrinter", "FirstTime", 9, m_ini), 0u);
    }
    CCardPrinterInstallDlg never;  // ends at once, unseen: no driver expects it
    EXPECT_EQ(never.DoModal(), IDOK);
}
