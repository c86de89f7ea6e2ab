// The frame's instrument commands against the simulator (and with no instrument at all), the model
// rules of their update handlers, and Repair and Compact.
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <thread>

#include "app/FitTestApp.h"
#include "core/IniFunctions.h"
#include "tests/support/MainFrame.h"
#include "core/Resource.h"
#include "platform/base/Process.h"
#include "platform/base/Profile.h"
#include "grid/GridHost.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/testing/UiDriver.h"
#include "tests/instrument/FrameSimFixture.h"
#include "tests/support/FaultPoints.h"

namespace fs = std::filesystem;

namespace {
// Two names share the value 1123 because a control id need only be unique within its own dialog;
// each id is used here together with the dialog that owns it.
enum { kCommPortDialog = 25, kCommPortExit = 1123, kSelectFileDialog = 185, kPathField = 1112, kUtilityExit = 1123 };

// Adds two probes to the simulator fixture: one asks the frame's update handlers about a command,
// the other reads the last toolbar button. Both look at the live m_frame, so they show what the
// user would see after the preceding Command or GetInstrument call.
class MainFrameCommandsTest : public FrameSimFixture {
protected:
    // Runs the command's update handler directly, without opening a menu. FALSE means that a
    // command without a handler is not disabled for that reason, so a false result comes from a
    // handler's own decision.
    bool Enabled(UINT id)
    {
        CCmdUI state(id);
        state.DoUpdate(m_frame, FALSE);
        return state.IsEnabled();
    }
    int ControlImage()
    {
        UINT id = 0, style = 0;
        int image = 0;
        // The remote control button has to be the last one on the toolbar. If another command sits
        // there the result is -1, which matches neither image the tests expect: 16 while control
        // is held, 17 once it is released.
        m_frame->m_wndToolBar.GetButtonInfo(m_frame->m_wndToolBar.GetCount() - 1, id, style, image);
        return id == ID_REMOTE_CONTROL ? image : -1;
    }
};
}  // namespace

TEST_F(MainFrameCommandsTest, ConnectedModelDisablesTheSettingsItCannotTake)
{
    struct Case {
        int model;
        bool vantorSettings, standAlone;
    };
    // The three rows differ so that the two columns cannot be confused: 6415 takes both kinds of
    // settings, 6420 neither, and 6425 the Vantor settings but not the stand-alone ones.
    for (const Case& c : {Case{6415, true, true}, Case{6420, false, false}, Case{6425, true, false}}) {
        StartSim(c.model);
        if (c.model >= 6420) UseTcp();
        // The connection must come before the next check, because m_pAmbrixState has to describe
        // the connected model before the update handlers can be judged against it.
        ASSERT_NE(m_frame->GetInstrument(), nullptr) << c.model;
        ASSERT_EQ(m_frame->m_pAmbrixState->m_nModel, c.model);
        // Mode 2 disables all four commands whatever the model. For 6425, modes 0 and 1 enable the
        // Vantor and Ambrix daily settings and leave stand-alone settings and remote control
        // disabled; in mode 2 everything is off.
        for (int mode : {0, 1, 2}) {
            m_frame->m_nMode = mode;
            EXPECT_EQ(Enabled(ID_SETUP_VANTOR_DAILY_SETTINGS), mode != 2 && c.vantorSettings) << c.model << " mode " << mode;
            EXPECT_EQ(Enabled(ID_SETUP_STANDALONE_SETTINGS), mode != 2 && c.standAlone) << c.model << " mode " << mode;
            EXPECT_EQ(Enabled(ID_REMOTE_CONTROL), mode != 2 && c.standAlone) << c.model << " mode " << mode;
            EXPECT_EQ(Enabled(ID_SETUP_AMBRIX_DAILY_SETTINGS), mode != 2) << c.model << " mode " << mode;
        }
        // The loop above ends with mode 2, so the mode is put back before the next model is
        // started and connected.
        m_frame->m_nMode = 1;
    }
}

