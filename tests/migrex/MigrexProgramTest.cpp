// Runs the real Migrex program headless from a folder of its own (its files beside it, as installed),
// driven by UI scripts, and reads the databases it leaves with the sqlite3 command-line program.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/data/DbaseFile.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;

namespace {

using Field = CDbaseFile::Field;
using Record = CDbaseFile::Record;

// The older version's tables, as its dBase files hold them.
std::vector<Field> PeopleFields()
{
    std::vector<Field> f = {{"FIRSTNAME", 'C', 25}, {"LASTNAME", 'C', 25}, {"IDNUMBER", 'C', 11},
                            {"COMPANY", 'C', 25},   {"LOCATION", 'C', 25}, {"PEOPNOTE", 'C', 128}};
    for (const char* name : {"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "DBINFO", "FUTURE1", "FUTURE2"})
        f.push_back({name, 'C', 25});
    return f;
}

std::vector<Field> FittestFields()
{
    std::vector<Field> f = {{"TESTDATE", 'D', 8}, {"TESTTIME", 'C', 5}, {"DUEDATE", 'D', 8}, {"OPERATOR", 'C', 25}};
    for (const Field& person : PeopleFields())
        if (person.name.Left(6) != "DBINFO" && person.name.Left(6) != "FUTURE") f.push_back(person);
    for (const char* name : {"MANUFACTUR", "MODEL", "MASKSTYLE", "MASKSIZE", "APPROVAL"}) f.push_back({name, 'C', 25});
    f.push_back({"FFPASSLEV", 'C', 6});
    f.push_back({"DESCRIPT", 'C', 60});
    f.push_back({"PROTOCOL", 'C', 25});
    for (const char* name : {"AMBPURGE", "AMBSAMPLE", "MASKPURGE"}) f.push_back({name, 'C', 6});
    for (int n = 1; n <= 12; ++n) {
        const std::string i = std::to_string(n);
        f.push_back({("EXERCISE" + i).c_str(), 'C', 25});
        f.push_back({("MASKSAMP" + i).c_str(), 'C', 6});
        f.push_back({("EXCLUDE" + i).c_str(), 'C', 1});
        f.push_back({("FITFACT" + i).c_str(), 'C', 6});
        f.push_back({("PASS" + i).c_str(), 'C', 1});
    }
    f.push_back({"PERIOD", 'C', 2});
    f.push_back({"AVGAMBIENT", 'C', 6});
    f.push_back({"OVERALLFF", 'C', 15});
    f.push_back({"OVERALLPAS", 'C', 1});
    f.push_back({"SERIALNO", 'C', 15});
    for (const char* name : {"DBINFO", "FUTURE1", "FUTURE2", "CLASS"}) f.push_back({name, 'C', 25});
    f.push_back({"VANTOR", 'C', 1});
    return f;
}

std::vector<Field> RespiratFields()
{
    return {{"MANUFACTUR", 'C', 25}, {"MODEL", 'C', 25}, {"MASKSTYLE", 'C', 25}, {"APPROVAL", 'C', 15},
            {"FFPASSLEV", 'C', 6},   {"DESCRIPT", 'C', 60}, {"DBINFO", 'C', 25}, {"FUTURE1", 'C', 25},
            {"FUTURE2", 'C', 25},    {"CLASS", 'C', 25}};
}

std::vector<Field> DailyFields()
{
    std::vector<Field> f = {{"SERIALNO", 'C', 11}, {"DATE", 'D', 8}};
    for (const char* name : {"PARTICLE", "ZERO", "MAXFF", "AMBIENT", "SAMPLE", "MINFF"}) f.push_back({name, 'C', 11});
    for (const char* name : {"DBINFO", "FUTURE1", "FUTURE2"}) f.push_back({name, 'C', 25});
    f.push_back({"N95VANT", 'C', 1});
    return f;
}

// A row of a table: the named fields set, the others blank.
Record Row(const std::vector<Field>& fields, std::initializer_list<std::pair<const char*, std::string>> values,
           bool deleted = false)
{
    Record record;
    record.deleted = deleted;
    for (const Field& field : fields) {
        std::string value;
        for (const auto& [name, text] : values)
            if (field.name == name) value = text;
        record.values.push_back(value);
    }
    return record;
}

struct ProgramRun {
    int status = -1;
    std::string trace;  // the script's record of every dialog and box
};

class MigrexProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path build = TAVOLEN_BINARY_DIR;
        for (const char* file : {"Migrex", "Protocol.mdb", "Daily.dbf", "USMIL_Protocol.mdb", "USMIL_GasMask.mdb"})
            fs::copy_file(build / file, m_dir / file);
        // The main program's duplicate removal, as far as the hand-over goes: it answers in the INI of
        // its current directory that it is done.
        WriteMainProgram("sed -i 's/^DB_DELDUPS_SUCCESS=0/DB_DELDUPS_SUCCESS=1/; s/^DB_DELDUPS_DONE=0/DB_DELDUPS_DONE=1/' "
                         "Tavolen.ini");
        fs::create_directory(m_dir / "old");
    }

    void WriteMainProgram(const std::string& body)
    {
        const fs::path program = m_dir / "Tavolen3";
        std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = -DelDuplicates ] || exit 1\n" << body << "\n";
        fs::permissions(program, fs::perms::owner_all);
    }

