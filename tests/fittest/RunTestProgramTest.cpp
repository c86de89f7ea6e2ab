// The real Tavolen3 program, headless on the fast clock, driven by a UI script from a fresh run folder
// through the wizard to complete instrument tests: an older instrument on a pseudo-terminal and a newer
// one over TCP whose readings are scripted. The stored Fittest rows are read back with sqlite3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <signal.h>
#include <thread>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/base/Profile.h"
#include "sim/AmbrixSimulator.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using tav::test::ReadFile;

namespace {

// The clock of the newer instrument's runs; the older one's stream runs on a slower one, so that a
// loaded machine still reads each streamed concentration within the serial time-outs. The links keep
// their full time-outs: every reply of these runs must come.
constexpr double kTcpScale = 0.01;
constexpr double kSerialScale = 0.05;

class RunTestProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "ports");
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "Tavolen3Data.mdb");
    }

    sim::AmbrixSimulator& StartSim(int model, const fs::path& dir = {})
    {
        m_scale = model >= 6420 ? kTcpScale : kSerialScale;
        sim::SimOptions options;
        options.model = model;
        options.comPort = 1;
        options.comDir = ((dir.empty() ? m_dir : dir) / "ports").string();
        options.noisePercent = 0;
        options.timeScale = m_scale;
        options.serialNumber = model >= 6420 ? "64201234" : "64112345";
        m_sim = std::make_unique<sim::AmbrixSimulator>(options);
        EXPECT_TRUE(m_sim->Start()) << m_sim->Error();
        return *m_sim;
    }

    // The shell command that runs the program on the script in the folder, its trace in trace.txt.
    std::string Command(const std::string& script, const fs::path& dir, const std::string& launch)
    {
        std::ofstream(dir / "ui.script") << script;
        const std::string binary = std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3";
        std::string env = "TAVOLEN_COM_DIR=ports TAVOLEN_TIME_SCALE=" + std::to_string(m_scale) +
                          " TAVOLEN_IO_TIME_SCALE=1 TAVOLEN_PRINTERS=printers.ini TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=offscreen ";
        if (!m_sim->IsSerial())
            env += "TAVOLEN_AMBRIX_ADDRESS=127.0.0.1 TAVOLEN_AMBRIX_PORT=" + std::to_string(m_sim->TcpPort()) + " ";
        return "cd '" + dir.string() + "' && " + env + launch + " '" + binary + "' 2> trace.txt";
    }
    // Runs the program on the script; the exit status.
    int Run(const std::string& script, const fs::path& dir = {})
    {
        const int raw = std::system(Command(script, dir.empty() ? m_dir : dir, "timeout 300").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Trace(const fs::path& dir = {}) { return ReadFile((dir.empty() ? m_dir : dir) / "trace.txt"); }

    std::string Query(const std::string& sql, const fs::path& dir = {})
    {
        const fs::path in = dir.empty() ? m_dir : dir;
        const std::string command = "cd '" + in.string() + "' && sqlite3 Tavolen3Data.mdb \"" + sql + "\" > query.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << sql;
        return ReadFile(in / "query.txt");
    }
    void Ini(const char* section, const char* key, const char* value, const fs::path& dir = {})
    {
        WritePrivateProfileString(section, key, value, ((dir.empty() ? m_dir : dir) / "Tavolen.ini").c_str());
    }
    // Every test printed on the PDF report printer of the folder, over TCP.
    void PrintEveryTest(const char* saveOption, const fs::path& dir = {})
    {
        const fs::path in = dir.empty() ? m_dir : dir;
        Ini("FitTestOptions", "TY_SAVE_OPTIONS", saveOption, in);
        Ini("FitTestOptions", "TY_PRINT_OPTIONS", "0", in);
        for (const auto& [key, value] : {std::pair{"PrinterName", "PDF"}, {"Spooler", "PDF"}, {"Port", "PDF"}})
            Ini("PrinterConfig", key, value, in);
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "printers.ini", in / "printers.ini");
        Ini("TCPIPSelect", "Port Type", "1", in);
    }

    TempFolder m_folder;
    const fs::path m_dir = m_folder.Path();
    std::unique_ptr<sim::AmbrixSimulator> m_sim;
    double m_scale = kTcpScale;
};

