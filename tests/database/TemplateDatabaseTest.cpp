// The default database in share/ is the one its script makes, and it is a valid active database.
#include <gtest/gtest.h>

#include <cstdlib>

#include "database/ODBCtableManager.h"
#include "platform/data/EngineDatabase.h"
#include "tests/database/DatabaseTestHost.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kShared = std::string(TAVOLEN_SOURCE_DIR) + "/share/Tavolen3Data.mdb";

// Flattens a database into text lines so that two files can be compared with one EXPECT_EQ: first
// the rows, table by table and ordered by their first column, then the schema entries with their
// SQL. The read-only mode leaves the shared file as it is.
std::vector<std::string> Dump(const std::string& path)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::OpenReadOnly);
    std::vector<std::string> lines;
    for (const CString& table : db.TableNames()) {
        CEngineResult rows = db.QueryNative("SELECT * FROM \"" + table.str() + "\" ORDER BY 1");
        for (const CEngineRow& row : rows.rows) {
            std::string line = table.str();
            // A Protocol row holding A and NULL becomes "Protocol|A|<null>", so NULL and empty
            // text stay different.
            for (size_t i = 0; i < row.size(); ++i) line += "|" + row[i].value_or("<null>");
            lines.push_back(line);
        }
    }
    CEngineResult schema = db.QueryNative("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    // SQLite stores no SQL text for its automatic indexes, hence the fallback to an empty string.
    for (const CEngineRow& row : schema.rows) lines.push_back(row[0].value_or("") + " " + row[1].value_or("") + " " + row[2].value_or(""));
    return lines;
}

}  // namespace

TEST(TemplateDatabase, IsWhatItsScriptMakes)
{
    TempFolder folder;
    std::string fresh = folder.File("Tavolen3Data.mdb");
    std::string command = std::string(TAVOLEN_BINARY_DIR) + "/database/make_template_database " + TAVOLEN_SOURCE_DIR +
                          "/database/template/Tavolen3Data.sql " + fresh;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Dump(kShared), Dump(fresh));
}

TEST(TemplateDatabase, PassesTheStructureCheckAndHoldsTheStandardProtocols)
{
    TempFolder folder;
    std::string path = folder.File("Tavolen3Data.mdb");
    // The host works on a copy, so nothing written during the check can reach the shared file.
    std::filesystem::copy_file(kShared, path);
    DatabaseTestHost host(path, folder.File("Tavolen.ini"));
    EXPECT_TRUE(CODBCtableManager().CheckTables());
    EXPECT_TRUE(host.messages.empty());

    CRecordset protocols(host.GetDatabase());
    // N is six plus one for each of EXERCISE7 and EXERCISE8 that is not NULL: the OSHA protocol
    // has both and gives 8, the other three have one and give 7.
    protocols.Open(CRecordset::snapshot,
                   "SELECT PROTOCOL, (EXERCISE7 IS NOT NULL) + (EXERCISE8 IS NOT NULL) + 6 AS N, EXCLUDE6, PERIOD "
                   "FROM Protocol ORDER BY PROTOCOL");
    std::vector<std::string> rows;
    for (; !protocols.IsEOF(); protocols.MoveNext()) {
        std::string row;
        for (short i = 0; i < 4; ++i) {
            CString value;
            protocols.GetFieldValue(i, value);
            row += (i ? "|" : "") + value.str();
        }
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"ANSI/AIHA  Z88.10-2001|7||12", "CSA Z94.4-2002|7||12",
                                              "HSE 282/28 (UK ONLY)|7||12", "OSHA 29CFR1910.134|8|X|12"}));
}
