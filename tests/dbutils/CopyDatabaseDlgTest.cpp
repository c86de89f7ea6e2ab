// The routine that makes a new database from an existing one: data tables emptied, protocols and
// custom labels kept, and every refusal or failure shown with nothing lost.
#include "dbutils/CopyDatabaseDlg.h"

#include <gtest/gtest.h>

#include <fstream>

#include "database/DatabaseHost.h"
#include "platform/base/Profile.h"
#include "platform/testing/UiDriver.h"
#include "tests/support/RecordingHost.h"
#include "tests/dbutils/CreateDatabaseFixture.h"

namespace {
// Runs the copy of a database in two ways and reads the resulting files back. The first tests call
// the copy routine directly through Copy, and the later ones run the whole dialog by a script of
// clicks and field checks. In both, the answers to message boxes and file choosers are queued on
// the driver before the call that shows them, because the call returns only when they have been
// answered. The outcome is then judged by row counts, by the list of files in the test's folder
// and by the boxes the driver recorded.
struct CopyDatabaseTest : ::testing::Test, CreateDatabaseFixture {
    tav::testing::UiDriver driver;
    const std::vector<std::string> kEmptied{"Fittest=0", "People=0", "Respirat=0", "Daily=0"};
    const std::vector<std::string> kFilled{"Fittest=1", "People=1", "Respirat=1", "Daily=1"};

    BOOL Copy(const std::string& source, const std::string& destination)
    {
        return CCopyDatabaseDlg().CopyDatabase(source.c_str(), destination.c_str());
    }
};
}  // namespace

TEST_F(CopyDatabaseTest, EmptiesTheDataTablesAndKeepsProtocolsAndCustomLabels)
{
    const std::string source = FilledDatabase("Fit.mdb"), made = folder.File("New.mdb");
    EXPECT_TRUE(Copy(source, made));
    EXPECT_EQ(DataTableCounts(made), kEmptied);
    EXPECT_EQ(Rows(made, "Protocol"), Rows(source, "Protocol"));
    // Equal rows alone would also hold if both files had none, so the number of protocols is fixed
    // too.
    EXPECT_EQ(Rows(made, "Protocol").size(), 4u);
    EXPECT_EQ(Rows(made, "Custom"), Rows(source, "Custom"));
    // BADGE is the label FilledDatabase writes into its copy, so this shows that the source's own
    // label came across.
    EXPECT_EQ(Rows(made, "Custom")[0][0], "BADGE");
    EXPECT_EQ(DataTableCounts(source), kFilled);
    // The list takes in every regular file under the folder, so a work file left behind would fail
    // here as well.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "New.mdb"}));
    // The routine is silent on success; the "was copied to" box that the dialog tests expect
    // appears only when the copy is started from the dialog.
    EXPECT_TRUE(driver.Messages().empty());
}

TEST_F(CopyDatabaseTest, RefusesMissingOrEqualPathsAndAMissingSource)
{
    const std::string source = FilledDatabase("Fit.mdb");
    // The third row differs from the source only in case. On a file system that tells case apart
    // FIT.MDB does not exist, so the refusal has to come from comparing the names without regard
    // to case, not from finding the same file.
    const struct {
        std::string source, destination, message;
    } refusals[] = {
        {"", folder.File("New.mdb"), "Select a source database"},
        {source, "", "Select a destination file"},
        {source, folder.File("FIT.MDB"), "Source and Destination database CANNOT be same."},
        {folder.File("None.mdb"), folder.File("New.mdb"), "Source database not found.\r\nUse select database button to browse."},
    };
    for (const auto& refusal : refusals) {
        driver.OnMessage(refusal.message.c_str(), IDOK);
        EXPECT_FALSE(Copy(refusal.source, refusal.destination)) << refusal.message;
    }
    // One box for each row: a refusal ends the call, so a second complaint about the same paths
    // would make the count too high.
    EXPECT_EQ(driver.Messages().size(), std::size(refusals));
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit.mdb"});
}

