// The CSV and Excel export dialogs on real files: the proposed names, the exports read back by other
// programs' readers, the overwrite questions, every refusal with the source left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <type_traits>
#include <sys/stat.h>

#include "database/DatabaseHost.h"
#include "dbutils/DBExportCSV.h"
#include "dbutils/DBExportXCL.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdb.h"
#include "platform/testing/UiDriver.h"
#include "tests/support/RecordingHost.h"
#include "tests/dbutils/CreateDatabaseFixture.h"
#include "tests/support/ExportReaders.h"
#include "tests/support/Files.h"
#include "tests/support/HeldFile.h"
#include "tests/support/KillAtRandomMoments.h"

namespace fs = std::filesystem;
using tav::test::CsvRows;
using tav::test::ReadFile;
using tav::test::SheetRows;

namespace {
enum {
    kCsvDialog = 33, kCsvSource = 670, kCsvBrowseSource = 504, kCsvTable = 667, kCsvDestination = 668,
    kCsvBrowseDestination = 669,
    kExcelDialog = 29, kExcelSource = 776, kExcelTable = 773, kExcelDestination = 774, kExcelBrowseDestination = 775,
    kSheet = 690,
    kExport = 1125, kExit = 1123,
};
const char kSameFile[] = "Source and Destination database CANNOT be same.";
const char kCsvDone[] = "Database table was successfully exported to CSV file";
const char kExcelDone[] = "Database table was successfully exported to Excel file";

// The active database and the shared connection on it, opened when asked for, as the frame keeps them.
struct SharedConnectionHost : RecordingHost {
    explicit SharedConnectionHost(const std::string& ini) : RecordingHost("", ini.c_str()) {}
    std::unique_ptr<CDatabase> connection;
    int closes = 0;

    CDatabase* GetDatabase() override
    {
        if (!connection) {
            connection = std::make_unique<CDatabase>();
            connection->OpenEx("DBQ=" + m_activePath);
        }
        return connection.get();
    }
    int CloseDatabase() override
    {
        if (connection) ++closes;
        connection.reset();
        return 1;
    }
};

struct ExportDialogTest : ::testing::Test, AppDatabaseFixture {
    SharedConnectionHost host{folder.File("Tavolen.ini")};
    tav::testing::UiDriver driver;
    // A folder whose name needs quoting in a statement.
    std::string dir = folder.File("it's [odd]");
    std::string source;

    void SetUp() override
    {
        source = FilledDatabase("it's [odd]/FIT.MDB");
        host.m_activePath = source.c_str();
    }
    template <class TDialog>
    void Run()
    {
        TDialog dialog;
        dialog.DoModal();
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_TRUE(driver.Unused().empty());
    }
    std::string Ini(const char* section, const char* key) const
    {
        char text[300] = {};
        GetPrivateProfileString(section, key, "", text, sizeof text, app.m_strIniPath);
        return text;
    }
    std::string In(const std::string& name) const { return dir + "/" + name; }
};
}  // namespace

// An export dialog with its fields as they are when Export is clicked: the People table into the
// destination (as the sheet People of a workbook).
template <class TExport>
struct PeopleExport : TExport {
    PeopleExport(const std::string& source, const std::string& destination)
    {
        this->m_strSource = source.c_str();
        this->m_strTable = "People";
        this->m_strDestination = destination.c_str();
        if constexpr (std::is_same_v<TExport, CDBExportXCL>) this->m_strSheet = "People";
    }
};

