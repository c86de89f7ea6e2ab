/*
 * Checks CProtocolDataManager on a real Protocol table: how rows map to a TY_PROTOCOL, how
 * look-ups choose the current protocol, and what adding, renaming and deleting store or refuse.
 * Loading also changes state outside the table, namely the host's current protocol and a profile
 * entry with its name, so tests look at these too. Getters for single values read the protocol
 * loaded last, so a look-up has to come before them. The fields count from 0, while exercise
 * numbers given to the getters run from 1 to 12.
 */
#include <fstream>

#include "database/ProtocolDataManager.h"
#include "platform/base/Profile.h"
#include "tests/database/ManagerFixture.h"

namespace {

// Sets the first and last elements of some arrays, so a mapping that is off by one shows at either
// end. The other fields keep their default values.
TY_PROTOCOL Protocol(const char* name, int ambientPurge = 4)
{
    TY_PROTOCOL p;
    p.PROTOCOL = name;
    p.AMBPURGE = ambientPurge;
    p.AMBSAMPLE = 5;
    p.EXERCISE[0] = "normal";
    p.EXERCISE[11] = "last";
    p.MASKSAMP[0] = 30;
    p.EXCLUDE[1] = TRUE;
    p.PERIOD = 12;
    p.MASKSMPN[11] = 40;
    p.ENDONEXFFFAIL = TRUE;
    return p;
}

class ProtocolTest : public ManagerTest {
protected:
    void Add(TY_PROTOCOL p) { ASSERT_TRUE(m_mgr.AddNewEntry(&p)); }
    CString ProtoName()
    {
        char name[256] = {};
        // Reads the entry from the test's own profile file and gives an empty text if it is
        // missing.
        GetPrivateProfileString("FitTestProtocol", "PROTO_NAME", "", name, sizeof name, m_host.m_iniPath);
        return name;
    }
    CProtocolDataManager m_mgr;
};

}  // namespace

TEST_F(ProtocolTest, EmptyTable)
{
    m_host.m_protocol = Protocol("KEPT");
    m_mgr.Initialize();
    // Unlike the people manager, initializing on an empty table clears the current protocol. A
    // look-up by name, tried next, leaves it alone.
    EXPECT_EQ(m_host.m_protocol.PROTOCOL, "");
    EXPECT_EQ(m_host.m_protocol.AMBPURGE, 0);
    EXPECT_FALSE(m_host.m_protocol.EXCLUDE[1]);
    EXPECT_EQ(ProtoName(), "");
    m_host.m_protocol = Protocol("KEPT");
    m_mgr.GetProtocolData("KEPT");
    EXPECT_EQ(m_host.m_protocol.PROTOCOL, "KEPT");
    EXPECT_TRUE(m_mgr.GetDataForColumn("AMBPURGE").empty());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(ProtocolTest, RowMappingAndLookUps)
{
    Add(Protocol("o'std", 10));
    Add(Protocol("BETA", 5));
    Add(Protocol("ALPHA", 5));
    // Sets values that the manager would not write itself: a small x, and a letter other than X.
    // EXCLUDE3 in the table belongs to exercise 3.
    Execute("UPDATE Protocol SET EXCLUDE3 = 'x', EXCLUDE4 = 'Y', PERIOD = '99' WHERE PROTOCOL = 'ALPHA'");
    m_mgr.Initialize();
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"ALPHA", "BETA", "O'STD"}));
    EXPECT_EQ(ProtoName(), "ALPHA");

    TY_PROTOCOL out;
    // The flag is no column of the table, so loading a row must leave it as it was.
    out.bStepShown = TRUE;
    ASSERT_TRUE(m_mgr.LoadProtocol("o'std", &out));
    EXPECT_EQ(out.PROTOCOL, "O'STD");
    EXPECT_EQ(out.AMBPURGE, 10);
    EXPECT_EQ(out.EXERCISE[0], "NORMAL");
    EXPECT_EQ(out.MASKSAMP[0], 30);
    EXPECT_TRUE(out.EXCLUDE[1]);
    EXPECT_FALSE(out.EXCLUDE[2]);
    EXPECT_EQ(out.PERIOD, 12);
    EXPECT_EQ(out.MASKSMPN[11], 40);
    EXPECT_TRUE(out.ENDONEXFFFAIL);
    EXPECT_TRUE(out.bStepShown);
    EXPECT_EQ(m_mgr.GetProtocolName(), "O'STD");

    // An empty or unknown name falls back to the first protocol in name order, ALPHA. The checks
    // after the loop read the values set for it above.
    for (const char* name : {"", "NOT STORED"}) {
        m_mgr.GetProtocolData(name);
        EXPECT_EQ(m_mgr.GetProtocolName(), "ALPHA") << name;
    }
    EXPECT_TRUE(m_mgr.IsExerciseExcluded(3)) << "lower-case x upper-cased before the comparison";
    EXPECT_FALSE(m_mgr.IsExerciseExcluded(4));
    EXPECT_EQ(m_mgr.GetRetestPeriod(), 99);
    EXPECT_EQ(m_mgr.GetExerciseName(1), "NORMAL");
    EXPECT_EQ(m_mgr.GetExerciseName(12), "LAST");
    // The values are texts, and 10 comes before 5, which is not their order as numbers.
    EXPECT_EQ(m_mgr.GetDataForColumn("AMBPURGE"), (std::vector<CString>{"10", "5", "5"}));
    EXPECT_TRUE(m_mgr.GetDataForColumn("ambpurge").empty());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(ProtocolTest, AddUpdateAndDelete)
{
    Add(Protocol("A"));
    Add(Protocol("B"));
    TY_PROTOCOL dup = Protocol("a", 99);
    EXPECT_FALSE(m_mgr.AddNewEntry(&dup));
    EXPECT_EQ(m_host.m_protocol.AMBPURGE, 4) << "the stored protocol of that name is current";
    EXPECT_EQ(TakeBoxes().size(), 1u);

    struct Case { const char* name; const char* oldName; BOOL ok; };
    // The cases build on each other: A is saved under its own name, may not take the name of B,
    // and then becomes C. The last one names no stored protocol and fails without a box, so one
    // box remains for all four.
    const Case cases[] = {{"A", "A", TRUE}, {"B", "A", FALSE}, {"C", "A", TRUE}, {"D", "GONE", FALSE}};
    for (const Case& c : cases) {
        TY_PROTOCOL p = Protocol(c.name, 7);
        EXPECT_EQ(m_mgr.UpdateCurrentEntry(&p, c.oldName), c.ok) << c.name << " from " << c.oldName;
    }
    EXPECT_EQ(TakeBoxes().size(), 1u) << "the refused rename";
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"B", "C"}));

    // With the protocol added above, B now has three rows. Delete takes one of them and leaves
    // two, where the people manager would go down to a single row.
    Execute("INSERT INTO Protocol (PROTOCOL, AMBPURGE) VALUES ('B', '4')");
    Execute("INSERT INTO Protocol (PROTOCOL, AMBPURGE) VALUES ('B', '4')");
    TY_PROTOCOL b = Protocol("B");
    EXPECT_TRUE(m_mgr.Delete(&b));
    EXPECT_EQ(Count("SELECT * FROM Protocol WHERE PROTOCOL = 'B'"), 2) << "one of the two identical rows went";
    TY_PROTOCOL gone = Protocol("GONE");
    EXPECT_FALSE(m_mgr.Delete(&gone));
    EXPECT_EQ(TakeBoxes(), (std::vector<CString>{"Protocol not found in database."}));
    m_host.m_bReadOnly = TRUE;
    EXPECT_FALSE(m_mgr.Delete(&b));
    EXPECT_EQ(TakeBoxes().size(), 1u);
    // Two rows of B and one of C: the refused delete removed nothing.
    EXPECT_EQ(Count("SELECT * FROM Protocol"), 3);
}

