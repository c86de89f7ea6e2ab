// The tool's dialogs run in the test's process, driven by a user's hands, with the tool's files beside
// a scratch folder taken for its own: every box they show is checked by its whole text and caption.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Profile.h"
#include "platform/data/DbaseFile.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/UiDriver.h"
#include "tests/support/Files.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempFolder.h"
#include "tools/migrex/AddProtocolMaskDlg.h"
#include "tools/migrex/ConvertDatabaseDlg.h"
#include "tools/migrex/MigrexApp.h"
#include "tools/migrex/SyncDatabaseDlg.h"

namespace fs = std::filesystem;

namespace {

enum {
    kConvertDialog = 103, kConvertData = 1016, kFinalize = 1017, kBrowseDaily = 1023, kBrowsePeople = 1025,
    kBrowseRespirat = 1027, kBrowseFittest = 1029, kBrowseDestination = 1032, kDestination = 1038,
    kSyncDialog = 102, kMakeCentral = 1003, kMakeLocal = 1004, kCentral = 1005, kLocal = 1008, kLocalKind = 1020,
    kExit = 1040, kAddDialog = 1041, kAddData = 1016,
};

const char kConverted[] =
    "Database Conversion was Successful.\r\nContinue Converting More Database OR \r\nFinalize to End Conversion.";
const char kAllAdded[] = "Has all Data been Added?";

class MigrexDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : {"Protocol.mdb", "Daily.dbf"}) fs::copy_file(fs::path(TAVOLEN_BINARY_DIR) / file, Path(file));
        fs::create_directory(Path("old"));
        m_app.m_strAppDir = (m_folder.Path().string() + "/").c_str();
        m_app.m_strIniPath = m_app.m_strAppDir + "Tavolen.ini";
        m_app.m_strDefaultDb = m_app.m_strAppDir + "Tavolen3Data.mdb";
    }

    std::string Path(const std::string& name) const { return (m_folder.Path() / name).string(); }

    template <class Dialog>
    void Run()
    {
        Dialog dialog;
        dialog.DoModal();
        EXPECT_TRUE(m_driver.Failures().empty()) << m_driver.Failures().front();
        EXPECT_TRUE(m_driver.Unused().empty());
    }

    // Each box shown, as "caption: text".
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const tav::testing::RecordedBox& box : m_driver.Messages()) boxes.push_back(box.caption.str() + ": " + box.text.str());
        return boxes;
    }

    std::string Query(const char* sql) const
    {
        CEngineDatabase db(Path("Tavolen3Data.mdb").c_str(), CEngineDatabase::Mode::Open);
        std::string text;
        for (const auto& row : db.QueryNative(sql).rows) text += std::string(row.View(0)) + "\n";
        return text;
    }

    TempFolder m_folder;
    CMigrexApp m_app;
    tav::testing::UiDriver m_driver;
};

using Field = CDbaseFile::Field;

// 50 rows of a person each; the header names `named` of them.
void WriteRows(const std::string& path, const std::vector<Field>& fields, size_t named,
               const std::function<std::vector<std::string>(int)>& row)
{
    std::vector<CDbaseFile::Record> records;
    for (int i = 1; i <= 50; ++i) records.push_back({row(i), false});
    CDbaseFile::Write(path.c_str(), fields, records);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(4);
    file.put(static_cast<char>(named));
}

