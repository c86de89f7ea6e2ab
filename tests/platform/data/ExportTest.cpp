// The engine's text and workbook targets: the CSV layout, real .xls workbooks read back by other
// programs' readers (Python's csv module, xlrd), sheets added to the engine's own workbooks, the
// driver's errors, and files that appear whole or not at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/base/ProductName.h"
#include "platform/data/Afxdao.h"
#include "platform/data/CompoundFile.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/XlsWorkbook.h"
#include "tests/platform/data/Throws.h"
#include "tests/support/KillAtRandomMoments.h"
#include "tests/support/ExportReaders.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using tav::test::CsvRows;
using tav::test::OfficeSheets;
using tav::test::Python;
using tav::test::ReadFile;
using tav::test::SheetRows;

namespace {

const char* const kNotes[] = {
    "CREATE TABLE Notes (NAME TEXT(20) NULL, [DATE] DATETIME NULL, N LONG NULL, V DOUBLE NULL)",
    "INSERT INTO Notes VALUES ('O''NEIL, \"SEAN\"', #03/01/2026#, 7, 1.5)",
    "INSERT INTO Notes VALUES (NULL, NULL, NULL, NULL)",
    "INSERT INTO Notes VALUES ('Zoë 東京', #12/25/2026 14:05:09#, -3, 2)",
};

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const char kNotesSheet[] =
    "T:NAME|T:DATE|T:N|T:V\n"
    "T:O'NEIL, \"SEAN\"|D:2026-03-01 00:00:00|N:7|N:1.5\n"
    "E:|E:|E:|E:\n"
    "T:Zoë 東京|D:2026-12-25 14:05:09|N:-3|N:2\n"
    "T:LINE1\r\nLINE2|T:1/2/1900 0:00:00|N:0|N:-0.25\n";

struct ExportTest : ::testing::Test {
    TempFolder folder;
    std::string source = folder.File("Fit.mdb");
    CDaoDatabase db;

    void SetUp() override
    {
        tav::base::SetProductName("Tavolen");  // the author that marks the engine's own workbooks
        db.Create(source.c_str());
        for (const char* sql : kNotes) db.Execute(sql);
        CEngineDatabase(source.c_str(), CEngineDatabase::Mode::Open)
            .ExecuteNative("INSERT INTO Notes VALUES (?, '1900-01-02 00:00:00', 0, -0.25)", {"LINE1\r\nLINE2"});
        db.Execute("CREATE TABLE People (LASTNAME TEXT(20) NULL)");
        db.Execute("INSERT INTO People VALUES ('SMITH')");
    }
    // The message of the engine's error for the statement; "<no exception>" when it succeeds.
    CString Error(const std::string& sql) { return Error(db, sql); }
    static CString Error(CDaoDatabase& on, const std::string& sql)
    {
        return ErrorOf<CDaoException>([&] { on.Execute(sql.c_str(), dbFailOnError); });
    }
    void ToSheet(const std::string& sheet, const std::string& workbook, const std::string& table = "Notes")
    {
        db.Execute(("SELECT * INTO [" + sheet + "] IN '" + workbook + "' 'Excel 8.0;' FROM [" + table + "]").c_str(), dbFailOnError);
    }
    // Rows that other tools wrote (stored by the sqlite3 tool, past the engine's checks) in place of the
    // notes, exported to a CSV file and a workbook: the file's text and the workbook's rows.
    std::pair<std::string, std::string> ExportForeignNotes(const std::string& insert)
    {
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(source) + " " +
                         tav::test::ShellWord("DELETE FROM Notes; INSERT INTO Notes " + insert));
        db.Execute(("SELECT * INTO [Odd.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Notes]").c_str(), dbFailOnError);
        ToSheet("Odd", folder.File("Odd.xls"));
        return {ReadFile(folder.File("Odd.csv")), SheetRows(folder.File("Odd.xls"))};
    }
    // The folder's files, without the source database.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename() != "Fit.mdb") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// The layout of the text driver: quoted names, quoted texts with doubled quotes, bare numbers, dates
// month first with the time, empty fields for NULL, CRLF.
TEST_F(ExportTest, WritesTheTableAsACsvFileThatCsvReadersRead)
{
    db.Execute(("SELECT * INTO [Fit_Notes.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Notes]").c_str(), dbFailOnError);
    const std::string csv = folder.File("Fit_Notes.csv");
    EXPECT_EQ(ReadFile(csv),
              "\"NAME\",\"DATE\",\"N\",\"V\"\r\n"
              "\"O'NEIL, \"\"SEAN\"\"\",3/1/2026 0:00:00,7,1.5\r\n"
              ",,,\r\n"
              "\"Zoë 東京\",12/25/2026 14:05:09,-3,2\r\n"
              "\"LINE1\r\nLINE2\",1/2/1900 0:00:00,0,-0.25\r\n");
    EXPECT_EQ(CsvRows(csv),
              "NAME|DATE|N|V\n"
              "O'NEIL, \"SEAN\"|3/1/2026 0:00:00|7|1.5\n"
              "|||\n"
              "Zoë 東京|12/25/2026 14:05:09|-3|2\n"
              "LINE1\r\nLINE2|1/2/1900 0:00:00|0|-0.25\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit_Notes.csv"});
}