// First start, then wizard steps 1 to 3 for a new person and a new respirator (pass level 100).
const std::string kFirstStart = R"(
dialog 237
  click 1159
dialog 192
  click 1129
message "Perform Daily Checks?" answer IDNO
)" + tav::test::WizardFirstSteps({"O'NEIL", "SEAN", "A1", "M1", "R2", "HALF", "100", "M", "OPERATOR ONE"});

// Steps 1 to 3 of a new test of the same person and respirator.
const std::string kNextTest = tav::test::WizardFirstSteps({});

constexpr char kExit[] = R"(
command 57665
message "Exit Tavolen Application?" answer IDYES
)";

// Step 3 with the instrument (and the protocol chosen through View / Change, unless the current one
// stays), then the runner until the status line shows the end.
std::string RunProtocol(const std::string& protocol, const std::string& end, const std::vector<std::string>& checks,
                        const std::string& leave)
{
    std::string script = protocol.empty() ? "" : "  click 244\n";
    script += "  check 230 1\n  click 1122\n";
    if (!protocol.empty())
        script += "dialog 19\n  select 323 \"" + protocol + "\"\n  click 1123\n"
                  "optional message \"Discard Changes?\" answer IDYES\n"
                  "optional message \"Make Current Protocol the Default Protocol?\" answer IDNO\n";
    script += "dialog 23\n  click 335\n  wait 120000 until 593 \"" + end + "\"\n";
    for (const std::string& check : checks)
        script += "  " + check + "\n";
    return script + "  click " + leave + "\n";
}

// The readings of a test of one-tick purges and two-tick samples: per ambient phase its value for
// the purge and the sample, per counted exercise its mask value for the purge and the sample; an
// excluded exercise of three ticks spends them on ambient air.
std::vector<double> Readings(const std::vector<double>& ambient, const std::vector<double>& mask,
                             const std::vector<bool>& excluded = {})
{
    std::vector<double> values;
    size_t m = 0;
    for (size_t i = 0; i < ambient.size(); ++i) {
        values.insert(values.end(), 3, ambient[i]);
        if (m < mask.size() && !(i < excluded.size() && excluded[i])) {
            values.insert(values.end(), 3, mask[m]);
            ++m;
        }
    }
    return values;
}

void AddProtocol(const std::function<std::string(const std::string&)>& query, const std::string& name,
                 const std::vector<std::string>& exercises, const std::string& excluded)
{
    std::string columns = "PROTOCOL, AMBPURGE, AMBSAMPLE, MASKPURGE, AMBPURGEN, AMBSAMPLEN, MASKPURGEN, PERIOD, ENDONEXFFFAIL";
    std::string values = "'" + name + "', '1', '2', '1', '1', '2', '1', '12', 'N'";
    for (size_t i = 0; i < exercises.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const bool isExcluded = excluded == n;
        columns += ", EXERCISE" + n + ", MASKSAMP" + n + ", MASKSMP" + n + "N, EXCLUDE" + n;
        values += ", '" + exercises[i] + "', '" + (isExcluded ? "3" : "2") + "', '2', '" + (isExcluded ? "X" : "") + "'";
    }
    query("INSERT INTO Protocol (" + columns + ") VALUES (" + values + ")");
}

}  // namespace

