// Direct printing: the single fit-test report of one test and of every record of a query, the
// fit-test card, their print jobs on the configured printers (copies, pages, failures), and the card
// options dialog.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/FrameHost.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingBackend.h"
#include "reports/FTCardDirectPrint.h"
#include "reports/FTCardOptionsDlg.h"
#include "reports/FTdirectPrint.h"
#include "reports/FtCard.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "reports/ReportDirectPrint.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/Files.h"
#include "tests/support/PrintedTexts.h"
#include "tests/support/PrivateCups.h"

using tav::gdi::GdiRecord;
using Kind = GdiRecord::Kind;

namespace {

// One print job as a printer saw it: its printer, its steps and the texts of each page.
struct PrintJob {
    std::string printer;
    std::vector<Kind> steps;
    std::vector<std::vector<std::string>> pages;
    std::vector<std::vector<GdiRecord>> texts;  // of each page, as drawn
    bool Has(int page, const std::string& text) const
    {
        const auto& texts = pages[static_cast<size_t>(page)];
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// A printer DC's recording, turned into jobs when the DC goes.
class JobRecorder : public tav::gdi::RecordingBackend {
public:
    JobRecorder(std::vector<PrintJob>* sink, std::string printer) : RecordingBackend(true), m_sink(sink), m_printer(std::move(printer)) {}
    ~JobRecorder() override
    {
        for (const GdiRecord& r : m_records) {
            if (r.kind == Kind::StartDoc)
                m_sink->push_back(PrintJob{m_printer, {}, {}, {}});
            if (m_sink->empty())
                continue;
            PrintJob& job = m_sink->back();
            if (r.kind >= Kind::StartDoc)
                job.steps.push_back(r.kind);
            if (r.kind == Kind::StartPage) {
                job.pages.emplace_back();
                job.texts.emplace_back();
            } else if (r.kind == Kind::Text && !job.pages.empty()) {
                job.pages.back().push_back(r.text.str());
                job.texts.back().push_back(r);
            }
        }
    }

private:
    std::vector<PrintJob>* m_sink;
    std::string m_printer;
};

// "Office" (A4, the default), "Reports" (A4) and "Cards" (a wallet card, landscape); every DC records.
class RecordingPrinters : public tav::gdi::PrinterSystem {
public:
    explicit RecordingPrinters(std::vector<PrintJob>* sink) : m_sink(sink) {}
    std::vector<tav::gdi::PrinterInfo> Printers() override
    {
        std::vector<tav::gdi::PrinterInfo> printers;
        for (const char* name : {"Office", "Reports", "Cards"}) {
            tav::gdi::PrinterInfo info{name, "file", "test", printers.empty(), {DMPAPER_A4, DMPAPER_LETTER, DMPAPER_CARD}, {}};
            info.defaults.dmDeviceName = name;
            if (std::string(name) == "Cards") {
                info.defaults.dmPaperSize = m_cardPaper;
                info.defaults.dmOrientation = DMORIENT_LANDSCAPE;
            }
            printers.push_back(info);
        }
        return printers;
    }
    std::unique_ptr<tav::gdi::DCBackend> CreateBackend(const tav::gdi::PrinterInfo& printer, const DEVMODE& mode) override
    {
        m_modes.push_back(mode);
        auto backend = std::make_unique<JobRecorder>(m_sink, printer.name.str());
        backend->m_caps = tav::gdi::PrinterCaps(mode, 300);
        backend->m_bPrinting = true;
        backend->m_failing = m_failing;
        return backend;
    }
    std::vector<PrintJob>* m_sink;
    std::optional<Kind> m_failing;
    short m_cardPaper = DMPAPER_CARD;  // the paper the card printer starts with
    std::vector<DEVMODE> m_modes;      // of every DC made, in order
};

}  // namespace

class DirectPrint : public ReportTest, public CPrinterSelectionHost {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        CPrinterSelectionHost::Set(this);
        auto printers = std::make_unique<RecordingPrinters>(&m_jobs);
        m_pPrinters = printers.get();
        tav::gdi::SetPrinterSystem(std::move(printers));
        tav::gdi::InstallPrintHooks();
        m_reportPrinter.strDevice = "Reports";
        m_cardPrinter.strDevice = "Cards";
        m_cardPrinter.nOrientation = DMORIENT_LANDSCAPE;
        CTime::SetClock([] { return CTime(2026, 3, 9, 10, 0, 0).GetTime(); });
    }
    void TearDown() override
    {
        tav::gdi::SetPrinterSystem(nullptr);
        CPrinterSelectionHost::Set(nullptr);
        ReportTest::TearDown();
    }
    TY_PRINTER_CONFIG* GetPrinterConfig(int nWhich) override { return nWhich == CARD_PRINTER ? &m_cardPrinter : &m_reportPrinter; }

