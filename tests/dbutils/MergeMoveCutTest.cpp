// Merge and move/copy of records between two databases, cut at each write, flush, truncation,
// removal and rename (failed as by a full or failing disk, or with the program ended there): both
// files stay whole, no record is lost, each file holds the operation's whole effect, none of it, or
// what a cut between its two steps leaves, and what is shown is the dialog's own message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "dbutils/DBmove.h"
#include "dbutils/DatabaseUtilities.h"
#include "dbutils/DbMerge.h"
#include "platform/base/Profile.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/UiDriver.h"
#include "tests/dbutils/CreateDatabaseFixture.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/RecordingHost.h"

namespace fs = std::filesystem;

namespace {

using Names = std::map<std::string, long>;  // how often each name stands in a table

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one run showed: its message boxes and the driver's failures, kept in a file by the child
// that ran the dialog, since the parent checks.
struct Shown {
    std::vector<std::string> messages;
    std::vector<std::string> failures;
};

class MergeMoveCutTest : public ::testing::Test, public CreateDatabaseFixture {
protected:
    void SetUp() override
    {
        std::ofstream(ini) << "[FitTestOptions]\r\n";
        MakeSource();
        fs::copy_file(source, destination);
        {
            CEngineDatabase db(destination.c_str(), CEngineDatabase::Mode::Open);
            db.ExecuteNative("DELETE FROM Fittest");
            db.ExecuteNative("INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('OLD1', '2001-01-01 00:00:00'), "
                             "('OLD2', '2001-01-01 00:00:00')");
        }
        oldFitTests = NamesIn(destination, "Fittest");
        for (const std::string& path : {source, destination}) fs::copy_file(path, path + ".saved");
    }

    // Ten fit tests; the two most recent are identical.
    void MakeSource()
    {
        source = FilledDatabase("Fit.mdb");
        CEngineDatabase db(source.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("DELETE FROM Fittest");
        db.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
                         "INSERT INTO Fittest (LASTNAME, TESTDATE, OVERALLFF) SELECT printf('ROW%02d', i), "
                         "printf('2009-%02d-01 00:00:00', 1 + i % 9), '100' FROM n");
        db.ExecuteNative("INSERT INTO Fittest (LASTNAME, TESTDATE, OVERALLFF) VALUES "
                         "('DUP', '2012-01-01 00:00:00', '100'), ('DUP', '2012-01-01 00:00:00', '100')");
    }
    // Both files as they were made, with no journal beside them, and nothing shown yet.
    void PutBack()
    {
        for (const std::string& path : {source, destination}) {
            fs::remove(path + "-journal");
            fs::copy_file(path + ".saved", path, fs::copy_options::overwrite_existing);
        }
        fs::remove(shownFile);
    }

    static Names NamesIn(const std::string& path, const std::string& table)
    {
        Names names;
        CEngineDatabase::CheckFile(path.c_str());
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        for (const auto& row : db.QueryNative("SELECT LASTNAME FROM " + table).rows) ++names[row[0].value_or("")];
        return names;
    }
    static Names Sum(Names a, const Names& b)
    {
        for (const auto& [name, count] : b) a[name] += count;
        return a;
    }

    // Runs the dialog with the driver's steps in this process and keeps what it showed.
    void RunKeepingWhatIsShown(tav::testing::UiDriver& driver, CDialog&& dialog)
    {
        dialog.DoModal();
        std::ofstream out(shownFile, std::ios::binary);
        for (const auto& box : driver.Messages()) out << 'M' << box.text.str() << '\0';
        for (const auto& failure : driver.Failures()) out << 'F' << failure << '\0';
        for (const auto& unused : driver.Unused()) out << 'F' << "unused: " << unused << '\0';
    }
    Shown WhatWasShown() const
    {
        Shown shown;
        std::ifstream in(shownFile, std::ios::binary);
        for (std::string item; std::getline(in, item, '\0');)
            (item[0] == 'M' ? shown.messages : shown.failures).push_back(item.substr(1));
        return shown;
    }
    // The host the dialogs ask, as the frame answers with the source active.
    std::unique_ptr<RecordingHost> Host()
    {
        auto host = std::make_unique<RecordingHost>(source, ini.c_str());
        host->m_activePath = source.c_str();
        host->CreateDataObjects();
        return host;
    }

