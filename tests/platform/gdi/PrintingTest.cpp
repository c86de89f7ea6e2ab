#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gdi/Afxgdi.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/PrintInfo.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/Files.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using tav::test::Shell;
using tav::gdi::GdiRecord;
using Kind = GdiRecord::Kind;

namespace {
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    return files;
}

// Two PDF printers named in a printers INI in a fresh folder: "Office PDF" (A4, the default) and
// "Wide PDF" (Letter, landscape).
class PdfPrinters : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(m_dir / "printers.ini") << "[Office PDF]\r\nFolder=out\r\nPattern={doc}-{n}.pdf\r\nDefault=1\r\n"
                                              << "[Wide PDF]\r\nFolder=wide\r\nPaper=Letter\r\nOrientation=Landscape\r\n";
        ::setenv("TAVOLEN_PRINTERS", (m_dir / "printers.ini").c_str(), 1);
        tav::gdi::SetPrinterSystem(nullptr);
    }
    void TearDown() override
    {
        // TAVOLEN_KEEP_PRINTOUTS=folder keeps the printouts there, to look at.
        if (const char* keep = std::getenv("TAVOLEN_KEEP_PRINTOUTS"))
            for (const fs::path& file : FilesIn(Out()))
                fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
        ::unsetenv("TAVOLEN_PRINTERS");
        tav::gdi::SetPrinterSystem(nullptr);
    }
    fs::path Out() const { return m_dir / "out"; }

    TempFolder m_folder;
    fs::path m_dir = m_folder.Path();
};

// Prints one line of text per page, at the left and in the right half.
void PrintPages(CDC& dc, int pages)
{
    CFont font;
    font.CreatePointFont(120, "Arial", &dc);
    dc.SelectObject(&font);
    for (int page = 1; page <= pages; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        CString left, right;
        left.Format("Left column page %d", page);
        right.Format("Right column %d", page);
        dc.TextOut(300, 300, left);
        dc.TextOut(dc.GetDeviceCaps(HORZRES) / 2, 300, right);
        ASSERT_GT(dc.EndPage(), 0);
    }
}
}  // namespace

TEST_F(PdfPrinters, ListsThePdfPrintersOfTheIniFile)
{
    const auto printers = tav::gdi::Printers().Printers();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].name, "Office PDF");
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_EQ(printers[1].defaults.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(printers[1].defaults.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(tav::gdi::DefaultPrinter()->name, "Office PDF");
}

// A machine whose CUPS has a printer: the test run does not see it. The machine's CUPS here is a
// scheduler of this test's own with one queue, named where a machine would name it (CUPS_SERVER);
// the PDF printers' test, run by ctest on that machine, still finds its two printers only.
TEST(TestMachine, TheMachinesCupsPrintersDoNotReachTheTests)
{
    tav::test::PrivateCups cups;
    if (!cups.Reason().empty())
        GTEST_SKIP() << cups.Reason();
    TempFolder out;
    ASSERT_TRUE(cups.AddQueue("OfficeLaser", out.Path() / "laser.ps")) << cups.Reason();
    ASSERT_NE(cups.Run("lpstat -p").find("OfficeLaser"), std::string::npos) << "the machine's printer";
    // ctest run in a folder of its own, which takes this folder's tests: its logs must not replace those
    // of the ctest run that runs this test.
    TempFolder runFolder;
    std::ofstream(runFolder.Path() / "CTestTestfile.cmake")
        << "include(\"" << (std::filesystem::path(TAVOLEN_BINARY_DIR) / "tests/platform/gdi/CTestTestfile.cmake").string() << "\")\n";
    const std::string run = Shell("CUPS_SERVER=" + tav::test::ShellWord(cups.Socket()) + " ctest --test-dir "
                                  + tav::test::ShellWord(runFolder.Path().string())
                                  + " -R '^PdfPrinters\\.ListsThePdfPrintersOfTheIniFile$' --output-on-failure 2>&1");
    EXPECT_NE(run.find("100% tests passed, 0 tests failed out of 1"), std::string::npos) << run;
}

TEST_F(PdfPrinters, AMultiPagePdfReadsBackWithItsPagesSizeAndColumns)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 210);
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 297);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4958);  // 595 points
    ASSERT_GT(dc.StartDoc("Monthly report"), 0);
    PrintPages(dc, 3);
    ASSERT_GT(dc.EndDoc(), 0);

    const auto files = FilesIn(Out());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Monthly_report-1.pdf");
    const std::string info = Shell("pdfinfo '" + files[0].string() + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
    const std::string text = Shell("pdftotext -layout -f 2 -l 2 '" + files[0].string() + "' -");
    const size_t left = text.find("Left column page 2");
    ASSERT_NE(left, std::string::npos) << text;
    EXPECT_EQ(text.find('\n', left), text.find('\n', text.find("Right column 2"))) << "one line";
    // The right half of page 2 (72 dots per inch: 298 of 595 points) holds the right column only.
    const std::string rightHalf = Shell("pdftotext -layout -f 2 -l 2 -r 72 -x 298 -y 0 -W 298 -H 842 '" + files[0].string() + "' -");
    EXPECT_NE(rightHalf.find("Right column 2"), std::string::npos) << rightHalf;
    EXPECT_EQ(rightHalf.find("Left"), std::string::npos) << rightHalf;

    // A second job with the same name gets a new file.
    ASSERT_GT(dc.StartDoc("Monthly report"), 0);
    PrintPages(dc, 1);
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_TRUE(fs::exists(Out() / "Monthly_report-2.pdf"));
}

