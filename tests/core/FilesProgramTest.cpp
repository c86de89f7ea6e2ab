// The real Tavolen3 program meeting the files a site's world gives it: a damaged backup, a damaged
// database beside a good backup, people stored without a last name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {
using tav::test::ProgramRun;
using tav::test::ReadFile;

// Start-up to the person step without an instrument; the script goes on in step 1.
constexpr char kToPersonStep[] =
    "dialog 237\nclick 1159\n"
    "dialog 192\nclick 1129\n"
    "message \"Perform Daily Checks?\" answer IDNO\n"
    "optional dialog 25\nclick 1123\noptional dialog 25\nclick 1123\noptional dialog 25\nclick 1123\n"
    "dialog 14\n";

constexpr char kExit[] =
    "command 57665\n"
    "message \"Exit Tavolen Application?\" answer IDYES\n";

class FilesProgramTest : public ::testing::Test {
protected:
    ProgramRun Start(const std::string& script) { return m_program.Run(script, {"", {tav::test::kFastLinks}}); }
    std::string Bytes(const char* name) const { return ReadFile(m_dir / name); }
    void Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(m_dir / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    tav::test::ProgramFolder m_program;
    const fs::path m_dir = m_program.Path();
};
}  // namespace

// A backup cut short does not stop the backup at exit: it is kept as .obk as it is, and the new
// backup is made from the database.
TEST_F(FilesProgramTest, ADamagedBackupIsKeptAndANewOneMadeAtExit)
{
    const std::string cut = Bytes("Tavolen3Data.mdb").substr(0, 4096);
    Write("Tavolen3Data.bak", cut);
    const ProgramRun run = Start(std::string(kToPersonStep) + "click 1123\n" + kExit);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Bytes("Tavolen3Data.obk"), cut);
    EXPECT_EQ(Bytes("Tavolen3Data.bak"), Bytes("Tavolen3Data.mdb"));
}

// A database with a damaged page of people is refused at start-up, named as damaged, and neither
// written nor backed up: the good backup beside it stays.
TEST_F(FilesProgramTest, ADamagedDatabaseIsRefusedAndNotBackedUp)
{
    ASSERT_EQ(m_program.Query("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                              "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) SELECT 'LAST' || i, 'FIRST', i FROM n"),
              "");
    const int page = std::stoi(m_program.Query("SELECT rootpage FROM sqlite_master WHERE name = 'People'"));
    const int pageSize = std::stoi(m_program.Query("PRAGMA page_size"));
    const std::string good = Bytes("Tavolen3Data.mdb");
    Write("Tavolen3Data.bak", good);
    std::string damaged = good;
    damaged.replace(static_cast<size_t>((page - 1) * pageSize), static_cast<size_t>(pageSize), std::string(pageSize, '\x55'));
    Write("Tavolen3Data.mdb", damaged);
    const ProgramRun run = Start(
        "dialog 237\nclick 1159\n"
        "dialog 192\nclick 1129\nclick 487\n"
        "message \"Tavolen3Data.mdb' is damaged: \" answer IDOK\n"
        "message \"This Application Cannot Proceed Without a Valid Database Selection.\" answer IDOK\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Bytes("Tavolen3Data.mdb"), damaged);
    EXPECT_EQ(Bytes("Tavolen3Data.bak"), good);
    for (const char* file : {"Tavolen3Data.omd", "Tavolen3Data.obk"}) EXPECT_FALSE(fs::exists(m_dir / file)) << file;
}

// People stored with an empty part of the key (NULL as the engine stores an empty text, or '' as
// another tool may) are listed and found on a click like any other, at this start and the next, which
// opens on the one chosen.
TEST_F(FilesProgramTest, PeopleWithoutALastNameAreListedAndFound)
{
    ASSERT_EQ(m_program.Query("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES "
                              "(NULL, 'ANNA', '7', 'ACME'), ('', 'BEN', '8', 'BETA'), ('SMITH', 'JOHN', '1', 'GAMMA'), "
                              "('CARTER', 'CLARA', NULL, 'DELTA'), ('DOE', 'DAN', '', 'EPSILON'), "
                              "('EVANS', NULL, NULL, 'ZETA'), ('FOX', '', '', 'ETA')"),
              "");
    struct Listed {
        const char* entry;
        const char* last;
        const char* company;
    };
    const Listed people[] = {
        {"SMITH, JOHN, 1", "SMITH", "GAMMA"}, {", BEN, 8", "", "BETA"},     {"CARTER, CLARA, ", "CARTER", "DELTA"},
        {"DOE, DAN, ", "DOE", "EPSILON"},     {"EVANS, , ", "EVANS", "ZETA"}, {"FOX, , ", "FOX", "ETA"},
    };
    std::string script = std::string(kToPersonStep) + "expect 559 ANNA\nexpect 561 ACME\n";
    for (const Listed& person : people)
        script += std::string("select 573 \"") + person.entry + "\"\nexpect 591 \"" + person.last + "\"\nexpect 561 " +
                  person.company + "\n";
    const ProgramRun first = Start(script + "click 1123\n" + kExit);
    ASSERT_EQ(first.status, 0) << first.output;
    std::string again = kToPersonStep;
    again.erase(0, again.find("dialog 192"));  // the default protocol is chosen
    const ProgramRun next = Start(again + "expect 591 FOX\nexpect 559 \"\"\nexpect 560 \"\"\nexpect 561 ETA\n"
                                          "click 1123\n" + kExit);
    EXPECT_EQ(next.status, 0) << next.output;
}