    const std::string ini = folder.File("Tavolen.ini"), shownFile = folder.File("shown"),
                      destination = folder.File("Other.mdb");
    std::string source;
    Names oldFitTests;
};

// The failure text of a merge: the engine's text, then the file that could not be merged.
bool IsMergeFailure(const std::string& message, const std::string& source)
{
    const std::string tail = "\r\nFile " + source + " cannot be Merged\r\n";
    return message.size() > tail.size() && message.ends_with(tail);
}

const char kCopiedNotDeleted[] = "The record was copied to the destination but not deleted from the source.";

// The failure text of a move: the dialog's, then the engine's text.
bool IsMoveFailure(const std::string& message)
{
    const std::string head = "void CDBmove::OnDbmoveSrcmove() failed.\r\n";
    return message.size() > head.size() && message.starts_with(head);
}

}  // namespace

// Every fit test moved into another database: copied, then deleted from the source.
TEST_F(MergeMoveCutTest, AMergeCutAtAnyPointLeavesBothFilesWholeAndLosesNoRecord)
{
    const Names moved = NamesIn(source, "Fittest");
    const std::pair<Names, Names> before{moved, oldFitTests}, copied{moved, Sum(oldFitTests, moved)},
        done{{}, Sum(oldFitTests, moved)};
    const long points = AtEveryFaultPoint(
        [&] {
            PutBack();
            WritePrivateProfileString("DbMerge", "DstDbFileName", destination.c_str(), ini.c_str());
            WritePrivateProfileString("DbMerge", "MoveFlag", "1", ini.c_str());
        },
        [&] {
            const auto host = Host();
            tav::testing::UiDriver driver;
            driver.OnDialog(897).Click(1100).Click(1126).Click(1123);  // All Records, Merge, Exit
            for (const char* shown : {"Merge Operation was Successful", "cannot be Merged", "but not deleted from"})
                driver.OnMessage(shown, IDOK, true);
            RunKeepingWhatIsShown(driver, CDbMerge());
            return driver.Messages().size() == 1 && driver.Messages()[0].text == "Merge Operation was Successful";
        },
        [&](long, FaultOutcome outcome) {
            const std::pair<Names, Names> found{NamesIn(source, "Fittest"), NamesIn(destination, "Fittest")};
            const Shown shown = WhatWasShown();
            EXPECT_TRUE(shown.failures.empty()) << shown.failures[0];
            if (outcome == FaultOutcome::Succeeded) {
                EXPECT_EQ(found, done);
                return;
            }
            // The delete follows the copy as a statement of its own: a cut between leaves the rows in both.
            EXPECT_TRUE(found == before || found == copied || found == done);
            if (outcome == FaultOutcome::Failed) {
                ASSERT_GE(shown.messages.size(), 1u);
                EXPECT_TRUE(IsMergeFailure(shown.messages[0], source)) << shown.messages[0];
                // A delete that failed after the copy says that the records are in both files.
                if (shown.messages.size() > 1) {
                    EXPECT_EQ(found, copied);
                    EXPECT_EQ(shown.messages,
                              (std::vector<std::string>{shown.messages[0], "The records were merged into " + destination +
                                                                               " but not deleted from " + source + "."}));
                }
                if (found == copied) {
                    EXPECT_EQ(shown.messages.size(), 2u) << "the copy not told";
                }
            }
        },
        FailedWrite::MayBeGotPast);  // a setting the INI could not keep is not the merge's failure
    EXPECT_GT(points, 10);
}