// A number that overflowed its field (asterisks) and a date that is no date read as empty and their
// neighbours convert; a header that names 3 of the 50 rows its file holds converts those 3. The
// report names the file, the row and the field, and the rows left unread. Another program's file in
// the same folder, which this reader cannot read, is left alone.
TEST_F(MigrexDialogs, TheConversionsReportNamesOverflowedNumbersImpossibleDatesAndRowsLeftUnread)
{
    WriteRows(Path("old/PEOPLE.DBF"), {{"LASTNAME", 'C', 25}, {"IDNUMBER", 'C', 11}}, 3,
              [](int i) { return std::vector<std::string>{"P" + std::to_string(i), std::to_string(i)}; });
    WriteRows(Path("old/FITTEST.DBF"), {{"LASTNAME", 'C', 25}, {"FITFACT1", 'N', 6, 0}, {"TESTDATE", 'D', 8}}, 50,
              [](int i) {
                  return std::vector<std::string>{"T" + std::to_string(i), i == 7 ? "******" : std::to_string(100 + i),
                                                  i == 9 ? "20090230" : "20090228"};
              });
    WriteRows(Path("old/FOXPRO.DBF"), {{"LASTNAME", 'C', 25}}, 50, [](int) { return std::vector<std::string>{"F"}; });
    std::fstream(Path("old/FOXPRO.DBF"), std::ios::binary | std::ios::in | std::ios::out).put('\x30');
    m_driver.OnFileDialog(Path("old/PEOPLE.DBF").c_str());
    m_driver.OnFileDialog(Path("old/FITTEST.DBF").c_str());
    m_driver.OnMessage(kConverted, IDOK);
    m_driver.OnMessage(kAllAdded, IDNO);
    m_driver.OnDialog(kConvertDialog).Click(kBrowsePeople).Click(kBrowseFittest).Click(kConvertData).Click(kFinalize).Click(kExit);
    Run<CConvertDatabaseDlg>();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "Migrex: " + std::string(kConverted) + "\r\n\nNotes of the conversion:\r\n'" +
                              Path("old/PEOPLE.DBF") + "' holds 50 rows, but its header names 3: the 47 rows after row 3 "
                              "were not read.\r\nRow 7 of '" + Path("old/FITTEST.DBF") + "': the number field FITFACT1 "
                              "holds \"******\", a number too large for its field; it was read as empty.\r\nRow 9 of '" +
                              Path("old/FITTEST.DBF") + "': the date field TESTDATE holds \"20090230\", which is no date; "
                              "it was read as empty.");
    EXPECT_EQ(Query("SELECT group_concat(LASTNAME) FROM People"), "P1,P2,P3\n");
    EXPECT_EQ(Query("SELECT LASTNAME FROM Fittest WHERE TESTDATE IS NULL"), "T9\n");
    EXPECT_EQ(Query("SELECT count(*) || ' ' || count(FITFACT1) FROM Fittest"), "50 49\n");
    EXPECT_EQ(Query("SELECT LASTNAME FROM Fittest WHERE FITFACT1 IS NULL"), "T7\n");
    EXPECT_EQ(Query("SELECT FITFACT1 FROM Fittest WHERE LASTNAME IN ('T6', 'T8') ORDER BY 1"), "106\n108\n");
}