    void AddTest(std::string last, const std::string& passed = "Y", const std::string& test = "2026-03-02 00:00:00")
    {
        for (size_t at = last.find('\''); at != std::string::npos; at = last.find('\'', at + 2))
            last.insert(at, 1, '\'');
        Execute(("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DUEDATE, DESCRIPT, TESTTIME, OVERALLFF, "
                 "OVERALLPAS, EXERCISE1, FITFACT1, PASS1, EXERCISE2, EXCLUDE2, FITFACT2, PASS2) VALUES ('" + last +
                 "', 'SEAN', 'A1', '" + test + "', '2027-03-02 00:00:00', 'M1 R2 HALF', '09:30', 250, '" + passed +
                 "', 'NORMAL_BREATHING', '250', 'Y', 'TALKING', 'X', 'EXCL.', 'X')").c_str());
    }
    // The built-in Fit Test Report over a statement.
    void UseFitTestReport(const std::string& sql)
    {
        WriteReportIni("[REPORT6]\r\nSQL=" + sql + "\r\n");
        m_report->LoadReportDefinition("Fit Test Report", FIT_TEST_REPORT);
    }
    void PrintEveryRecord(UINT copies)
    {
        CReportDirectPrint printer;
        printer.m_nCopies = copies;
        printer.PrintReport();
        printer.DestroyWindow();
    }
    void PrintOneTest(UINT copies)
    {
        m_report->SetSingleFitTestQuery("O'NEIL", "SEAN", "A1", "03/02/2026", "M1 R2 HALF", "09:30");
        CFTdirectPrint printer;
        printer.m_nCopies = copies;
        printer.PrintReport();
        printer.DestroyWindow();
    }
    void PrintCard()
    {
        CFTCardDirectPrint printer;
        printer.PrintCard();
        printer.DestroyWindow();
    }

    CWinApp m_app{"Tavolen"};
    std::vector<PrintJob> m_jobs;
    RecordingPrinters* m_pPrinters = nullptr;
    TY_PRINTER_CONFIG m_reportPrinter;
    TY_PRINTER_CONFIG m_cardPrinter;
};

TEST_F(DirectPrint, EveryRecordIsItsOwnJobOfAllCopiesOnTheReportPrinter)
{
    for (const char* name : {"CLARK", "ADAMS", "BAKER"})
        AddTest(name);
    UseFitTestReport("SELECT * FROM Fittest ORDER BY LASTNAME");
    PrintEveryRecord(2);

    ASSERT_EQ(m_jobs.size(), 3u);
    const char* order[] = {"ADAMS", "BAKER", "CLARK"};
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        const PrintJob& job = m_jobs[i];
        EXPECT_EQ(job.printer, "Reports") << "the configured report printer, not the default";
        EXPECT_EQ(job.steps.back(), Kind::EndDoc);
        ASSERT_EQ(job.pages.size(), 2u) << "one page, two copies";
        for (int page = 0; page < 2; ++page) {
            EXPECT_TRUE(job.Has(page, order[i])) << order[i];
            EXPECT_TRUE(job.Has(page, "TALKING"));
            EXPECT_TRUE(job.Has(page, "03/09/2026")) << "today's date";
        }
    }