TEST_F(MainFrameCommandsTest, ToggleTakesAndReleasesRemoteControl)
{
    auto& simulator = StartSim(6410, 3);
    tav::testing::UiDriver driver;

    Command(ID_REMOTE_CONTROL);  // no instrument object yet: a connection
    EXPECT_TRUE(simulator.Remote());
    EXPECT_EQ(ControlImage(), 16);
    ASSERT_NE(m_frame->m_pInstrument, nullptr);

    // The log is emptied before each toggle so that the comparison below sees this toggle's
    // traffic and not that of the connection.
    simulator.ClearLog();
    Command(ID_REMOTE_CONTROL);
    // Releasing control sends exactly these two commands, in this order; an extra query during the
    // release would fail here.
    EXPECT_EQ(simulator.Log(), (Commands{"ZD", "G"}));
    EXPECT_FALSE(simulator.Remote());
    EXPECT_EQ(ControlImage(), 17);
    EXPECT_EQ(m_frame->m_pInstrument, nullptr) << "the next command connects anew";

    simulator.ClearLog();
    Command(ID_REMOTE_CONTROL);
    EXPECT_TRUE(simulator.Remote());
    EXPECT_EQ(ControlImage(), 16);
    const Commands log = simulator.Log();
    // A full connection exchanges more than is of interest here, so the log is searched for single
    // commands instead of being compared whole.
    EXPECT_NE(std::find(log.begin(), log.end(), "J"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "S"), log.end()) << "a new command layer reads the settings";
    ExpectDone(driver);
}

// With the instrument already held but released by someone else, 741 takes control again.
TEST_F(MainFrameCommandsTest, ToggleTakesControlOfAHeldInstrument)
{
    auto& simulator = StartSim(6410, 3);
    ASSERT_NE(m_frame->GetInstrument(), nullptr);
    // Control is given up on the instrument while m_pInstrument stays set. The toolbar is told
    // separately, because this direct call bypasses the command that would have updated it.
    m_frame->m_pInstrument->ReleaseRemoteMode();
    m_frame->ShowToolbarReleased();
    simulator.ClearLog();
    Command(ID_REMOTE_CONTROL);
    EXPECT_TRUE(simulator.Remote());
    EXPECT_EQ(ControlImage(), 16);
    // A single command is enough because the instrument object was kept. After a release through
    // the toggle the object is gone, and the same command has to connect and read the settings
    // again.
    EXPECT_EQ(simulator.Log(), (Commands{"J"}));
}

TEST_F(MainFrameCommandsTest, InstrumentCommandsDoNothingMoreWithoutAnInstrument)
{
    // Each command gets its own driver, so a dialog left over from one command cannot satisfy the
    // next.
    for (UINT id : {ID_AMBRIX_REALTIME, ID_AMBRIX_DAILYCHECKS, ID_SETUP_AMBRIX_DAILY_SETTINGS, ID_SETUP_VANTOR_DAILY_SETTINGS}) {
        tav::testing::UiDriver driver;
        // GetInstrument's own dialogs: none stored, then twice in a row no port to connect.
        driver.OnDialog(kCommPortDialog).Click(kCommPortExit);
        driver.OnDialog(kCommPortDialog).Click(kCommPortExit);
        driver.OnDialog(kCommPortDialog).Click(kCommPortExit);
        // A null key removes the whole section, so the command finds no stored TCP/IP selection to
        // connect with.
        WritePrivateProfileString("TCPIPSelect", nullptr, nullptr, m_ini);
        Command(id);
        // Messages holds message boxes, not dialogs. An empty list therefore means that the
        // command added no complaint of its own after the port dialogs were left.
        EXPECT_TRUE(driver.Messages().empty()) << id;
        ExpectDone(driver);
        EXPECT_EQ(m_frame->m_nMode, 1) << id;
        EXPECT_EQ(ControlImage(), 17);
    }
}

TEST_F(MainFrameCommandsTest, FitTestReadsSerialNumberAndServiceDataOfAnAnsweringInstrument)
{
    auto& simulator = StartSim(6425);
    UseTcp();
    // The tests work on a copy in the test folder, so the database in the source tree keeps its
    // contents.
    const fs::path database = m_dir / "Fit.mdb";
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
    ASSERT_TRUE(m_frame->SetActiveDatabase(database.c_str()));
    m_frame->CreateDataObjects();
    ASSERT_NE(m_frame->GetInstrument(), nullptr);
    // Emptied after the connection, so that the serial number found at the end must have been read
    // by the fit test command itself.
    m_frame->m_pAmbrixState->SetSerialNumber("");
    simulator.ClearLog();

    tav::testing::UiDriver driver;
    driver.OnDialog(14).Click(1123);  // the wizard's first step
    Command(ID_AMBRIX_FITTEST);
    ExpectDone(driver);
    const Commands log = simulator.Log();
    // The size is asserted first because the next line steps back three entries from the end,
    // which would be invalid on a shorter log.
    ASSERT_GE(log.size(), 3u);
    // Comparing just the tail leaves the command free to send other things first, but requires the
    // serial number and the two service queries to come last and in this order.
    EXPECT_EQ(Commands(log.end() - 3, log.end()), (Commands{"RDSN", "RSLSDATE", "RSRTLSVC"}));
    EXPECT_EQ(m_frame->m_pAmbrixState->GetSerialNumber(), "64251234");
    EXPECT_EQ(m_frame->m_nMode, 0);
}