TEST_F(CopyDatabaseTest, AnExistingDestinationIsReplacedOnlyAfterOk)
{
    // Both databases start with one row in each data table, so a count of 1 in the destination
    // means untouched and 0 means replaced by an emptied copy.
    const std::string source = FilledDatabase("Fit.mdb"), other = FilledDatabase("Other.mdb");
    driver.OnMessage("Destination file already exists. Overwrite it?", IDCANCEL);
    EXPECT_FALSE(Copy(source, other));
    EXPECT_EQ(DataTableCounts(other), kFilled);

    driver.OnMessage("Destination file already exists. Overwrite it?", IDOK);
    EXPECT_TRUE(Copy(source, other));
    EXPECT_EQ(DataTableCounts(other), kEmptied);
    // An assertion that stops the test, because the lines below index the second box. Boxes add up
    // over both calls: index 0 is the cancelled question, index 1 the accepted one.
    ASSERT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(driver.Messages()[1].caption, "Overwrite existing file?");
    EXPECT_EQ(driver.Messages()[1].type, UINT(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Other.mdb"}));
}

TEST_F(CopyDatabaseTest, AFolderThatCannotBeWrittenGivesTheEngineError)
{
    const std::string source = FilledDatabase("Fit.mdb");
    std::ofstream(folder.File("plain")) << "a file, not a folder";
    // Three causes: a parent folder that does not exist, a parent that is a plain file, and /proc,
    // which takes no new files even from root, so the case holds whatever user runs the tests.
    for (const std::string& destination : {folder.File("missing/New.mdb"), folder.File("plain/New.mdb"), std::string("/proc/New.mdb")}) {
        driver.OnMessage("", IDOK);
        EXPECT_FALSE(Copy(source, destination)) << destination;
        ASSERT_FALSE(driver.Messages().empty());
        EXPECT_EQ(driver.Messages().back().caption, "Error in Copy Database Operation") << destination;
        EXPECT_EQ(driver.Messages().back().type & MB_ICONSTOP, UINT(MB_ICONSTOP));
        // The folder that is the cause is named, never a work file the user did not choose.
        const std::string folderOf = std::filesystem::path(destination).parent_path().string();
        // The quotes are part of the search, so the folder must stand there as a whole name: for
        // missing/New.mdb the text must hold the path ending in missing', and a longer path that
        // merely begins with it does not count.
        EXPECT_NE(driver.Messages().back().text.Find(("'" + folderOf + "'").c_str()), -1) << driver.Messages().back().text;
        EXPECT_EQ(driver.Messages().back().text.Find("-work"), -1) << driver.Messages().back().text;
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "plain"}));
    EXPECT_EQ(DataTableCounts(source), kFilled);
}