    // A query without records prints nothing.
    m_jobs.clear();
    UseFitTestReport("SELECT * FROM Fittest WHERE LASTNAME = 'NOBODY'");
    PrintEveryRecord(2);
    EXPECT_TRUE(m_jobs.empty());
}

TEST_F(DirectPrint, TheTestJustEndedPrintsItsCopiesCollated)
{
    AddTest("O'NEIL");
    PrintOneTest(0);
    ASSERT_EQ(m_jobs.size(), 1u);
    EXPECT_EQ(m_jobs[0].steps, (std::vector<Kind>{Kind::StartDoc, Kind::EndDoc})) << "no copies: a job without pages";

    // Columns stored wider than the page: every copy repeats all the pages in order.
    WriteReportIni("[REPORT6]\r\nCOLWDTH0 =400\r\nCOLWDTH2 =400\r\n");
    m_jobs.clear();
    PrintOneTest(2);
    ASSERT_EQ(m_jobs.size(), 1u);
    const PrintJob& job = m_jobs[0];
    EXPECT_EQ(job.printer, "Reports");
    ASSERT_GE(job.pages.size(), 4u);
    const size_t perCopy = job.pages.size() / 2;
    for (size_t page = 0; page < perCopy; ++page)
        EXPECT_EQ(job.pages[page], job.pages[page + perCopy]) << "page " << page + 1;
    EXPECT_TRUE(job.Has(0, "TALKING")) << "the first page holds the first columns";
    EXPECT_FALSE(job.Has(0, "O'NEIL"));
    EXPECT_TRUE(job.Has(1, "O'NEIL")) << "the second page the columns beyond them";
}

// A record that cannot be read is told with the printer's own message; its page still prints.
TEST_F(DirectPrint, ARecordThatCannotBeReadIsToldByItsPrinter)
{
    AddTest("O'NEIL");
    UseFitTestReport("SELECT LASTNAME FROM Fittest");
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("CReportDirectPrint::PopSingleFTReport() failed.", IDOK);
        PrintEveryRecord(1);
        EXPECT_TRUE(driver.Unused().empty());
    }
    EXPECT_EQ(m_jobs.size(), 1u);
}

TEST_F(DirectPrint, PrinterFailuresAreToldAndStopTheJob)
{
    AddTest("ADAMS");
    AddTest("BAKER");
    UseFitTestReport("SELECT * FROM Fittest ORDER BY LASTNAME");

    // A configured printer that is gone: said, and nothing printed elsewhere.
    m_reportPrinter.strDevice = "Gone";
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("The printer \"Gone\" is not available.", IDOK);
        driver.OnMessage("The printer \"Gone\" is not available.", IDOK);
        PrintEveryRecord(1);
    }
    EXPECT_TRUE(m_jobs.empty());

    // A page that cannot be ended aborts its job; the next record still gets its own.
    m_reportPrinter.strDevice = "Reports";
    m_pPrinters->m_failing = Kind::EndPage;
    PrintEveryRecord(3);
    ASSERT_EQ(m_jobs.size(), 2u);
    for (const PrintJob& job : m_jobs) {
        EXPECT_EQ(job.pages.size(), 1u) << "no further pages or copies";
        EXPECT_EQ(job.steps.back(), Kind::AbortDoc);
    }
}