// The proposed destinations follow the table; both exports land in the source's folder and read back
// with the table's names and rows; Cancel at the overwrite question exports nothing.
TEST_F(ExportDialogTest, ExportsTablesOfTheSourceIntoCsvFiles)
{
    driver.OnMessage(kCsvDone, IDOK);
    driver.OnMessage(kCsvDone, IDOK);
    driver.OnMessage("Overwrite it?\r\n\nOnly one table can be stored in each CSV file.", IDCANCEL);
    driver.OnDialog(kCsvDialog)
        .Expect(kCsvSource, source.c_str())
        .Expect(kCsvDestination, In("FIT_Fittest.csv").c_str())
        .Snapshot(folder.File("csv.png").c_str())
        .Select(kCsvTable, "People")
        .Expect(kCsvDestination, In("FIT_People.csv").c_str())
        .Click(kExport)
        .Select(kCsvTable, "Daily")
        .Select(kCsvTable, "Fittest")
        .Expect(kCsvDestination, In("FIT_Fittest.csv").c_str())
        .Click(kExport)
        .Click(kExport)
        .Click(kExit);
    Run<CDBExportCSV>();
    const std::string people = CsvRows(In("FIT_People.csv"));
    EXPECT_EQ(people.substr(0, people.find('\n')), "FIRSTNAME|LASTNAME|IDNUMBER|COMPANY|LOCATION|PEOPNOTE|CUSTOM1LABEL|"
                                                    "CUSTOM1DATA|CUSTOM2LABEL|CUSTOM2DATA|CUSTOM3LABEL|CUSTOM3DATA|CUSTOM4LABEL|CUSTOM4DATA")
        << people;
    EXPECT_EQ(people.substr(people.find('\n') + 1), "ANN|SMITH||||||||||||\n");
    const std::string fittest = CsvRows(In("FIT_Fittest.csv"));
    EXPECT_NE(fittest.find("\n3/4/2024 0:00:00|||||SMITH|"), std::string::npos) << fittest;
    EXPECT_EQ(Ini("DBExportCSV", "Destination"), In("FIT_Fittest.csv"));
    EXPECT_EQ(Ini("DBExportCSV", "Source"), source);
    EXPECT_EQ(Ini("DBExportCSV", "SourceTable"), "Fittest");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Tavolen.ini", "csv.png", "it's [odd]/FIT.MDB", "it's [odd]/FIT_Fittest.csv",
                                                 "it's [odd]/FIT_People.csv"}));
}

// Every refusal leaves the dialog open and exports nothing; a destination that is the source under
// any spelling (case, a link, a detour) is refused before the question that would delete it.
TEST_F(ExportDialogTest, RefusesMissingFieldsAndTheSourceAsDestination)
{
    fs::create_symlink(source, In("link.mdb"));
    for (const char* text : {"Select a table from source database", "Select a destination file", kSameFile, kSameFile,
                             kSameFile, kSameFile})
        driver.OnMessage(text, IDOK);
    driver.OnDialog(kCsvDialog)
        .Set(kCsvTable, "")
        .Click(kExport)
        .Select(kCsvTable, "People")
        .Set(kCsvDestination, "")
        .Click(kExport)
        .Set(kCsvDestination, source.c_str())
        .Click(kExport)
        .Set(kCsvDestination, In("fit.mdb").c_str())
        .Click(kExport)
        .Set(kCsvDestination, In("link.mdb").c_str())
        .Click(kExport)
        .Set(kCsvDestination, In("../it's [odd]/FIT.MDB").c_str())
        .Click(kExport)
        .Click(kExit);
    Run<CDBExportCSV>();
    EXPECT_EQ(DataTableCounts(source), (std::vector<std::string>{"Fittest=1", "People=1", "Respirat=1", "Daily=1"}));
    EXPECT_EQ(Ini("DBExportCSV", "Source"), "");

    host.m_activePath = In("Gone.mdb").c_str();
    driver.OnMessage("Source database not found.\r\nUse select database button to browse.", IDOK);
    driver.OnDialog(kCsvDialog).Expect(kCsvDestination, In("Gone_Fittest.csv").c_str()).Set(kCsvTable, "People").Click(kExport).Click(kExit);
    Run<CDBExportCSV>();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FIT.MDB", "link.mdb"}));
    EXPECT_FALSE(fs::exists(app.m_strIniPath.str()));
}

