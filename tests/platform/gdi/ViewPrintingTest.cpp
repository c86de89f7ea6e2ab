/*
 * Runs a view's print, preview and setup commands from end to end against printers that record
 * instead of printing, then compares the job's steps and drawings. The fixture installs
 * RecordingPrinters, whose backends copy their records into the fixture's m_records when they are
 * destroyed, so a job can be read only after its DC is gone. The dialogs are modal, so a test
 * scripts its answers in a UiDriver before it calls the command that opens them. The choice of
 * printer is then read from the application object.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/gdi/Afxgdi.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/PrintInfo.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"

using tav::gdi::GdiRecord;
using tav::gdi::PrinterInfo;
using Kind = GdiRecord::Kind;

namespace {
// A printer DC's recording, kept when the DC goes at the end of the job.
struct KeptRecording : tav::gdi::RecordingBackend {
    explicit KeptRecording(std::vector<GdiRecord>* sink) : RecordingBackend(true), m_sink(sink) {}
    // Copies while the base class's m_records still exists. The assignment replaces what an
    // earlier DC left, so the sink holds the recording of the DC destroyed last.
    ~KeptRecording() override { *m_sink = m_records; }
    // Not owned; it must outlive the DC that holds this backend.
    std::vector<GdiRecord>* m_sink;
};

// Two printers whose DCs record: "Alpha" (A4, the default) and "Beta" (Letter).
class RecordingPrinters : public tav::gdi::PrinterSystem {
public:
    // Only Beta's paper is set here; Alpha keeps the paper that a new DEVMODE starts with.
    std::vector<PrinterInfo> Printers() override
    {
        PrinterInfo alpha{"Alpha", "usb:1", "test", true, {DMPAPER_A4, DMPAPER_LETTER}, {}};
        alpha.defaults.dmDeviceName = "Alpha";
        PrinterInfo beta{"Beta", "lpd:2", "test", false, {DMPAPER_A4, DMPAPER_LETTER}, {}};
        beta.defaults.dmDeviceName = "Beta";
        beta.defaults.dmPaperSize = DMPAPER_LETTER;
        return {alpha, beta};
    }
    // The caps come from the mode passed in, so the paper and orientation chosen in a dialog
    // decide the page size in pixels. Letter is 8.5 inches wide, which at 600 dots per inch makes
    // 5100.
    std::unique_ptr<tav::gdi::DCBackend> CreateBackend(const PrinterInfo& printer, const DEVMODE& mode) override
    {
        auto backend = std::make_unique<KeptRecording>(m_pRecords);
        backend->m_caps = tav::gdi::PrinterCaps(mode, 600);
        backend->m_bPrinting = true;
        *m_pLast = backend.get();
        return backend;
    }
    // Both pointers must be set before the first DC is made: CreateBackend writes through this
    // one, and the backend writes through the other when it goes.
    tav::gdi::RecordingBackend** m_pLast = nullptr;
    std::vector<GdiRecord>* m_pRecords = nullptr;
};

// Three pages, each with a frame and its number.
class CPagesView : public CView {
public:
    // Empty because the pages are drawn in OnPrint, which gets the page number.
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // Set before DoPreparePrinting, so that the page range is known when the dialog opens.
        pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { ++m_nBegun; }
    // The text, its height on the page and the frame's width differ with page number and page
    // size: page 1 writes at y 210, page 3 at 230. A page that is swapped or wrongly sized
    // therefore shows in the records.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        CString text;
        text.Format("page %u", pInfo->m_nCurPage);
        pDC->Rectangle(100, 100, pInfo->m_rectDraw.right - 100, 400);
        pDC->TextOut(200, 200 + 10 * static_cast<int>(pInfo->m_nCurPage), text);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ++m_nEnded; }
    int m_nBegun = 0;
    int m_nEnded = 0;
};

// Gives each test its own application object and recording printers. The printer system is global,
// so TearDown has to take it away before the members it points to are destroyed.
class ViewPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto system = std::make_unique<RecordingPrinters>();
        system->m_pLast = &m_pLast;
        system->m_pRecords = &m_records;
        tav::gdi::SetPrinterSystem(std::move(system));
    }
    void TearDown() override { tav::gdi::SetPrinterSystem(nullptr); }

    // Relies on the order of Kind: StartDoc and the kinds after it are steps of the job, the kinds
    // before it are drawing.
    std::vector<Kind> JobSteps() const
    {
        std::vector<Kind> steps;
        for (const GdiRecord& r : m_records)
            if (r.kind >= Kind::StartDoc)
                steps.push_back(r.kind);
        return steps;
    }
    // The drawing of one page of the job (between its StartPage and EndPage).
    std::vector<GdiRecord> PageDrawing(int page) const
    {
        std::vector<GdiRecord> drawing;
        // Counts StartPage records, so pages are numbered from 1 through the whole job and across
        // copies: with three pages a copy, number 4 is the first page of the second copy.
        int current = 0;
        for (const GdiRecord& r : m_records) {
            if (r.kind == Kind::StartPage)
                ++current;
            else if (current == page && r.kind < Kind::StartDoc)
                drawing.push_back(r);
        }
        return drawing;
    }

    CWinApp m_app{"Printing test"};
    std::vector<GdiRecord> m_records;  // of the last printer DC
    // The newest backend, owned by its DC. Calls through it are valid only while the job runs;
    // afterwards just its being null or not tells whether a printer DC was made.
    tav::gdi::RecordingBackend* m_pLast = nullptr;
};

// Compares kind, text, rectangle, points and font height exactly. Clips and other details are not
// compared, so a difference there goes unnoticed.
bool SameDrawing(const std::vector<GdiRecord>& a, const std::vector<GdiRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const GdiRecord &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.text != y.text || x.rect.left != y.rect.left || x.rect.top != y.rect.top ||
            x.rect.right != y.rect.right || x.rect.bottom != y.rect.bottom || x.points.size() != y.points.size() ||
            x.textInfo.font.lfHeight != y.textInfo.font.lfHeight)
            return false;
        for (size_t p = 0; p < x.points.size(); ++p)
            if (x.points[p].x != y.points[p].x || x.points[p].y != y.points[p].y)
                return false;
    }
    return true;
}
}  // namespace

TEST_F(ViewPrinting, ThePrintDialogChoosesPrinterAndCopiesAndEveryPageOfEveryCopyPrints)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(IDD_PRINTDLG)
        .Expect(IDC_PRINTER_NAME, "Alpha")
        .Select(IDC_PRINTER_NAME, "Beta")
        .Set(IDC_COPIES, "2")
        .Snapshot(TAVOLEN_BINARY_DIR "/print-dialog.png")
        .Click(IDOK);
    CPagesView view;
    view.OnFilePrint();
    ASSERT_NE(m_pLast, nullptr);
    std::vector<Kind> expected{Kind::StartDoc};
    // Three pages in two copies make six pages, all within one StartDoc and EndDoc.
    for (int i = 0; i < 6; ++i) {
        expected.push_back(Kind::StartPage);
        expected.push_back(Kind::EndPage);
    }
    expected.push_back(Kind::EndDoc);
    EXPECT_EQ(JobSteps(), expected);
    EXPECT_EQ(view.m_nBegun, 1);
    EXPECT_EQ(view.m_nEnded, 1);
    EXPECT_EQ(AfxGetApp()->m_hDevNames->device, "Beta");
    // Letter at 600 dpi: the frame ends 100 pixels before the right edge.
    EXPECT_EQ(PageDrawing(1).front().rect.right, 5100 - 100);
    // The last record of a page is its text, as OnPrint draws the frame first.
    EXPECT_EQ(PageDrawing(4).back().text, "page 1");  // the second copy starts again
}

TEST_F(ViewPrinting, CancelPrintsNothingAndAFailedPageAbortsTheJob)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(IDD_PRINTDLG).Click(IDCANCEL);
    CPagesView view;
    view.OnFilePrint();
    // Cancelling ends the command before a printer DC is made and before OnBeginPrinting is
    // called.
    EXPECT_EQ(m_pLast, nullptr);
    EXPECT_EQ(view.m_nBegun, 0);

    // A page the printer refuses: no further pages, the job is aborted.
    struct FailingView : CPagesView {
        void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
        {
            // The page is drawn first, so the failure comes when the page is ended and not while
            // it is drawn.
            CPagesView::OnPrint(pDC, pInfo);
            if (pInfo->m_nCurPage == 2)
                m_pFail();
        }
        std::function<void()> m_pFail;
    } failing;
    // Looks m_pLast up when page 2 prints. At this point it is still null, because the job's
    // backend is made only inside OnFilePrint.
    failing.m_pFail = [this] { m_pLast->m_failing = Kind::EndPage; };
    driver.OnDialog(IDD_PRINTDLG).Click(IDOK);
    failing.OnFilePrint();
    // The refused EndPage leaves no record. AbortDoc takes the place of EndDoc, and page 3 is
    // never started.
    EXPECT_EQ(JobSteps(), (std::vector<Kind>{Kind::StartDoc, Kind::StartPage, Kind::EndPage, Kind::StartPage, Kind::AbortDoc}));
    // OnEndPrinting runs after a failure too, so a view can release there what it made in
    // OnBeginPrinting.
    EXPECT_EQ(failing.m_nEnded, 1);
}

TEST_F(ViewPrinting, ThePreviewDrawsThePagesAsTheyPrint)
{
    // The printout, on the default printer without a dialog.
    struct DirectView : CPagesView {
        BOOL OnPreparePrinting(CPrintInfo* pInfo) override
        {
            // Must be set before the base class calls DoPreparePrinting, which otherwise shows the
            // dialog; no answer is scripted for one here.
            pInfo->m_bDirect = TRUE;
            return CPagesView::OnPreparePrinting(pInfo);
        }
    } view;
    view.OnFilePrint();
    ASSERT_NE(m_pLast, nullptr);

    // The preview's drawing of each page, on a DC where a preview pixel is a printer pixel.
    CPrintInfo info;
    info.m_bPreview = TRUE;
    ASSERT_TRUE(view.OnPreparePrinting(&info));
    // This printer DC records into the same m_records when it goes. It belongs to info, which must
    // therefore live until the loop has compared the pages with the printout.
    CDC& printer = *info.m_pPD->m_pd.hDC;
    for (UINT page = 1; page <= 3; ++page) {
        CRecordingDC preview;
        preview.SetPrinter(DMPAPER_A4);  // a preview DC answers as its printer
        // The preview size equals the printer's resolution, so the scale is 1 to 1 and coordinates
        // must match exactly, without a tolerance for rounding.
        tav::gdi::Prescale(preview, printer, SIZE{printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES)});
        tav::gdi::DrawPreviewPage(view, info, preview, page);
        EXPECT_TRUE(SameDrawing(preview.Records(), PageDrawing(static_cast<int>(page)))) << "page " << page;
    }
}

// Next Page goes on to the last page and is then disabled; Prev Page goes back to the first, where
// it is disabled.
TEST_F(ViewPrinting, ThePreviewWindowPagesZoomsAndPrints)
{
    // These ids in decimal are also the object names of the buttons: 0xE302 is looked up as
    // "58114".
    constexpr UINT kPage = 0xE301, kNext = 0xE302, kPrev = 0xE303, kZoomIn = 0xE305, kClose = 0xE300;
    // Gives back a condition that searches for the button each time it is asked, since the preview
    // window does not exist yet when the script is written. A missing window or button counts as
    // not disabled, so the wait goes on.
    const auto disabled = [](UINT id) {
        return [id] {
            QWidget* preview = QApplication::activeModalWidget();
            QWidget* button = preview ? preview->findChild<QWidget*>(QString::number(id)) : nullptr;
            return button && !button->isEnabled();
        };
    };
    tav::testing::UiDriver driver;
    // The zoom comes in the middle, on page 2, so the steps after it also show that paging still
    // works when zoomed in.
    driver.OnDialog(30721)
        .Expect(kPage, "Page 1 of 3")
        .WaitUntil(0, disabled(kPrev))
        .Click(kNext)
        .Expect(kPage, "Page 2 of 3")
        .Click(kZoomIn)
        .Snapshot(TAVOLEN_BINARY_DIR "/print-preview.png")
        .Click(kNext)
        .Expect(kPage, "Page 3 of 3")
        .WaitUntil(0, disabled(kNext))
        .Click(kPrev)
        .Expect(kPage, "Page 2 of 3")
        .Click(kPrev)
        .Expect(kPage, "Page 1 of 3")
        .WaitUntil(0, disabled(kPrev))
        .Click(kClose);
    CPagesView view;
    view.OnFilePrintPreview();
    // The preview is one print run: begin and end come once each, however many pages were drawn in
    // between.
    EXPECT_EQ(view.m_nBegun, 1);
    EXPECT_EQ(view.m_nEnded, 1);
    // Shows that the script was carried out to its end; a preview closed early would leave steps
    // unused.
    EXPECT_TRUE(driver.Unused().empty());
}

TEST_F(ViewPrinting, ThePreviewKeepsTheUnderlineOfAHeadingAtEveryDrawing)
{
    // One page with an underlined heading in red, the only red in the window.
    struct HeadingView : CView {
        void OnDraw(CDC*) override {}
        BOOL OnPreparePrinting(CPrintInfo* pInfo) override
        {
            pInfo->SetMaxPage(1);
            return DoPreparePrinting(pInfo);
        }
        void OnPrint(CDC* pDC, CPrintInfo*) override
        {
            CFont font;
            font.CreateFont(-150, 0, 0, 0, FW_BOLD, 0, TRUE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
            // The old font goes back into the DC before the local font is destroyed, so the DC
            // never holds a font that is gone.
            CFont* old = pDC->SelectObject(&font);
            pDC->SetTextColor(RGB(255, 0, 0));
            pDC->TextOut(600, 600, "HEADING");
            pDC->SelectObject(old);
        }
    } view;
    // The page is drawn again for each picture: the second draws every text a second time.
    const CString first = TAVOLEN_BINARY_DIR "/preview-heading-1.png";
    const CString second = TAVOLEN_BINARY_DIR "/preview-heading-2.png";
    tav::testing::UiDriver driver;
    driver.OnDialog(30721).Snapshot(first).Snapshot(second).Click(0xE300);
    view.OnFilePrintPreview();
    ASSERT_TRUE(driver.Unused().empty());

    for (const CString& path : {first, second}) {
        const QImage image(QString::fromUtf8(path.c_str()));
        ASSERT_FALSE(image.isNull()) << path;
        // Takes nearly pure red only, since the edges of letters drawn at reduced size blend with
        // the white page.
        const auto red = [&image](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        };
        // The heading's extent, and the longest unbroken run of red on one row: the underline
        // runs across the whole heading, no letter of it does.
        int left = image.width(), right = -1, longest = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Starts anew on each row, so a run cannot carry over from the end of one row to the
            // next. Red, red, white, red counts 1, 2, 0, 1 and leaves longest at 2.
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                run = red(x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
                if (run) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // Without any red, right stays -1 and left stays the image's width, so the difference is
        // negative and the test stops here.
        ASSERT_GT(right - left, 20) << path;
        // For a heading 200 pixels wide the underline must run for at least 180; the tenth allows
        // for soft ends.
        EXPECT_GE(longest, (right - left) * 9 / 10) << path;
    }
}

TEST_F(ViewPrinting, PrintSetupMakesTheChoiceTheApplicationsPrinter)
{
    tav::testing::UiDriver driver;
    // Selecting Beta has to bring up that printer's own paper, so Letter is expected without
    // having been chosen.
    driver.OnDialog(IDD_PRINTSETUPDLG)
        .Expect(IDC_PRINTER_NAME, "Alpha")
        .Expect(IDC_PRINTER_PORT, "usb:1")
        .Select(IDC_PRINTER_NAME, "Beta")
        .Expect(IDC_PAPER_SIZE, "Letter")
        .Check(IDC_LANDSCAPE, 1)
        .Snapshot(TAVOLEN_BINARY_DIR "/print-setup.png")
        .Click(IDOK);
    AfxGetApp()->OnFilePrintSetup();
    // The choice must be there before the lines below read through it.
    ASSERT_TRUE(AfxGetApp()->m_hDevNames);
    EXPECT_EQ(AfxGetApp()->m_hDevNames->device, "Beta");
    EXPECT_EQ(AfxGetApp()->m_hDevNames->output, "lpd:2");
    EXPECT_EQ(AfxGetApp()->m_hDevMode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(AfxGetApp()->m_hDevMode->dmPaperSize, DMPAPER_LETTER);

    // Without printers the dialog says so.
    struct NoPrinters : tav::gdi::PrinterSystem {
        std::vector<PrinterInfo> Printers() override { return {}; }
        std::unique_ptr<tav::gdi::DCBackend> CreateBackend(const PrinterInfo&, const DEVMODE&) override { return nullptr; }
    };
    // Replaces the fixture's printers for the rest of this test; TearDown clears whichever system
    // is set.
    tav::gdi::SetPrinterSystem(std::make_unique<NoPrinters>());
    driver.OnMessage("No printers are installed.", IDOK);
    AfxGetApp()->OnFilePrintSetup();
    // One message and no more: the empty list is told once.
    EXPECT_EQ(driver.Messages().size(), 1u);
}