    // The older version's four files in old/, with a deleted row, blank dates and texts of code page 850.
    void WriteOldFiles(int people = 0)
    {
        const auto p = PeopleFields(), f = FittestFields(), r = RespiratFields(), d = DailyFields();
        std::vector<Record> peopleRows = {
            Row(p, {{"FIRSTNAME", "SEAN"}, {"LASTNAME", "O'NEIL"}, {"IDNUMBER", "A1"}, {"COMPANY", "M\x9aLLER"},
                    {"CUSTOM1", "BADGE 7"}, {"DBINFO", "old"}}),
            Row(p, {{"FIRSTNAME", "GONE"}, {"LASTNAME", "DELETED"}, {"IDNUMBER", "X9"}}, true),
            Row(p, {{"FIRSTNAME", "ANN"}, {"LASTNAME", "SMITH"}, {"IDNUMBER", "B2"}, {"CUSTOM4", "NIGHTS"}})};
        for (int i = 0; i < people; ++i)
            peopleRows.push_back(Row(p, {{"FIRSTNAME", "P" + std::to_string(i)}, {"LASTNAME", "MANY"},
                                         {"IDNUMBER", std::to_string(i)}, {"CUSTOM2", "C" + std::to_string(i)}}));
        CDbaseFile::Write(File("old/PEOPLE.DBF").c_str(), p, peopleRows, 0x02);
        std::vector<Record> tests = {
            Row(f, {{"TESTDATE", "19990312"}, {"TESTTIME", "10:15"}, {"DUEDATE", "20000312"}, {"FIRSTNAME", "SEAN"},
                    {"LASTNAME", "O'NEIL"}, {"IDNUMBER", "A1"}, {"CUSTOM1", "BADGE 7"}, {"MANUFACTUR", "MAKER"},
                    {"MODEL", "M1"}, {"PROTOCOL", "OSHA"}, {"FITFACT1", "250"}, {"PASS1", "P"}, {"OVERALLFF", "250"},
                    {"OVERALLPAS", "P"}, {"VANTOR", "N"}}),
            Row(f, {{"TESTDATE", "        "}, {"FIRSTNAME", "ANN"}, {"LASTNAME", "SMITH"}, {"IDNUMBER", "B2"}})};
        for (int i = 0; i < people; ++i)
            tests.push_back(Row(f, {{"TESTDATE", "20010101"}, {"LASTNAME", "MANY"}, {"IDNUMBER", std::to_string(i)},
                                    {"CUSTOM3", "T" + std::to_string(i)}, {"EXERCISE1", "NORMAL_BREATHING"}}));
        CDbaseFile::Write(File("old/FITTEST.DBF").c_str(), f, tests, 0x02);
        CDbaseFile::Write(File("old/RESPIRAT.DBF").c_str(), r,
                          {Row(r, {{"MANUFACTUR", "MAKER"}, {"MODEL", "M1"}, {"DESCRIPT", "HALF MASK"}})}, 0x02);
        CDbaseFile::Write(File("old/DAILY.DBF").c_str(), d,
                          {Row(d, {{"SERIALNO", "64100012"}, {"DATE", "19990311"}, {"PARTICLE", "8000"}}),
                           Row(d, {{"SERIALNO", "64100012"}, {"DATE", "19990310"}}, true)},
                          0x02);
    }

    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    // Runs the folder's Migrex, started from the folder or from a subfolder of it ("from").
    ProgramRun Start(const std::string& arguments, const std::string& script, const char* scriptName = "ui.script",
                     const std::string& from = ".", const std::string& environment = "")
    {
        std::ofstream(m_dir / scriptName) << script;
        const std::string command = "cd '" + (m_dir / from).string() + "' && " + environment + " TAVOLEN_UI_SCRIPT='" + File(scriptName) +
                                    "' QT_QPA_PLATFORM=offscreen timeout 120 '" + File("Migrex") + "' " + arguments +
                                    " 2> '" + File("trace.txt") + "'";
        const int raw = std::system(command.c_str());
        return Result(raw);
    }