// A file name with "#" and no dot, which the text driver would write under another name, is refused
// with nothing written; with an extension it is written under the name chosen.
TEST_F(ExportDialogTest, AFileNameWithAHashIsWrittenAsChosenOrRefused)
{
    driver.OnMessage("A CSV file name that contains \"#\" needs an extension, such as \".csv\".", IDOK);
    driver.OnMessage(kCsvDone, IDOK);
    driver.OnDialog(kCsvDialog)
        .Select(kCsvTable, "People")
        .Set(kCsvDestination, In("people#1").c_str())
        .Click(kExport)
        .Set(kCsvDestination, In("people#1.csv").c_str())
        .Click(kExport)
        .Click(kExit);
    Run<CDBExportCSV>();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FIT.MDB", "people#1.csv"}));
}

// The chosen source gives its tables (Fittest chosen again) and names; a chosen destination is taken as it is.
TEST_F(ExportDialogTest, BrowsingChoosesTheSourceAndTheDestination)
{
    const std::string other = FilledDatabase("Other.mdb");
    driver.OnFileDialog(other.c_str());
    driver.OnFileDialog(folder.File("mine.txt").c_str());
    driver.OnMessage(kCsvDone, IDOK);
    driver.OnDialog(kCsvDialog)
        .Select(kCsvTable, "People")
        .Click(kCsvBrowseSource)
        .Expect(kCsvSource, other.c_str())
        .Expect(kCsvDestination, folder.File("Other_Fittest.csv").c_str())
        .Click(kCsvBrowseDestination)
        .Expect(kCsvDestination, folder.File("mine.txt").c_str())
        .Click(kExport)
        .Click(kExit);
    Run<CDBExportCSV>();
    EXPECT_EQ(CsvRows(folder.File("mine.txt")).substr(0, 9), "TESTDATE|");
}

// The active FIT.MDB proposes FIT.xls, never itself; a second table goes in as a second sheet when the
// workbook is kept, a sheet of a taken name is refused with the workbook as it was, and every export
// closes the shared connection.
TEST_F(ExportDialogTest, ExportsTablesOfTheActiveDatabaseAsSheetsOfOneWorkbook)
{
    const std::string book = In("FIT.xls");
    driver.OnMessage(kExcelDone, IDOK);
    driver.OnMessage("Destination file already exists. Overwrite it?", IDCANCEL);
    driver.OnMessage(kExcelDone, IDOK);
    driver.OnMessage("Destination file already exists. Overwrite it?", IDCANCEL);
    driver.OnMessage("Could not open database: Table 'People' already exists.", IDOK);
    driver.OnMessage(kSameFile, IDOK);
    driver.OnMessage("Select a destination table", IDOK);
    driver.OnDialog(kExcelDialog)
        .Expect(kExcelSource, source.c_str())
        .Expect(kExcelDestination, book.c_str())
        .Expect(kSheet, "Fittest")
        .Snapshot(folder.File("excel.png").c_str())
        .Set(kSheet, "A sheet name of more than twenty-five")
        .Expect(kSheet, "A sheet name of more than")
        .Set(kSheet, "Fit Tests")
        .Click(kExport)
        .Select(kExcelTable, "People")
        .Expect(kSheet, "People")
        .Click(kExport)
        .Click(kExport)
        .Set(kExcelDestination, In("fit.MDB").c_str())
        .Click(kExport)
        .Set(kExcelDestination, book.c_str())
        .Set(kSheet, "")
        .Click(kExport)
        .Click(kExit);
    Run<CDBExportXCL>();
    const std::string sheets = SheetRows(book);
    EXPECT_EQ(sheets.substr(0, sheets.find('\n')), "[Fit Tests]") << sheets;
    EXPECT_NE(sheets.find("\nD:2024-03-04 00:00:00|E:|E:|E:|E:|T:SMITH|"), std::string::npos) << sheets;
    EXPECT_NE(sheets.find("[People]\nT:FIRSTNAME|T:LASTNAME|"), std::string::npos) << sheets;
    EXPECT_NE(sheets.find("\nT:ANN|T:SMITH|"), std::string::npos) << sheets;
    EXPECT_EQ(host.closes, 2);
    EXPECT_EQ(DataTableCounts(source), (std::vector<std::string>{"Fittest=1", "People=1", "Respirat=1", "Daily=1"}));
    for (auto [key, value] : {std::pair{"Destination", book}, std::pair{"Source", source}, std::pair{"SourceTable", std::string("People")},
                              std::pair{"DestTable", std::string("People")}})
        EXPECT_EQ(Ini("DBExportXCL", key), value) << key;
}

