#include "dbutils/DatabaseUtilities.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "database/SqlText.h"
#include "platform/data/Afxdao.h"
#include "platform/data/EngineDatabase.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"
#include "tests/database/SchemaFile.h"
#include "tests/platform/data/TempFolder.h"
#include "tests/platform/data/Throws.h"

namespace {

class DatabaseUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            messages.push_back(box.text.str());
            return answer;
        });
    }
    void TearDown() override { tav::ui::SetMessageBoxHook(nullptr); }

    std::string Database(const std::string& name, int people = 3)
    {
        std::string path = folder.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CreateSchemaFile(path);
        CDaoDatabase db;
        db.Open(path.c_str());
        for (int i = 0; i < people; ++i)
            db.Execute(("INSERT INTO People (LASTNAME, PEOPNOTE) VALUES ('NAME" + std::to_string(i) + "', '" +
                        std::string(100, 'x') + "')").c_str());
        db.Execute("INSERT INTO Daily (SERIALNO) VALUES ('1')");
        return path;
    }
    static long Count(const std::string& path, const char* table)
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        return std::atol(db.QueryNative(std::string("SELECT count(*) FROM ") + table).rows[0][0].value_or("-1").c_str());
    }
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    std::vector<std::string> messages;
    int answer = IDOK;
};

}  // namespace

TEST(SqlText, EscapeQuotesDoublesEverySingleQuote)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"SMITH", "SMITH"}, {"O'BRIEN", "O''BRIEN"}, {"''", "''''"}, {"\"A\"", "\"A\""}};
    for (auto [in, out] : cases) {
        CString text = in;
        EscapeQuotes(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST_F(DatabaseUtilitiesTest, CompactsInPlaceBesideFilesOfTheUser)
{
    // A dotted folder, a file without extension and a file named like the temporary copy of another.
    for (std::string name : {"data.v2/Fit.mdb", "plain/Fittests", "user/Fit.mdb"}) {
        std::string path = Database(name, 200);
        CDaoDatabase db;
        db.Open(path.c_str());
        db.Execute("DELETE * FROM People WHERE LASTNAME <> 'NAME1'");
        db.Close();
        std::string mine = std::filesystem::path(path).parent_path() / "FitTemp.mdb";
        if (name.rfind("user/", 0) == 0) std::ofstream(mine) << "the user's own file";
        auto before = std::filesystem::file_size(path);
        EXPECT_TRUE(CDatabaseUtilities().CompactDatabase(path.c_str())) << name;
        EXPECT_LT(std::filesystem::file_size(path), before) << name;
        EXPECT_EQ(Count(path, "People"), 1) << name;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Fit.mdb", "FitTemp.mdb", "Fittests"}));
    std::ifstream mine(folder.File("user/FitTemp.mdb"));
    std::string text;
    std::getline(mine, text);
    EXPECT_EQ(text, "the user's own file");
}

TEST_F(DatabaseUtilitiesTest, CompactingIsRefusedForAMissingFileAndAFileInUse)
{
    EXPECT_FALSE(CDatabaseUtilities().CompactDatabase(folder.File("none.mdb").c_str()));
    std::string path = Database("Fit.mdb");
    {
        CDaoDatabase other;
        other.Open(path.c_str());
        EXPECT_FALSE(CDatabaseUtilities().CompactDatabase(path.c_str()));
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Source database not found.");
    EXPECT_EQ(messages[1].rfind("Could not compact database:" + path + " ", 0), 0u);
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit.mdb"});
    EXPECT_EQ(Count(path, "People"), 3);
}

TEST_F(DatabaseUtilitiesTest, AKilledCompactionLeavesTheDatabaseWhole)
{
    std::string path = Database("Fit.mdb", 3000);
    for (int delay : {0, 2, 5, 10, 20, 40}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) CDatabaseUtilities().CompactDatabase(path.c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        CDaoWorkspace::RepairDatabase(path.c_str());
        EXPECT_EQ(Count(path, "People"), 3000) << delay;
    }
}

TEST_F(DatabaseUtilitiesTest, TestOpensFiles)
{
    std::string path = Database("Fit.mdb"), text = folder.File("words.mdb");
    std::ofstream(text) << "not a database";
    CDatabaseUtilities utilities;
    EXPECT_TRUE(utilities.CanOpenDatabase(path.c_str()));
    EXPECT_FALSE(utilities.CanOpenDatabase(text.c_str()));
    EXPECT_FALSE(utilities.CanOpenDatabase(folder.File("none.mdb").c_str()));
    EXPECT_FALSE(utilities.CanOpenDatabase(""));
    EXPECT_FALSE(std::filesystem::exists(folder.File("none.mdb")));
    EXPECT_TRUE(messages.empty());
}

TEST_F(DatabaseUtilitiesTest, CopiesWithOrWithoutTheData)
{
    std::string source = Database("Source.mdb"), kept = folder.File("Kept.mdb"), empty = folder.File("Empty.mdb");
    CDatabaseUtilities utilities;
    EXPECT_TRUE(utilities.CopyDatabaseFile(source.c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(Count(kept, "People"), 3);
    EXPECT_TRUE(utilities.CopyDatabaseFile(source.c_str(), empty.c_str(), FALSE));
    EXPECT_EQ(Count(empty, "People"), 0);
    EXPECT_EQ(Count(empty, "Daily"), 0);

    answer = IDCANCEL;
    EXPECT_FALSE(utilities.CopyDatabaseFile(empty.c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(Count(kept, "People"), 3);
    answer = IDOK;
    EXPECT_TRUE(utilities.CopyDatabaseFile(empty.c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(Count(kept, "People"), 0);

    EXPECT_FALSE(utilities.CopyDatabaseFile("", kept.c_str(), TRUE));
    EXPECT_FALSE(utilities.CopyDatabaseFile(source.c_str(), "", TRUE));
    EXPECT_FALSE(utilities.CopyDatabaseFile(folder.File("none.mdb").c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(messages, (std::vector<std::string>{"Destination file already exists. Overwrite it?",
                                                  "Destination file already exists. Overwrite it?",
                                                  "Specify a source database", "Specify a destination file",
                                                  "Source database not found."}));
}

TEST_F(DatabaseUtilitiesTest, EmptiesAndListsTables)
{
    std::string path = Database("Fit.mdb");
    CDatabaseUtilities utilities;
    EXPECT_EQ(utilities.GetTableNames(path.c_str()),
              (std::vector<CString>{"Custom", "Fittest", "People", "Protocol", "Respirat"}));
    EXPECT_TRUE(utilities.DeleteTableRecords(path.c_str(), "Daily"));
    EXPECT_EQ(Count(path, "Daily"), 0);
    EXPECT_EQ(Count(path, "People"), 3);
    // A table name is one name, whatever it holds.
    EXPECT_DAO_ERROR(utilities.DeleteTableRecords(path.c_str(), "People]; DROP TABLE [Fittest"));
    EXPECT_EQ(Count(path, "People"), 3);
    EXPECT_TRUE(utilities.DeleteAllRecords(path.c_str()));
    EXPECT_EQ(Count(path, "People"), 0);
    EXPECT_FALSE(utilities.DeleteTableRecords(path.c_str(), ""));
    EXPECT_TRUE(utilities.GetTableNames("").empty());

    std::string other = folder.File("other.mdb");
    CDaoDatabase db;
    db.Create(other.c_str());
    db.Execute("CREATE TABLE daily (A TEXT(1))");
    db.Close();
    EXPECT_EQ(utilities.GetTableNames(other.c_str()), std::vector<CString>{"daily"});
}
