// The real Tavolen3 program, headless, driven by a UI script from a fresh run folder as a new user
// would go: the default-protocol question, the wizard from a new person to a manually entered test,
// then the table editors; the stored rows are read back with sqlite3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/Profile.h"
#include "sim/AmbrixSimulator.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {

class WizardProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An older instrument without the N95 accessory answers on COM1.
        sim::SimOptions options;
        options.model = 6410;
        options.comPort = 1;
        options.comDir = (m_dir / "ports").string();
        options.streamIntervalMs = 20;
        m_sim = std::make_unique<sim::AmbrixSimulator>(options);
        ASSERT_TRUE(m_sim->Start()) << m_sim->Error();
    }
    void TearDown() override
    {
        m_sim.reset();
    }

    // Runs the program on the script; the exit status, with the program's error output kept for Trace.
    int Run(const std::string& script)
    {
        const tav::test::ProgramRun run = m_program.Run(script, {"", {tav::test::kFastLinks}, 120});
        m_output = run.output;
        return run.status;
    }
    std::string Trace() { return m_output; }
    std::string Query(const std::string& sql) { return m_program.Query(sql); }
    std::string Ini(const char* section, const char* key) { return m_program.Ini(section, key); }

    tav::test::ProgramFolder m_program;
    const fs::path m_dir = m_program.Path();
    std::string m_output;
    std::unique_ptr<sim::AmbrixSimulator> m_sim;
};

// First start: the default protocol, the database, no daily checks, then the wizard.
constexpr char kFirstStart[] = R"(
dialog 237
  click 1159
dialog 192
  click 1129
message "Perform Daily Checks?" answer IDNO
)";

// The manual test, its steps checked as it goes, then the stored record and its results.
std::string FirstTest()
{
    return tav::test::ManualTestScript({
               {"PERSON", "  expect 573 \"O'NEIL, SEAN, A1\"\n  expect 160 \"Next >\"\n"},
               {"RESPIRATOR", "  expect 215 \"M1 R2 HALF [100]\"\n"},
               {"PROTOCOL", "  expect 258 \"OSHA 29CFR1910.134\"\n"},
               {"ENTERED", "  expect 135 Excl.\n"},
               {"ACCEPTED", "  expect 302 147\n  expect 310 YES\n  click 512\n"},
           }) +
           R"(
dialog 45
  expect 107 "O'NEIL"
  expect 164 147
  click 502
  click 1123
dialog 183
  expect 792 147
  expect 793 Y
  click 1123
)";
}

// The table editors in mode 1, then File > Exit.
constexpr char kEditorsAndExit[] = R"(
command 841
dialog 14
  expect 160 Save
  click 97
  set 591 MÜLLER
  set 559 JÖRG
  set 560 Ü2
  click 160
  expect 573 "MÜLLER, JÖRG, Ü2"
  click 1123
command 845
dialog 16
  click 182
  set 204 M3
  set 207 R4
  set 210 FULL
  set 223 500
  check 191 1
  click 177
  expect 199 "M3 R4 FULL [500]"
  click 1123
command 847
dialog 45
  expect 648 "O'NEIL, SEAN, A1, $DATE, M1 R2 HALF [100], $TIME"
  set 309 "CHECKED"
  click 1122
  click 1123
command 57665
message "Exit Tavolen Application?" answer IDYES
)";

constexpr char kExitProgram[] = "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";

// The wizard left at its first step, then the shown protocol renamed in the Protocol Table to the name
// of another stored one: refused, and the edits dropped at Exit.
constexpr char kRefusedRename[] = R"(
dialog 14
  click 1123
command 843
dialog 19
  expect 323 "OSHA 29CFR1910.134"
  set 323 "CSA Z94.4-2002"
  click 1122
  click 1123
message "The name of this protocol is identical to a protocol that is already in the database." answer IDOK
message "error saving protocol info" answer IDOK
message "Discard Changes?" answer IDYES
)";

}  // namespace