    // The folder's Migrex converting under the folder's "ui.script", as a child to wait for or kill.
    pid_t StartConversion() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(m_dir.c_str()) != 0) ::_exit(126);
            ::setenv("TAVOLEN_UI_SCRIPT", "ui.script", 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (!::freopen("trace.txt", "w", stderr)) ::_exit(126);
            ::execl("./Migrex", "Migrex", "-p", "CONV", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    }

    ProgramRun Result(int raw) const
    {
        ProgramRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(tav::test::ReadFile(m_dir / "trace.txt"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[ui] ", 0) == 0 || line.rfind("TAVOLEN_UI_SCRIPT", 0) == 0) run.trace += line + "\n";
        return run;
    }

    // The rows of a query, one a line, fields separated by "|". Opened for writing, the file's journal
    // of an unfinished transaction is rolled back first, as the next program to open it does.
    std::string Sql(const std::string& database, const std::string& query, bool readOnly = true) const
    {
        return tav::test::Shell(std::string("sqlite3 ") + (readOnly ? "-readonly " : "") +
                                tav::test::ShellWord(File(database)) + " \"" + query + "\" 2>&1");
    }

    // The main program started in a folder of its own, with the database chosen at its start; by
    // default it passes the structure check and shows the first person of the database (its trace
    // tells), then exits. The script goes on with "then" right after OK of the database's choice.
    ProgramRun OpenInMainProgram(const std::string& database,
                                 const std::string& then = "message \"Perform Daily Checks?\" answer IDNO\n"
                                                           "optional dialog 25\nclick 1123\noptional dialog 25\nclick 1123\n"
                                                           "optional dialog 25\nclick 1123\n"
                                                           "dialog 14\nclick 1123\ncommand 57665\n"
                                                           "message \"Exit Tavolen Application?\" answer IDYES\n")
    {
        const fs::path dir = m_dir / "main";
        fs::create_directories(dir / "ports");
        std::ofstream(dir / "ui.script") << "optional dialog 237\nclick 1159\nfile " << File(database)
                                          << "\ndialog 192\nclick 493\nclick 1129\n" << then;
        const std::string command = "cd '" + dir.string() + "' && TAVOLEN_COM_DIR=ports TAVOLEN_IO_TIME_SCALE=0.05 "
                                    "TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=offscreen timeout 60 '" +
                                    std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3' 2> ../trace.txt";
        return Result(std::system(command.c_str()));
    }

    std::string Columns(const std::string& database, const std::string& table) const
    {
        std::string columns = Sql(database, "SELECT group_concat(name, ',') FROM pragma_table_info('" + table + "')");
        return columns.substr(0, columns.find('\n'));
    }

    std::string Ini(const std::string& section, const std::string& key) const
    {
        char value[256] = {};
        GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, File("Tavolen.ini").c_str());
        return value;
    }

    TempFolder m_folder;
    fs::path m_dir = m_folder.Path();
};

// Step 1 converts the four older files into a new database, step 2 finalizes it and has the main
// program remove duplicates, step 3 ends the dialog.
std::string ConvertScript(const std::string& dir, const std::string& snapshot = "")
{
    std::string script;
    for (const char* file : {"DAILY.DBF", "PEOPLE.DBF", "RESPIRAT.DBF", "FITTEST.DBF"})
        script += "file " + dir + "/old/" + file + "\n";
    script += "message \"Database Conversion was Successful.\" answer IDOK\n"
              "message \"Has all Data been Added?\" answer IDYES\n"
              "message \"Finalize Database was Successful.\" answer IDOK\n"
              "dialog 103\n";
    if (!snapshot.empty()) script += "snapshot " + snapshot + "\n";
    return script + "click 1023\nclick 1025\nclick 1027\nclick 1029\n"
                    "click 1016\nclick 1017\nclick 1040\n";
}

constexpr char kPeopleColumns[] =
    "FIRSTNAME,LASTNAME,IDNUMBER,COMPANY,LOCATION,PEOPNOTE,CUSTOM1LABEL,CUSTOM1DATA,CUSTOM2LABEL,CUSTOM2DATA,"
    "CUSTOM3LABEL,CUSTOM3DATA,CUSTOM4LABEL,CUSTOM4DATA";
constexpr char kOlderPeopleColumns[] =
    "FIRSTNAME,LASTNAME,IDNUMBER,COMPANY,LOCATION,PEOPNOTE,CUSTOM1,CUSTOM2,CUSTOM3,CUSTOM4,DBINFO,FUTURE1,FUTURE2";
constexpr char kFittestEnd[] =
    "VANTOR,CUSTOM1LABEL,CUSTOM1DATA,CUSTOM2LABEL,CUSTOM2DATA,CUSTOM3LABEL,CUSTOM3DATA,CUSTOM4LABEL,CUSTOM4DATA";

TEST_F(MigrexProgram, ConvertsOlderFilesFinalizesThemAndHandsOverTheDuplicateRemoval)
{
    WriteOldFiles();
    const ProgramRun run = Start("-p CONV", ConvertScript(m_dir.string(), std::string(TAVOLEN_BINARY_DIR) + "/migrex-convert.png"));
    ASSERT_EQ(run.status, 0) << run.trace;
    const std::string db = "Tavolen3Data.mdb";
    EXPECT_EQ(Sql(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              "Custom\nDaily\nFittest\nPeople\nProtocol\nRespirat\n");
    // The current layout, the old custom values moved to their data columns, the deleted row left out,
    // the code page's text read as such.
    EXPECT_EQ(Columns(db, "People"), kPeopleColumns);
    EXPECT_EQ(Sql(db, "SELECT FIRSTNAME, LASTNAME, COMPANY, CUSTOM1DATA, CUSTOM4DATA FROM People ORDER BY LASTNAME"),
              "SEAN|O'NEIL|M\xc3\x9cLLER|BADGE 7|\nANN|SMITH|||NIGHTS\n");
    EXPECT_EQ(Columns(db, "Fittest").substr(Columns(db, "Fittest").find("VANTOR")), kFittestEnd);
    EXPECT_EQ(Sql(db, "SELECT LASTNAME, TESTDATE, DUEDATE, CUSTOM1DATA, FITFACT1 FROM Fittest ORDER BY LASTNAME"),
              "O'NEIL|1999-03-12 00:00:00|2000-03-12 00:00:00|BADGE 7|250\nSMITH||||\n");
    EXPECT_EQ(Sql(db, "SELECT MODEL, DESCRIPT FROM Respirat"), "M1|HALF MASK\n");
    EXPECT_EQ(Sql(db, "SELECT * FROM Custom"), "CUSTOM1|CUSTOM2|CUSTOM3|CUSTOM4\n");
    EXPECT_EQ(Sql(db, "SELECT count(*) FROM Protocol"), "4\n");  // the template's
    // Daily was made from the folder's own DAILY.DBF, then the DAILY file was appended to it: two copies
    // (the main program's duplicate removal does not clean Daily).
    EXPECT_EQ(Sql(db, "SELECT SERIALNO, DATE, PARTICLE FROM Daily"),
              "64100012|1999-03-11 00:00:00|8000\n64100012|1999-03-11 00:00:00|8000\n");
    EXPECT_EQ(Sql(db, "PRAGMA integrity_check"), "ok\n");

    EXPECT_EQ(Ini("DbUtils", "ConvMDBfileName"), File(db));
    EXPECT_EQ(Ini("DbUtils", "CDBFpeopleFileName"), File("old/PEOPLE.DBF"));
    EXPECT_EQ(Ini("DbUtils", "CDBFprotocolFileName"), File("Protocol.mdb"));
    EXPECT_EQ(Ini("DbUtils", "DB_DELDUPS_DONE"), "1");
    EXPECT_EQ(Ini("SETUP_CONFIG", "DB_CONVERTED"), "1");
    EXPECT_EQ(Ini("SETUP_CONFIG", "DB_CONVERT_EXIT"), "1");

    const ProgramRun main = OpenInMainProgram(db);
    EXPECT_EQ(main.status, 0) << main.trace;
    EXPECT_NE(main.trace.find("dialog 14 "), std::string::npos) << main.trace;
}

// Fields of every type in the older files: numbers with and without decimals (whole, real, signed,
// blank), logicals, a memo, texts of a file that names no code page, deleted rows.
void WriteFilesOfEveryFieldType(const std::string& dir)
{
    auto f = FittestFields();
    for (Field& field : f) {
        if (field.name == "FITFACT1") field = {"FITFACT1", 'N', 6, 0};
        if (field.name == "FITFACT2") field = {"FITFACT2", 'N', 6, 1};
        if (field.name == "OVERALLFF") field = {"OVERALLFF", 'N', 15, 2};
        if (field.name == "PASS1" || field.name == "VANTOR") field.type = 'L';
        if (field.name == "PEOPNOTE") field = {"PEOPNOTE", 'M', 10};
    }
    const std::vector<std::array<const char*, 6>> numbers = {
        {"   250", "  12.5", "         250.00", "T", "1", "N"},  {"  3.0", "    -3", "           0.10", "F", "", "Y"},
        {"  12.5", "   +7.", "  99999999999.9", "?", "2", " "}, {"      ", "   .25", "               ", "y", "0", "n"},
        {"    -0", "   -1.", "   -12345678.99", "n", "1", "t"}};
    std::vector<Record> tests;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto& n = numbers[i];
        tests.push_back(Row(f, {{"TESTDATE", "2001010" + std::to_string(i + 1)}, {"LASTNAME", "N\x8fMBER"},
                                {"IDNUMBER", std::to_string(i)}, {"FITFACT1", n[0]}, {"FITFACT2", n[1]},
                                {"OVERALLFF", n[2]}, {"PASS1", n[3]}, {"PEOPNOTE", n[4]}, {"VANTOR", n[5]}},
                            i == 2));
    }
    CDbaseFile::Write((dir + "/old/FITTEST.DBF").c_str(), f, tests, 0x02);
    std::ofstream(dir + "/old/FITTEST.DBT", std::ios::binary)
        << std::string(512, '\0') + "A N\x99TE  \x1A\x1A" + std::string(500, ' ') + "SECOND\r\nLINE\x1A";
    const auto r = RespiratFields();
    CDbaseFile::Write((dir + "/old/RESPIRAT.DBF").c_str(), r,
                      {Row(r, {{"MANUFACTUR", "CAF\xC3\xA9"}, {"MODEL", "M1"}}), Row(r, {{"MODEL", "  LEAD"}})});
}

// Every table of a converted and finalized folder, each value with its type, is what the conversion
// gave when it read the whole folder for each of its files.
TEST_F(MigrexProgram, TheConvertedTablesAreAsTheyWere)
{
    WriteOldFiles(3);
    WriteFilesOfEveryFieldType(m_dir.string());
    const ProgramRun run = Start("-p CONV", ConvertScript(m_dir.string()));
    ASSERT_EQ(run.status, 0) << run.trace;
    std::string tables;
    const std::string db = tav::test::ShellWord(File("Tavolen3Data.mdb"));
    for (const char* table : {"Custom", "Daily", "Fittest", "People", "Protocol", "Respirat"})
        tables += tav::test::Shell("sqlite3 -readonly -cmd '.mode quote' " + db + " \"SELECT sql FROM sqlite_master "
                                   "WHERE name = '" + table + "'; SELECT * FROM [" + table + "] ORDER BY rowid\" 2>&1");
    EXPECT_EQ(tables, tav::test::ReadFile(fs::path(TAVOLEN_SOURCE_DIR) / "tests/migrex/golden/converted-tables.txt"));
}

// People converted twice, handed over to the real main program: its unattended duplicate removal
// takes the second copies away and answers success. (Daily is not one of the tables it cleans.) The
// main program takes no part of the conversion's UI script, which expects none of its windows.
TEST_F(MigrexProgram, TheRealMainProgramRemovesTheDuplicatesOfAConversion)
{
    WriteOldFiles();
    WriteMainProgram("exec '" + std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3' -DelDuplicates");
    const std::string people = "file " + File("old/PEOPLE.DBF") + "\n";
    const ProgramRun run = Start("-p CONV", people + people +
                                                "message \"Database Conversion was Successful.\" answer IDOK\n"
                                                "message \"Database Conversion was Successful.\" answer IDOK\n"
                                                "message \"Has all Data been Added?\" answer IDYES\n"
                                                "message \"Finalize Database was Successful.\" answer IDOK\n"
                                                "dialog 103\nclick 1025\nclick 1016\nclick 1025\nclick 1016\n"
                                                "click 1017\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(run.trace.find("TAVOLEN_UI_SCRIPT"), std::string::npos) << run.trace;
    const std::string db = "Tavolen3Data.mdb";
    EXPECT_EQ(Sql(db, "SELECT LASTNAME, CUSTOM1DATA FROM People ORDER BY LASTNAME"), "O'NEIL|BADGE 7\nSMITH|\n");
    EXPECT_EQ(Ini("DbUtils", "DB_DELDUPS_SUCCESS"), "1");
    EXPECT_EQ(Ini("DbUtils", "DB_DELDUPS_DONE"), "1");
    EXPECT_EQ(Sql(db, "PRAGMA integrity_check"), "ok\n");
}

// Started from another folder whose INI names an unrelated database with duplicates, the hand-over
// still cleans the file just converted (named in the INI beside Migrex) and leaves the other alone.
TEST_F(MigrexProgram, TheMainProgramCleansTheConvertedFileWhateverFolderMigrexIsStartedFrom)
{
    WriteOldFiles();
    WriteMainProgram("unset TAVOLEN_UI_SCRIPT\nexec '" + std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3' -DelDuplicates");
    fs::create_directory(m_dir / "elsewhere");
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "elsewhere" / "Other.mdb");
    Sql("elsewhere/Other.mdb", "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('SAME', 'ONE', '1'), "
                               "('SAME', 'ONE', '1'), ('SAME', 'ONE', '1')", false);
    const std::string unrelatedIni = "[DbUtils]\nConvMDBfileName=" + File("elsewhere/Other.mdb") + "\n";
    std::ofstream(m_dir / "elsewhere" / "Tavolen.ini") << unrelatedIni;
    const std::string people = "file " + File("old/PEOPLE.DBF") + "\n";
    const ProgramRun run = Start("-p CONV",
                                 people + people +
                                     "message \"Database Conversion was Successful.\" answer IDOK\n"
                                     "message \"Database Conversion was Successful.\" answer IDOK\n"
                                     "message \"Has all Data been Added?\" answer IDYES\n"
                                     "message \"Finalize Database was Successful.\" answer IDOK\n"
                                     "dialog 103\nclick 1025\nclick 1016\nclick 1025\nclick 1016\nclick 1017\nclick 1040\n",
                                 "ui.script", "elsewhere");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT LASTNAME FROM People ORDER BY LASTNAME"), "O'NEIL\nSMITH\n");
    EXPECT_EQ(Ini("DbUtils", "DB_DELDUPS_SUCCESS"), "1");
    EXPECT_EQ(Sql("elsewhere/Other.mdb", "SELECT COUNT(*) FROM People"), "3\n");
    EXPECT_EQ(tav::test::ReadFile(m_dir / "elsewhere" / "Tavolen.ini"), unrelatedIni);
}

// The next run proposes a numbered file beside the default one and counts on.
TEST_F(MigrexProgram, LaterConversionsProposeNumberedFilesAndAppendTwiceConvertedRows)
{
    WriteOldFiles();
    std::ofstream(m_dir / "Tavolen.ini") << "[DbUtils]\nConvMDBfileName=/elsewhere/x.mdb\nNUMofFILES=1\n";
    const std::string people = "file " + File("old/PEOPLE.DBF") + "\n";
    const ProgramRun run = Start("-p CONV", people + people +
                                         "message \"Database Conversion was Successful.\" answer IDOK\n"
                                         "message \"Database Conversion was Successful.\" answer IDOK\n"
                                         "message \"Has all Data been Added?\" answer IDNO\n"
                                         "dialog 103\nexpect 1038 " + File("Tavolen3Data1.mdb") +
                                         "\nclick 1025\nclick 1016\nclick 1025\nclick 1016\nclick 1017\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Ini("DbUtils", "NUMofFILES"), "2");
    EXPECT_EQ(Sql("Tavolen3Data1.mdb", "SELECT LASTNAME FROM People ORDER BY LASTNAME"), "O'NEIL\nO'NEIL\nSMITH\nSMITH\n");
    // Answered No: still in the older layout.
    EXPECT_NE(Columns("Tavolen3Data1.mdb", "People").find("CUSTOM1,"), std::string::npos);
}

TEST_F(MigrexProgram, ConversionFailuresAreToldAndTheConversionCanGoOn)
{
    WriteOldFiles();
    // Without the template of the protocols the new file is made without them, and nothing is converted.
    fs::rename(File("Protocol.mdb"), File("Protocol.away"));
    ProgramRun run = Start("-p CONV", "file " + File("old/PEOPLE.DBF") +
                                   "\nmessage \"Could NOT find Protocol.mdb file.\" answer IDOK\n"
                                   "message \"Could NOT find Protocol.mdb file.\" answer IDOK\n"
                                   "dialog 103\nclick 1025\nclick 1016\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT count(*) FROM Protocol; SELECT count(*) FROM People"), "0\n0\n");

    // A file name too long for the older version is refused; with the right one, the file already made
    // takes the rows.
    fs::rename(File("Protocol.away"), File("Protocol.mdb"));
    fs::copy_file(File("old/PEOPLE.DBF"), File("old/PEOPLE2024.DBF"));
    run = Start("-p CONV", "file " + File("old/PEOPLE2024.DBF") + "\nfile " + File("old/PEOPLE.DBF") +
                               "\nmessage \"PEOPLE Database Filename Cannot be Greater than 8 Characters.\" answer IDOK\n"
                               "message \"Database Conversion was Successful.\" answer IDOK\n"
                               "message \"Has all Data been Added?\" answer IDNO\n"
                               "dialog 103\nexpect 1038 " + File("Tavolen3Data0.mdb") +
                               "\nclick 1025\nclick 1016\nclick 1025\nclick 1016\nclick 1017\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("Tavolen3Data0.mdb", "SELECT count(*) FROM Protocol; SELECT count(*) FROM People"), "4\n2\n");
}

// Finalizing is one transaction: the program ended at any moment leaves People and Fittest both in
// the older layout with every row, or both in the current one with every value moved.
TEST_F(MigrexProgram, AKillDuringFinalizingLeavesTheDatabaseWhole)
{
    constexpr int kPeople = 1500;
    WriteOldFiles(kPeople);
    const std::string script = ConvertScript(m_dir.string());
    std::ofstream(m_dir / "ui.script") << script;
    std::mt19937 random(20);
    int older = 0, current = 0;
    int finalizing = 0;  // microseconds from the answer to the end of the finalizing, measured by the first round
    int window = 0;      // kills land at random within it; it follows the machine's speed, wider after a kill
                         // that came before the end, narrower after one that came after it
    for (int round = 0; round < 11 || (round < 60 && (older < 3 || current < 3)); ++round) {
        for (const char* file : {"Tavolen3Data.mdb", "Tavolen3Data.mdb-journal", "Tavolen.ini", "trace.txt"})
            fs::remove(File(file));
        const pid_t child = StartConversion();
        // The finalizing starts when the question is answered (the script's trace says so) and has
        // ended when the INI marks the conversion.
        auto waitFor = [](const std::function<bool()>& seen) { tav::test::WaitFor(seen); };
        waitFor([&] { return tav::test::ReadFile(m_dir / "trace.txt").find("Has all Data been Added?") != std::string::npos; });
        const auto asked = std::chrono::steady_clock::now();
        int status = 0;
        if (round == 0) {
            waitFor([&] { return Ini("SETUP_CONFIG", "DB_CONVERTED") == "1"; });
            finalizing = static_cast<int>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - asked).count());
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Result(status).trace;
            window = finalizing * 3 / 2;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, window)(random)));
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }

        ASSERT_EQ(Sql("Tavolen3Data.mdb", "PRAGMA integrity_check", false), "ok\n") << round;
        const std::string people = Columns("Tavolen3Data.mdb", "People");
        const bool finalized = people == kPeopleColumns;
        ASSERT_TRUE(finalized || people == kOlderPeopleColumns) << round << ": " << people;
        if (round > 0)
            window = finalized ? window * 3 / 4 : window * 3 / 2;
        const std::string rows = std::to_string(kPeople + 2) + "\n";
        EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT count(*) FROM People"), rows);
        EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT count(*) FROM Fittest"), rows);
        const std::string fittest = Columns("Tavolen3Data.mdb", "Fittest");
        if (finalized) {
            ++current;
            EXPECT_EQ(fittest.substr(fittest.find("VANTOR")), kFittestEnd);
            EXPECT_EQ(fittest.find("DBINFO"), std::string::npos);
            EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT count(*) FROM People WHERE CUSTOM2DATA LIKE 'C%'"),
                      std::to_string(kPeople) + "\n");
            EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT count(*) FROM Fittest WHERE CUSTOM3DATA LIKE 'T%'"),
                      std::to_string(kPeople) + "\n");
        } else {
            ++older;
            EXPECT_EQ(fittest.substr(fittest.find("SERIALNO")), "SERIALNO,DBINFO,FUTURE1,FUTURE2,CLASS,VANTOR");
            EXPECT_NE(fittest.find("CUSTOM4,MANUFACTUR"), std::string::npos);
        }
    }
    // Both outcomes were seen, so the kills did land around the finalizing.
    EXPECT_GT(older, 0) << finalizing;
    EXPECT_GT(current, 1) << finalizing;
}