TEST_F(RunTestProgramTest, AnOlderInstrumentOnASerialPortRunsATestToAStoredRow)
{
    AddProtocol([this](const std::string& sql) { return Query(sql); }, "RUN FOUR",
                {"NORMAL_BREATHING", "DEEP_BREATHING", "TALKING", "GRIMACE"}, "2");
    // The room's 8000 particles, a hundredth of them in the mask.
    StartSim(6410).Steer("attach respirator 100");
    Ini("FitTestOptions", "TY_SAVE_OPTIONS", "0");
    const std::string script =
        kFirstStart +
        RunProtocol("RUN FOUR", "Fit Test Completed",
                    {"expect 242 100", "expect 247 Excl.", "expect 257 100", "expect 277 100",
                     "expect 592 \"Test Complete Passed\"", "snapshot run-serial.png"},
                    "1122") +
        kExit;
    ASSERT_EQ(Run(script), 0) << Trace();
    EXPECT_EQ(Query("SELECT FITFACT1, FITFACT2, PASS2, FITFACT3, FITFACT4, FITFACT5, OVERALLFF, OVERALLPAS, AVGAMBIENT, "
                    "AMBPURGE, AMBSAMPLE, MASKPURGE, SERIALNO, PROTOCOL FROM Fittest"),
              "100|EXCL.|X|100|100||100|Y|8000|1|2|1|64112345|RUN FOUR\n");
    // The instrument was given back at the end.
    EXPECT_EQ(m_sim->Log().back(), "G");
}

TEST_F(RunTestProgramTest, ANewerInstrumentOverTcpGivesTheExactFitFactorsOfItsReadings)
{
    auto query = [this](const std::string& sql) { return Query(sql); };
    AddProtocol(query, "RUN ONE", {"NORMAL_BREATHING"}, "");
    AddProtocol(query, "RUN FOUR", {"NORMAL_BREATHING", "DEEP_BREATHING", "TALKING", "GRIMACE"}, "2");
    // Every test is printed, only passed ones saved: the failed one is printed from a copy of it.
    PrintEveryTest("1");

    std::vector<double> readings = Readings({1000, 1000}, {500});
    for (const auto& more : {Readings({1000, 1200}, {2.0}),
                             Readings({1000, 1000, 1000, 1000, 1000}, {10, 5, 2.5}, {false, true}),
                             Readings({123456, 123456}, {10})}) {
        readings.insert(readings.end(), more.begin(), more.end());
    }
    std::string line = "script";
    for (double v : readings)
        line += " " + std::to_string(v);
    StartSim(6420).Steer(line);

    const std::string script =
        kFirstStart +
        RunProtocol("RUN ONE", "Fit Test stopped", {"expect 242 2.0", "expect 592 \"Test Complete Failed\""}, "336") +
        kNextTest +
        RunProtocol("RUN ONE", "Fit Test Completed", {"expect 242 550", "expect 277 550"}, "336") +
        kNextTest +
        RunProtocol("RUN FOUR", "Fit Test Completed",
                    {"expect 242 100", "expect 247 Excl.", "expect 253 200", "expect 257 400", "expect 277 171",
                     "snapshot run-tcp.png"},
                    "336") +
        kNextTest +
        RunProtocol("RUN ONE", "Fit Test Completed", {"expect 242 12300", "expect 277 12300"}, "1122") +
        kExit;
    ASSERT_EQ(Run(script), 0) << Trace();
    EXPECT_EQ(Query("SELECT PROTOCOL, FITFACT1, FITFACT2, FITFACT3, FITFACT4, OVERALLFF, OVERALLPAS, AVGAMBIENT, SERIALNO "
                    "FROM Fittest ORDER BY OVERALLFF + 0"),
              "RUN FOUR|100|EXCL.|200|400|171|Y|1000|64201234\n"
              "RUN ONE|550||||550|Y|1000|64201234\n"
              "RUN ONE|12300||||12300|Y|123456|64201234\n");
    EXPECT_EQ(m_sim->Readings(), static_cast<long>(readings.size()));
    for (const char* report : {"Tavolen-1.pdf", "Tavolen-2.pdf", "Tavolen-3.pdf", "Tavolen-4.pdf"})
        EXPECT_TRUE(fs::exists(m_dir / "printouts" / report)) << report;
}

