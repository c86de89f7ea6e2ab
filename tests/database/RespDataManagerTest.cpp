/*
 * Exercises the manager of the respirator table: adding, updating, deleting, looking up and
 * listing rows, and the calls it must refuse. The tests fill the table through the manager or by
 * direct SQL, then check its return value, the message boxes recorded by the fixture and the rows
 * left. A lookup or refresh also sets the host's current respirator. TakeBoxes hands over the
 * boxes recorded so far and starts anew, so its place among the calls decides which boxes a check
 * sees.
 */
#include "database/RespDataManager.h"
#include "tests/database/ManagerFixture.h"

namespace {

TY_RESPIRATOR Respirator(const char* description, const char* model = "M1", BOOL n95 = FALSE)
{
    TY_RESPIRATOR r;
    r.DESCRIPT = description;
    r.MANUFACTUR = "MAKER";
    r.MODEL = model;
    r.FFPASSLEV = "100";
    r.CLASS = n95;
    return r;
}

class RespTest : public ManagerTest {
protected:
    void Add(TY_RESPIRATOR r) { ASSERT_TRUE(m_mgr.AddNewEntry(&r)); }
    CRespDataManager m_mgr;
};

}  // namespace

TEST_F(RespTest, EmptyTableClearsTheCurrentRespirator)
{
    // Stale values go in first, or the cleared fields checked below would prove nothing.
    m_host.m_respirator = Respirator("OLD", "M", TRUE);
    m_mgr.Refresh();
    EXPECT_TRUE(m_mgr.GetNameList().empty());
    EXPECT_EQ(m_mgr.m_nRecordCount, 0);
    EXPECT_EQ(m_host.m_respirator.DESCRIPT, "");
    EXPECT_FALSE(m_host.m_respirator.CLASS);
    EXPECT_TRUE(m_mgr.GetDataForColumn("CLASS").empty());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(RespTest, ClassFlagReadsTrueOnlyForY)
{
    struct Case { const char* cell; BOOL flag; };
    const Case cases[] = {{"Y", TRUE}, {"y", TRUE}, {"N", FALSE}, {"", FALSE}, {"YES", FALSE}};
    int n = 0;
    for (const Case& c : cases) {
        CString description, sql;
        description.Format("R%d", n++);
        sql.Format("INSERT INTO Respirat (DESCRIPT, CLASS) VALUES ('%s', '%s')", description.c_str(), c.cell);
        // Direct SQL plants cells such as "y" or "YES", which a TY_RESPIRATOR, with its class as a
        // BOOL, cannot express.
        Execute(sql);
        CRespDbSet record(nullptr);
        ASSERT_TRUE(m_mgr.GetRespDataOnDesc(description, &record));
        EXPECT_EQ(m_host.m_respirator.CLASS, c.flag) << c.cell;
        EXPECT_EQ(m_host.m_respirator.DESCRIPT, description);
    }
    // The column comes back sorted, with the blank and the repeated value kept; the row inserted
    // as "y" reads as "Y", hence two of them.
    EXPECT_EQ(m_mgr.GetDataForColumn("CLASS"), (std::vector<CString>{"", "N", "Y", "Y", "YES"}));
}

TEST_F(RespTest, AddUpdateRenameAndRefuseStoredDescriptions)
{
    Add(Respirator("o'half mask", "M1", TRUE));
    Add(Respirator("FULL", "M2"));
    TY_RESPIRATOR again = Respirator("FULL", "OTHER");
    EXPECT_FALSE(m_mgr.AddNewEntry(&again));
    EXPECT_EQ(m_captions, (std::vector<CString>{"Duplicate Data Error"}));
    TakeBoxes();

    struct Case { TY_RESPIRATOR record; const char* oldDescription; BOOL ok; };
    const Case cases[] = {
        {Respirator("FULL", "M9"), "FULL", TRUE},           // same description: rewritten
        {Respirator("FULL", "M9"), "O'HALF MASK", FALSE},   // another stored description
        {Respirator("HALF", "M3", TRUE), "o'half mask", TRUE},  // a free one: renamed
        {Respirator("NEW", "M4"), "GONE", FALSE},
    };
    // The cases build on one another: the first leaves FULL with M9, the second fails because FULL
    // is taken, so the third still finds the half mask and renames it to HALF, and GONE matches
    // nothing.
    for (const Case& c : cases) {
        TY_RESPIRATOR record = c.record;
        EXPECT_EQ(m_mgr.UpdateCurrentEntry(&record, c.oldDescription), c.ok) << c.oldDescription;
        EXPECT_EQ(TakeBoxes().size(), c.ok ? 0u : 1u);
    }
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"FULL", "HALF"}));
    // Sorted by the model values, not by description: FULL holds M9 and HALF holds M3, yet M3
    // comes first.
    EXPECT_EQ(m_mgr.GetDataForColumn("MODEL"), (std::vector<CString>{"M3", "M9"}));
    CRespDbSet record(nullptr);
    ASSERT_TRUE(m_mgr.GetRespDataOnDesc("half", &record));
    EXPECT_EQ(record.m_CLASS, "Y");
    EXPECT_EQ(record.m_FFPASSLEV, "100");
}