// A conversion ended at each write, flush, removal and rename of Migrex (as a power cut ends it): the
// database is not there, or there whole, in the older layout with every row or in the current one
// with every value moved. The next start removes what the cut left beside it and leaves the database
// as it was.
TEST_F(MigrexProgram, AConversionEndedAtAnyWriteLeavesTheDatabaseWholeOrNotThere)
{
    WriteOldFiles(3);
    const std::string db = "Tavolen3Data.mdb", work = File(db + ".convert-work");
    std::string script;
    for (const char* file : {"PEOPLE.DBF", "FITTEST.DBF"}) script += "file " + File(std::string("old/") + file) + "\n";
    script += "message \"Database Conversion was Successful.\" answer IDOK\n"
              "message \"Has all Data been Added?\" answer IDYES\n"
              "message \"Finalize Database was Successful.\" answer IDOK\n"
              "dialog 103\nclick 1025\nclick 1029\nclick 1016\nclick 1017\nclick 1040\n";
    const auto layout = [&] {
        if (!fs::exists(File(db))) return std::string("none");
        if (Sql(db, "PRAGMA integrity_check", false) != "ok\n") return std::string("damaged");
        const std::string people = Columns(db, "People"), fittest = Columns(db, "Fittest");
        if (Sql(db, "SELECT count(*) FROM People; SELECT count(*) FROM Fittest") != "5\n5\n") return std::string("rows lost");
        if (people == kOlderPeopleColumns && fittest.find(",CUSTOM1,") != std::string::npos) return std::string("older");
        if (people == kPeopleColumns && fittest.ends_with(kFittestEnd) &&
            Sql(db, "SELECT count(*) FROM People WHERE CUSTOM2DATA LIKE 'C%'; "
                    "SELECT count(*) FROM Fittest WHERE CUSTOM3DATA LIKE 'T%'") == "3\n3\n")
            return std::string("current");
        return "half: " + people + " / " + fittest;
    };
    long n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        for (const std::string& file : {File(db), File(db + "-journal"), work, work + "-journal", File("Tavolen.ini")})
            fs::remove(file);
        // On the fast clock: the wait for the main program's answer polls at once.
        const ProgramRun run =
            Start("-p CONV", script, "ui.script", ".", "TAVOLEN_TIME_SCALE=0.05 TAVOLEN_FAULT_POINT=" + std::to_string(n));
        const std::string left = layout();
        if (run.status == 0) {
            EXPECT_EQ(left, "current");
            break;
        }
        ASSERT_EQ(run.status, 86) << run.trace;  // ended at the point
        EXPECT_TRUE(left == "none" || left == "older" || left == "current") << left;
        if (fs::exists(work) || fs::exists(work + "-journal")) {
            const ProgramRun next = Start("-p CONV", "dialog 103\nclick 1040\n");
            EXPECT_EQ(next.status, 0) << next.trace;
            EXPECT_FALSE(fs::exists(work));
            EXPECT_FALSE(fs::exists(work + "-journal"));
            EXPECT_EQ(layout(), left);
        }
        if (HasFailure() || n > 2000) break;
    }
    EXPECT_GT(n, 20);
}