// Values that other tools wrote (rows stored by the sqlite3 tool, past the engine's checks): dates in
// ISO forms are dates, anything else (an impossible date included) is its text in the CSV file and in
// the workbook alike; every number is written exactly, in its shortest form.
TEST_F(ExportTest, ForeignDatesAndNumbersAreWrittenAsTheyAre)
{
    const auto [csv, sheet] = ExportForeignNotes(
        "VALUES ('iso', '2026-03-02', 1, 1e100), ('T', '2026-03-02T10:20:30', 2, 0.1), "
        "('mdy', '3/3/2026', 3, 123456789.125), ('serial', 46000, 4, -1e-7), "
        "('garbage', 'garbage', 5, 5e-324), ('Feb 30', '2026-02-30 00:00:00', 6, 0.30000000000000004)");
    EXPECT_EQ(csv,
              "\"NAME\",\"DATE\",\"N\",\"V\"\r\n"
              "\"iso\",3/2/2026 0:00:00,1,1e+100\r\n"
              "\"T\",3/2/2026 10:20:30,2,0.1\r\n"
              "\"mdy\",\"3/3/2026\",3,123456789.125\r\n"
              "\"serial\",\"46000\",4,-1e-07\r\n"
              "\"garbage\",\"garbage\",5,5e-324\r\n"
              "\"Feb 30\",\"2026-02-30 00:00:00\",6,0.30000000000000004\r\n");
    EXPECT_EQ(sheet,
              "[Odd]\nT:NAME|T:DATE|T:N|T:V\n"
              "T:iso|D:2026-03-02 00:00:00|N:1|N:1e+100\n"
              "T:T|D:2026-03-02 10:20:30|N:2|N:0.1\n"
              "T:mdy|T:3/3/2026|N:3|N:1.23457e+08\n"
              "T:serial|T:46000|N:4|N:-1e-07\n"
              "T:garbage|T:garbage|N:5|N:4.94066e-324\n"
              "T:Feb 30|T:2026-02-30 00:00:00|N:6|N:0.3\n");
}

// Only decimal numbers go into number columns as numbers; texts that other readers would take for
// numbers (hexadecimal, infinities, not-a-number) and the infinities a column holds keep their text in
// the CSV file and in the workbook alike, and so does a text column holding only digits ("007").
TEST_F(ExportTest, OnlyDecimalNumbersAreWrittenAsNumbers)
{
    const auto [csv, sheet] = ExportForeignNotes(
        "(NAME, N, V) VALUES ('hex', '0x1A', '0x10'), ('inf', 'inf', 9e999), ('-inf', '-Inf', -9e999), "
        "('nan', 'NaN', 'nan'), ('decimal', '+7', '-2.5e3'), ('point', '.5', '5.'), ('007', '12', '3')");
    EXPECT_EQ(csv,
              "\"NAME\",\"DATE\",\"N\",\"V\"\r\n"
              "\"hex\",,\"0x1A\",\"0x10\"\r\n"
              "\"inf\",,\"inf\",\"Inf\"\r\n"
              "\"-inf\",,\"-Inf\",\"-Inf\"\r\n"
              "\"nan\",,\"NaN\",\"nan\"\r\n"
              "\"decimal\",,7,-2500\r\n"
              "\"point\",,0.5,5\r\n"
              "\"007\",,12,3\r\n");
    EXPECT_EQ(sheet,
              "[Odd]\nT:NAME|T:DATE|T:N|T:V\n"
              "T:hex|E:|T:0x1A|T:0x10\n"
              "T:inf|E:|T:inf|T:Inf\n"
              "T:-inf|E:|T:-Inf|T:-Inf\n"
              "T:nan|E:|T:NaN|T:nan\n"
              "T:decimal|E:|N:7|N:-2500\n"
              "T:point|E:|N:0.5|N:5\n"
              "T:007|E:|N:12|N:3\n");
}