// A refused rename in the Protocol Table changes no column of either protocol, and the next test with
// the protocol stores its own sample times.
TEST_F(WizardProgramTest, ARefusedProtocolRenameLeavesTheRowsAndTheNextTestsTimes)
{
    const std::string protocols = Query("SELECT * FROM Protocol ORDER BY PROTOCOL");
    ASSERT_EQ(Run(std::string(kFirstStart) + kRefusedRename + kExitProgram), 0) << Trace();
    EXPECT_EQ(Query("SELECT * FROM Protocol ORDER BY PROTOCOL"), protocols);

    ASSERT_EQ(Run("dialog 192\n  click 1129\nmessage \"Perform Daily Checks?\" answer IDNO\n" +
                  tav::test::ManualTestScript({{"PROTOCOL", "  expect 258 \"OSHA 29CFR1910.134\"\n"}}) + kExitProgram),
              0)
        << Trace();
    EXPECT_EQ(Query("SELECT PROTOCOL, AMBPURGE, AMBSAMPLE, MASKPURGE, MASKSAMP1, MASKSAMP2, MASKSAMP3, MASKSAMP4, "
                    "MASKSAMP5, MASKSAMP6, MASKSAMP7, MASKSAMP8, MASKSAMP9, MASKSAMP10, MASKSAMP11, MASKSAMP12 FROM Fittest"),
              "OSHA 29CFR1910.134|4|5|11|60|60|60|60|60|15|60|60||||\n");
}

TEST_F(WizardProgramTest, FromAFreshFolderToAStoredManualTestAndTheTableEditors)
{
    // The data dialog's list names the test by its date and time, which the wizard takes from the clock.
    ASSERT_EQ(Run(std::string(kFirstStart) + FirstTest() +
                  "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n"),
              0)
        << Trace();
    EXPECT_EQ(Ini("FitTestProtocol", "DEFAULT_PROTO_NAME"), "OSHA 29CFR1910.134");
    EXPECT_EQ(Ini("SETUP_CONFIG", "DEFAULT_PROTOCOL"), "1");
    EXPECT_EQ(Ini("FTProtocol", "Mode"), "0");
    EXPECT_EQ(Query("SELECT LASTNAME, FIRSTNAME, IDNUMBER, OPERATOR, MASKSIZE, PROTOCOL, DESCRIPT, FFPASSLEV, OVERALLFF, "
                    "OVERALLPAS, FITFACT1, FITFACT3, PASS1, EXERCISE8, EXERCISE9, PERIOD FROM Fittest"),
              "O'NEIL|SEAN|A1|OPERATOR ONE|M|OSHA 29CFR1910.134|M1 R2 HALF [100]|100|147|Y|100|400|Y|NORMAL_BREATHING||12\n");
    const std::string date = Query("SELECT strftime('%m/%d/%Y', TESTDATE) FROM Fittest");
    const std::string time = Query("SELECT TESTTIME FROM Fittest");
    ASSERT_EQ(date.size(), 11u);
    ASSERT_EQ(time.size(), 6u);
    EXPECT_EQ(Query("SELECT DUEDATE > TESTDATE FROM Fittest"), "1\n");

    // Second start: the default protocol is not asked again; the wizard is left at once.
    std::string editors = kEditorsAndExit;
    editors.replace(editors.find("$DATE"), 5, date.substr(0, 10));
    editors.replace(editors.find("$TIME"), 5, time.substr(0, 5));
    ASSERT_EQ(Run(std::string("dialog 192\nclick 1129\nmessage \"Perform Daily Checks?\" answer IDNO\n"
                              "dialog 14\nclick 1123\n") + editors),
              0)
        << Trace();
    EXPECT_EQ(Query("SELECT LASTNAME FROM People ORDER BY LASTNAME"), "MÜLLER\nO'NEIL\n");
    EXPECT_EQ(Query("SELECT DESCRIPT, CLASS FROM Respirat ORDER BY DESCRIPT"), "M1 R2 HALF [100]|N\nM3 R4 FULL [500]|Y\n");
    EXPECT_EQ(Query("SELECT PEOPNOTE FROM Fittest"), "CHECKED\n");
}