// One Convert Data where FITTEST converts with notes and RESPIRAT is refused: the refusal is told,
// then what was converted before it, which stays in the destination, with its notes; the next Convert
// Data converts RESPIRAT alone and tells nothing of FITTEST again.
TEST_F(MigrexDialogs, WhatWasConvertedBeforeARefusedFileIsToldWithItsNotes)
{
    WriteRows(Path("old/FITTEST.DBF"), {{"LASTNAME", 'C', 25}, {"FITFACT1", 'N', 6, 0}, {"TESTDATE", 'D', 8}}, 50,
              [](int i) {
                  return std::vector<std::string>{"T" + std::to_string(i), i == 7 ? "******" : std::to_string(100 + i),
                                                  i == 9 ? "20090230" : "20090228"};
              });
    WriteRows(Path("old/RESPIRAT.DBF"), {{"MODEL", 'C', 25}}, 50, [](int) { return std::vector<std::string>{"M1"}; });
    std::fstream(Path("old/RESPIRAT.DBF"), std::ios::binary | std::ios::in | std::ios::out).put('\xFF');
    for (const char* file : {"old/FITTEST.DBF", "old/RESPIRAT.DBF", "old/RESPIRAT.DBF"}) m_driver.OnFileDialog(Path(file).c_str());
    m_driver.OnMessage("is not a readable dBase III table", IDOK);
    m_driver.OnMessage("before the error, and kept there", IDOK);
    m_driver.OnMessage(kConverted, IDOK);
    m_driver.OnMessage(kAllAdded, IDNO);
    m_driver.OnDialog(kConvertDialog)
        .Click(kBrowseFittest)
        .Click(kBrowseRespirat)
        .Click(kConvertData)
        .WaitUntil(1000, [&] {
            WriteRows(Path("old/RESPIRAT.DBF"), {{"MODEL", 'C', 25}}, 50, [](int) { return std::vector<std::string>{"M1"}; });
            return true;
        })
        .Click(kBrowseRespirat)
        .Click(kConvertData)
        .Click(kFinalize)
        .Click(kExit);
    Run<CConvertDatabaseDlg>();
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Boxes()[0], "Respirator Database Conversion Error: " + Path("old/RESPIRAT.DBF") + "\r\n'" + Path("old/RESPIRAT.DBF") +
                              "' is not a readable dBase III table: its version byte 0xFF names no dBase table");
    EXPECT_EQ(Boxes()[1], "Convert Database: Converted into " + Path("Tavolen3Data.mdb") + " before the error, and kept there:\r\n" +
                              Path("old/FITTEST.DBF") + "\r\n\nNotes of the conversion:\r\nRow 7 of '" +
                              Path("old/FITTEST.DBF") + "': the number field FITFACT1 holds \"******\", a number too large for "
                              "its field; it was read as empty.\r\nRow 9 of '" + Path("old/FITTEST.DBF") + "': the date field "
                              "TESTDATE holds \"20090230\", which is no date; it was read as empty.");
    EXPECT_EQ(Boxes()[2], "Migrex: " + std::string(kConverted));
    EXPECT_EQ(Query("SELECT count(*) || ' ' || count(FITFACT1) || ' ' || count(TESTDATE) FROM Fittest"), "50 49 49\n");
    EXPECT_EQ(Query("SELECT count(*) FROM Respirat"), "50\n");
}

// The main program's active database is never the destination first proposed; a destination that
// another program has open is neither deleted, nor converted into, nor finalized: each is refused
// before any question with the file and its holder named, and the file stays as it was.
TEST_F(MigrexDialogs, ADestinationAnotherProgramHasOpenIsNeverDeletedNorConvertedInto)
{
    WriteRows(Path("old/PEOPLE.DBF"), {{"LASTNAME", 'C', 25}}, 50, [](int i) { return std::vector<std::string>{"P" + std::to_string(i)}; });
    const std::string active = Path("Tavolen3Data.mdb"), converted = Path("Tavolen3Data0.mdb");
    {
        CEngineDatabase db(active.c_str(), CEngineDatabase::Mode::Create);
        db.ExecuteNative("CREATE TABLE People (LASTNAME VARCHAR(25))");
        db.ExecuteNative("INSERT INTO People VALUES ('SAVED')");
    }
    const std::string activeBytes = tav::test::ReadFile(active);
    WritePrivateProfileString("StartDbSel", "NUMofFILES", "1", m_app.m_strIniPath);
    WritePrivateProfileString("StartDbSel", "FileName1", active.c_str(), m_app.m_strIniPath);

    // The first run: the active database is held by the main program and chosen by Browse.
    std::optional<HeldByAnotherProgram> holder(std::in_place, active);
    std::vector<std::string> refusals{"Database Conversion Error: " + holder->InUseText()};
    m_driver.OnFileDialog(active.c_str());
    m_driver.OnFileDialog(Path("old/PEOPLE.DBF").c_str());
    m_driver.OnMessage("file already in use by Tavolen3", IDOK);
    m_driver.OnDialog(kConvertDialog)
        .Expect(kDestination, converted.c_str())
        .Click(kBrowseDestination)
        .Click(kBrowsePeople)
        .Click(kConvertData)
        .Click(kExit);
    Run<CConvertDatabaseDlg>();
    EXPECT_EQ(Boxes(), refusals);
    EXPECT_EQ(tav::test::ReadFile(active), activeBytes);

    // The next run converts into a new file, which another program opens before Finalize.
    holder.reset();
    m_driver.OnFileDialog(converted.c_str());
    m_driver.OnFileDialog(Path("old/PEOPLE.DBF").c_str());
    m_driver.OnMessage(kConverted, IDOK);
    m_driver.OnMessage("file already in use by Tavolen3", IDOK);
    m_driver.OnMessage(kAllAdded, IDNO);
    m_driver.OnDialog(kConvertDialog)
        .Expect(kDestination, Path("Tavolen3Data1.mdb").c_str())
        .Click(kBrowseDestination)
        .Click(kBrowsePeople)
        .Click(kConvertData)
        .WaitUntil(1000, [&] {
            if (!holder) {
                holder.emplace(converted);
                refusals.push_back("Migrex: " + std::string(kConverted));
                refusals.push_back("Convert Database: " + holder->InUseText());
            }
            return true;
        })
        .Click(kFinalize)
        .WaitUntil(1000, [&] {
            holder.reset();
            return true;
        })
        .Click(kFinalize)
        .Click(kExit);
    Run<CConvertDatabaseDlg>();
    refusals.push_back("Convert Database: " + std::string(kAllAdded) +
                       "\r\nOnce the Database is Finalized, no more data can be added from old Database.");
    EXPECT_EQ(Boxes(), refusals);
    EXPECT_EQ(tav::test::ReadFile(active), activeBytes);
    CEngineDatabase db(converted.c_str(), CEngineDatabase::Mode::Open);
    EXPECT_EQ(db.QueryNative("SELECT count(*) FROM People WHERE CUSTOM1 IS NULL").rows[0][0], "50");
}