// A new workbook, then a second sheet added to it: both read back by xlrd with their texts, numbers and
// dates; the first workbook is byte for byte the one kept beside this test.
TEST_F(ExportTest, WritesAWorkbookAndAddsSheetsToIt)
{
    const std::string book = folder.File("Fit.xls");
    ToSheet("Notes", book);
    if (ReadFile(book) != ReadFile(TAVOLEN_SOURCE_DIR "/tests/platform/data/golden/notes.xls")) {
        WriteFile(TAVOLEN_BINARY_DIR "/notes.xls.actual", ReadFile(book));
        ADD_FAILURE() << "the workbook differs from golden/notes.xls; it was kept as " TAVOLEN_BINARY_DIR "/notes.xls.actual";
    }
    EXPECT_EQ(SheetRows(book), std::string("[Notes]\n") + kNotesSheet);
    ToSheet("Their People", book, "People");
    EXPECT_EQ(SheetRows(book), std::string("[Notes]\n") + kNotesSheet + "[Their People]\nT:LASTNAME\nT:SMITH\n");
    // LibreOffice opens both sheets with the same cells, shown in the workbook's formats.
    EXPECT_EQ(OfficeSheets(book), "[Notes]\nNAME|DATE|N|V\nO'NEIL, \"SEAN\"|03/01/2026|7|1.5\n|||\n"
                                  "Zo\u00eb \u6771\u4eac|12/25/2026 14:05:09|-3|2\nLINE1\nLINE2|1/2/1900 0:00:00|0|-0.25\n"
                                  "[Their People]\nLASTNAME\nSMITH\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit.xls"});
}

// Texts at the edges of a cell (cut at 255 characters, never inside a pair; one byte a character up to
// U+00FF, two beyond; bytes that start no character), then a second sheet added after such a sheet:
// byte for byte the workbook kept beside this test.
TEST_F(ExportTest, TextsAtTheCellsLimitsAreWrittenAsKept)
{
    db.Execute("CREATE TABLE Texts (T MEMO NULL, N LONG NULL)");
    CEngineDatabase engine(source.c_str(), CEngineDatabase::Mode::Open);
    const std::string a254(254, 'a');
    for (const std::string& text : {std::string(300, 'x'), a254 + "\xF0\x9F\x98\x80" + "b", a254 + "\xC3\xAB" + "cd",
                                    std::string("\xC3\xAB\xC3\xA9 \xC3\xBF"), std::string("\xC4\x80"),
                                    std::string("bad \xFF\xC3 end \xE6\x9D"), std::string()})
        engine.ExecuteNative("INSERT INTO Texts VALUES (?, 65535)", {text});
    const std::string book = folder.File("Texts.xls");
    ToSheet("Texts", book, "Texts");
    ToSheet("Notes", book);
    const std::string golden = TAVOLEN_SOURCE_DIR "/tests/platform/data/golden/texts.xls";
    if (ReadFile(book) != ReadFile(golden)) {
        WriteFile(TAVOLEN_BINARY_DIR "/texts.xls.actual", ReadFile(book));
        ADD_FAILURE() << "the workbook differs from golden/texts.xls; it was kept as " TAVOLEN_BINARY_DIR "/texts.xls.actual";
    }
    EXPECT_EQ(SheetRows(book), "[Texts]\nT:T|T:N\nT:" + std::string(255, 'x') + "|N:65535\nT:" + a254 +
                                   "|N:65535\nT:" + a254 + "\xC3\xAB|N:65535\nT:\xC3\xAB\xC3\xA9 \xC3\xBF|N:65535\n"
                                   "T:\xC4\x80|N:65535\nT:bad \xEF\xBF\xBD\xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD|N:65535\n"
                                   "T:|N:65535\n[Notes]\n" + kNotesSheet);
}