// A conversion that was never finalized (Migrex killed between Convert and Finalize) is refused at the
// main program's start with what the structure check found there: a column of the older layout, not a
// renamed one.
TEST_F(MigrexProgram, AnUnfinalizedConversionIsRefusedWithWhatTheCheckFound)
{
    WriteOldFiles();
    std::string script;
    for (const char* file : {"DAILY.DBF", "PEOPLE.DBF", "RESPIRAT.DBF", "FITTEST.DBF"})
        script += "file " + File(std::string("old/") + file) + "\n";
    std::ofstream(m_dir / "ui.script") << script + "message \"Database Conversion was Successful.\" answer IDOK\n"
                                                   "dialog 103\nclick 1023\nclick 1025\nclick 1027\nclick 1029\n"
                                                   "click 1016\nwait 600000\n";
    const pid_t child = StartConversion();
    tav::test::WaitFor([&] {
        return tav::test::ReadFile(m_dir / "trace.txt").find("Database Conversion was Successful.") != std::string::npos;
    });
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_NE(Columns("Tavolen3Data.mdb", "Fittest").find("CUSTOM4,MANUFACTUR"), std::string::npos);
    const ProgramRun main =
        OpenInMainProgram("Tavolen3Data.mdb", "click 487\n"
                                              "message \"Database Fittest table should not have column CUSTOM1\" answer IDOK\n"
                                              "message \"This Application Cannot Proceed\" answer IDOK\n");
    EXPECT_EQ(main.status, 0) << main.trace;
}