TEST_F(PdfPrinters, LandscapeLetterHasItsPageSize)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Wide PDF", nullptr, nullptr));
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    ASSERT_GT(dc.StartDoc("wide"), 0);
    PrintPages(dc, 1);
    ASSERT_GT(dc.EndDoc(), 0);
    const auto files = FilesIn(m_dir / "wide");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(Shell("pdfinfo '" + files[0].string() + "'").find("792 x 612"), std::string::npos);
}

TEST_F(PdfPrinters, JobsWithoutPagesOrAbortedLeaveNothing)
{
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
        ASSERT_GT(dc.StartDoc("empty"), 0);
        EXPECT_GT(dc.EndDoc(), 0);  // no page: nothing printed

        ASSERT_GT(dc.StartDoc("aborted"), 0);
        PrintPages(dc, 2);
        EXPECT_GT(dc.AbortDoc(), 0);

        ASSERT_GT(dc.StartDoc("never ended"), 0);
        PrintPages(dc, 1);
    }  // the DC goes with its job open
    EXPECT_TRUE(FilesIn(Out()).empty());
}

// Jobs one after the other on one DC give one whole printout each.
TEST_F(PdfPrinters, EachJobOfADcIsItsOwnPrintout)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
    for (const int pages : {2, 1}) {
        ASSERT_GT(dc.StartDoc("job"), 0);
        PrintPages(dc, pages);
        ASSERT_GT(dc.EndDoc(), 0);
    }
    for (const auto& [file, pages] : {std::pair{"job-1.pdf", "2"}, std::pair{"job-2.pdf", "1"}})
        EXPECT_NE(Shell("pdfinfo '" + (Out() / file).string() + "'").find(std::string("Pages:           ") + pages + "\n"),
                  std::string::npos)
            << file;
}