// Add Data into the active database that the main program has open: the file is written, not
// replaced, so the protocols go in; masks refused after them are told, and then that the protocols
// stay in the destination.
TEST_F(MigrexDialogs, AddDataTellsWhatWasAddedBeforeARefusal)
{
    const auto make = [&](const char* name, const char* sql) {
        CEngineDatabase db(Path(name).c_str(), CEngineDatabase::Mode::Create);
        db.ExecuteNative(sql);
    };
    make("Tavolen3Data.mdb", "CREATE TABLE Protocol (PROTOCOL VARCHAR(25))");
    {
        CEngineDatabase db(Path("Tavolen3Data.mdb").c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("CREATE TABLE Respirat (MODEL VARCHAR(25))");
        db.ExecuteNative("INSERT INTO Protocol VALUES ('OWN')");
    }
    make("USMIL_Protocol.mdb", "CREATE TABLE Protocol (PROTOCOL VARCHAR(25))");
    {
        CEngineDatabase db(Path("USMIL_Protocol.mdb").c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("INSERT INTO Protocol VALUES ('MIL1'), ('MIL2')");
    }
    make("USMIL_GasMask.mdb", "CREATE TABLE Respirat (MODEL VARCHAR(25), NOSUCHCOLUMN VARCHAR(5))");
    HeldByAnotherProgram holder(Path("Tavolen3Data.mdb"));
    m_driver.OnMessage("NOSUCHCOLUMN", IDOK);
    m_driver.OnMessage("before the error, and kept there", IDOK);
    m_driver.OnDialog(kAddDialog).Click(kAddData).Click(kExit);
    Run<CAddProtocolMaskDlg>();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].rfind("Database Copy Error: ", 0), 0u) << Boxes()[0];
    EXPECT_EQ(Boxes()[1], "Add Protocol and/or Mask Data: Added to " + Path("Tavolen3Data.mdb") +
                              " before the error, and kept there:\r\n" + Path("USMIL_Protocol.mdb"));
    EXPECT_EQ(Query("SELECT group_concat(PROTOCOL) FROM Protocol"), "OWN,MIL1,MIL2\n");
    EXPECT_EQ(Query("SELECT count(*) FROM Respirat"), "0\n");
}