TEST_F(MainFrameCommandsTest, StandAloneSettingsAreRefusedWhileTheN95AccessoryIsAttached)
{
    StartSim(6415, 3);
    tav::testing::UiDriver driver;
    // The expected text is a fragment from the middle of the message; the driver matches on part
    // of a text, so the wording around it does not matter here.
    driver.OnMessage("may not be\nmodified when the N95-Vantor is attached", IDOK);
    Command(ID_SETUP_STANDALONE_SETTINGS);
    ExpectDone(driver);

    StartSim(6410, 4);
    // The second simulator is started with 4 where the first had 3, so the stored port has to
    // follow it for the frame to find the new instrument.
    WritePrivateProfileString("CommPort", "valid port", "COM4", m_ini);
    driver.OnDialog(39).Click(487);  // Exit
    Command(ID_SETUP_STANDALONE_SETTINGS);
    ExpectDone(driver);
}

TEST_F(MainFrameCommandsTest, RepairAndCompactCompactsTheChosenFile)
{
    const fs::path database = m_dir / "Fit.mdb";
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
    try {
        CDaoDatabase db;
        db.Open(database.c_str());
        // Rows that are inserted and then deleted leave unused pages inside the file, which keeps
        // its size until it is compacted. That gives the size comparison below something to
        // measure.
        for (int i = 0; i < 2000; ++i)
            db.Execute(("INSERT INTO People (LASTNAME, FIRSTNAME) VALUES ('" + std::string(15, 'X') + "', 'A')").c_str());
        db.Execute("DELETE FROM People");
        // Closed before the size is taken and before the command runs, so the test holds no
        // connection to the file while it is compacted.
        db.Close();
    } catch (CDaoException* e) {
        // The database layer throws its exceptions by pointer; the description is put into the
        // failure so that a broken setup is not mistaken for a failing command.
        FAIL() << e->m_pErrorInfo->m_strDescription.str();
    }
    const auto bloated = fs::file_size(database);
    // The path alone is set, without opening the database. The dialog must then offer this path as
    // its starting value, which Expect checks before OK is clicked.
    m_frame->m_strActiveDbPath = database.c_str();
    // Starts from 0 so that the 1 checked afterwards shows that the command itself set the mode.
    m_frame->m_nMode = 0;

    tav::testing::UiDriver driver;
    driver.OnDialog(kSelectFileDialog).Expect(kPathField, database.c_str()).Click(IDOK);
    driver.OnMessage("Repair And Compact operation was successful.", IDOK);
    Command(ID_DATABASE_REPAIR);
    ExpectDone(driver);
    EXPECT_LT(fs::file_size(database), bloated);
    EXPECT_EQ(m_frame->m_nMode, 1);

    const fs::path junk = m_dir / "Junk.mdb";
    // The unnamed stream is destroyed at the end of this statement, which writes the text out and
    // closes the file before the command reads it.
    std::ofstream(junk) << "not a database";
    driver.OnDialog(kSelectFileDialog).Set(kPathField, junk.c_str()).Click(IDOK);
    // A failure produces two boxes in this order: the compacting step reports its own error first,
    // then the command reports that the operation failed.
    driver.OnMessage("Could not compact database", IDOK);
    driver.OnMessage("error in Repair & Compact operation", IDOK);
    Command(ID_DATABASE_REPAIR);
    ExpectDone(driver);

    driver.OnDialog(kSelectFileDialog).Click(IDCANCEL);
    Command(ID_DATABASE_REPAIR);  // Cancel does nothing
    ExpectDone(driver);
    // One box came from the success and two from the failure, so three in total shows that Cancel
    // added none.
    EXPECT_EQ(driver.Messages().size(), 3u);
}