TEST_F(RespTest, DeleteKeepsOneCopyAndKeepsColumnsNobodyReads)
{
    // The twins need direct SQL, as AddNewEntry refuses a stored description. DBINFO is filled to
    // show that the surviving row keeps it.
    for (int i = 0; i < 2; ++i) Execute("INSERT INTO Respirat (DESCRIPT, MODEL, DBINFO) VALUES ('TWIN', 'M', 'INFO')");
    Add(Respirator("ONLY"));
    TY_RESPIRATOR twin = Respirator("TWIN");
    EXPECT_TRUE(m_mgr.Delete(&twin));
    EXPECT_EQ(Count("SELECT * FROM Respirat WHERE DESCRIPT = 'TWIN' AND DBINFO = 'INFO'"), 1);
    TY_RESPIRATOR only = Respirator("ONLY");
    EXPECT_TRUE(m_mgr.Delete(&only));
    EXPECT_TRUE(m_mgr.Delete(&twin));
    EXPECT_EQ(m_mgr.m_nRecordCount, 0);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_FALSE(m_mgr.Delete(&twin));
    EXPECT_EQ(TakeBoxes(), (std::vector<CString>{"Respirator name not found"}));
}

// Identical copies of a respirator change together and collapse to the one renamed row.
TEST_F(RespTest, RenamingIdenticalRowsLeavesOneRenamedRow)
{
    for (int i = 0; i < 2; ++i) Execute("INSERT INTO Respirat (DESCRIPT, MODEL, DBINFO) VALUES ('TWIN', 'M', 'INFO')");
    TY_RESPIRATOR renamed = Respirator("TWIN NEW");
    EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&renamed, "TWIN"));
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Count("SELECT * FROM Respirat"), 1);
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"TWIN NEW"}));
}

TEST_F(RespTest, AllRecordsAreOwnedCopiesAndColumnNamesAreChecked)
{
    Add(Respirator("B"));
    Add(Respirator("A"));
    auto all = m_mgr.GetAllRecords();
    ASSERT_EQ(all.size(), 2u);
    // B was added before A, so this order comes from sorting; the two different values also show
    // that the elements do not share one moving record.
    EXPECT_EQ(all[0]->m_DESCRIPT, "A");
    EXPECT_EQ(all[1]->m_DESCRIPT, "B");
    // MODEL in capitals is accepted in another test, so "model" shows that the match is
    // case-sensitive; a refused name gives an empty list without a box.
    for (const char* bad : {"model", "DESCRIPT DESC, (SELECT 1)", ""})
        EXPECT_TRUE(m_mgr.GetDataForColumn(bad).empty()) << bad;
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(RespTest, ReadOnlyFile)
{
    Add(Respirator("A"));
    m_host.m_bReadOnly = TRUE;
    TY_RESPIRATOR b = Respirator("B");
    EXPECT_FALSE(m_mgr.AddNewEntry(&b));
    TY_RESPIRATOR a = Respirator("A", "NEW");
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&a, "A"));
    EXPECT_EQ(TakeBoxes(), (std::vector<CString>{"Respirator Table is write protected.", "Respirator Table is write protected."}));
    EXPECT_FALSE(m_mgr.Delete(&a));
    ASSERT_EQ(m_boxes.size(), 1u);
    // Delete words its refusal differently from the other two; 31 is the length of this signature,
    // and the text after it is left open.
    EXPECT_EQ(m_boxes[0].Left(31), "BOOL CRespDataManager::Delete()");
    EXPECT_EQ(Count("SELECT * FROM Respirat"), 1);
}

TEST_F(RespTest, AFailedWriteNamesItsOperationAndStoresNothing)
{
    Add(Respirator("A"));
    const CString tooLong('M', 26);  // MODEL holds 25 characters
    TY_RESPIRATOR b = Respirator("B", tooLong);
    EXPECT_FALSE(m_mgr.AddNewEntry(&b));
    TY_RESPIRATOR a = Respirator("A", tooLong);
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&a, "A"));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].Find("BOOL CRespDataManager::AddNewEntry(TY_RESPIRATOR *p) failed\r\n"), 0) << m_boxes[0];
    EXPECT_EQ(m_boxes[1].Find("BOOL CRespDataManager::UpdateCurrentEntry()    failed\r\n"), 0) << m_boxes[1];
    // A still has M1, so the failed update left the old row whole; the total of one below shows
    // that B was not stored.
    EXPECT_EQ(Count("SELECT * FROM Respirat WHERE MODEL = 'M1'"), 1);
    EXPECT_EQ(Count("SELECT * FROM Respirat"), 1);
}