// Each command line opens its dialog, after the message it brings.
TEST_F(MigrexProgram, TheCommandLineChoosesTheDialog)
{
    struct Case {
        const char* arguments;
        const char* message;  // the box shown first, if any
        const char* dialog;
    };
    for (const Case& c : {Case{"-p conv", nullptr, "103 \"Convert Database\""},
                          Case{"-p SYNCHRONIZE", nullptr, "102 \"Synchronize Database\""},
                          Case{"-p COPY", nullptr, "1041 \"Add Protocol and/or Mask Data\""},
                          Case{"-pCONV", "command line format must be", "1041 \"Add Protocol and/or Mask Data\""},
                          Case{"", "No Arguments Specified", "1041 \"Add Protocol and/or Mask Data\""}}) {
        const std::string id = std::string(c.dialog).substr(0, std::string(c.dialog).find(' '));
        std::string script = c.message ? "message \"" + std::string(c.message) + "\" answer IDOK\n" : "";
        script += "dialog " + id + "\nsnapshot " + TAVOLEN_BINARY_DIR + "/migrex-" + id + ".png\nclick 1040\n";
        const ProgramRun run = Start(c.arguments, script);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.trace;
        EXPECT_NE(run.trace.find("[ui] dialog " + std::string(c.dialog)), std::string::npos) << c.arguments << run.trace;
    }
}