// A destination made while no Daily.dbf was beside the program gets it at Finalize; what its read
// noted is told before Finalize's question.
TEST_F(MigrexDialogs, FinalizeTellsTheNotesOfTheDailyFileItAdds)
{
    fs::remove(Path("Daily.dbf"));
    WriteRows(Path("old/PEOPLE.DBF"), {{"LASTNAME", 'C', 25}}, 50, [](int i) { return std::vector<std::string>{"P" + std::to_string(i)}; });
    m_driver.OnFileDialog(Path("old/PEOPLE.DBF").c_str());
    m_driver.OnMessage("Could NOT find Daily.dbf file.", IDOK);
    m_driver.OnMessage(kConverted, IDOK);
    m_driver.OnMessage("Daily.dbf was converted.", IDOK);
    m_driver.OnMessage(kAllAdded, IDNO);
    m_driver.OnDialog(kConvertDialog)
        .Click(kBrowsePeople)
        .Click(kConvertData)
        .WaitUntil(1000, [&] {
            WriteRows(Path("Daily.dbf"), {{"SERIALNO", 'C', 11}, {"PARTICLE", 'N', 8, 0}}, 50,
                      [](int i) { return std::vector<std::string>{"6410", i == 2 ? "********" : "8000"}; });
            return true;
        })
        .Click(kFinalize)
        .Click(kExit);
    Run<CConvertDatabaseDlg>();
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Boxes()[2], "Migrex: Daily.dbf was converted.\r\n\nNotes of the conversion:\r\nRow 2 of '" +
                              m_app.m_strAppDir.str() + "Daily.dbf': the number field PARTICLE holds \"********\", a number "
                              "too large for its field; it was read as empty.");
    EXPECT_EQ(Query("SELECT count(*) || ' ' || count(PARTICLE) FROM Daily"), "50 49\n");
}

// A Daily.dbf beside the program that cannot be read is told under the DAILY row's caption when the
// new database is made, where the conversion of the chosen file goes on, and again by Finalize, which
// then ends.
TEST_F(MigrexDialogs, ADailyFileThatCannotBeReadIsToldUnderItsCaption)
{
    std::string daily = tav::test::ReadFile(Path("Daily.dbf"));
    daily[0] = '\xFF';
    std::ofstream(Path("Daily.dbf"), std::ios::binary | std::ios::trunc) << daily;
    WriteRows(Path("old/PEOPLE.DBF"), {{"LASTNAME", 'C', 25}}, 50, [](int i) { return std::vector<std::string>{"P" + std::to_string(i)}; });
    m_driver.OnFileDialog(Path("old/PEOPLE.DBF").c_str());
    m_driver.OnMessage("is not a readable dBase III table", IDOK);
    m_driver.OnMessage(kConverted, IDOK);
    m_driver.OnMessage("is not a readable dBase III table", IDOK);
    m_driver.OnDialog(kConvertDialog).Click(kBrowsePeople).Click(kConvertData).Click(kFinalize).Click(kExit);
    Run<CConvertDatabaseDlg>();
    const std::string refused = "Daily Database Conversion Error: '" + m_app.m_strAppDir.str() +
                                "Daily.dbf' is not a readable dBase III table: its version byte 0xFF names no dBase table";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{refused, "Migrex: " + std::string(kConverted), refused}));
    EXPECT_EQ(Query("SELECT count(*) FROM People"), "50\n");
}