// The most recent fit test moved: added to the destination, then deleted from the source, where the
// delete takes its identical copy along and writes that back, in one transaction.
TEST_F(MergeMoveCutTest, AMoveCutAtAnyPointLeavesBothFilesWholeAndLosesNoRecord)
{
    const Names all = NamesIn(source, "Fittest"), one{{"DUP", 1}};
    Names rest = all;
    rest["DUP"] = 1;
    const long points = AtEveryFaultPoint(
        [&] {
            PutBack();
            for (const char* side : {"Src", "Dst"})
                WritePrivateProfileString("DbMove", (side + std::string("NumOfFiles")).c_str(), "1", ini.c_str());
            WritePrivateProfileString("DbMove", "SrcFileName1", source.c_str(), ini.c_str());
            WritePrivateProfileString("DbMove", "DstFileName1", destination.c_str(), ini.c_str());
        },
        [&] {
            const auto host = Host();
            tav::testing::UiDriver driver;
            driver.OnDialog(1085).Check(1111, 1).Click(510).Click(1122);  // Delete Data after Move, Move, Exit
            for (const char* shown : {"void CDBmove::OnDbmoveSrcmove() failed.\r\n", "Record could not be UPDATED", kCopiedNotDeleted})
                driver.OnMessage(shown, IDOK, true);
            RunKeepingWhatIsShown(driver, CDBmove());
            return driver.Messages().empty();
        },
        [&](long, FaultOutcome outcome) {
            const Names inSource = NamesIn(source, "Fittest"), inDestination = NamesIn(destination, "Fittest");
            const Shown shown = WhatWasShown();
            EXPECT_TRUE(shown.failures.empty()) << shown.failures[0];
            if (outcome == FaultOutcome::Succeeded) {
                EXPECT_EQ(inSource, rest);
                EXPECT_EQ(inDestination, Sum(oldFitTests, one));
                return;
            }
            // Every fit test is still in the source, or has been added to the destination; a move cut
            // between adding and deleting leaves it in both.
            long added = 0;
            for (const auto& [name, count] : all) {
                const long there = inDestination.count(name) ? inDestination.at(name) : 0;
                const long left = inSource.count(name) ? inSource.at(name) : 0;
                EXPECT_GE(left + there, count) << name;
                EXPECT_LE(left, count) << name;
                added += there;
            }
            EXPECT_LE(added, 1);
            EXPECT_EQ(Sum(inSource, inDestination).size(), all.size() + oldFitTests.size());
            if (outcome == FaultOutcome::Failed) {
                for (const std::string& message : shown.messages)
                    EXPECT_TRUE(message == "Record could not be UPDATED" || IsMoveFailure(message) || message == kCopiedNotDeleted)
                        << message;
                // A delete that failed after the copy says that the record is in both files.
                if (shown.messages.size() > 1) {
                    EXPECT_EQ(shown.messages.back(), kCopiedNotDeleted);
                    EXPECT_EQ(inSource, all);
                    EXPECT_EQ(added, 1);
                }
            }
        },
        FailedWrite::MayBeGotPast);  // a file list the INI could not keep is not the move's failure
    EXPECT_GT(points, 10);
}

// A file that a quick check finds damaged (one that Repair kept aside, say) takes no rows: chosen as
// either side of a move or as the destination of a merge, it is refused as activation refuses it,
// and stays as it was.
TEST_F(MergeMoveCutTest, ADamagedFileChosenToTakeRowsIsRefusedAndLeftAsItWas)
{
    const auto host = Host();
    const std::string kept = folder.File("FitDamaged.mdb");
    fs::copy_file(source, kept);
    for (const std::string& path : {destination, kept}) {
        // A page of people overwritten: the file opens, and its check finds the damage.
        CEngineDatabase(path.c_str(), CEngineDatabase::Mode::Open)
            .ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO People (LASTNAME, FIRSTNAME) SELECT 'LASTNAME' || i, 'FIRSTNAME' || i FROM n");
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(fs::file_size(path) / 4096 * 3 / 4 * 4096));
        file << std::string(4096, '\x55');
        file.close();
        ASSERT_TRUE(CDatabaseUtilities().CanOpenDatabase(path.c_str())) << path;
        ASSERT_FALSE(CDatabaseUtilities().FindDamage(path.c_str()).IsEmpty()) << path;
    }
    const std::map<std::string, std::string> damaged{{destination, Bytes(destination)}, {kept, Bytes(kept)}};
    auto refusal = [](const std::string& path) { return CString((path + "\r\ncould not be opened.\r\n").c_str()); };
    tav::testing::UiDriver driver;

    driver.OnDialog(1085).Click(489).Click(483).Click(1122);  // Browse beside the destination, then the source
    driver.OnFileDialog(destination.c_str());
    driver.OnMessage(refusal(destination), IDOK);
    driver.OnFileDialog(kept.c_str());
    driver.OnMessage(refusal(kept), IDOK);
    CDBmove().DoModal();

    driver.OnDialog(897).Click(912).Click(1100).Click(1126).Click(1123);  // Browse, All Records, Merge, Exit
    driver.OnFileDialog(destination.c_str());
    driver.OnMessage(refusal(destination), IDOK);
    CDbMerge().DoModal();

    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures()[0];
    EXPECT_TRUE(driver.Unused().empty());
    ASSERT_EQ(driver.Messages().size(), 3u);
    for (const auto& box : driver.Messages()) {
        EXPECT_NE(box.text.Find("- The file may be corrupt.\r\n\r\nThe database '"), -1) << box.text;
        EXPECT_NE(box.text.Find("' is damaged: "), -1) << box.text;
        EXPECT_EQ(box.caption, "Error: Cannot open file");
    }
    for (const auto& [path, bytes] : damaged) EXPECT_EQ(Bytes(path), bytes) << path;
    EXPECT_EQ(NamesIn(source, "Fittest").size(), 9u);
}