// Each error as the driver words it; no file appears and an existing one stays as it was.
TEST_F(ExportTest, RefusalsLeaveNoFileAndKeepExistingOnes)
{
    const std::string dir = folder.Path().string(), book = folder.File("Fit.xls"), text = folder.File("Other.xls");
    ToSheet("Notes", book);
    WriteFile(text, "no workbook");
    WriteFile(folder.File("Taken.csv"), "mine");
    std::string foreign = ReadFile(book);
    foreign.replace(foreign.find("Tavolen"), 7, "Someone");
    WriteFile(folder.File("Foreign.xls"), foreign);
    const std::string before = ReadFile(book);
    const struct {
        std::string sql;
        const char* error;
    } cases[] = {
        {"SELECT * INTO [x.csv] IN '" + dir + "/missing' 'Text;' FROM [Notes]", "is not a valid path."},
        {"SELECT * INTO [x] IN '" + dir + "/missing/x.xls' 'Excel 8.0;' FROM [Notes]", "is not a valid path."},
        {"SELECT * INTO [Taken.csv] IN '" + dir + "' 'Text;' FROM [Notes]", "Table 'Taken.csv' already exists."},
        {"SELECT * INTO [NOTES] IN '" + book + "' 'Excel 8.0;' FROM [Notes]", "Table 'NOTES' already exists."},
        {"SELECT * INTO [x] IN '" + text + "' 'Excel 8.0;' FROM [Notes]", "External table is not in the expected format."},
        {"SELECT * INTO [x] IN '" + folder.File("Foreign.xls") + "' 'Excel 8.0;' FROM [Notes]", "was not written by this program"},
        {"SELECT * INTO [x.csv] IN '" + dir + "' 'Text;' FROM [Missing]", "cannot find the input table or query 'Missing'"},
        {"SELECT * INTO [x.csv] IN '" + dir + "' 'Lotus;' FROM [Notes]", "Could not find installable ISAM."},
    };
    for (const auto& c : cases) EXPECT_NE(Error(c.sql).Find(c.error), -1) << c.sql << "\n" << Error(c.sql);
    EXPECT_EQ(ReadFile(book), before);
    EXPECT_EQ(ReadFile(text), "no workbook");
    EXPECT_EQ(ReadFile(folder.File("Taken.csv")), "mine");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.xls", "Foreign.xls", "Other.xls", "Taken.csv"}));
}

// A sheet added to a workbook and a new text file, each cut at every write, flush and rename (failed
// as by a full or failing disk, or with the program ended there): the file is the old one or the new
// one whole, the new one after a success and the old one (or none) after a reported failure.
TEST_F(ExportTest, AnExportCutAtAnyPointLeavesTheOldOrTheNewFile)
{
    const std::string book = folder.File("Fit.xls"), csv = folder.File("Notes.csv");
    ToSheet("Notes", book);
    const std::string oneSheet = ReadFile(book);
    ToSheet("More", book, "People");
    const std::string twoSheets = ReadFile(book);
    db.Execute(("SELECT * INTO [Notes.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Notes]").c_str(), dbFailOnError);
    const std::string text = ReadFile(csv);
    db.Close();
    const struct {
        const char* what;
        std::string file, sql, old, made;
    } cases[] = {
        {"a sheet more", book, "SELECT * INTO [More] IN '" + book + "' 'Excel 8.0;' FROM [People]", oneSheet, twoSheets},
        {"a new text file", csv, "SELECT * INTO [Notes.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Notes]", "", text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AtEveryFaultPoint(
            [&] {
                fs::remove(c.file);
                if (!c.old.empty()) WriteFile(c.file, c.old);
            },
            [&] {
                CDaoDatabase child;
                child.Open(source.c_str());
                return Error(child, c.sql) == "<no exception>";
            },
            [&](long, FaultOutcome outcome) {
                const std::string found = ReadFile(c.file);
                if (outcome == FaultOutcome::Ended) {
                    EXPECT_TRUE(found == c.old || found == c.made);
                } else {
                    EXPECT_EQ(found, outcome == FaultOutcome::Succeeded ? c.made : c.old);
                }
            });
    }
}

// A folder that takes no file gives the driver's read-only error and leaves nothing behind.
TEST_F(ExportTest, AFolderThatTakesNoFileIsReported)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const std::string locked = folder.File("locked");
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(Error("SELECT * INTO [x.csv] IN '" + locked + "' 'Text;' FROM [Notes]").Find("read-only"), -1);
    EXPECT_TRUE(fs::is_empty(locked));
}