// A source without a Daily table cannot be emptied as a database of the schema: the engine's error
// is shown; an existing destination stays as it was, a new one is not made, and no half-made file
// is left beside it.
TEST_F(CopyDatabaseTest, AFailedEmptyingLeavesTheDestinationWhole)
{
    const std::string source = FilledDatabase("Fit.mdb"), other = FilledDatabase("Other.mdb");
    {
        // The inner block ends this connection before the copy starts, so the failure comes from
        // the dropped table and not from an open source.
        CDaoDatabase db;
        db.Open(source.c_str());
        db.Execute("DROP TABLE Daily");
    }
    // Part of a box's text is enough to match it. The question comes first and the engine's error
    // second, so the failure happens after the overwrite was accepted.
    driver.OnMessage("Overwrite it?", IDOK);
    driver.OnMessage("Daily", IDOK);
    EXPECT_FALSE(Copy(source, other));
    ASSERT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(driver.Messages()[1].caption, "Error in Copy Database Operation");
    // OK was given, yet the old rows are still there: the destination may be replaced only once
    // the copy has been emptied without error.
    EXPECT_EQ(DataTableCounts(other), kFilled);

    // New.mdb does not exist, so no overwrite question is queued; the one error box brings the
    // total from 2 to 3.
    driver.OnMessage("Daily", IDOK);
    EXPECT_FALSE(Copy(source, folder.File("New.mdb")));
    EXPECT_EQ(driver.Messages().size(), 3u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Other.mdb"}));
}

// The destination open in another connection is not replaced.
TEST_F(CopyDatabaseTest, AnOpenDestinationIsNotReplaced)
{
    const std::string source = FilledDatabase("Fit.mdb"), other = FilledDatabase("Other.mdb");
    CDaoDatabase open;
    // Stays open throughout the copy, which is what makes the removal fail after the overwrite has
    // been accepted.
    open.Open(other.c_str());
    driver.OnMessage("Overwrite it?", IDOK);
    driver.OnMessage(("\r\nFile " + other + " cannot be removed\r\n").c_str(), IDOK);
    EXPECT_FALSE(Copy(source, other));
    open.Close();
    EXPECT_EQ(DataTableCounts(other), kFilled);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Other.mdb"}));
}

namespace {
// The driver finds the dialog and its controls by these numbers, so they must change together with
// the dialog's own.
enum {
    kCopyDialog = 194, kSource = 102, kDestination = 826, kAll = 827, kNone = 1121, kSelected = 1122,
    kFitTest = 1180, kPeople = 1181, kRespirator = 1182, kProtocol = 1183, kDaily = 1184, kBrowseSource = 495,
    kBrowseDestination = 516, kCopy = 1124, kExit = 1123,
};

// Only the active database's path is asked of the frame: there is no shared connection.
struct ActiveDatabaseHost : RecordingHost {
    explicit ActiveDatabaseHost(const std::string& ini) : RecordingHost("", ini.c_str()) {}
    CDatabase* GetDatabase() override { return nullptr; }
};

struct CopyDialogTest : ::testing::Test, AppDatabaseFixture {
    // Can use folder in its initializer because base classes are built before members. The
    // database does not exist yet at that point, so SetUp fills in the active path.
    ActiveDatabaseHost host{folder.File("Tavolen.ini")};
    tav::testing::UiDriver driver;
    std::string source;

    void SetUp() override
    {
        source = FilledDatabase("Fit.mdb");
        CDaoDatabase db;
        db.Open(source.c_str());
        // A table that has no tick box in the dialog, with one row, to show what each way of
        // copying does to tables outside its choices.
        db.Execute("CREATE TABLE Notes (NOTE TEXT(20) NULL)");
        db.Execute("INSERT INTO Notes (NOTE) VALUES ('KEEP?')");
        db.Close();
        host.m_activePath = source.c_str();
    }
    static void Run()
    {
        CCopyDatabaseDlg dialog;
        dialog.DoModal();
    }
    std::string Ini(const char* key) const
    {
        // A missing key reads as empty text, and a value longer than 255 characters would be cut,
        // which matters if the paths compared here grow.
        char text[256] = {};
        GetPrivateProfileString("CopyDatabase", key, "", text, sizeof text, app.m_strIniPath);
        return text;
    }
    // The rows of every table: Fittest, People, Respirat, Daily, Protocol, Custom, Notes.
    static std::vector<size_t> Counts(const std::string& path)
    {
        std::vector<size_t> counts;
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        for (const char* table : {"Fittest", "People", "Respirat", "Daily", "Protocol", "Custom", "Notes"})
            counts.push_back(std::stoul(db.QueryNative(std::string("SELECT COUNT(*) FROM ") + table).rows[0][0].value_or("")));
        return counts;
    }
    void ExpectDone() const
    {
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_TRUE(driver.Unused().empty());
    }
};
}  // namespace

// All, none or the ticked tables; two copies from one opening each empty their own copy only.
TEST_F(CopyDialogTest, CopiesAllNoOrSelectedDataOfTheActiveDatabase)
{
    const std::string all = folder.File("CopyOf_Fit.mdb"), none = folder.File("None.mdb"), some = folder.File("Some.mdb");
    auto copied = [&](const std::string& to) { driver.OnMessage((source + "\r\nwas copied to\r\n" + to).c_str(), IDOK); };
    copied(all);
    copied(none);
    copied(some);
    // The first Copy is clicked with the choices as the dialog opens, which means all data. Each
    // later copy gets a destination of its own, as an existing one would bring up the overwrite
    // question. Daily is ticked and unticked again, so only Fittest is selected in the third copy.
    driver.OnDialog(kCopyDialog)
        .Expect(kSource, source.c_str())
        .Expect(kDestination, all.c_str())
        .Snapshot(folder.File("copy.png").c_str())
        .Click(kCopy)
        .Check(kNone, 1)
        .Set(kDestination, none.c_str())
        .Click(kCopy)
        .Check(kSelected, 1)
        .Check(kFitTest, 1)
        .Check(kDaily, 1)
        .Check(kDaily, 0)
        .Set(kDestination, some.c_str())
        .Snapshot(folder.File("copy-selected.png").c_str())
        .Click(kCopy)
        .Click(kExit);
    Run();
    ExpectDone();
    const std::vector<size_t> full{1, 1, 1, 1, 4, 1, 1};
    EXPECT_EQ(Counts(source), full);
    EXPECT_EQ(Counts(all), full);
    // Without data, Protocol and Custom keep their rows, while Notes is emptied although the
    // dialog does not list it.
    EXPECT_EQ(Counts(none), (std::vector<size_t>{0, 0, 0, 0, 4, 1, 0}));
    // With selected tables the rule is the other way round: only the listed tables left unticked
    // are emptied, Protocol among them, so Notes and Custom keep their rows.
    EXPECT_EQ(Counts(some), (std::vector<size_t>{1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Rows(none, "Custom"), Rows(source, "Custom"));
    // The settings are those of the third copy, the last one made, and the tick taken off Daily is
    // stored as 0.
    const std::pair<const char*, const char*> settings[] = {
        {"Source", source.c_str()}, {"Destination", some.c_str()}, {"CopyALLdata", "0"}, {"CopyNOdata", "0"},
        {"CopySomeData", "1"}, {"FittestSel", "1"}, {"PeopleSel", "0"}, {"RespSel", "0"}, {"DailySel", "0"},
        {"ProtocolSel", "0"},
    };
    for (auto [key, value] : settings) EXPECT_EQ(Ini(key), value) << key;
}

// The next opening shows the last copy's paths; a chosen file equal to the other field is refused
// and clears the field, and Copy waits for a file to be accepted; Cancel in the chooser changes nothing.
TEST_F(CopyDialogTest, ChoosesFilesAndRefusesTheSameFileTwice)
{
    const std::string other = FilledDatabase("Other.mdb"), copy = folder.File("CopyOf_Other.mdb");
    WritePrivateProfileString("CopyDatabase", "Source", source.c_str(), app.m_strIniPath);
    WritePrivateProfileString("CopyDatabase", "Destination", other.c_str(), app.m_strIniPath);
    // One entry for each Browse click, in order: Other.mdb as source is refused, Fit.mdb becomes
    // the destination, Other.mdb is accepted as source and proposes CopyOf_Other.mdb, the empty
    // one is the cancelled chooser, Other.mdb as destination is refused, and CopyOf_Other.mdb is
    // accepted.
    for (const std::string& chosen : {other, source, other, std::string(), other, copy}) driver.OnFileDialog(chosen.c_str());
    driver.OnMessage("Source and Destination database CANNOT be same.", IDOK);
    // Answers the Copy click made while the destination is empty, between the two refused choices.
    driver.OnMessage("Select a destination file", IDOK);
    driver.OnMessage("Source and Destination database CANNOT be same.", IDOK);
    driver.OnMessage("was copied to", IDOK);
    driver.OnDialog(kCopyDialog)
        .Expect(kSource, source.c_str())
        .Expect(kDestination, other.c_str())
        .Click(kBrowseSource)
        .Expect(kSource, "")
        .Click(kBrowseDestination)
        .Expect(kDestination, source.c_str())
        .Click(kBrowseSource)
        .Expect(kSource, other.c_str())
        .Expect(kDestination, copy.c_str())
        .Click(kBrowseDestination)
        .Set(kDestination, "")
        .Click(kCopy)
        .Click(kBrowseDestination)
        .Expect(kDestination, "")
        .Click(kBrowseDestination)
        .Click(kCopy)
        .Click(kExit);
    Run();
    ExpectDone();
    // The data choice is left as the dialog opens, so the rows must come across; an emptied copy
    // would give 0 against 1.
    EXPECT_EQ(DataTableCounts(copy), DataTableCounts(other));
}