// After a passed test the report prints on the report printer in the configured number of copies and
// one card on the card printer, both PDF printers of the run folder; after Reset Card Column Widths
// the next card is still one card-sized page.
TEST_F(RunTestProgramTest, APassedTestPrintsItsReportCopiesAndOneCard)
{
    AddProtocol([this](const std::string& sql) { return Query(sql); }, "RUN FOUR",
                {"NORMAL_BREATHING", "DEEP_BREATHING", "TALKING", "GRIMACE"}, "2");
    StartSim(6410).Steer("attach respirator 100");
    // The shipped files, as a run folder has them: the report's column widths come from the report INI.
    for (const char* file : {"printers.ini", "TavolenReport.ini"})
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / file, m_dir / file);
    std::ofstream(m_dir / "Words.ini") << "[Language]\r\nIDC_PASSYES_VAL=BESTANDEN\r\nIDC_EXCLUDE_VAL=AUSGENOMMEN\r\n";
    Ini("SelLangIni", "FileName1", (m_dir / "Words.ini").c_str());
    Ini("FitTestOptions", "TY_SAVE_OPTIONS", "0");
    Ini("FitTestOptions", "TY_PRINT_OPTIONS", "1");
    Ini("FitTestOptions", "FTO_APRINT_COPIES", "2");
    Ini("FitTestOptions", "FTO_CARD_PP", "0");
    Ini("FitTestOptions", "TY_DATE_FORMAT", "1");
    for (const auto& [key, value] : {std::pair{"PrinterName", "PDF"}, {"Spooler", "PDF"}, {"Port", "PDF"},
                                     {"CardPrinterName", "Card PDF"}, {"CardSpooler", "PDF"}, {"CardPort", "PDF"},
                                     {"CardLandscape", "2"}})
        Ini("PrinterConfig", key, value);
    const std::string script =
        std::string(kFirstStart) +
        RunProtocol("RUN FOUR", "Fit Test Completed", {"expect 592 \"Test Complete Passed\""}, "1122") +
        "command 1130\n"
        "dialog 231\n"
        "  click 1197\n"
        "  click 1123\n"
        "command 360\n"
        "optional message \"Perform Daily Checks?\" answer IDNO\n" +
        kNextTest + RunProtocol("", "Fit Test Completed", {}, "1122") + kExit;
    const auto today = [] {
        char text[16];
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, "%d/%m/%Y", std::localtime(&now));
        return std::string(text);
    };
    const std::string dayBefore = today();
    ASSERT_EQ(Run(script), 0) << Trace();
    const std::string dayAfter = today();  // the test may run across midnight
    const auto hasTestDate = [&](const std::string& text) {
        return text.find(dayBefore) != std::string::npos || text.find(dayAfter) != std::string::npos;
    };

    const fs::path out = m_dir / "printouts";
    const auto pdf = [&](const std::string& name, const std::string& tool) {
        return tav::test::Shell(tool + " '" + (out / name).string() + "' -");
    };
    // One report job per test, each of two copies of its one A4 page.
    for (const char* report : {"Tavolen-1.pdf", "Tavolen-2.pdf"}) {
        const std::string info = tav::test::Shell("pdfinfo '" + (out / report).string() + "'");
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << report << info;
        EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    }
    const std::string text = pdf("Tavolen-1.pdf", "pdftotext -layout -f 1 -l 1");
    for (const std::string& expected : {std::string("O'NEIL"), std::string("SEAN"), std::string("OPERATOR ONE"),
                                        std::string("BESTANDEN"), std::string("AUSGENOMMEN"), std::string("TALKING"),
                                        std::string("RUN FOUR")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_TRUE(hasTestDate(text)) << dayBefore << " in\n" << text;

    // One card per passed test, each one page of card size, landscape.
    for (const char* card : {"card-1.pdf", "card-2.pdf"}) {
        const std::string info = tav::test::Shell("pdfinfo '" + (out / card).string() + "'");
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << card << info;
        EXPECT_NE(info.find("Page size:       243 x 153 pts"), std::string::npos) << card << info;
    }
    const std::string cardText = pdf("card-1.pdf", "pdftotext -layout");
    for (const std::string& expected : {std::string("SEAN O'NEIL"), std::string("Respirator Fit Test Card"),
                                        std::string("YES"), std::string("RUN FOUR")})
        EXPECT_NE(cardText.find(expected), std::string::npos) << expected << " in\n" << cardText;
    EXPECT_TRUE(hasTestDate(cardText)) << dayBefore << " in\n" << cardText;
    EXPECT_NE(ReadFile(m_dir / "TavolenReport.ini").find("COLUMN1=119"), std::string::npos) << "the card sizes were reset";

    // TAVOLEN_KEEP_PRINTOUTS=folder keeps them, to look at.
    if (const char* keep = std::getenv("TAVOLEN_KEEP_PRINTOUTS"))
        for (const auto& entry : fs::directory_iterator(out))
            fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// Two tests of one person and respirator in one minute, the first passed, the second failed: the
// report printed after the second is the second.
TEST_F(RunTestProgramTest, TheSecondTestOfAMinutePrintsAndShowsItself)
{
    AddProtocol([this](const std::string& sql) { return Query(sql); }, "RUN ONE", {"NORMAL_BREATHING"}, "");
    PrintEveryTest("0");
    std::vector<double> readings = Readings({1000, 1000}, {5});  // 200
    const std::vector<double> failed = Readings({1000, 1000}, {25.6});  // 39
    readings.insert(readings.end(), failed.begin(), failed.end());
    std::string line = "script";
    for (double v : readings)
        line += " " + std::to_string(v);
    StartSim(6420).Steer(line);
    const std::string script =
        kFirstStart + RunProtocol("RUN ONE", "Fit Test Completed", {"expect 277 200"}, "336") + kNextTest +
        RunProtocol("RUN ONE", "Fit Test stopped", {"expect 277 39"}, "1122") + kExit;
    ASSERT_EQ(Run(script), 0) << Trace();
    EXPECT_EQ(Query("SELECT OVERALLFF, OVERALLPAS FROM Fittest"), "200|Y\n39|N\n");
    const std::string report =
        tav::test::Shell("pdftotext -layout '" + (m_dir / "printouts" / "Tavolen-2.pdf").string() + "' -");
    const size_t overall = report.find("OVERALL FIT FACTOR");
    ASSERT_NE(overall, std::string::npos) << report;
    std::string shown = report.substr(overall, report.find('\n', overall) - overall);
    while (shown.find("  ") != std::string::npos)
        shown.replace(shown.find("  "), 2, " ");
    EXPECT_EQ(shown, "OVERALL FIT FACTOR 39 N") << report;
}

// A failed test that is not saved but printed is never a row of the Fittest table, wherever the
// program is killed; the copy the report reads is gone after the next start. The kills come at
// random moments of the run, as the report's PDF appears, and as soon as the file holds the test.
TEST_F(RunTestProgramTest, AFailedTestPrintedButNotSavedIsNeverStoredWhateverMomentTheProgramDies)
{
    const std::string restart = R"(
optional dialog 237
  click 1159
optional dialog 192
  click 1129
optional message "Perform Daily Checks?" answer IDNO
optional dialog 14
  click 1123
)" + std::string(kExit);
    const auto count = [](const fs::path& dir, const std::string& sql) {
        const std::string out = tav::test::Shell("cd '" + dir.string() + "' && sqlite3 Tavolen3Data.mdb \"" + sql + "\" 2>&1");
        return std::atoi(out.c_str());
    };
    const auto failedRows = [&](const fs::path& dir) { return count(dir, "SELECT count(*) FROM Fittest WHERE OVERALLPAS = 'N'"); };
    const auto copies = [&](const fs::path& dir) { return count(dir, "SELECT count(*) FROM MSysFittestPrint"); };
    std::mt19937 random(30);
    constexpr int kRounds = 9;
    int copiesLeft = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const fs::path dir = m_dir / ("round" + std::to_string(round));
        fs::create_directories(dir / "ports");
        fs::copy_file(m_dir / "Tavolen3Data.mdb", dir / "Tavolen3Data.mdb");
        AddProtocol([&](const std::string& sql) { return Query(sql, dir); }, "RUN ONE", {"NORMAL_BREATHING"}, "");
        PrintEveryTest("1", dir);
        std::string line = "script";
        for (double v : Readings({1000, 1000}, {25.6}))
            line += " " + std::to_string(v);
        StartSim(6420, dir).Steer(line);
        const std::string script = kFirstStart + RunProtocol("RUN ONE", "Fit Test stopped", {}, "1122") + kExit;
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", Command(script, dir, "exec").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(child, 0);
        const auto waitFor = [&](const std::function<bool()>& state) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!state() && waitpid(child, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        if (round % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000000));
        else if (round % 3 == 1)
            waitFor([&] { return fs::exists(dir / "printouts" / "Tavolen-1.pdf"); });
        else
            waitFor([&] { return copies(dir) + failedRows(dir) > 0; });
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        EXPECT_EQ(failedRows(dir), 0) << Trace(dir);
        copiesLeft += copies(dir);

        ASSERT_EQ(Run(restart, dir), 0) << Trace(dir);
        EXPECT_EQ(failedRows(dir), 0);
        EXPECT_EQ(copies(dir), 0) << "the copy goes at the next start";
    }
    std::cout << copiesLeft << " of " << kRounds << " kills left the copy of the test to the next start\n";
}