// The database utilities close the shared connection before their dialog works on the file; the
// CSV export leaves it open.
TEST_F(MainFrameCommandsTest, DatabaseUtilitiesCloseTheSharedConnection)
{
    const fs::path database = m_dir / "Fit.mdb";
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
    ASSERT_TRUE(m_frame->SetActiveDatabase(database.c_str()));
    const struct {
        UINT id;
        bool closes;
        UINT dialog;  // 0: the utility is not built yet
        // Rows with three values take this default. The move and copy row gives a fourth value,
        // 1122, because its dialog leaves by a different button.
        UINT exit = kUtilityExit;
    } cases[] = {
        {ID_DATABASE_COPY, true, 194},          {ID_EXPORT_EXCEL, true, 29},      {ID_UTILITIES_SPLIT, true, 196},
        {ID_UTILITIES_MERGE, true, 897},        {ID_UTILITIES_CUSTOM_NAMES, true, 224},
        {ID_UTILITIES_MOVE_COPY, true, 1085, 1122}, {ID_EXPORT_CSV, false, 33},
    };
    for (const auto& c : cases) {
        // Opens the connection again after the previous row closed it. Without this the check for
        // a closed connection would pass with nothing done, and the CSV row, which expects an open
        // one, would fail.
        ASSERT_NE(m_frame->GetDatabase(), nullptr);
        m_frame->m_nMode = 0;
        tav::testing::UiDriver driver;
        if (c.dialog)
            driver.OnDialog(c.dialog).Click(c.exit);
        else
            driver.OnMessage("is not available yet.", IDOK);
        Command(c.id);
        ExpectDone(driver);
        // The utilities close the connection but keep the object, so the pointer can be used here
        // without a null check.
        EXPECT_EQ(m_frame->m_pDatabase->IsOpen(), !c.closes) << c.id;
        EXPECT_EQ(m_frame->m_nMode, 1) << c.id;
    }
}

// Synchronize and Convert start the conversion tool of the start-up folder in that folder, behind a
// closed database, and do not wait; a start that fails is told for both.
TEST_F(MainFrameCommandsTest, SynchronizeAndConvertStartTheConversionTool)
{
    const fs::path database = m_dir / "Fit.mdb";
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
    const std::string program = m_dir.string() + "/Migrex";
    for (auto [id, parameters] : {std::pair{ID_UTILITIES_SYNCHRONIZE, "-p SYNC"}, std::pair{ID_UTILITIES_CONVERT, "-p CONV"}}) {
        // By the shell's convention a result above 32 means that the program was started, so 33
        // stands for success; 2 is the code for a file that was not found.
        for (int result : {33, 2}) {
            // The command closes the database on every pass, so it is opened again each time to
            // give the closing something to do.
            ASSERT_TRUE(m_frame->SetActiveDatabase(database.c_str()));
            std::string started;
            // Takes the place of the real shell start: it records the request and returns the
            // chosen result, and no program runs. A null folder would be recorded as "the current
            // folder" and fail the comparison below.
            SetShellFunction([&](LPCTSTR, LPCTSTR file, LPCTSTR params, LPCTSTR directory) {
                started = std::string(file) + " " + params + " in " + (directory ? directory : "the current folder");
                return result;
            });
            tav::testing::UiDriver driver;
            if (result == 2)
                driver.OnMessage(("Could NOT Start Program.\r\nError: The specified file was not found.\r\nExpected "
                                  "Program Location:\r\n" + program).c_str(), IDOK);
            Command(id);
            // The function refers to started and result by reference, so it is removed before
            // those variables go out of scope.
            SetShellFunction(nullptr);
            ExpectDone(driver);
            // The request is the same whether the start succeeds or fails. With /tmp/t as the test
            // folder it reads "/tmp/t/Migrex -p SYNC in /tmp/t".
            EXPECT_EQ(started, program + " " + parameters + " in " + m_dir.string());
            EXPECT_FALSE(m_frame->m_pDatabase && m_frame->m_pDatabase->IsOpen()) << id;
            EXPECT_EQ(m_frame->m_nMode, 1);
        }
    }
}

namespace {
// Sets up an active database in the start-up folder and plays the outside editor with a shell
// script. Results are read through the sqlite3 program and the ini file, not through the frame's
// connection, which the command closes.
class AdvancedEditDeleteTest : public MainFrameCommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because it provides the folder and the frame used
        // below.
        MainFrameCommandsTest::SetUp();
        m_database = m_dir / "Fit.mdb";
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_database);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // active database.
        ASSERT_TRUE(m_frame->SetActiveDatabase(m_database.c_str()));
    }
    // A stand-in for the record editor in the start-up folder: a script run in that folder.
    void WriteEditor(const std::string& body)
    {
        const fs::path editor = m_dir / "Delvane";
        std::ofstream(editor) << "#!/bin/sh\n" << body << "\n";
        // The file needs execute permission, since the frame starts it as a program and the first
        // line of the script names its interpreter.
        fs::permissions(editor, fs::perms::owner_all);
    }
    // Runs one statement in a separate sqlite3 process and returns what it prints, so a count of
    // zero comes back as "0\n" and an empty table as "". The statement sits inside double quotes
    // on a shell command line: single quotes may appear in it, double quotes may not.
    std::string Sql(const std::string& statement, const fs::path& database = {})
    {
        const std::string command =
            "sqlite3 '" + (database.empty() ? m_database : database).string() + "' \"" + statement + "\"";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        // The character is kept as an int so that EOF stays distinct from a data byte of value
        // 255.
        for (int c; (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
        ::pclose(pipe);
        return out;
    }
    // Returns 0 while a session has no end signal, 1 once the signal is written, and -1 if the key
    // is missing, so an ini file without the key cannot pass for a running session.
    int Signal() { return GetPrivateProfileInt("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT", -1, m_ini.c_str()); }
    static constexpr char kWarning[] = "This feature is for Advanced Users Only!";
    static constexpr char kSave[] = "Do You want to Save All the Changes From this Advanced Edit/Delete session?";

    fs::path m_database;
};
}  // namespace