// Names and paths with quotes and brackets stay one name and one path.
TEST_F(ExportTest, QuotesAndBracketsInNamesAndPathsStayInThem)
{
    const std::string odd = folder.File("it's [odd]");
    fs::create_directory(odd);
    std::string quoted = odd;
    for (size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 2)) quoted.insert(at, "'");
    db.Execute(("SELECT * INTO [a]] IN 'x' 'Text;' FROM [People]] b.csv] IN '" + quoted + "' 'Text;' FROM [People]").c_str(), dbFailOnError);
    EXPECT_EQ(ReadFile(odd + "/a] IN 'x' 'Text;' FROM [People] b.csv"), "\"LASTNAME\"\r\n\"SMITH\"\r\n");
    ToSheet("x]] y", quoted + "/Book.xls", "People");
    EXPECT_EQ(SheetRows(odd + "/Book.xls"), "[x_ y]\nT:LASTNAME\nT:SMITH\n");
}

// The largest sheet a workbook holds, in a file large enough to need more than the header's table
// of allocation sectors; one row more is refused.
TEST_F(ExportTest, ALargeTableFillsASheetAndOneRowMoreIsRefused)
{
    db.Execute("CREATE TABLE Big (A TEXT(60) NULL, B TEXT(40) NULL, C DATETIME NULL)");
    CEngineDatabase engine(source.c_str(), CEngineDatabase::Mode::Open);
    engine.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65535) "
                         "INSERT INTO Big SELECT printf('A long text of row number %08d that fills the cell', i), "
                         "printf('B text of row %08d, long enough', i), '2026-01-01 00:00:00' FROM n");
    const std::string book = folder.File("Big.xls");
    ToSheet("Big", book, "Big");
    EXPECT_GT(fs::file_size(book), 109u * 128 * 512);
    EXPECT_EQ(Python("import sys,xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                     "print(s.nrows, s.cell_value(65535, 0), s.cell_value(65535, 1))", book),
              "65536 A long text of row number 00065535 that fills the cell B text of row 00065535, long enough\n");
    engine.ExecuteNative("INSERT INTO Big (A) VALUES ('one too many')");
    EXPECT_NE(Error("SELECT * INTO [Big] IN '" + folder.File("Bigger.xls") + "' 'Excel 8.0;' FROM [Big]").Find("more rows than a sheet holds"), -1);
    // The rows are counted before any is read: rows that cannot be read are refused for their number.
    EXPECT_NE(Error("SELECT A, 1 / (LEN(A) - LEN(A)) AS Q INTO [Big] IN '" + folder.File("Bigger.xls") + "' 'Excel 8.0;' FROM [Big]")
                  .Find("more rows than a sheet holds"), -1);
    EXPECT_FALSE(fs::exists(folder.File("Bigger.xls")));
}