TEST_F(DirectPrint, ACardIsOnePageOfTheCardPrinterWithTheTestsValues)
{
    UseTheCardsTest();
    struct Case {
        const char* what;
        std::string cardSection;  // of the report INI
        BOOL passed;
        const char* passText;
    };
    const Case cases[] = {
        {"no sizes stored: the built-in sizes", "", TRUE, "YES"},
        {"after Reset Card Column Widths", "reset", TRUE, "YES"},
        {"a failed test", "", FALSE, "NO"},
    };
    for (const Case& c : cases) {
        WriteReportIni("");
        if (c.cardSection == "reset")
            TY_FTCARD::ResetSizes(CReportDlg::GetReportIniPath());
        m_fitTest.OVERALLPAS = c.passed;
        m_jobs.clear();
        PrintCard();
        ASSERT_EQ(m_jobs.size(), 1u) << c.what;
        const PrintJob& job = m_jobs[0];
        EXPECT_EQ(job.printer, "Cards") << c.what;
        ASSERT_EQ(job.pages.size(), 1u) << c.what;
        for (const char* text : {"SEAN O'NEIL", "03/02/2026", "03/02/2027", "171", "100", "Respirator Fit Test Card"})
            EXPECT_TRUE(job.Has(0, text)) << c.what << ": " << text;
        EXPECT_TRUE(job.Has(0, c.passText)) << c.what;
    }
    EXPECT_EQ(m_card.bViewOnly, FALSE);
    EXPECT_EQ(m_card.strName, "SEAN O'NEIL");
}

// Long texts (a long exercise name, company, maker and operator) read in their cells, on the single
// fit-test report and on the card.
TEST_F(DirectPrint, LongTextsReadOnTheFitTestReportAndTheCard)
{
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, LOCATION, MANUFACTUR, MODEL, TESTDATE, "
            "DUEDATE, DESCRIPT, TESTTIME, OPERATOR, OVERALLFF, OVERALLPAS, EXERCISE1, MASKSAMP1, FITFACT1, PASS1, "
            "EXERCISE2, MASKSAMP2, FITFACT2, PASS2) VALUES ('WISNIEWSKI', 'KATARZYNA', '12345678901', "
            "'NORTHWESTERN CONSTRUCTION', 'BUILDING 42 WAREHOUSE', 'NORTH SAFETY PRODUCTS', '7700-SERIES-MEDIUM', "
            "'2026-03-02 00:00:00', '2027-03-02 00:00:00', 'NORTH SAFETY PRODUCTS 7700', '09:30', 'OPERATOR ONE', "
            "248, 'Y', 'NORMAL_BREATHING', '80', '12345', 'Y', 'BEND_AND_TOUCH_TOES', '80', '200', 'Y')");
    UseFitTestReport("SELECT * FROM Fittest");
    PrintEveryRecord(1);
    ASSERT_EQ(m_jobs.size(), 1u);
    ASSERT_TRUE(m_jobs[0].Has(0, "BEND_AND_TOUCH_TOES"));
    const auto& report = m_jobs[0].texts[0];
    // 5 printer pixels a unit
    tav::test::ExpectTextsReadableAndApart(report, "the fit test report", 6, tav::test::HeightOf(report, "WISNIEWSKI"));

    m_fitTest.Person.FIRSTNAME = "KATARZYNA";
    m_fitTest.Person.LASTNAME = "WISNIEWSKI";
    m_fitTest.Person.IDNUMBER = "12345678901";
    m_fitTest.TESTDATE = CTime(2026, 12, 14, 9, 30, 0);
    m_fitTest.DUEDATE = CTime(2027, 12, 14, 0, 0, 0);
    m_fitTest.MANUFACTUR = "NORTH SAFETY";
    m_fitTest.OPERATOR = "OPERATOR ONE";
    m_fitTest.PROTOCOL = "OSHA 29CFR1910.134";
    m_fitTest.OVERALLPAS = TRUE;
    m_jobs.clear();
    PrintCard();
    ASSERT_EQ(m_jobs.size(), 1u);
    ASSERT_TRUE(m_jobs[0].Has(0, "OPERATOR ONE"));
    const auto& card = m_jobs[0].texts[0];
    tav::test::ExpectTextsReadableAndApart(card, "the card", 3, tav::test::HeightOf(card, "OPERATOR ONE"));
}