// The editor runs on the active database behind its backup: "No" at the end puts the backup back,
// row for row; "Yes" keeps the changes and the backup. The wait also ends when the editor's process
// ends without its signal, as a crash or a kill ends it.
TEST_F(AdvancedEditDeleteTest, NoRestoresTheBackupAndYesKeepsTheChanges)
{
    // The editor changes the active database, and another file that it backs up and lists first.
    const fs::path other = m_dir / "Other.mdb";
    // The script uses relative names, so it works only if it is started in the start-up folder.
    // Its sed replaces an existing BackupCount=0 line; the command must have written that line
    // before the start, or the second file would not be listed and "No" could not restore it. The
    // # delimiter lets the path keep its slashes.
    WriteEditor("sqlite3 Fit.mdb \"DELETE FROM Protocol; INSERT INTO People (LastName) VALUES ('ADDED')\"\n"
                "cp Other.mdb Other.mdb.bak && sed -i 's#^BackupCount=0#BackupCount=1\\nBackup1=" + other.string() +
                "#' Tavolen.ini\nsqlite3 Other.mdb \"DELETE FROM Protocol\"");
    const std::string protocols = Sql("SELECT * FROM Protocol");
    // An empty table would make the restored and the emptied state look alike, so the reference
    // must hold rows.
    ASSERT_FALSE(protocols.empty());
    const fs::path before = fs::current_path();
    // "No" has to come first: it returns the database to its original rows for the second pass.
    // After a "Yes" the next backup would be taken from the emptied table, and a restore could not
    // bring the protocols back.
    for (int answer : {IDNO, IDYES}) {
        fs::copy_file(m_database, other, fs::copy_options::overwrite_existing);
        fs::current_path(fs::temp_directory_path());  // the editor must still work in the start-up folder
        tav::testing::UiDriver driver;
        driver.OnMessage(kWarning, IDYES);
        driver.OnMessage(kSave, answer);
        Command(ID_UTILITIES_ADVANCED_EDIT);
        ExpectDone(driver);
        // The script does not write the end signal, so a value still at 0 shows that the wait
        // ended because the process did.
        EXPECT_EQ(Signal(), 0) << "the editor never wrote its end";
        EXPECT_TRUE(fs::exists(m_dir / "Fit.bak"));
        EXPECT_EQ(Sql("SELECT * FROM Protocol"), answer == IDNO ? protocols : "");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM People WHERE LastName = 'ADDED'"), answer == IDNO ? "0\n" : "1\n");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM Protocol", other), answer == IDNO ? "4\n" : "0\n") << "the other file too";
        EXPECT_EQ(m_frame->m_nMode, 1);
        EXPECT_FALSE(m_frame->m_pDatabase && m_frame->m_pDatabase->IsOpen());
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(before);
}