// An export holds only a few rows at a time: a table of 30 MB goes into a CSV file and into a sheet
// in a process whose data may grow by 16 MB.
TEST_F(ExportTest, AnExportHoldsFewRowsInMemory)
{
    db.Execute("CREATE TABLE Wide (A TEXT(100) NULL, B TEXT(100) NULL, C TEXT(100) NULL, D TEXT(100) NULL, E TEXT(100) NULL)");
    CEngineDatabase(source.c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                       "INSERT INTO Wide SELECT printf('%0100d', i), printf('%0100d', -i), printf('%099dB', i), "
                       "printf('%099dC', i), printf('%099dD', i) FROM n");
    const std::string book = folder.File("Wide.xls");
    const pid_t child = InChild([&] {
        std::ifstream status("/proc/self/status");
        std::string line;
        size_t dataKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmData:", 0) == 0) dataKb = std::stoul(line.substr(7));
        const rlimit limit{(dataKb + 16 * 1024) * 1024, (dataKb + 16 * 1024) * 1024};
        setrlimit(RLIMIT_DATA, &limit);
        try {
            CDaoDatabase child;
            child.Open(source.c_str());
            child.Execute(("SELECT * INTO [Wide.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Wide]").c_str(), dbFailOnError);
            child.Execute(("SELECT * INTO [Wide] IN '" + book + "' 'Excel 8.0;' FROM [Wide]").c_str(), dbFailOnError);
        } catch (CDaoException* e) {
            std::fprintf(stderr, "%s\n", e->m_errorInfo.m_strDescription.c_str());
            return 1;
        }
        return 0;
    });
    ASSERT_EQ(ExitCode(child), 0);
    EXPECT_GT(fs::file_size(folder.File("Wide.csv")), 30'000'000u);
    EXPECT_EQ(Python("import sys,xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                     "print(s.nrows, s.ncols, s.cell_value(60000, 4))", book),
              "60001 5 " + std::string(94, '0') + "60000D\n");
}

// Damaged workbooks: one cut short is refused with an error; one with random bytes changed is refused
// or read into a workbook that is written and read back as it is (a changed cell text cannot be told
// from a written one); none is crashed on.
TEST_F(ExportTest, DamagedWorkbooksAreRefused)
{
    const std::string book = folder.File("Fit.xls");
    ToSheet("Notes", book);
    const std::string whole = ReadFile(book);
    auto content = [](const CXlsWorkbook& workbook) {
        std::string text;
        for (const CXlsWorkbook::Sheet& sheet : workbook.Sheets()) {
            text += "[" + sheet.name + "]";
            for (const CXlsWorkbook::Cell& cell : sheet.cells)
                text += std::to_string(cell.row) + "," + std::to_string(cell.column) + "," +
                        std::to_string(static_cast<int>(cell.kind)) + "," + cell.text + "," + std::to_string(cell.number) + ";";
        }
        return text;
    };
    std::mt19937 random(19);
    for (int round = 0; round < 400; ++round) {
        std::string damaged = whole;
        const bool cut = round % 4 == 0;
        if (cut) {
            damaged.resize(random() % whole.size());
        } else {
            for (int i = 0; i < 1 + round % 8; ++i) damaged[random() % damaged.size()] = static_cast<char>(random());
        }
        try {
            const CXlsWorkbook loaded = CXlsWorkbook::Load(damaged, book);
            EXPECT_FALSE(cut) << round << ": " << damaged.size() << " of " << whole.size() << " bytes loaded";
            EXPECT_EQ(content(CXlsWorkbook::Load(loaded.Save(), book)), content(loaded)) << round;
        } catch (const CEngineError&) {
        }
    }
}

// A workbook crafted to make its reader read one part many times (a table sector listed twice, two
// sheets on the same records) is refused and kept as it was: nothing read grows beyond the file.
TEST_F(ExportTest, WorkbooksThatReadAPartTwiceAreRefused)
{
    const std::string book = folder.File("Fit.xls");
    ToSheet("Notes", book);
    ToSheet("Their People", book, "People");
    const std::string whole = ReadFile(book);
    auto put32 = [](std::string& bytes, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    std::string fatTwice = whole;
    fatTwice.replace(80, 4, whole.substr(76, 4));  // the header's second table sector is its first
    std::string sheetTwice = whole;
    const size_t second = sheetTwice.find(std::string("\x0c\0Their People", 14)),
                 first = sheetTwice.find(std::string("\x05\0Notes", 7));
    ASSERT_NE(second, std::string::npos);
    put32(sheetTwice, second - 6, static_cast<unsigned char>(whole[first - 6]) |
                                      static_cast<unsigned char>(whole[first - 5]) << 8);  // Notes's offset
    for (const auto& [crafted, error] : {std::pair{fatTwice, "External table is not in the expected format."},
                                         std::pair{sheetTwice, "was not written by this program"}}) {
        WriteFile(book, crafted);
        EXPECT_NE(Error("SELECT * INTO [More] IN '" + book + "' 'Excel 8.0;' FROM [People]").Find(error), -1) << error;
        EXPECT_EQ(ReadFile(book), crafted);
    }
}

// A kill at any moment of an export leaves the destination as it was or whole, never half written,
// and the source untouched.
TEST_F(ExportTest, AKillDuringAnExportLeavesNoHalfFile)
{
    db.Execute("CREATE TABLE Big (A TEXT(40) NULL)");
    CEngineDatabase(source.c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "INSERT INTO Big SELECT printf('row %d', i) FROM n");
    db.Close();
    const std::string sourceBytes = ReadFile(source), csv = folder.File("Big.csv"), book = folder.File("Big.xls");
    std::string wholeCsv;
    KillAtRandomMoments(
        25, 400,
        [&] {
            CDaoDatabase child;
            child.Open(source.c_str());
            std::remove(csv.c_str());
            std::remove(book.c_str());
            child.Execute(("SELECT * INTO [Big.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Big]").c_str(), dbFailOnError);
            child.Execute(("SELECT * INTO [One] IN '" + book + "' 'Excel 8.0;' FROM [Big]").c_str(), dbFailOnError);
            child.Execute(("SELECT * INTO [Two] IN '" + book + "' 'Excel 8.0;' FROM [Big]").c_str(), dbFailOnError);
        },
        [&](int) {
            if (fs::exists(csv)) {
                if (wholeCsv.empty()) wholeCsv = ReadFile(csv);
                EXPECT_EQ(ReadFile(csv), wholeCsv);
                EXPECT_NE(wholeCsv.find("\"row 20000\"\r\n"), std::string::npos);
            }
            if (fs::exists(book)) {
                CXlsWorkbook loaded = CXlsWorkbook::Load(ReadFile(book), book);
                for (const CXlsWorkbook::Sheet& sheet : loaded.Sheets()) EXPECT_EQ(sheet.cells.size(), 20001u);
            }
            EXPECT_EQ(ReadFile(source), sourceBytes);
        });
}

// An export's file reaches the disk before it takes the destination's name, as the database's work
// files do: otherwise a power cut soon after a reported success can leave the name on an empty or
// half file where the old one was. Each write, flush and rename is recorded, by the file it is for.
TEST_F(ExportTest, TheNewFileIsFlushedBeforeItTakesTheName)
{
    const std::string book = folder.File("Fit.xls"), csv = folder.File("Notes.csv");
    ToSheet("Notes", book);
    const struct {
        const char* what;
        std::string file, sql;
    } cases[] = {
        {"a sheet more", book, "SELECT * INTO [More] IN '" + book + "' 'Excel 8.0;' FROM [People]"},
        {"a new text file", csv, "SELECT * INTO [Notes.csv] IN '" + folder.Path().string() + "' 'Text;' FROM [Notes]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct Call {
            FaultableCall::Kind kind;
            fs::path file, to;  // the file written or flushed, or renamed to `to`
        };
        std::vector<Call> calls;
        SetFaultableCallRecorder([&calls](const FaultableCall& call) {
            if (call.kind == FaultableCall::Rename) {
                calls.push_back({call.kind, fs::weakly_canonical(call.from), fs::weakly_canonical(call.to)});
                return;
            }
            std::error_code error;
            calls.push_back({call.kind, fs::read_symlink("/proc/self/fd/" + std::to_string(call.fd), error), {}});
        });
        EXPECT_EQ(Error(c.sql), "<no exception>");
        SetFaultableCallRecorder(nullptr);

        const auto named = std::find_if(calls.begin(), calls.end(), [&](const Call& call) {
            return call.kind == FaultableCall::Rename && call.to == fs::weakly_canonical(c.file);
        });
        ASSERT_NE(named, calls.end()) << "the file is made beside and then takes the name";
        const fs::path work = named->file;
        EXPECT_NE(work, named->to);
        const auto wrote = [&](const Call& call) { return call.kind == FaultableCall::Write && call.file == work; };
        const auto flushed = [&](const Call& call) { return call.kind == FaultableCall::Flush && call.file == work; };
        ASSERT_TRUE(std::any_of(calls.begin(), named, wrote)) << work;
        const auto lastWrite = std::find_if(std::make_reverse_iterator(named), calls.rend(), wrote).base();
        EXPECT_TRUE(std::any_of(lastWrite, named, flushed)) << "flushed after its last write and before the rename";
    }
}
