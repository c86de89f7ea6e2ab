// The exports of the real Tavolen3 program from its Database menu, driven by a UI script; the files
// are checked from outside with other programs' readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ExportReaders.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

TEST(ExportProgramTest, ExportsTheActiveDatabaseFromTheDatabaseMenu)
{
    tav::test::ProgramFolder program;
    // The row goes in before the program starts, so both exports have it to write. The doubled
    // quote is SQL escaping: the stored name is O'NEIL, which tests an apostrophe on the way out.
    program.Query("INSERT INTO Fittest (LASTNAME, FIRSTNAME, TESTDATE, OVERALLFF) VALUES ('O''NEIL', 'SEAN', '2026-03-01 00:00:00', '250')");
    // The steps run in this order. People is selected before Fittest, so the CSV file checked
    // below must follow the last choice; the Excel step selects no table.
    const tav::test::ProgramRun run = program.Run(
        "dialog 237\nclick 1159\n"
        "dialog 192\nclick 1129\n"
        "message \"Perform Daily Checks?\" answer IDNO\n"
        "optional dialog 25\nclick 1123\n"
        "optional dialog 25\nclick 1123\n"
        "optional dialog 25\nclick 1123\n"
        "dialog 14\nclick 1123\n"
        "command 356\n"
        "dialog 33\nsnapshot csv.png\nselect 667 People\nselect 667 Fittest\nclick 1125\nclick 1123\n"
        "message \"Database table was successfully exported to CSV file\" answer IDOK\n"
        "command 355\n"
        "dialog 29\nsnapshot excel.png\nclick 1125\nclick 1123\n"
        "message \"Database table was successfully exported to Excel file\" answer IDOK\n"
        "command 57665\n"
        "message \"Exit Tavolen Application?\" answer IDYES\n",
        {"", {tav::test::kFastLinks}, 60});
    EXPECT_EQ(run.status, 0) << run.output;
    const fs::path dir = fs::canonical(program.Path());
    const std::string csv = tav::test::CsvRows((dir / "Tavolen3Data_Fittest.csv").string());
    // 27 characters cover three whole column names and the first letter of the fourth.
    EXPECT_EQ(csv.substr(0, 27), "TESTDATE|TESTTIME|DUEDATE|O") << csv;
    // The leading newline ties the match to the start of a row. Four bars after the date mean
    // three empty columns before FIRSTNAME.
    EXPECT_NE(csv.find("\n3/1/2026 0:00:00||||SEAN|O'NEIL|"), std::string::npos) << csv;
    const std::string sheets = tav::test::SheetRows((dir / "Tavolen3Data.xls").string());
    EXPECT_EQ(sheets.substr(0, sheets.find('\n')), "[Fittest]") << sheets;
    EXPECT_NE(sheets.find("\nD:2026-03-01 00:00:00|E:|E:|E:|T:SEAN|T:O'NEIL|"), std::string::npos) << sheets;
    // Exact equality also proves the table still holds just this one row after both exports.
    EXPECT_EQ(program.Query("SELECT LASTNAME FROM Fittest"), "O'NEIL\n");
}
