// The routine that makes a new database from an existing one: data tables emptied, protocols and
// custom labels kept, and every refusal or failure shown with nothing lost.
#include "dbutils/CopyDatabaseDlg.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/UiDriver.h"
#include "tests/dbutils/CreateDatabaseFixture.h"

namespace {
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
    EXPECT_EQ(Rows(made, "Protocol").size(), 4u);
    EXPECT_EQ(Rows(made, "Custom"), Rows(source, "Custom"));
    EXPECT_EQ(Rows(made, "Custom")[0][0], "BADGE");
    EXPECT_EQ(DataTableCounts(source), kFilled);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "New.mdb"}));
    EXPECT_TRUE(driver.Messages().empty());
}

TEST_F(CopyDatabaseTest, RefusesMissingOrEqualPathsAndAMissingSource)
{
    const std::string source = FilledDatabase("Fit.mdb");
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
    EXPECT_EQ(driver.Messages().size(), std::size(refusals));
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit.mdb"});
}

TEST_F(CopyDatabaseTest, AnExistingDestinationIsReplacedOnlyAfterOk)
{
    const std::string source = FilledDatabase("Fit.mdb"), other = FilledDatabase("Other.mdb");
    driver.OnMessage("Destination file already exists. Overwrite it?", IDCANCEL);
    EXPECT_FALSE(Copy(source, other));
    EXPECT_EQ(DataTableCounts(other), kFilled);

    driver.OnMessage("Destination file already exists. Overwrite it?", IDOK);
    EXPECT_TRUE(Copy(source, other));
    EXPECT_EQ(DataTableCounts(other), kEmptied);
    ASSERT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(driver.Messages()[1].caption, "Overwrite existing file?");
    EXPECT_EQ(driver.Messages()[1].type, UINT(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Other.mdb"}));
}

TEST_F(CopyDatabaseTest, AFolderThatCannotBeWrittenGivesTheEngineError)
{
    const std::string source = FilledDatabase("Fit.mdb");
    std::ofstream(folder.File("plain")) << "a file, not a folder";
    for (const std::string& destination : {folder.File("missing/New.mdb"), folder.File("plain/New.mdb"), std::string("/proc/New.mdb")}) {
        driver.OnMessage("", IDOK);
        EXPECT_FALSE(Copy(source, destination)) << destination;
        ASSERT_FALSE(driver.Messages().empty());
        EXPECT_EQ(driver.Messages().back().caption, "Error in Copy Database Operation") << destination;
        EXPECT_EQ(driver.Messages().back().type & MB_ICONSTOP, UINT(MB_ICONSTOP));
        EXPECT_NE(driver.Messages().back().text.Find(destination.c_str()), -1) << "the message names the file";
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
        CDaoDatabase db;
        db.Open(source.c_str());
        db.Execute("DROP TABLE Daily");
    }
    driver.OnMessage("Overwrite it?", IDOK);
    driver.OnMessage("Daily", IDOK);
    EXPECT_FALSE(Copy(source, other));
    ASSERT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(driver.Messages()[1].caption, "Error in Copy Database Operation");
    EXPECT_EQ(DataTableCounts(other), kFilled);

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
    open.Open(other.c_str());
    driver.OnMessage("Overwrite it?", IDOK);
    driver.OnMessage(("\r\nFile " + other + " cannot be removed\r\n").c_str(), IDOK);
    EXPECT_FALSE(Copy(source, other));
    open.Close();
    EXPECT_EQ(DataTableCounts(other), kFilled);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Other.mdb"}));
}