// "No" puts the files back even when the program ends at a write of the session's end (each write
// in turn): the next start asks again a question whose answer was not kept, and finishes a restore
// that had begun, saying so. A session ended before its mark was written has touched no file.
TEST_F(AdvancedEditDeleteTest, ASessionEndCutAtAnyWriteIsFinishedAtTheNextStart)
{
    const fs::path other = m_dir / "Other.mdb", backup = m_dir / "Fit.bak";
    // Builds the files an editor session leaves behind: the backup of the active database, a
    // second file, and that file's own backup with .bak appended to its name.
    for (const fs::path& copy : {backup, other, fs::path(other.string() + ".bak")}) fs::copy_file(m_database, copy);
    WritePrivateProfileString("DELETE_RECS", "BackupCount", "1", m_ini.c_str());
    WritePrivateProfileString("DELETE_RECS", "Backup1", other.c_str(), m_ini.c_str());
    const std::string protocols = Sql("SELECT * FROM Protocol");
    ASSERT_FALSE(protocols.empty());
    const auto key = [&](const char* name) { return GetProfileText("DELETE_RECS", name, "", 4096, m_ini.c_str()); };
    long points = 0;
    // Each pass cuts the session's end one write later, until a pass runs through without reaching
    // its cut and hit turns false. With 12 writes, passes 1 to 12 are cut, pass 13 completes, and
    // points ends at 13.
    for (bool hit = true; hit; ++points) {
        SCOPED_TRACE(::testing::Message() << "ended at write " << points + 1);
        // Plays the editor's changes. This is repeated on every pass because the previous pass may
        // have restored both tables.
        for (const fs::path& file : {m_database, other}) Sql("DELETE FROM Protocol", file);
        {
            tav::testing::UiDriver user;
            // This driver is not checked with ExpectDone, since an early cut ends the run before
            // the question appears.
            user.OnMessage(kSave, IDNO, true);
            RunAtFaultPoint(points + 1, FaultAction::Exit, 0, hit, [&] {
                m_frame->EndEditSession(backup.c_str(), m_database.c_str(), "");
                return true;
            });
        }
        // What the ini file kept decides what the next start must do. RestoreInto without
        // Restoring means that the question is asked again, both together mean that the restore is
        // finished and told, and no RestoreInto means that nothing is left to do.
        const bool marked = !key("RestoreInto").IsEmpty(), restoring = key("Restoring") == "1";
        if (marked && !restoring) {
            // Asked again only when the put-back had not begun: the files are as the editor left them.
            EXPECT_EQ(Sql("SELECT * FROM Protocol"), "");
            EXPECT_EQ(Sql("SELECT * FROM Protocol", other), "");
        }
        tav::testing::UiDriver driver;
        if (marked && restoring)
            driver.OnMessage(("The program ended while it put back " + m_database.string() + " from its backup " +
                              backup.string() + " after an Advanced Edit/Delete session whose changes were not saved."
                              "\r\nThe restore is finished now.").c_str(), IDOK);
        if (marked && !restoring)
            driver.OnMessage(("The program ended before the question that ends the Advanced Edit/Delete session on " +
                              m_database.string() + " was answered.\r\n" + kSave).c_str(), IDNO);
        // Plays the next program start, which has just the ini file and the files on disk to go
        // by.
        m_frame->FinishEditSession();
        ExpectDone(driver);
        const std::string found = Sql("SELECT * FROM Protocol");
        EXPECT_EQ(Sql("SELECT * FROM Protocol", other), found) << "both files alike";
        // The rows must be back if a mark was left for the next start or if the run was not cut.
        // Otherwise the cut came before the mark was written or after it was cleared, so the files
        // are either untouched or already restored.
        if (marked || !hit) {
            EXPECT_EQ(found, protocols);
        } else {
            EXPECT_TRUE(found.empty() || found == protocols) << "as the editor left it, or restored";
        }
        EXPECT_TRUE(key("RestoreInto").IsEmpty()) << "the session has ended";
        // Stops at the first failing write, because the files and keys it leaves behind would
        // distort the passes after it.
        if (HasFailure()) break;
    }
    // The uncut last pass is counted too, so more than 10 means that at least ten writes were cut.
    // It guards against a loop that ends early and tests almost nothing.
    EXPECT_GT(points, 10);
}