// A script opens the About box as the operator does: a right click on the dialog, then its item.
TEST_F(MigrexProgram, AScriptOpensTheAboutBoxFromTheDialogsWindowMenu)
{
    const ProgramRun run = Start("-p COPY", "menu 16\ndialog 100\n  click 1\ndialog 1041\n  right-click\n  click 1040\n");
    EXPECT_EQ(run.status, 0) << run.trace;
    EXPECT_NE(run.trace.find("[ui] dialog 100 \"About Migrex1\""), std::string::npos) << run.trace;
}

// Without a command line the protocols and gas masks beside the program go into the database the
// main program used last; a second run appends them again; a source without its table is refused.
TEST_F(MigrexProgram, AddsTheProtocolAndMaskDataToTheLastUsedDatabase)
{
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "it's active.mdb");
    std::ofstream(m_dir / "Tavolen.ini") << "[StartDbSel]\nNUMofFILES=1\nFileName1=" << File("it's active.mdb") << "\n";
    const char* count = "SELECT count(*) FROM Protocol WHERE PROTOCOL LIKE 'USMIL%'; "
                        "SELECT count(*) FROM Respirat WHERE MANUFACTUR = 'US MILITARY'";
    ProgramRun run = Start("", "message \"No Arguments Specified\" answer IDOK\n"
                               "message \"Add Data Function was Successful.\" answer IDOK\n"
                               "dialog 1041\nexpect 1038 \"" + File("it's active.mdb") + "\"\n"
                               "expect 1042 " + File("USMIL_Protocol.mdb") + "\nexpect 1026 " + File("USMIL_GasMask.mdb") +
                               "\nclick 1016\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("it's active.mdb", count), "3\n6\n");

    run = Start("-p COPY", "message \"Add Data Function was Successful.\" answer IDOK\n"
                           "dialog 1041\nclick 1016\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("it's active.mdb", count), "6\n12\n");
    EXPECT_EQ(Ini("Copy", "CopyMDBfileName"), File("it's active.mdb"));

    // The protocol file chosen as the mask source: nothing is copied.
    run = Start("-p COPY", "file " + File("USMIL_Protocol.mdb") +
                               "\nmessage \"Selected Mask Database does not have a Respirat table\" answer IDOK\n"
                               "dialog 1041\nclick 1027\nclick 1016\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("it's active.mdb", count), "6\n12\n");
}

// The main program keeps a typed relative path as typed. Started from another folder, the tool takes
// it from the INI's folder: the protocols go into the active database, not into a file of the same
// name below the folder it was started in.
TEST_F(MigrexProgram, ARelativeActiveDatabaseIsFoundFromTheIniFolder)
{
    for (const char* folder : {"sub", "elsewhere/sub"}) {
        fs::create_directories(m_dir / folder);
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / folder / "X.mdb");
    }
    std::ofstream(m_dir / "Tavolen.ini") << "[StartDbSel]\nNUMofFILES=1\nFileName1=sub/X.mdb\n";
    const ProgramRun run = Start("-p COPY", "message \"Add Data Function was Successful.\" answer IDOK\n"
                                            "dialog 1041\nexpect 1038 " + File("sub/X.mdb") + "\nclick 1016\nclick 1040\n",
                                 "ui.script", "elsewhere");
    ASSERT_EQ(run.status, 0) << run.trace;
    const char* count = "SELECT count(*) FROM Protocol WHERE PROTOCOL LIKE 'USMIL%'";
    EXPECT_EQ(Sql("sub/X.mdb", count), "3\n");
    EXPECT_EQ(Sql("elsewhere/sub/X.mdb", count), "0\n");
    EXPECT_EQ(Ini("StartDbSel", "FileName1"), "sub/X.mdb");
}

// Make Central (after a backup copy), Make Local, then a second run transfers the local changes; a
// local file of another replica set is refused.
TEST_F(MigrexProgram, SynchronizesALocalReplicaIntoItsCentralDatabase)
{
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "central.mdb");
    std::ofstream(m_dir / "Tavolen.ini") << "[StartDbSel]\nNUMofFILES=1\nFileName1=" << File("central.mdb") << "\n";
    ProgramRun run = Start("-p SYNC", "message \"Was Successfully Made a Central Database.\" answer IDOK\n"
                                      "message \"Was Successfully Made a Local Database.\" answer IDOK\n"
                                      "dialog 102\nexpect 1019 NORMAL\nclick 1003\nexpect 1019 CENTRAL\n"
                                      "set 1008 " + File("local.mdb") + "\nclick 1004\nexpect 1020 LOCAL\n"
                                      "snapshot " + TAVOLEN_BINARY_DIR + "/migrex-sync.png\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(m_dir))
        backups += entry.path().filename().string().rfind("Normal_", 0) == 0 &&
                   entry.path().filename().string().find("_central.mdb") != std::string::npos;
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(Ini("DbUtils", "SyncLocalDbFN"), File("local.mdb"));

    // Work in the local file, as the main program does it.
    const std::string changes = "sqlite3 '" + File("local.mdb") +
                                "' \"INSERT INTO People (FIRSTNAME, LASTNAME, IDNUMBER) VALUES ('NEW', 'PERSON', 'L1'); "
                                "UPDATE Protocol SET PERIOD = '24' WHERE PROTOCOL LIKE 'OSHA%'; "
                                "DELETE FROM Protocol WHERE PROTOCOL LIKE 'CSA%'\"";
    ASSERT_EQ(std::system(changes.c_str()), 0);
    run = Start("-p SYNC", "message \"Data Was Successfully Transferred from Local Database\" answer IDOK\n"
                           "dialog 102\nexpect 1005 " + File("central.mdb") + "\nexpect 1008 " + File("local.mdb") +
                           "\nclick 1002\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("central.mdb", "SELECT LASTNAME FROM People; SELECT PROTOCOL, PERIOD FROM Protocol ORDER BY 1"),
              "PERSON\nANSI/AIHA  Z88.10-2001|12\nHSE 282/28 (UK ONLY)|12\nOSHA 29CFR1910.134|24\n");

    // A local replica of another central file.
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "other.mdb");
    fs::remove(File("local.mdb"));
    // The local file named in the INI is gone: told at the opening and when the kinds are shown anew.
    run = Start("-p SYNC", "message \"local.mdb\\nFile does not exist\" answer IDOK\n"
                           "message \"Was Successfully Made a Central Database.\" answer IDOK\n"
                           "message \"local.mdb\\nFile does not exist\" answer IDOK\n"
                           "message \"Was Successfully Made a Local Database.\" answer IDOK\n"
                           "message \"These two database are not part of the same Central Master Set\" answer IDOK\n"
                           "dialog 102\nset 1005 " + File("other.mdb") + "\nclick 1003\nclick 1004\nset 1005 " +
                               File("central.mdb") + "\nclick 1002\nclick 1040\n");
    EXPECT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("central.mdb", "SELECT count(*) FROM People"), "1\n");

    const ProgramRun main = OpenInMainProgram("central.mdb");
    EXPECT_EQ(main.status, 0) << main.trace;
    EXPECT_NE(main.trace.find("dialog 14 "), std::string::npos) << main.trace;
}