// A card printer whose queue starts with office paper (as a CUPS queue does) still gets a card.
TEST_F(DirectPrint, ACardGoesOutOnCardPaperInTheCardPrintersOrientation)
{
    m_pPrinters->m_cardPaper = DMPAPER_A4;
    for (const int orientation : {DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT}) {
        m_cardPrinter.nOrientation = orientation;
        m_pPrinters->m_modes.clear();
        PrintCard();
        ASSERT_EQ(m_pPrinters->m_modes.size(), 1u);
        EXPECT_EQ(m_pPrinters->m_modes[0].dmPaperSize, DMPAPER_CARD);
        EXPECT_EQ(m_pPrinters->m_modes[0].dmOrientation, orientation);
    }
    // The report printer keeps its own paper.
    AddTest("O'NEIL");
    m_pPrinters->m_modes.clear();
    PrintOneTest(1);
    ASSERT_EQ(m_pPrinters->m_modes.size(), 1u);
    EXPECT_EQ(m_pPrinters->m_modes[0].dmPaperSize, DMPAPER_A4);
}

// The paper and orientation chosen with Report > Select Printer are kept with the report printer:
// every later print on it uses them, also after the next start; the card printer keeps its own.
TEST_F(DirectPrint, TheReportPrintersPaperChosenInSelectPrinterIsPrintedOn)
{
    AddTest("O'NEIL");
    tav::testing::UiDriver driver;
    driver.OnDialog(IDD_PRINTSETUPDLG)
        .Select(IDC_PRINTER_NAME, "Reports")
        .Select(IDC_PAPER_SIZE, "Letter")
        .Check(IDC_LANDSCAPE, 1)
        .Click(IDOK);
    CPrinterSelection::RunPrintSetup(REPORT_PRINTER, nullptr);  // what the Report dialog's Select Printer runs
    EXPECT_EQ(GetPrivateProfileInt("PrinterConfig", "PaperSize", 0, GetIniPath()), static_cast<UINT>(DMPAPER_LETTER));
    const auto printedMode = [&] {
        m_pPrinters->m_modes.clear();
        PrintOneTest(1);
        return m_pPrinters->m_modes.size() == 1 ? m_pPrinters->m_modes[0] : DEVMODE{};
    };
    PrintCard();
    EXPECT_EQ(printedMode().dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(printedMode().dmOrientation, DMORIENT_LANDSCAPE);

    m_reportPrinter = TY_PRINTER_CONFIG{};  // the next start
    m_app.m_hDevMode.reset();
    m_app.m_hDevNames.reset();
    EXPECT_TRUE(CPrinterSelection().RestorePreferredPrinter(m_app.m_hDevMode, m_app.m_hDevNames, REPORT_PRINTER));
    const DEVMODE mode = printedMode();
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
}

namespace {

// The box of the dark pixels of a grey page image (PGM, as pdftoppm writes it).
struct InkBox {
    int pageWidth = 0, pageHeight = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};
InkBox InkOf(const std::string& pgm)
{
    InkBox box;
    std::istringstream in(pgm);
    std::string magic;
    int depth = 0;
    in >> magic >> box.pageWidth >> box.pageHeight >> depth;
    in.get();
    const std::string pixels = pgm.substr(static_cast<size_t>(in.tellg()));
    if (magic != "P5" || pixels.size() < static_cast<size_t>(box.pageWidth) * box.pageHeight)
        return InkBox{};
    box.left = box.pageWidth;
    box.top = box.pageHeight;
    for (int y = 0; y < box.pageHeight; ++y)
        for (int x = 0; x < box.pageWidth; ++x)
            if (static_cast<unsigned char>(pixels[static_cast<size_t>(y) * box.pageWidth + x]) < 128) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

}  // namespace

// The card through a real CUPS queue (a scheduler of the test's own, with a generic PDF queue that
// starts with A4): the job carries the card's paper and orientation, so the queue's output is one
// wallet card, not A4.
class CupsCard : public DirectPrint {
protected:
    void SetUp() override
    {
        DirectPrint::SetUp();
        if (!m_cups.Reason().empty())
            GTEST_SKIP() << m_cups.Reason();
        std::filesystem::permissions(m_out.Path(), std::filesystem::perms::all);  // the queue's user writes here
        ASSERT_TRUE(m_cups.AddQueue("Cards", Output())) << m_cups.Reason();
        if (const char* server = std::getenv("CUPS_SERVER"))
            m_previousServer = server;
        ::setenv("CUPS_SERVER", m_cups.Socket().c_str(), 1);
        tav::gdi::SetPrinterSystem(nullptr);
    }
    void TearDown() override
    {
        ::setenv("CUPS_SERVER", m_previousServer.c_str(), 1);
        DirectPrint::TearDown();
    }
    std::filesystem::path Output() const { return m_out.Path() / "card.ps"; }

    tav::test::PrivateCups m_cups;
    TempFolder m_out;
    std::string m_previousServer;
};

TEST_F(CupsCard, ACardOnACupsQueueIsOneLandscapeCard)
{
    m_fitTest.Person.FIRSTNAME = "SEAN";
    m_fitTest.Person.LASTNAME = "O'NEIL";
    m_fitTest.OPERATOR = "OPERATOR ONE";
    m_fitTest.OVERALLPAS = TRUE;
    PrintCard();
    ASSERT_TRUE(m_cups.WaitForJobs()) << m_cups.Run("lpstat -o");
    // The queue's output is PostScript for a card page (54 x 85.6 mm) that the card lies across.
    const std::string pdf = (m_out.Path() / "card.pdf").string();
    tav::test::Shell("ps2pdf " + tav::test::ShellWord(Output().string()) + " " + tav::test::ShellWord(pdf));
    const std::string info = tav::test::Shell("pdfinfo " + tav::test::ShellWord(pdf));
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       153 x 242 pts"), std::string::npos) << info;
    // The card lies across the page: what is printed runs along most of the page's length and stays on it.
    tav::test::Shell("pdftoppm -r 72 -gray -singlefile " + tav::test::ShellWord(pdf) + " "
                     + tav::test::ShellWord((m_out.Path() / "card").string()));
    const InkBox ink = InkOf(tav::test::ReadFile(m_out.Path() / "card.pgm"));
    ASSERT_GT(ink.pageHeight, 0);
    EXPECT_GT(ink.bottom - ink.top, ink.pageHeight * 3 / 4) << ink.top << " to " << ink.bottom << " of " << ink.pageHeight;
    EXPECT_GT(ink.right - ink.left, ink.pageWidth / 2) << ink.left << " to " << ink.right << " of " << ink.pageWidth;
}

TEST_F(DirectPrint, CardOptionsResetTheSizesAndSetTheAutomaticCard)
{
    m_card.strName = "SOMEONE";
    m_card.bViewOnly = TRUE;
    m_pOptions->m_options.nCardPrinting = 0;
    WritePrivateProfileString("CardOptions", "Return Dialog", "370", GetIniPath());
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(CFTCardOptionsDlg::IDD)
            .Snapshot(TAVOLEN_BINARY_DIR "/card-options.png")
            .Check(CFTCardOptionsDlg::IDC_AUTO_PRINT_CARD, 0)  // ticked at first: clearing it clicks
            .Click(CFTCardOptionsDlg::IDC_RESET_CARD_WIDTHS)
            .Click(CFTCardOptionsDlg::IDC_EXIT);
        CFTCardOptionsDlg dialog;
        EXPECT_EQ(m_card.strName, "") << "the card's values are emptied";
        EXPECT_EQ(m_card.bViewOnly, FALSE);
        dialog.DoModal();
        EXPECT_EQ(dialog.m_nReturnCommand, 370u);
    }
    EXPECT_EQ(m_pOptions->m_options.nCardPrinting, 1) << "a cleared box prints no card";
    EXPECT_EQ(Calls("RestoreToolbar"), 1);
    const std::string card = Section("FITTEST_CARD");
    for (const char* key : {"COLUMN0=46", "COLUMN1=119", "COLUMN2=81", "COLUMN3=74", "ROW0=23", "ROW7=20", "ROW10=14"})
        EXPECT_NE(card.find(key), std::string::npos) << key << " in " << card;

    // Without a card printer the box cannot be ticked.
    m_cardPrinter.strDevice.Empty();
    CFTCardOptionsDlg dialog;
    ASSERT_TRUE(dialog.Create(CFTCardOptionsDlg::IDD));
    EXPECT_FALSE(dialog.GetDlgItem(CFTCardOptionsDlg::IDC_AUTO_PRINT_CARD)->IsWindowEnabled());
    dialog.DestroyWindow();
}

// The report printer chosen with Report > Select Printer on Letter, landscape, printed for real: on the
// built-in PDF printer and on a CUPS queue (a scheduler of the test's own, whose generic PDF queue
// starts with A4). The page size is read back from the output.
class ReportPaper : public DirectPrint {
protected:
    void SetUp() override
    {
        DirectPrint::SetUp();
        std::filesystem::permissions(m_out.Path(), std::filesystem::perms::all);  // the queue's user writes here
        std::ofstream(m_out.Path() / "printers.ini") << "[Reports PDF]\r\nFolder=pdf\r\nPaper=A4\r\n";
        ::setenv("TAVOLEN_PRINTERS", (m_out.Path() / "printers.ini").c_str(), 1);
        if (const char* server = std::getenv("CUPS_SERVER"))
            m_previousServer = server;
        if (m_cups.Reason().empty()) {
            EXPECT_TRUE(m_cups.AddQueue("ReportsCUPS", m_out.Path() / "report.ps")) << m_cups.Reason();
            ::setenv("CUPS_SERVER", m_cups.Socket().c_str(), 1);
        }
        tav::gdi::SetPrinterSystem(nullptr);
    }
    void TearDown() override
    {
        ::unsetenv("TAVOLEN_PRINTERS");
        ::setenv("CUPS_SERVER", m_previousServer.c_str(), 1);
        DirectPrint::TearDown();
    }
    // The report printed on the printer chosen in the Print Setup dialog, as a PDF file.
    std::filesystem::path PrintOn(const char* printer)
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(IDD_PRINTSETUPDLG)
            .Select(IDC_PRINTER_NAME, printer)
            .Select(IDC_PAPER_SIZE, "Letter")
            .Check(IDC_LANDSCAPE, 1)
            .Click(IDOK);
        CPrinterSelection::RunPrintSetup(REPORT_PRINTER, nullptr);
        PrintOneTest(1);
        const std::filesystem::path pdf = m_out.Path() / "report.pdf";
        if (std::string(printer) == "ReportsCUPS") {
            EXPECT_TRUE(m_cups.WaitForJobs()) << m_cups.Run("lpstat -o");
            tav::test::Shell("ps2pdf " + tav::test::ShellWord((m_out.Path() / "report.ps").string()) + " " +
                             tav::test::ShellWord(pdf.string()));
        } else {
            for (const auto& entry : std::filesystem::directory_iterator(m_out.Path() / "pdf"))
                std::filesystem::rename(entry.path(), pdf);
        }
        return pdf;
    }

    tav::test::PrivateCups m_cups;
    TempFolder m_out;
    std::string m_previousServer;
};

TEST_F(ReportPaper, SelectPrinterPrintsOnThePaperChosen)
{
    AddTest("O'NEIL");
    for (const char* printer : {"Reports PDF", "ReportsCUPS"}) {
        if (std::string(printer) == "ReportsCUPS" && !m_cups.Reason().empty()) {
            std::cout << "no CUPS queue: " << m_cups.Reason() << "\n";
            continue;
        }
        const std::string info = tav::test::Shell("pdfinfo " + tav::test::ShellWord(PrintOn(printer).string()));
        // The PDF printer turns the page; a CUPS queue keeps the page upright and turns what is printed.
        const char* page = std::string(printer) == "ReportsCUPS" ? "612 x 792 pts (letter)" : "792 x 612 pts (letter)";
        EXPECT_NE(info.find(page), std::string::npos) << printer << "\n" << info;
    }
}