// A person whose names another tool stored with blanks around them (the record editor keeps what was
// typed), a trailing one after the last name and a leading one before the first: the wizard finds that
// person, the test is stored under the person's key with the person's data, and the next start shows
// that person again, not the first of the list.
TEST_F(WizardProgramTest, APersonStoredWithBlanksAroundNamesIsTestedAndShownAgain)
{
    Query("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('BAKER ', ' ANN', '1', 'ACME'),"
          " ('ADAMS', 'AL', '3', 'ACO'), ('ZED', 'ZOE', '2', 'ZCO')");
    std::string test = tav::test::ManualTestScript();
    const std::string newPerson = "dialog 14\n  click 93\n  set 591 \"O'NEIL\"\n  set 559 SEAN\n  set 560 A1\n  click 160\n  click 160\n";
    ASSERT_NE(test.find(newPerson), std::string::npos);
    test.replace(test.find(newPerson), newPerson.size(),
                 "dialog 14\n  select 573 \"BAKER ,  ANN, 1\"\n  expect 559 \" ANN\"\n  expect 561 ACME\n  click 160\n");
    ASSERT_EQ(Run(std::string(kFirstStart) + test + kExitProgram), 0) << Trace();
    EXPECT_EQ(Query("SELECT '[' || LASTNAME || '|' || FIRSTNAME || '|' || IDNUMBER || '|' || COMPANY || ']' FROM Fittest"),
              "[BAKER | ANN|1|ACME]\n");
    ASSERT_EQ(Run("dialog 192\n  click 1129\nmessage \"Perform Daily Checks?\" answer IDNO\n"
                  "dialog 14\n  expect 573 \"BAKER ,  ANN, 1\"\n  expect 561 ACME\n  click 1123\n" +
                  std::string(kExitProgram)),
              0)
        << Trace();
    EXPECT_EQ(Query("SELECT '[' || LASTNAME || '|' || FIRSTNAME || '|' || IDNUMBER || '|' || COMPANY || ']' FROM People "
                    "ORDER BY LASTNAME"),
              "[ADAMS|AL|3|ACO]\n[BAKER | ANN|1|ACME]\n[ZED|ZOE|2|ZCO]\n");
}

// The record picker from the wizard's person step, then Apply Custom Names from the menu; the rows
// are read back with sqlite3.
TEST_F(WizardProgramTest, SearchFromThePersonStepAndApplyCustomNames)
{
    Query("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, CUSTOM1LABEL) VALUES ('JONES', 'CAL', '1', 'OLD'),"
          " ('SMITH', 'BOB', '2', 'OLD'), ('SMYTHE', 'ANN', '3', 'OLD'); UPDATE Custom SET CUSTOM1LABEL = 'BADGE'");
    const std::string shot = (m_dir / "search.png").string();
    ASSERT_EQ(Run(std::string(kFirstStart) + R"(
dialog 14
  expect 591 JONES
  click 99
  expect 573 "SMYTHE, ANN, 3"
  expect 591 SMYTHE
  click 1123
dialog 47
  expect 838 LASTNAME
  set 837 sm
  click 497
  snapshot )" + shot + R"(
  click 1122
command 898
dialog 224
  expect 1080 BADGE
  check 1078 1
  click 1122
  click 1123
message "Apply Names to Custom Fields was Successful." answer IDOK
command 57665
message "Exit Tavolen Application?" answer IDYES
)"),
              0)
        << Trace();
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(Ini("DbSearch", "People"), "LASTNAME");
    EXPECT_EQ(Query("SELECT LASTNAME, CUSTOM1LABEL FROM People ORDER BY LASTNAME"), "JONES|BADGE\nSMITH|BADGE\nSMYTHE|BADGE\n");
}