// A Daily.dbf refused when the new database is made is the one refusal told: the DAILY row that names
// the same file adds no box of its own, and the conversion stops there.
TEST_F(MigrexDialogs, ADailyFileRefusedWhenTheDatabaseIsMadeIsToldOnce)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> write;
        std::string told;
    };
    std::vector<Field> wide;
    for (int i = 0; i < 2040; ++i) wide.push_back({("F" + std::to_string(i)).c_str(), 'C', 1});
    const Case cases[] = {
        {"a memo field without its memo file",
         [](const std::string& path) { WriteRows(path, {{"SERIALNO", 'C', 11}, {"NOTE", 'M', 10}}, 50, [](int) {
             return std::vector<std::string>{"6410", "1"};
         }); },
         "' is not a readable dBase III table: the memo field NOTE names a block of its memo file '" + Path("old/DAILY.DBT") +
             "', which is missing"},
        {"2040 fields", [&](const std::string& path) { CDbaseFile::Write(path.c_str(), wide, {}); },
         "' has 2040 fields; a table holds at most 2000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("Tavolen3Data.mdb"));
        fs::remove(Path("Tavolen.ini"));
        c.write(Path("old/DAILY.DBF"));
        tav::testing::UiDriver driver;
        driver.OnFileDialog(Path("old/DAILY.DBF").c_str());
        driver.OnMessage(c.told.c_str(), IDOK);
        driver.OnDialog(kConvertDialog).Click(kBrowseDaily).Click(kConvertData).ExpectState(kConvertData, "disabled").Click(kExit);
        CConvertDatabaseDlg dialog;
        dialog.DoModal();
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_EQ(driver.Messages()[0].caption, "Daily Database Conversion Error");
        EXPECT_EQ(driver.Messages()[0].text, "'" + Path("old/DAILY.DBF") + c.told);
    }
}

// Convert Data into a folder that is not there names that folder, not a work file in it; nothing is
// made, and the conversion can go on into another file.
TEST_F(MigrexDialogs, ConvertingIntoAMissingFolderNamesTheFolder)
{
    WriteRows(Path("old/PEOPLE.DBF"), {{"LASTNAME", 'C', 25}}, 50, [](int i) { return std::vector<std::string>{"P" + std::to_string(i)}; });
    const std::string missing = Path("missing");
    m_driver.OnFileDialog((missing + "/New.mdb").c_str());
    m_driver.OnFileDialog(Path("old/PEOPLE.DBF").c_str());
    m_driver.OnMessage(("'" + missing + "' is not a valid path.  Make sure that the path name is spelled correctly and that "
                        "you are connected to the server on which the file resides.").c_str(), IDOK);
    m_driver.OnDialog(kConvertDialog).Click(kBrowseDestination).Click(kBrowsePeople).Click(kConvertData).Click(kExit);
    Run<CConvertDatabaseDlg>();
    ASSERT_EQ(m_driver.Messages().size(), 1u);
    EXPECT_EQ(m_driver.Messages()[0].text.Find("-work"), -1) << m_driver.Messages()[0].text;
    EXPECT_FALSE(fs::exists(missing));
}

// Make Central on a Local replica is refused by the dialog itself with its message, and the replica
// is left byte for byte as it was.
TEST_F(MigrexDialogs, MakeCentralRefusesALocalReplicaAndLeavesItAsItWas)
{
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", Path("central.mdb"));
    std::string before;
    m_driver.OnMessage("Was Successfully Made a Central Database.", IDOK);
    m_driver.OnMessage("Was Successfully Made a Local Database.", IDOK);
    m_driver.OnMessage("Selected database is a Local database.", IDOK);
    m_driver.OnDialog(kSyncDialog)
        .Set(kCentral, Path("central.mdb").c_str())
        .Click(kMakeCentral)
        .Set(kLocal, Path("local.mdb").c_str())
        .Click(kMakeLocal)
        .Expect(kLocalKind, "LOCAL")
        .WaitUntil(1000, [&] {
            before = tav::test::ReadFile(Path("local.mdb"));
            return true;
        })
        .Set(kCentral, Path("local.mdb").c_str())
        .Click(kMakeCentral)
        .Click(kExit);
    Run<CSyncDatabaseDlg>();
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2], "Migrex: Selected database is a Local database.");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(tav::test::ReadFile(Path("local.mdb")), before);
}
}  // namespace