namespace {
// The instrument's link lost in the middle of a test, on the mask valve (the newer model's connection
// closed or reset): on every model the operator is told once that the connection was lost, and the
// test ends aborted with nothing stored. The older model's port is gone with its line, so the
// program's taking up the link again (at the abort and at Exit) opens the Communication Ports dialog,
// twice each time; the newer ones are reached again.
TEST_F(RunTestProgramTest, ALinkLostMidTestIsToldTheSameWayOnEveryModel)
{
    struct LostLink {
        int model;
        const char* fault;
        const char* told;
        int portDialogs;
    };
    const std::vector<LostLink> cases = {
        {6410, "fault close 1 0 VF", "The connection to the Ambrix on COM1 was lost: the line was hung up.", 4},
        {6420, "fault close 1 0 WSVALVE M",
         "The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", 0},
        {6420, "fault reset 1 0 WSVALVE M",
         "The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", 0},
        // The model that switches DP and HV for the mask purge.
        {6425, "fault close 1 0 WSVALVE M",
         "The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", 0},
    };
    for (const LostLink& c : cases) {
        SCOPED_TRACE(c.fault);
        const fs::path dir = m_dir / std::to_string(&c - cases.data());
        fs::create_directories(dir / "ports");
        fs::copy_file(m_dir / "Tavolen3Data.mdb", dir / "Tavolen3Data.mdb");
        AddProtocol([&](const std::string& sql) { return Query(sql, dir); }, "RUN ONE", {"NORMAL_BREATHING"}, "");
        if (c.model >= 6420)
            Ini("TCPIPSelect", "Port Type", "1", dir);
        StartSim(c.model, dir).Steer(c.fault);
        std::string script = kFirstStart + RunProtocol("RUN ONE", "Fit Test aborted", {"expect 592 NORMAL_BREATHING"}, "1122");
        for (int i = 0; i < c.portDialogs; ++i)
            script += "dialog 25\n  expect 438 \"Ambrix could not be found.\"\n  click 1123\n";
        script += "message \"" + std::string(c.told) + "\" answer IDOK\n" + kExit;
        EXPECT_EQ(Run(script, dir), 0) << Trace(dir);
        EXPECT_EQ(Query("SELECT count(*) FROM Fittest", dir), "0\n");
    }
}
}  // namespace