TEST_F(PdfPrinters, BlankPagesPrintAsBlankPages)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
    ASSERT_GT(dc.StartDoc("blank"), 0);
    for (int i = 0; i < 2; ++i) {
        dc.StartPage();
        dc.EndPage();
    }
    ASSERT_GT(dc.EndDoc(), 0);
    const auto files = FilesIn(Out());
    ASSERT_EQ(files.size(), 1u);
    const std::string info = Shell("pdfinfo '" + files[0].string() + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

// Writing fails as on a disk that fills up at sizes from the first byte on: the failure is told and
// no file is left.
TEST_F(PdfPrinters, AFullDiskIsToldAndLeavesNoFile)
{
    const auto print = [](CDC& dc, const char* name) {
        EXPECT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
        EXPECT_GT(dc.StartDoc(name), 0);
        PrintPages(dc, 20);
    };
    {
        CDC dc;
        print(dc, "whole");
        ASSERT_GT(dc.EndDoc(), 0);
    }
    const auto whole = FilesIn(Out());
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_GT(fs::file_size(whole[0]), 16384u);
    fs::remove(whole[0]);
    for (const rlim_t room : {1, 512, 4096, 16384}) {
        SCOPED_TRACE(room);
        tav::testing::UiDriver driver;
        driver.OnMessage("could not be written", IDOK);
        CDC dc;
        print(dc, "big");
        // No file may grow beyond the room from now on.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const int result = dc.EndDoc();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_LE(result, 0);
        EXPECT_EQ(driver.Messages().size(), 1u);
        EXPECT_TRUE(FilesIn(Out()).empty());
    }
}

// Whether the file is a whole PDF document of that many pages.
bool HasPages(const fs::path& file, int pages)
{
    return Shell("pdfinfo '" + file.string() + "'").find("Pages:           " + std::to_string(pages) + "\n") != std::string::npos;
}

// A printout cut at each of its writes, flushes and renames (failed as by a full or failing disk, or
// with the program ended there): a failure is told; a file with the printout's name is the whole
// document, there after a success and absent after a failure. The next printout leaves nothing of
// the cut one but the whole document.
TEST_F(PdfPrinters, APrintoutCutAtAnyPointIsWholeOrAbsent)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("could not be written", IDOK, true);  // shown in the children
    const fs::path printout = Out() / "cut-1.pdf";
    AtEveryFaultPoint([&] { fs::remove_all(Out()); },
                      [&] {
                          CDC dc;
                          if (!dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr) || dc.StartDoc("cut") <= 0)
                              return false;
                          PrintPages(dc, 3);
                          return dc.EndDoc() > 0;
                      },
                      [&](long, FaultOutcome outcome) {
                          if (outcome == FaultOutcome::Failed) {
                              EXPECT_TRUE(FilesIn(Out()).empty());
                          }
                          if (outcome == FaultOutcome::Succeeded || fs::exists(printout)) {
                              EXPECT_TRUE(HasPages(printout, 3));
                          }
                          if (outcome == FaultOutcome::Succeeded) {
                              EXPECT_EQ(FilesIn(Out()).size(), 1u);
                          }
                          CDC dc;
                          ASSERT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
                          ASSERT_GT(dc.StartDoc("next"), 0);
                          PrintPages(dc, 1);
                          ASSERT_GT(dc.EndDoc(), 0);
                          for (const fs::path& file : FilesIn(Out()))
                              EXPECT_TRUE(file == printout || file == Out() / "next-1.pdf") << file;
                      });
}

// A job whose program was killed leaves its work file; the next job removes it, but not the work
// file of a job still running, and two jobs of one document at once each give a whole printout.
TEST_F(PdfPrinters, AKilledJobLeavesNothingOnceTheNextStartsAndJobsAtOnceKeepApart)
{
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t killed = ::fork();
    if (killed == 0) {
        CDC dc;
        if (!dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr) || dc.StartDoc("killed") <= 0)
            ::_exit(1);
        PrintPages(dc, 2);
        const char byte = 1;
        if (::write(started[1], &byte, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ::close(started[0]);
    ::close(started[1]);
    ASSERT_EQ(FilesIn(Out()), std::vector<fs::path>{Out() / "killed-1.pdf.print-work"});

    CDC first, second;
    for (CDC* dc : {&first, &second}) {
        ASSERT_TRUE(dc->CreateDC(nullptr, "Office PDF", nullptr, nullptr));
        ASSERT_GT(dc->StartDoc("same"), 0);
    }
    PrintPages(first, 3);
    PrintPages(second, 1);
    ASSERT_GT(second.EndDoc(), 0);
    ASSERT_GT(first.EndDoc(), 0);
    EXPECT_TRUE(HasPages(Out() / "same-1.pdf", 3));
    EXPECT_TRUE(HasPages(Out() / "same-2.pdf", 1));
    EXPECT_EQ(FilesIn(Out()).size(), 2u);
}

TEST_F(PdfPrinters, AFolderThatCannotBeMadeIsToldAtTheStart)
{
    std::ofstream(Out()) << "a file where the folder should be";
    tav::testing::UiDriver driver;
    driver.OnMessage("cannot be created", IDOK);
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Office PDF", nullptr, nullptr));
    EXPECT_LE(dc.StartDoc("report"), 0);
    EXPECT_LE(dc.StartPage(), 0);  // no job runs
    EXPECT_EQ(driver.Messages().size(), 1u);
}

TEST_F(PdfPrinters, APrinterThatIsGoneIsToldWhenItsDcIsMade)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("\"Gone PDF\" is not available", IDOK);
    CPrintDialog dialog(FALSE);
    dialog.m_pd.hDevNames = DEVNAMES{"PDF", "Gone PDF", "nowhere"};
    CDC dc;
    EXPECT_FALSE(dc.CreateDC(nullptr, "Gone PDF", nullptr, nullptr));
    EXPECT_EQ(dialog.CreatePrinterDC(), nullptr);
    EXPECT_EQ(driver.Messages().size(), 1u);
}