// A file that is no workbook of this program is refused when kept and replaced after OK.
TEST_F(ExportDialogTest, AWorkbookOfAnotherProgramIsReplacedOnlyAfterOk)
{
    const std::string other = In("Other.xls");
    std::ofstream(other) << "not a workbook";
    driver.OnFileDialog(other.c_str());
    driver.OnMessage("Destination file already exists. Overwrite it?", IDCANCEL);
    driver.OnMessage("Could not open database: External table is not in the expected format.", IDOK);
    driver.OnMessage("Destination file already exists. Overwrite it?", IDOK);
    driver.OnMessage(kExcelDone, IDOK);
    driver.OnDialog(kExcelDialog)
        .Select(kExcelTable, "Respirat")
        .Click(kExcelBrowseDestination)
        .Expect(kExcelDestination, other.c_str())
        .Expect(kSheet, "Respirat")
        .Click(kExport)
        .Click(kExport)
        .Click(kExit);
    host.m_activePath = source.c_str();
    Run<CDBExportXCL>();
    const std::string sheets = SheetRows(other);
    EXPECT_EQ(sheets.substr(0, sheets.find('\n')), "[Respirat]") << sheets;
    EXPECT_EQ(host.closes, 1);
}

// A destination that another program holds open as its database is never replaced, by either export:
// the export is refused with the file and its holder, and the file stays as it was.
TEST_F(ExportDialogTest, ADestinationAnotherProgramHoldsIsNeverReplaced)
{
    const std::string held = FilledDatabase("it's [odd]/HELD.MDB");
    const std::string before = ReadFile(held);
    HeldByAnotherProgram holder(held);
    driver.OnMessage(holder.InUseText().c_str(), IDOK);
    driver.OnDialog(kCsvDialog).Select(kCsvTable, "People").Set(kCsvDestination, held.c_str()).Click(kExport).Click(kExit);
    Run<CDBExportCSV>();
    driver.OnMessage(holder.InUseText().c_str(), IDOK);
    driver.OnDialog(kExcelDialog).Select(kExcelTable, "People").Set(kExcelDestination, held.c_str()).Click(kExport).Click(kExit);
    Run<CDBExportXCL>();
    EXPECT_EQ(ReadFile(held), before);
}

