/*
 * Stores daily checks through CDailyCheckDb and reads them back one column at a time, as lists of
 * display text with one entry per row. Each call uses a temporary CDailyCheckDb, so what carries
 * over between calls is the file and the host's shared connection. Failures differ by path: a
 * refused store only returns FALSE, while a failed read shows a box and gives an empty list.
 */
#include "database/DailyCheckDb.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/database/DatabaseTestHost.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/TempFolder.h"

namespace {

class DailyCheckDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.File("Tavolen3Data.mdb");
        CreateSchemaFile(path);
        host = std::make_unique<DatabaseTestHost>(path, folder.File("Tavolen.ini"));
    }
    // Only the serial number, the day in March 2026 and the N95 flag vary; the fixed values let a
    // test compare a column such as AMBIENT exactly.
    BOOL Store(const char* serial, int day, BOOL n95 = FALSE)
    {
        TY_DAILYCHECK check;
        check.SERIALNO = serial;
        check.DATE = CTime(2026, 3, day, 0, 0, 0);
        check.PARTICLE = "1500";
        check.ZERO = "0";
        check.MAXFF = "20000";
        check.AMBIENT = "3500.5";
        check.SAMPLE = "0.2";
        check.MINFF = "0";
        check.N95VANT = n95;
        return CDailyCheckDb().AddNewEntry(&check);
    }
    std::vector<CString> Column(const char* name) { return CDailyCheckDb().GetDataForColumn(name); }

    TempFolder folder;
    std::string path;
    std::unique_ptr<DatabaseTestHost> host;
};

}  // namespace

TEST_F(DailyCheckDbTest, StoresChecksAndReadsColumnsInSerialAndDateOrder)
{
    // Stored out of order on purpose. Serial number sorts before date, so 02.03.2026 of B200 comes
    // after 05.03.2026 of A100; "b200" also comes back upper-cased.
    EXPECT_TRUE(Store("b200", 2, TRUE));
    EXPECT_TRUE(Store("A100", 5));
    EXPECT_TRUE(Store("A100", 1));
    EXPECT_TRUE(Store("A100", 1));  // two checks of one day are two rows
    EXPECT_FALSE(host->m_db.IsOpen());
    EXPECT_EQ(Column("DATE"), (std::vector<CString>{"01.03.2026", "01.03.2026", "05.03.2026", "02.03.2026"}));
    EXPECT_EQ(Column("SERIALNO"), (std::vector<CString>{"A100", "A100", "A100", "B200"}));
    EXPECT_EQ(Column("N95VANT"), (std::vector<CString>{"N", "N", "N", "Y"}));
    EXPECT_EQ(Column("AMBIENT")[0], "3500.5");
    // An unset column is NULL in the file, as the raw query below confirms, yet reads as one empty
    // text per row.
    EXPECT_EQ(Column("DBINFO"), std::vector<CString>(4));
    // Column names match by exact case; an unknown name still gives an entry for each of the four
    // rows.
    EXPECT_EQ(Column("date"), std::vector<CString>(4));
    CDatabase& db = *host->GetDatabase();
    CRecordset raw(&db);
    raw.Open(CRecordset::snapshot, "SELECT * FROM Daily WHERE DBINFO IS NULL AND FUTURE1 IS NULL AND FUTURE2 IS NULL");
    // A snapshot counts only the rows visited so far, so MoveLast must run before GetRecordCount;
    // the comma operator fixes that order.
    EXPECT_EQ((raw.MoveLast(), raw.GetRecordCount()), 4);
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(DailyCheckDbTest, AnEmptyTableGivesAnEmptyListWithoutABox)
{
    EXPECT_TRUE(Column("DATE").empty());
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(DailyCheckDbTest, AWriteProtectedTableStoresNothingAndLeavesTheMessageToTheCaller)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(Store("A100", 1));
    EXPECT_TRUE(host->messages.empty());
    EXPECT_FALSE(host->m_db.IsOpen());
}

TEST_F(DailyCheckDbTest, ADatabaseErrorShowsItsBox)
{
    // The table is dropped over a separate connection, closed before the read, so the failure
    // comes from the missing table.
    CDaoDatabase dao;
    dao.Open(path.c_str());
    dao.Execute("DROP TABLE Daily");
    dao.Close();
    EXPECT_TRUE(Column("DATE").empty());
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].rfind("void CDailyCheckDb::OpenDatabase() failed.\r\n", 0), 0u);
}