namespace {
// Another program adds a fit test to the file: a child process with its own connection.
void AddFitTestFromAnotherProgram(const std::string& path, const std::string& name,
                                  const std::string& testDate = "2013-01-01 00:00:00")
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
            db.ExecuteNative("INSERT INTO Fittest (LASTNAME, TESTDATE, OVERALLFF) VALUES (?, ?, '100')",
                             {CEngineValue(name), CEngineValue(testDate)});
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = -1;
    ASSERT_GT(child, 0);
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
}  // namespace

// A fit test that another program adds between the copy and the delete of a move is neither copied
// nor deleted: it stays in the source, and every moved record is in the destination.
TEST_F(MergeMoveCutTest, AMergeMoveDeletesOnlyTheRecordsItCopied)
{
    const Names moved = NamesIn(source, "Fittest");
    WritePrivateProfileString("DbMerge", "DstDbFileName", destination.c_str(), ini.c_str());
    WritePrivateProfileString("DbMerge", "MoveFlag", "1", ini.c_str());
    bool copied = false, added = false;
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        copied = copied || run.sql.find("INSERT INTO tav_external") != std::string::npos;
        if (!copied || added || !run.sql.starts_with("DETACH")) return;
        added = true;
        AddFitTestFromAnotherProgram(source, "LATE");
    });
    {
        const auto host = Host();
        tav::testing::UiDriver driver;
        driver.OnDialog(897).Click(1100).Click(1126).Click(1123);  // All Records, Merge, Exit
        driver.OnMessage("Merge Operation was Successful", IDOK);
        CDbMerge().DoModal();
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures()[0];
    }
    CEngineDatabase::ObserveStatements({});
    ASSERT_TRUE(added) << "the copy was not seen";
    EXPECT_EQ(NamesIn(source, "Fittest"), (Names{{"LATE", 1}}));
    EXPECT_EQ(NamesIn(destination, "Fittest"), Sum(oldFitTests, moved));
}

// A fit test identical to the one moved, added by another program after the list was read, is not
// deleted with it unseen: the delete takes nothing, the record stays in both files, and that is said.
TEST_F(MergeMoveCutTest, AMoveDeletesNoIdenticalRecordItDidNotSee)
{
    const Names all = NamesIn(source, "Fittest");
    for (const char* side : {"Src", "Dst"})
        WritePrivateProfileString("DbMove", (side + std::string("NumOfFiles")).c_str(), "1", ini.c_str());
    WritePrivateProfileString("DbMove", "SrcFileName1", source.c_str(), ini.c_str());
    WritePrivateProfileString("DbMove", "DstFileName1", destination.c_str(), ini.c_str());
    bool added = false;
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        if (added || !run.sql.starts_with("INSERT")) return;  // the copy into the destination
        added = true;
        AddFitTestFromAnotherProgram(source, "DUP", "2012-01-01 00:00:00");
    });
    {
        const auto host = Host();
        tav::testing::UiDriver driver;
        driver.OnDialog(1085).Check(1111, 1).Click(510).Click(1122);  // Delete Data after Move, Move, Exit
        driver.OnMessage("void CDBmove::OnDbmoveSrcmove() failed.\r\n", IDOK, true);
        driver.OnMessage(kCopiedNotDeleted, IDOK);
        CDBmove().DoModal();
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures()[0];
    }
    CEngineDatabase::ObserveStatements({});
    ASSERT_TRUE(added) << "the copy was not seen";
    Names inSource = all;
    inSource["DUP"] = 3;
    EXPECT_EQ(NamesIn(source, "Fittest"), inSource);
    EXPECT_EQ(NamesIn(destination, "Fittest"), Sum(oldFitTests, {{"DUP", 1}}));
}
