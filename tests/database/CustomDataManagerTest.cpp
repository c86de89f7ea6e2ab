/*
 * Checks how the custom labels travel between the Custom table and the main INI:
 * UpdateCurrentEntry writes the table only, and OpenDatabase copies the table's labels to the INI,
 * so a change shows there after both calls in that order. Each test works on a fresh schema file,
 * with a host that supplies the connection and records message boxes.
 */
#include "database/CustomDataManager.h"

#include <gtest/gtest.h>

#include "platform/base/Profile.h"
#include "tests/database/DatabaseTestHost.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/TempFolder.h"

namespace {

class CustomDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.File("Tavolen3Data.mdb");
        ini = folder.File("Tavolen.ini");
        CreateSchemaFile(path);
        host = std::make_unique<DatabaseTestHost>(path, ini);
    }
    std::vector<std::string> IniLabels()
    {
        std::vector<std::string> labels;
        for (const char* key : {"CUSTOM1LABEL", "CUSTOM2LABEL", "CUSTOM3LABEL", "CUSTOM4LABEL"}) {
            char value[64] = {};
            GetPrivateProfileString("FitTestOptions", key, "<none>", value, sizeof value, ini.c_str());
            labels.push_back(value);
        }
        return labels;
    }
    // Members are destroyed in reverse order, so the host goes before the folder that holds its
    // files.
    TempFolder folder;
    std::string path, ini;
    std::unique_ptr<DatabaseTestHost> host;
};

}  // namespace

TEST_F(CustomDataManagerTest, ATableWithoutItsRowGivesTheDefaultsAndGetsTheRowOnUpdate)
{
    CCustomDataManager().OpenDatabase();
    EXPECT_EQ(IniLabels(), (std::vector<std::string>{"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4"}));
    // Mixed input: "badge" must come back as "BADGE", and the empty third label must stay empty
    // instead of falling back to "CUSTOM3".
    const CString labels[4] = {"badge", "shift", "", "trade"};
    EXPECT_TRUE(CCustomDataManager().UpdateCurrentEntry(labels));
    // The INI keeps the labels stored before the change until the next read.
    EXPECT_EQ(IniLabels(), (std::vector<std::string>{"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4"}));
    CCustomDataManager().OpenDatabase();
    EXPECT_EQ(IniLabels(), (std::vector<std::string>{"BADGE", "SHIFT", "", "TRADE"}));

    const CString changed[4] = {"A", "B", "C", "D"};
    EXPECT_TRUE(CCustomDataManager().UpdateCurrentEntry(changed));
    CCustomDataManager().OpenDatabase();
    EXPECT_EQ(IniLabels(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Labels the table holds already are saved, not refused.
    EXPECT_TRUE(CCustomDataManager().UpdateCurrentEntry(changed));
    // A null array is refused by the return value alone; no box is shown.
    EXPECT_FALSE(CCustomDataManager().UpdateCurrentEntry(nullptr));
    EXPECT_TRUE(host->messages.empty());
    EXPECT_FALSE(host->m_db.IsOpen());
}

TEST_F(CustomDataManagerTest, AWriteProtectedTableIsReported)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const CString labels[4] = {"A", "B", "C", "D"};
    EXPECT_FALSE(CCustomDataManager().UpdateCurrentEntry(labels));
    EXPECT_EQ(host->messages, std::vector<std::string>{"Custom Table is write protected."});
}

TEST_F(CustomDataManagerTest, AMissingTableLeavesTheIniAsItWas)
{
    // A value that is not a default shows whether the failed read touched the INI.
    WritePrivateProfileString("FitTestOptions", "CUSTOM1LABEL", "KEPT", ini.c_str());
    CDaoDatabase dao;
    dao.Open(path.c_str());
    dao.Execute("DROP TABLE Custom");
    dao.Close();
    CCustomDataManager().OpenDatabase();
    ASSERT_EQ(host->messages.size(), 1u);
    // rfind with position 0 matches only at the start, so the error text after the prefix is free
    // to vary.
    EXPECT_EQ(host->messages[0].rfind("Could not open Custom database: ", 0), 0u);
    EXPECT_EQ(IniLabels()[0], "KEPT");
}