TEST_F(ProtocolTest, CopyProtocolLeavesTheStepFlag)
{
    TY_PROTOCOL to;
    to.bStepShown = TRUE;
    TY_PROTOCOL from = Protocol("X");
    CopyProtocol(from, &to);
    EXPECT_EQ(to.PROTOCOL, "X");
    EXPECT_EQ(to.MASKSMPN[11], 40);
    EXPECT_TRUE(to.bStepShown);
}

TEST_F(ProtocolTest, ImpossibleExerciseNumberEndsTheProgram)
{
    Add(Protocol("A"));
    m_mgr.GetProtocolData("A");
    // The nearest numbers outside the range of 1 to 12, one on each side.
    for (UINT bad : {0u, 13u}) {
        // The call ends the process, so it runs in a child. The change of folder happens there
        // too, which puts the log into the test's folder and leaves the parent's working folder
        // alone.
        EXPECT_EXIT(
            {
                std::filesystem::current_path(m_folder.Path());
                m_mgr.GetExerciseName(bad);
            },
            ::testing::ExitedWithCode(EXIT_FAILURE), "");
    }
    // Both children wrote to one log, and the first message must still be there after the second.
    std::ifstream log(m_folder.File("DEBUG.LOG"));
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Invalid Exercise Number 0\nError occured at line"), std::string::npos) << text;
    EXPECT_NE(text.find("Invalid Exercise Number 13\n"), std::string::npos);
    EXPECT_NE(text.find("in file ProtocolDataManager"), std::string::npos);
}

TEST_F(ProtocolTest, AFailedWriteNamesItsOperationAndStoresNothing)
{
    Add(Protocol("A"));
    TY_PROTOCOL b = Protocol("B", 1234);  // AMBPURGE holds 3 characters
    EXPECT_FALSE(m_mgr.AddNewEntry(&b));
    TY_PROTOCOL a = Protocol("A", 1234);
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&a, "A"));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].Find("BOOL CProtocolDataManager::AddNewEntry(TY_PROTOCOL *p) failed\r\n"), 0) << m_boxes[0];
    EXPECT_EQ(m_boxes[1].Find("BOOL CProtocolDataManager::UpdateCurrentEntry(TY_PROTOCOL *p) failed\r\n"), 0) << m_boxes[1];
    // The row still has its old value of 4, so the failed update changed nothing, and the count
    // shows that B was not stored.
    EXPECT_EQ(Count("SELECT * FROM Protocol WHERE AMBPURGE = '4'"), 1);
    EXPECT_EQ(Count("SELECT * FROM Protocol"), 1);
}