// A workbook that is a pipe is not read (a read would wait for a writer for ever): the export is
// refused with the file and the reason, and the pipe stays.
TEST_F(ExportDialogTest, AWorkbookThatIsAPipeIsRefusedNotRead)
{
    const std::string pipe = In("Pipe.xls");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    driver.OnMessage(("Could not open '" + pipe + "': it is not a regular file").c_str(), IDOK);
    const auto exportIt = [&] { return PeopleExport<CDBExportXCL>(source, pipe).ExportToDestination(FALSE) ? 1 : 0; };
    ASSERT_EQ(ExitCodeOfWorkThatEnds(exportIt), 0);
    EXPECT_EQ(exportIt(), 0);
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_EQ(driver.Messages().size(), 1u);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// An overwrite killed at random moments, of a CSV file and of a workbook: the old file is there whole
// until the new one is, never neither; nothing but the one work file "<name>.export-work" is left
// beside them, and the next export goes through.
template <class TExport>
void ExpectKilledOverwritesLeaveAWholeFile(ExportDialogTest& test, const std::string& destination)
{
    const std::string old = "\"LASTNAME\"\r\n\"OLD\"\r\n";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(PeopleExport<TExport>(test.source, destination).ExportToDestination(FALSE));
    const int exportMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    const std::string whole = ReadFile(destination), name = fs::path(destination).filename().string();
    const auto restore = [&] { std::ofstream(destination, std::ios::binary) << old; };
    restore();
    KillAtRandomMoments(30, exportMs * 3 / 2 + 1,
                        [&] { PeopleExport<TExport>(test.source, destination).ExportToDestination(TRUE); },
                        [&](int round) {
                            ASSERT_TRUE(fs::exists(destination)) << name << " " << round;
                            const std::string now = ReadFile(destination);
                            ASSERT_TRUE(now == old || now == whole) << name << " " << round << ": " << now.size() << " bytes";
                            for (const std::string& file : test.Files())
                                ASSERT_TRUE(file.find("-work") == std::string::npos ||
                                            file == "it's [odd]/" + name + ".export-work")
                                    << name << " " << round << " " << file;
                            restore();
                        });
    EXPECT_TRUE(PeopleExport<TExport>(test.source, destination).ExportToDestination(TRUE));
    EXPECT_EQ(ReadFile(destination), whole) << name;
}

TEST_F(ExportDialogTest, AKilledOverwriteLeavesTheOldFileOrTheNewOneWhole)
{
    CEngineDatabase(source.c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                       "INSERT INTO People (LASTNAME, FIRSTNAME) SELECT printf('ROW %d', i), 'NEW' FROM n");
    ExpectKilledOverwritesLeaveAWholeFile<CDBExportCSV>(*this, In("FIT_People.csv"));
    ExpectKilledOverwritesLeaveAWholeFile<CDBExportXCL>(*this, In("FIT.xls"));
    EXPECT_NE(ReadFile(In("FIT_People.csv")).find("\"NEW\",\"ROW 40000\""), std::string::npos);
    EXPECT_NE(SheetRows(In("FIT.xls")).find("T:NEW|T:ROW 40000"), std::string::npos);
    EXPECT_TRUE(driver.Messages().empty());
}

// A full disk during an export (the first write of the file failing with ENOSPC) is told with its
// cause and the file; nothing of the file is left and the dialog stays open. Each export runs once
// before, so that its settings are written then and the failing write is the export's own.
TEST_F(ExportDialogTest, AFullDiskIsToldWithItsCauseAndTheFile)
{
    const std::string csv = In("FIT_Fittest.csv"), book = In("FIT.xls");
    const auto fillDisk = [](const std::string& file) {
        return [file] {
            fs::remove(file);
            ArmFaultPoint(1, FaultAction::Fail, ENOSPC);
            return true;
        };
    };
    const auto freeDisk = [] {
        DisarmFaultPoint();
        return true;
    };
    driver.OnMessage(kCsvDone, IDOK);
    driver.OnMessage("No space left on device", IDOK);
    driver.OnDialog(kCsvDialog).Click(kExport).WaitUntil(1000, fillDisk(csv)).Click(kExport).WaitUntil(1000, freeDisk).Click(kExit);
    Run<CDBExportCSV>();
    driver.OnMessage(kExcelDone, IDOK);
    driver.OnMessage("No space left on device", IDOK);
    driver.OnDialog(kExcelDialog).Click(kExport).WaitUntil(1000, fillDisk(book)).Click(kExport).WaitUntil(1000, freeDisk).Click(kExit);
    Run<CDBExportXCL>();
    std::vector<std::string> boxes;
    for (const tav::testing::RecordedBox& box : driver.Messages()) boxes.push_back(box.caption.str() + ": " + box.text.str());
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         std::string("Tavolen: ") + kCsvDone,
                         "Tavolen: Could not write '" + csv + "': No space left on device",
                         std::string("Tavolen: ") + kExcelDone,
                         "Tavolen: Could not open database: Could not write '" + book + "': No space left on device"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Tavolen.ini", "it's [odd]/FIT.MDB"}));
}