// A start that finishes a restore says so once it is done; a restore that fails is told as failed, after
// the failure's own box, and not tried again: the database's backup missing, or the backup of another
// file the editor wrote.
TEST_F(AdvancedEditDeleteTest, AFinishedRestoreIsToldAfterItAndAFailedOneAsFailed)
{
    const fs::path backup = m_dir / "Fit.bak", other = m_dir / "Other.mdb";
    const std::string said = "The program ended while it put back " + m_database.string() + " from its backup " +
                             backup.string() + " after an Advanced Edit/Delete session whose changes were not saved.\r\n";
    const auto rows = [&](const fs::path& file) { return Sql("SELECT COUNT(*) FROM Protocol", file); };
    const std::string protocols = rows(m_database);
    for (const fs::path& copy : {backup, other, fs::path(other.string() + ".bak")}) fs::copy_file(m_database, copy);
    const struct {
        const char* name;
        fs::path away;  // the backup missing, if any
    } cases[] = {{"backup missing", backup}, {"other file's backup missing", other.string() + ".bak"}, {"backups present", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The backup is moved aside rather than deleted, so that the end of the pass can put it
        // back for the next row.
        if (!c.away.empty()) fs::rename(c.away, m_dir / "Away.bak");
        for (const fs::path& file : {m_database, other}) Sql("DELETE FROM Protocol", file);
        // These keys recreate a session that ended in the middle of its put-back: Restoring is 1
        // and the second file is listed with a count of 1. They are written for every row because
        // finishing the session clears its mark.
        WritePrivateProfileString("DELETE_RECS", "RestoreFrom", backup.c_str(), m_ini.c_str());
        WritePrivateProfileString("DELETE_RECS", "RestoreInto", m_database.c_str(), m_ini.c_str());
        WritePrivateProfileString("DELETE_RECS", "Restoring", "1", m_ini.c_str());
        WritePrivateProfileString("DELETE_RECS", "BackupCount", "1", m_ini.c_str());
        WritePrivateProfileString("DELETE_RECS", "Backup1", other.c_str(), m_ini.c_str());
        tav::testing::UiDriver driver;
        const bool failed = !c.away.empty();
        // A failed restore shows three boxes in order: the copy error, the failed restore, and
        // last the account of what happened to the session.
        if (failed) driver.OnMessage("error in Restore operation: copy bak to mdb failed.", IDOK);
        if (failed) driver.OnMessage("Could not Restore Database?", IDOK);
        driver.OnMessage((said + (failed ? "The restore could not be finished." : "The restore is finished now.")).c_str(), IDOK);
        m_frame->FinishEditSession();
        ExpectDone(driver);
        ASSERT_FALSE(driver.Messages().empty());
        // A result of 0 from Find means that the text starts with this phrase, so the closing
        // account is the last box and not one of the error boxes.
        EXPECT_TRUE(driver.Messages().back().text.Find("The program ended while it put back") == 0) << "told last";
        // One missing backup does not stop the other file. Without Fit.bak the database stays at 0
        // rows and Other.mdb is restored; without Other.mdb.bak it is the other way round.
        EXPECT_EQ(rows(m_database), c.away == backup ? "0\n" : protocols);
        EXPECT_EQ(rows(other), c.away == backup || !failed ? protocols : "0\n");
        EXPECT_EQ(GetProfileText("DELETE_RECS", "RestoreInto", "", 4096, m_ini.c_str()), "");
        if (failed) fs::rename(m_dir / "Away.bak", c.away);
    }
}

// The end signal ends the wait while the editor's process still runs; until then the frame takes no
// input.
TEST_F(AdvancedEditDeleteTest, TheEndSignalEndsTheWait)
{
    // exec replaces the shell with sleep, so the process id the frame knows is that of sleep
    // itself and the kill at the end reaches it.
    WriteEditor("exec sleep 60");
    // Command blocks until the session ends, so the signal has to come from a second thread. It
    // waits for the 0 that the command writes before the start; a 1 written earlier would be
    // overwritten and the wait would last until sleep ended.
    std::thread editor([&] {
        while (Signal() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!IsShellProcessRunning(GetLastShellProcessId())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The frame turns input away once the start has returned, a moment after the process runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The wait has a time limit, so a frame that stays enabled fails the check below, and the
        // signal is still sent to let the command return.
        while (m_frame->IsWindowEnabled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(m_frame->IsWindowEnabled()) << "input is refused while the editor runs";
        WritePrivateProfileString("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT", "1", m_ini.c_str());
    });
    tav::testing::UiDriver driver;
    driver.OnMessage(kWarning, IDYES);
    driver.OnMessage(kSave, IDYES);
    Command(ID_UTILITIES_ADVANCED_EDIT);
    // Joined before the checks, because destroying a thread that can still be joined terminates
    // the program.
    editor.join();
    ExpectDone(driver);
    // The process is still alive, so it was the signal and not the end of the editor that ended
    // the wait.
    EXPECT_TRUE(IsShellProcessRunning(GetLastShellProcessId()));
    ::kill(static_cast<pid_t>(GetLastShellProcessId()), SIGKILL);
    EXPECT_TRUE(m_frame->IsWindowEnabled());
}

// No to the warning does nothing; a missing editor is told with the shell's reason and no wait.
TEST_F(AdvancedEditDeleteTest, NoToTheWarningOrAMissingEditorEndsTheCommand)
{
    {
        tav::testing::UiDriver driver;
        driver.OnMessage(kWarning, IDNO);
        Command(ID_UTILITIES_ADVANCED_EDIT);
        ExpectDone(driver);
        // The warning comes before the backup is made, so refusing it leaves no file behind.
        EXPECT_FALSE(fs::exists(m_dir / "Fit.bak"));
    }
    tav::testing::UiDriver driver;
    driver.OnMessage(kWarning, IDYES);
    // The backup precedes the start of the editor, which is why Fit.bak exists afterwards although
    // no editor ran.
    driver.OnMessage(("Could NOT Start Program.\r\nError: The specified file was not found.\r\nExpected Program "
                      "Location:\r\n" + m_dir.string() + "/Delvane").c_str(), IDOK);
    Command(ID_UTILITIES_ADVANCED_EDIT);
    ExpectDone(driver);
    EXPECT_TRUE(fs::exists(m_dir / "Fit.bak")) << "the backup stays";
}

// Help > Contents and F1 in a grid open the guide of the start-up folder through the desktop's
// opener; a failed open names the file by the shell's result.
TEST_F(MainFrameCommandsTest, HelpWithoutADesktopOpenerSaysSo)
{
    // The guide itself is present, so the missing opener is the one reason left for the failure.
    std::ofstream(m_dir / "Tavolen3UsersGuide.pdf") << "%PDF-1.4\n";
    const fs::path emptyPath = m_dir / "no-programs";
    fs::create_directories(emptyPath);
    // The value is copied before setenv changes the variable, since the pointer from getenv may
    // not outlive that change.
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", emptyPath.c_str(), 1);  // no xdg-open on it, whatever the machine has
    tav::testing::UiDriver driver;
    driver.OnMessage("the desktop's opener (xdg-open) is not installed", IDOK);
    Command(ID_HELP_CONTENTS);
    // Put back right after the command and before the checks, because a failing ASSERT leaves the
    // test early and would keep the empty search path for later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ExpectDone(driver);
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].text, "Unable To Load " + m_dir.string() +
                                             "/Tavolen3UsersGuide.pdf File.\n\nNo program opens it: the desktop's "
                                             "opener (xdg-open) is not installed.");
}

TEST_F(MainFrameCommandsTest, HelpOpensTheUsersGuideOrSaysWhyNot)
{
    const std::string folder = m_dir.string();
    // The results cover both sides of the shell's limit: 42 is a success and has no text, so no
    // box is expected, while 32 is the highest failure and gets the general message. 2, 3, 11 and
    // 31 each have wording of their own.
    const struct {
        int result;
        std::string text;
    } cases[] = {
        {42, ""},
        {2, "File Not Found: " + folder + "/Tavolen3UsersGuide.pdf\n\nOr, Acrobat Reader is not installed correctly"},
        {3, "Path Not Found: " + folder + "/Tavolen3UsersGuide.pdf\n\nOr, Acrobat Reader is not installed correctly"},
        {11, "Bad Format : " + folder + "/Tavolen3UsersGuide.pdf\n\nOr, Acrobat Reader is not installed correctly"},
        {31, "Unable To Load " + folder + "/Tavolen3UsersGuide.pdf File.\n\nNo program opens it: the desktop's opener "
             "(xdg-open) is not installed."},
        {32, "Unable To Load " + folder + "/Tavolen3UsersGuide.pdf File.\n\n Note:  You must have Acrobat Reader "
             "installed correctly "},
    };
    for (const auto& c : cases) {
        // Both routes to the guide must behave alike: the menu command, and the help call a grid
        // makes through the frame's CGridHost base.
        for (bool f1 : {false, true}) {
            std::string opened;
            SetShellFunction([&](LPCTSTR verb, LPCTSTR file, LPCTSTR, LPCTSTR directory) {
                opened = std::string(verb) + " " + file + " in " + (directory ? directory : "");
                return c.result;
            });
            tav::testing::UiDriver driver;
            if (!c.text.empty()) driver.OnMessage(c.text.c_str(), IDOK);
            if (f1)
                static_cast<CGridHost*>(m_frame)->ShowHelp(0);
            else
                Command(ID_HELP_CONTENTS);
            SetShellFunction(nullptr);
            ExpectDone(driver);
            // The shell gets the bare file name plus the folder, although the error texts show the
            // joined path. The request is checked for failing results as well.
            EXPECT_EQ(opened, "open Tavolen3UsersGuide.pdf in " + folder);
            // The success row shows no box, so reading the first message there would go past the
            // end of an empty list.
            if (!c.text.empty()) {
                ASSERT_EQ(driver.Messages().size(), 1u);
                EXPECT_EQ(driver.Messages()[0].caption, "Help File Error");
            }
        }
    }
}