// A dBase file whose memo field names a block with more digits than any number holds is refused with
// the conversion's error message when its rows are read; the conversion can go on.
TEST_F(MigrexProgram, ADamagedDbaseFileGetsTheConversionsMessage)
{
    std::vector<Field> fields = PeopleFields();
    fields[5] = {"PEOPNOTE", 'M', 24};
    Record row = Row(fields, {{"FIRSTNAME", "SEAN"}, {"LASTNAME", "O'NEIL"}, {"IDNUMBER", "A1"},
                              {"PEOPNOTE", "123456789012345678901234"}});
    CDbaseFile::Write(File("old/PEOPLE.DBF").c_str(), fields, {row}, 0x02);
    std::ofstream(File("old/PEOPLE.DBT"), std::ios::binary) << std::string(1024, '\0');
    const ProgramRun run = Start("-p CONV", "file " + File("old/PEOPLE.DBF") +
                                                "\nmessage \"is not a readable dBase III table\" answer IDOK\n"
                                                "dialog 103\nclick 1025\nclick 1016\nclick 1040\n");
    EXPECT_EQ(run.status, 0) << run.trace;
    EXPECT_NE(run.trace.find("is not a readable dBase III table"), std::string::npos) << run.trace;
}

// Files saved by other tools name no code page: UTF-8 and Windows-1252 texts read as they were
// written, and logical fields become the "Y" and "N" of the flag columns, so a passed test stays passed.
TEST_F(MigrexProgram, FilesOfOtherToolsKeepTheirTextsAndFlags)
{
    const auto p = PeopleFields();
    CDbaseFile::Write(File("old/PEOPLE.DBF").c_str(), p,
                      {Row(p, {{"FIRSTNAME", "J\xC3\xBCRGEN"}, {"LASTNAME", "M\xC3\x9CLLER"}, {"IDNUMBER", "U8"}})});
    auto f = FittestFields();
    for (Field& field : f)
        if (field.name == "OVERALLPAS" || field.name == "PASS1" || field.name == "PASS2" || field.name == "VANTOR")
            field.type = 'L';
    CDbaseFile::Write(File("old/FITTEST.DBF").c_str(), f,
                      {Row(f, {{"TESTDATE", "20260305"}, {"LASTNAME", "M\xDCLLER"}, {"IDNUMBER", "W1"},
                               {"COMPANY", "CAF\xC9"}, {"FITFACT1", "250"}, {"PASS1", "T"}, {"FITFACT2", "80"},
                               {"PASS2", "F"}, {"OVERALLFF", "120"}, {"OVERALLPAS", "T"}, {"VANTOR", "F"}})});
    const ProgramRun run = Start("-p CONV", "file " + File("old/PEOPLE.DBF") + "\nfile " + File("old/FITTEST.DBF") +
                                                "\nmessage \"Database Conversion was Successful.\" answer IDOK\n"
                                                "message \"Has all Data been Added?\" answer IDNO\n"
                                                "dialog 103\nclick 1025\nclick 1029\nclick 1016\nclick 1017\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT FIRSTNAME, LASTNAME FROM People"), "J\xC3\xBCRGEN|M\xC3\x9CLLER\n");
    EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT LASTNAME, COMPANY, PASS1, PASS2, OVERALLPAS, VANTOR FROM Fittest"),
              "M\xC3\x9CLLER|CAF\xC3\x89|Y|N|Y|N\n");
}

// A file cut short is not converted in part under a success message: the box names the file, how
// many of its rows could be read and that it is damaged, and nothing of it reaches the database.
TEST_F(MigrexProgram, AFileCutShortIsToldAndNotConverted)
{
    const auto p = PeopleFields();
    std::vector<Record> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(Row(p, {{"LASTNAME", "ROW" + std::to_string(i)}, {"IDNUMBER", std::to_string(i)}}));
    CDbaseFile::Write(File("old/PEOPLE.DBF").c_str(), p, rows);
    int rowLength = 1;
    for (const Field& field : p) rowLength += field.length;
    fs::resize_file(File("old/PEOPLE.DBF"), fs::file_size(File("old/PEOPLE.DBF")) - 1 - 2 * rowLength - 7);
    const ProgramRun run = Start("-p CONV", "file " + File("old/PEOPLE.DBF") +
                                                "\nmessage \"PEOPLE.DBF' is damaged: its header names 4 rows, but only 1 "
                                                "of them could be read.\" answer IDOK\n"
                                                "dialog 103\nclick 1025\nclick 1016\nclick 1040\n");
    ASSERT_EQ(run.status, 0) << run.trace;
    EXPECT_EQ(run.trace.find("Successful"), std::string::npos) << run.trace;
    EXPECT_EQ(Sql("Tavolen3Data.mdb", "SELECT count(*) FROM People"), "0\n");
}

// Migrex dies of a fault as the other programs do: with ERRORLOG.TXT beside it.
TEST_F(MigrexProgram, AFaultWritesTheCrashReport)
{
    const std::string report = tav::test::CrashReportOfFault(m_dir, {"./Migrex", "-p", "CONV"});
    EXPECT_NE(report.find("Migrex"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n===== [end of ERRORLOG.TXT] =====\r\n"), std::string::npos) << report;
}
}  // namespace
