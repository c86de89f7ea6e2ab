// Folders of dBase III files through the dBase driver's connect string.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/AdoConnection.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/data/Throws.h"

namespace fs = std::filesystem;

namespace {

struct DbfField {
    std::string name;
    char type;
    int length;
    int decimals = 0;
};

// Writes a dBase III file as the older programs did: rows are the raw field texts; a row whose
// first text is "*" is marked deleted.
void WriteDbf(const std::string& path, const std::vector<DbfField>& fields, const std::vector<std::vector<std::string>>& rows,
              unsigned char codePage = 0, bool cutLastRow = false)
{
    int rowLength = 1;
    for (const DbfField& f : fields) rowLength += f.length;
    int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    std::string out(32, '\0');
    out[0] = 0x03;
    out[1] = 96, out[2] = 1, out[3] = 15;
    auto put16 = [&](size_t at, int v) { out[at] = char(v & 0xFF), out[at + 1] = char(v >> 8 & 0xFF); };
    out[4] = char(rows.size());
    put16(8, headerLength);
    put16(10, rowLength);
    out[29] = char(codePage);
    for (const DbfField& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        out += d;
    }
    out += '\x0D';
    for (const auto& row : rows) {
        bool deleted = !row.empty() && row[0] == "*";
        out += deleted ? '*' : ' ';
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string value = row[i + (deleted ? 1 : 0)];
            value.resize(fields[i].length, ' ');
            out += value;
        }
    }
    if (cutLastRow) out.resize(out.size() - 3);
    else out += '\x1A';
    std::ofstream(path, std::ios::binary) << out;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<DbfField> kDaily = {{"CHECKDATE", 'D', 8}, {"OPERATOR", 'C', 25}, {"COUNT", 'N', 8}, {"PASSED", 'L', 1}};

std::string DbaseConnect(const std::string& folder)
{
    return "Data Source=;Provider=MSDASQL.1;Extended Properties=;DRIVER=Microsoft dBase Driver (*.dbf);DefaultDir=" +
           folder + ";DriverId=277;FIL=dBase III;MaxBufferSize=2048;PageTimeout=600;UID=admin;";
}

// Copies a dBase table into a new database file through the folder connection, as the conversion does.
CEngineResult CopyInto(const TempFolder& folder, const std::string& table)
{
    std::string dest = folder.File("dest.mdb");
    { CDaoDatabase created; created.Create(dest.c_str()); }
    CDatabase dbase;
    dbase.OpenEx(DbaseConnect(folder.Path().string()).c_str());
    dbase.ExecuteSQL(("SELECT * INTO [" + table + "] IN '" + dest + "' FROM [" + table + "]").c_str());
    dbase.Close();
    CEngineDatabase db(dest.c_str(), CEngineDatabase::Mode::Open);
    return db.Query(("SELECT * FROM [" + table + "]").c_str());
}

TEST(Dbase, RowsDatesNumbersAndDeletedRowsReachTheDatabase)
{
    TempFolder folder;
    WriteDbf(folder.File("DAILY.DBF"), kDaily,
             {{"19990312", "SMITH", "     120", "T"},
              {"*", "19990313", "GONE", "       1", "F"},
              {"        ", "JONES   ", "        ", "?"},
              {"20000101", "", "   -2.50", "N"}});
    CEngineResult result = CopyInto(folder, "daily");  // the name in another letter case names the same file
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(result.rows[0][0], "1999-03-12 00:00:00");
    EXPECT_EQ(result.rows[0][1], "SMITH");
    EXPECT_EQ(std::stod(*result.rows[0][2]), 120);
    EXPECT_EQ(result.rows[0][3], "Y") << "a logical reads as the flag columns hold it";
    EXPECT_FALSE(result.rows[1][0]) << "a blank date is no date";
    EXPECT_EQ(result.rows[1][1], "JONES");
    EXPECT_FALSE(result.rows[1][2]);
    EXPECT_FALSE(result.rows[1][3]);
    EXPECT_EQ(result.rows[2][1], "");
    EXPECT_EQ(std::stod(*result.rows[2][2]), -2.5);
    EXPECT_EQ(result.rows[2][3], "N");

    CEngineDatabase db(folder.File("dest.mdb").c_str(), CEngineDatabase::Mode::Open);
    std::vector<CEngineColumn> columns = db.Columns("Daily");
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].typeName, "DATETIME");
    EXPECT_EQ(columns[1].typeName, "VARCHAR");
    EXPECT_EQ(columns[1].precision, 25);
    EXPECT_EQ(columns[3].typeName, "VARCHAR");
    EXPECT_EQ(columns[3].precision, 1);
}

TEST(Dbase, TextsAreReadInTheFilesCodePage)
{
    struct Case {
        unsigned char codePage;
        std::vector<std::string> texts;  // the file's texts, each reading as the one of "expected"
        std::vector<std::string> expected;
    };
    const std::vector<std::string> cafe = {"CAF\xC3\xA9"};
    // A file that names no code page (0): the older programs wrote code page 437, other tools UTF-8
    // or Windows-1252; a byte 437 draws as a line or a block is a 1252 letter.
    const std::vector<std::string> names437 = {"M\xC3\x9cLLER", "STRA\xC3\x9f" "E", "25\xC2\xB0", "\xC3\x87" "A"};
    for (const Case& c : {Case{0x00, {"CAF\x82"}, cafe}, Case{0x01, {"CAF\x82"}, cafe}, Case{0x02, {"CAF\x82"}, cafe},
                          Case{0x03, {"CAF\xE9"}, cafe}, Case{0x57, {"CAF\xE9"}, cafe},
                          Case{0x00, {"M\x9ALLER", "STRA\xE1" "E", "25\xF8", "\x80" "A"}, names437},
                          Case{0x00, {"M\xC3\x9CLLER", "CAF\xC3\xA9", "PLAIN"}, {"M\xC3\x9CLLER", "CAF\xC3\xA9", "PLAIN"}},
                          Case{0x00, {"M\xDCLLER", "CAF\xE9", "\x80" "5"}, {"M\xC3\x9CLLER", "CAF\xC3\xA9", "\xE2\x82\xAC" "5"}},
                          Case{0x00, {"PLAIN"}, {"PLAIN"}}}) {
        TempFolder folder;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& text : c.texts) rows.push_back({text});
        WriteDbf(folder.File("PEOPLE.DBF"), {{"COMPANY", 'C', 10}}, rows, c.codePage);
        CEngineResult result = CopyInto(folder, "People");
        ASSERT_EQ(result.rows.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(result.rows[i][0], c.expected[i]) << "code page byte " << int(c.codePage) << ", text " << c.texts[i];
    }
}

// A file cut short, or one whose end-of-file mark comes before the rows its header names, is damaged:
// its name and how many of its rows could be read are told, and no table of it is taken for whole.
TEST(Dbase, AFileWithFewerRowsThanItsHeaderNamesIsDamaged)
{
    struct Case {
        bool cutLastRow;
        char headerCount;
        const char* told;
    };
    for (const Case& c : {Case{true, 2, "names 2 rows, but only 1 of them"}, Case{false, 5, "names 5 rows, but only 2 of them"}}) {
        TempFolder folder;
        const std::string path = folder.File("DAILY.DBF");
        WriteDbf(path, kDaily, {{"19990312", "A", "1", "T"}, {"19990313", "B", "2", "T"}}, 0, c.cutLastRow);
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(4);
        file.put(c.headerCount);
        file.close();
        const CString damaged = ErrorOf<CDBException>([&] { CopyInto(folder, "Daily"); });
        EXPECT_GE(damaged.Find("DAILY.DBF' is damaged"), 0) << damaged;
        EXPECT_GE(damaged.Find(c.told), 0) << damaged;
        EXPECT_FALSE(CEngineDatabase(folder.File("dest.mdb").c_str(), CEngineDatabase::Mode::Open).HasTable("Daily"));
    }
}

// A number too large for its field is stored as asterisks by dBase: it reads as empty and is noted
// with its file, row and field, and every other row and field is read; so is a date that is no day of
// the calendar. Rows stored after those the header names are not read, as every dBase reader reads
// what the header names, and are noted, counted whether they are marked deleted or not.
TEST(Dbase, OverflowedNumbersImpossibleDatesAndRowsAfterTheNamedOnesAreNoted)
{
    TempFolder folder;
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 50; ++i)
        rows.push_back({"19990312", "OP" + std::to_string(i), i == 7 ? "********" : std::to_string(i), "T"});
    rows[9][2] = "  ***.**";
    rows[11][0] = "20000229";  // a leap day
    rows[12][0] = "20090230";
    rows[13][0] = "99999999";
    rows[14][0] = "00000000";
    rows[15][0] = "19991301";
    rows[16][0] = "20080431";  // days their months lack in a leap year
    rows[17][0] = "20080132";
    rows[18][0] = "20080229";
    rows[19][0] = "20080100";  // a day or a month 0
    rows[20][0] = "20080012";
    rows[1].insert(rows[1].begin(), "*");  // deleted rows count as rows
    auto fittest = rows;
    fittest[3].insert(fittest[3].begin(), "*");  // the first row after the named ones
    WriteDbf(folder.File("DAILY.DBF"), kDaily, rows);
    WriteDbf(folder.File("FITTEST.DBF"), kDaily, fittest);
    std::fstream file(folder.File("FITTEST.DBF"), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(4);
    file.put(3);
    file.close();
    const std::string dest = folder.File("dest.mdb");
    { CDaoDatabase created; created.Create(dest.c_str()); }
    CAdoConnection dbase;
    dbase.Open(DbaseConnect(folder.Path().string()).c_str());
    // Daily read twice: its notes are told once.
    for (const auto& [into, from] : {std::pair{"Daily", "Daily"}, std::pair{"Fittest", "Fittest"}, std::pair{"Again", "Daily"}})
        dbase.Execute(("SELECT * INTO [" + std::string(into) + "] IN '" + dest + "' FROM [" + from + "]").c_str());
    const std::vector<CString> notes = dbase.Notes();
    EXPECT_EQ(notes, (std::vector<CString>{
                         ("Row 7 of '" + folder.File("DAILY.DBF") + "': the number field COUNT holds \"********\", a "
                          "number too large for its field; it was read as empty.").c_str(),
                         ("Row 10 of '" + folder.File("DAILY.DBF") + "': the number field COUNT holds \"***.**\", a "
                          "number too large for its field; it was read as empty.").c_str(),
                         ("Row 13 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"20090230\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 14 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"99999999\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 15 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"00000000\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 16 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"19991301\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 17 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"20080431\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 18 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"20080132\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 20 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"20080100\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("Row 21 of '" + folder.File("DAILY.DBF") + "': the date field CHECKDATE holds \"20080012\", "
                          "which is no date; it was read as empty.").c_str(),
                         ("'" + folder.File("FITTEST.DBF") + "' holds 50 rows, but its header names 3: the 47 rows after "
                          "row 3 were not read.").c_str()}));
    dbase.Close();
    CEngineDatabase db(dest.c_str(), CEngineDatabase::Mode::Open);
    const auto text = [&](const char* sql) { return std::string(db.QueryNative(sql).rows.at(0).View(0)); };
    EXPECT_EQ(text("SELECT count(*) || ' ' || count(COUNT) || ' ' || sum(COUNT) FROM Daily"), "49 47 1256");
    EXPECT_EQ(text("SELECT group_concat(OPERATOR) FROM Daily WHERE COUNT IS NULL"), "OP7,OP10");
    EXPECT_EQ(text("SELECT group_concat(OPERATOR) FROM Daily WHERE CHECKDATE IS NULL"), "OP13,OP14,OP15,OP16,OP17,OP18,OP20,OP21");
    EXPECT_EQ(text("SELECT CHECKDATE FROM Daily WHERE OPERATOR = 'OP12'"), "2000-02-29 00:00:00");
    EXPECT_EQ(text("SELECT CHECKDATE FROM Daily WHERE OPERATOR = 'OP19'"), "2008-02-29 00:00:00");
    EXPECT_EQ(text("SELECT group_concat(OPERATOR) FROM Fittest"), "OP1,OP3");
    EXPECT_EQ(text("SELECT count(*) FROM Again"), "49");
}

TEST(Dbase, MissingFoldersAndDamagedFilesAreReportedByName)
{
    TempFolder folder;
    CDatabase db;
    CString missing = ErrorOf<CDBException>([&] { db.OpenEx(DbaseConnect(folder.File("nowhere")).c_str()); });
    EXPECT_GE(missing.Find("nowhere"), 0) << missing;

    std::ofstream(folder.File("FITTEST.DBF"), std::ios::binary) << std::string("\x03\x60\x01\x0F garbage", 13);
    CString damaged = ErrorOf<CDBException>([&] { CopyInto(folder, "Fittest"); });
    EXPECT_GE(damaged.Find("FITTEST.DBF"), 0) << damaged;
}

// Only the files a statement names are read: others of the folder that cannot be read (another
// program's table, a damaged file, more fields than a table holds) keep none from being read, and are
// refused by name when a statement names them.
TEST(Dbase, OnlyTheFilesAStatementNamesAreRead)
{
    TempFolder folder;
    WriteDbf(folder.File("DAILY.DBF"), kDaily, {{"19990312", "SMITH", "1", "T"}});
    WriteDbf(folder.File("FOXPRO.DBF"), kDaily, {{"19990312", "SMITH", "1", "T"}});
    std::string foxPro = ReadWhole(folder.File("FOXPRO.DBF"));
    foxPro[0] = '\x30';
    std::ofstream(folder.File("FOXPRO.DBF"), std::ios::binary | std::ios::trunc) << foxPro;
    std::ofstream(folder.File("BROKEN.DBF"), std::ios::binary) << std::string("\x03\x60\x01\x0F garbage", 13);
    std::vector<DbfField> many;
    for (int i = 0; i < 2040; ++i) many.push_back({"F" + std::to_string(i), 'C', 1});
    WriteDbf(folder.File("WIDE.DBF"), many, {});
    EXPECT_EQ(CopyInto(folder, "Daily").rows.size(), 1u);
    const struct {
        const char* table;
        const char* told;
    } refused[] = {{"FoxPro", "FOXPRO.DBF' is not a readable dBase III table: its version byte 0x30 names no dBase table"},
                   {"Broken", "BROKEN.DBF' is not a readable dBase III table"},
                   {"Wide", "WIDE.DBF' has 2040 fields; a table holds at most 2000."}};
    for (const auto& r : refused) {
        fs::remove(folder.File("dest.mdb"));
        const CString error = ErrorOf<CDBException>([&] { CopyInto(folder, r.table); });
        EXPECT_GE(error.Find(r.told), 0) << error;
    }
}

// A file whose header or fields say what it cannot be is refused whole, naming the file and the field
// at fault: no table of it reaches the database. A header is refused when the folder is opened; a
// value, by the statement that reads its row.
TEST(Dbase, FilesThatLieAboutTheirContentAreRefusedByName)
{
    struct Case {
        const char* what;
        std::vector<DbfField> fields;
        std::vector<std::string> row;
        std::function<void(std::string&)> change;  // of the written file's bytes
        std::vector<std::string> told;
    };
    const auto same = [](std::string&) {};
    const std::vector<DbfField> oddType = {{"FIRSTNAME", 'C', 5}, {"ODD", 'X', 3}, {"LASTNAME", 'C', 5}};
    const std::vector<Case> cases = {
        {"a field of unknown type", oddType, {"ANN", "ZZZ", "SMITH"}, same, {"ODD", "\"X\""}},
        {"version byte 0xFF", kDaily, {"19990312", "A", "1", "T"}, [](std::string& b) { b[0] = '\xFF'; }, {"0xFF"}},
        {"no 0x0D after the fields", kDaily, {"19990312", "A", "1", "T"},
         [](std::string& b) { b[32 + 32 * 4] = ' '; }, {"0x0D"}},
        {"a number field holding garbage", kDaily, {"19990312", "A", "12x4", "T"}, same, {"COUNT", "12x4"}},
        {"a number field holding no digit", kDaily, {"19990312", "A", "ab", "T"}, same, {"COUNT", "ab"}},
        {"a row length longer than the fields", kDaily, {"19990312", "A", "1", "T"}, [](std::string& b) { ++b[10]; },
         {"do not match the row length"}},
        {"a row length shorter than the fields", kDaily, {"19990312", "A", "1", "T"}, [](std::string& b) { --b[10]; },
         {"do not match the row length"}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.File("PEOPLE.DBF");
        WriteDbf(path, c.fields, {c.row});
        std::string bytes = ReadWhole(path);
        c.change(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        CDatabase db;
        CString refused = ErrorOf<CDBException>([&] { db.OpenEx(DbaseConnect(folder.Path().string()).c_str()); });
        if (db.IsOpen()) {
            db.Close();
            refused = ErrorOf<CDBException>([&] { CopyInto(folder, "People"); });
            CEngineDatabase dest(folder.File("dest.mdb").c_str(), CEngineDatabase::Mode::Open);
            EXPECT_TRUE(dest.Query("SELECT name FROM sqlite_master WHERE name = 'People'").rows.empty()) << c.what;
        }
        EXPECT_GE(refused.Find("PEOPLE.DBF' is not a readable dBase III table"), 0) << c.what << ": " << refused;
        for (const std::string& told : c.told) EXPECT_GE(refused.Find(told.c_str()), 0) << c.what << ": " << refused;
    }
    // What a number field may hold: a sign, digits and a point; an exponent in a floating field.
    TempFolder folder;
    WriteDbf(folder.File("DAILY.DBF"), {{"N", 'N', 8, 2}, {"F", 'F', 10, 2}},
             {{"  -12.50", "  1.5E+03"}, {"     .25", "      +7.0"}, {"        ", "          "}});
    const CEngineResult result = CopyInto(folder, "Daily");
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(std::stod(*result.rows[0][0]), -12.5);
    EXPECT_EQ(std::stod(*result.rows[0][1]), 1500);
    EXPECT_EQ(std::stod(*result.rows[1][0]), 0.25);
    EXPECT_EQ(std::stod(*result.rows[1][1]), 7);
    EXPECT_FALSE(result.rows[2][0]);
    EXPECT_FALSE(result.rows[2][1]);
}

// Number fields without decimals hold whole numbers: they reach a text column as such ("100", not
// "100.0"), and the widest value of the field fits a text column of the field's width.
TEST(Dbase, NumberFieldsWithoutDecimalsAreWholeNumbers)
{
    TempFolder folder;
    WriteDbf(folder.File("PEOPLE.DBF"), {{"SHORT", 'N', 3}, {"WHOLE", 'N', 6}, {"WIDE", 'N', 15}, {"PART", 'N', 8, 2}},
             {{"100", "100000", "123456789012345", "   12.50"}, {" -5", "     0", "             -1", "    0.25"}});
    const std::string dest = folder.File("dest.mdb");
    {
        CDaoDatabase created;
        created.Create(dest.c_str());
        created.Execute("CREATE TABLE People (SHORT TEXT(3) NULL, WHOLE TEXT(6) NULL, WIDE TEXT(15) NULL, PART DOUBLE NULL)");
    }
    CDatabase dbase;
    dbase.OpenEx(DbaseConnect(folder.Path().string()).c_str());
    dbase.ExecuteSQL(("INSERT INTO [People] IN '" + dest + "' SELECT * FROM [People]").c_str());
    dbase.Close();
    CEngineDatabase db(dest.c_str(), CEngineDatabase::Mode::Open);
    const CEngineResult result = db.Query("SELECT * FROM [People]");
    ASSERT_EQ(result.rows.size(), 2u);
    const std::vector<CEngineValue> first = {"100", "100000", "123456789012345", "12.5"};
    const std::vector<CEngineValue> second = {"-5", "0", "-1", "0.25"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(result.rows[0][i], first[i]) << i;
        EXPECT_EQ(result.rows[1][i], second[i]) << i;
    }
}

// Memo fields: a block of the memo file is read; a block number no memo file has (beyond the file, at
// its very end, or more digits than any number holds) is a damaged file, reported by name when its rows are read,
// and nothing of the table is copied.
TEST(Dbase, MemoBlocksOutsideTheMemoFileAreDamage)
{
    for (const std::string block : {"1", "2", "9", "123456789012345678901234"}) {
        TempFolder folder;
        const int width = static_cast<int>(block.size());
        // A damaged row after a whole one: the table is copied whole or not at all.
        WriteDbf(folder.File("NOTES.DBF"), {{"NOTE", 'M', width}},
                 block == "1" ? std::vector<std::vector<std::string>>{{block}} : std::vector<std::vector<std::string>>{{"1"}, {block}});
        // Two whole blocks: block 2 would start where the file ends.
        std::string memo = std::string(512, '\0') + "FIRST NOTE\x1A\x1A";
        memo.resize(1024, '\0');
        std::ofstream(folder.File("NOTES.DBT"), std::ios::binary) << memo;
        if (block == "1") {
            const CEngineResult result = CopyInto(folder, "Notes");
            ASSERT_EQ(result.rows.size(), 1u);
            EXPECT_EQ(result.rows[0][0], "FIRST NOTE");
            continue;
        }
        const CString damaged = ErrorOf<CDBException>([&] { CopyInto(folder, "Notes"); });
        EXPECT_EQ(damaged, "'" + folder.File("NOTES.DBF") + "' is not a readable dBase III table: the memo field NOTE names a "
                          "block of its memo file '" + folder.File("NOTES.DBT") + "', which has no block " + block)
            << block;
        EXPECT_FALSE(CEngineDatabase(folder.File("dest.mdb").c_str(), CEngineDatabase::Mode::Open).HasTable("Notes"));
    }
}

// A memo file that is missing is told with the field that needs it and the file's name; a table
// whose memo fields are all blank is read without it.
TEST(Dbase, AMissingMemoFileIsToldWithTheFieldAndTheFile)
{
    TempFolder folder;
    WriteDbf(folder.File("NOTES.DBF"), {{"NAME", 'C', 5}, {"REMARK", 'M', 10}}, {{"A", ""}, {"B", "1"}});
    const CString missing = ErrorOf<CDBException>([&] { CopyInto(folder, "Notes"); });
    EXPECT_EQ(missing, "'" + folder.File("NOTES.DBF") + "' is not a readable dBase III table: the memo field REMARK names a "
                       "block of its memo file '" + folder.File("NOTES.DBT") + "', which is missing");
    TempFolder blank;
    WriteDbf(blank.File("NOTES.DBF"), {{"NAME", 'C', 5}, {"REMARK", 'M', 10}}, {{"A", ""}});
    EXPECT_EQ(CopyInto(blank, "Notes").rows.size(), 1u);
}

TEST(Dbase, RowsCopiedIntoNarrowerTextsAreRefusedAsTheColumnsWidthsRefuseThem)
{
    // Whatever a width is counted in (characters of a text, the text of a number), the rows are taken
    // whole or the copy is refused with the error of a too long text; a target's other checks stand.
    const CString tooSmall = "The field is too small to accept the amount of data you attempted to add. Try inserting "
                             "or pasting less data.";
    struct Case {
        const char* what;
        std::vector<std::string> row;  // NAME, COUNT, NOTE
        bool narrowTakes, checkedTakes;
    };
    const Case cases[] = {
        {"five accented letters in five", {"\xC4\xD6\xDC\xC4\xD6", "123", "A"}, true, true},
        {"six letters in five", {"ABCDEF", "1", "A"}, false, false},
        {"six accented letters in five", {"\xC4\xD6\xDC\xC4\xD6\xDC", "1", "A"}, false, false},
        {"a number of three characters in three", {"AB", "-12", "A"}, true, true},
        {"a number of four digits in three", {"AB", "1234", "A"}, false, true},
        {"blank fields", {"", "", ""}, true, true},
        {"a note the target's own check refuses", {"AB", "1", "BAD"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriteDbf(folder.File("OLD.DBF"), {{"NAME", 'C', 12}, {"COUNT", 'N', 6}, {"NOTE", 'C', 12}},
                 {{"OK", "7", "FIRST"}, c.row, {"LAST", "8", "Z"}}, 0x03);
        const std::string dest = folder.File("dest.mdb");
        {
            CEngineDatabase created(dest.c_str(), CEngineDatabase::Mode::Create);
            created.Execute("CREATE TABLE [Narrow] (NAME TEXT(5) NULL, [COUNT] TEXT(3) NULL, NOTE TEXT(12) NULL)");
            created.ExecuteNative("CREATE TABLE [Checked] (NAME VARCHAR(5) COLLATE NOCASE CHECK(length(\"NAME\")<=5), "
                                  "[COUNT] TEXT, NOTE TEXT CHECK(NOTE <> 'BAD'))");
        }
        CDatabase dbase;
        dbase.OpenEx(DbaseConnect(folder.Path().string()).c_str());
        for (const auto& [table, takes] : {std::pair{"Narrow", c.narrowTakes}, std::pair{"Checked", c.checkedTakes}}) {
            const CString error = ErrorOf<CDBException>([&] {
                dbase.ExecuteSQL(("INSERT INTO [" + std::string(table) + "] IN '" + dest + "' SELECT * FROM [OLD]").c_str());
            });
            CEngineDatabase db(dest.c_str(), CEngineDatabase::Mode::Open);
            EXPECT_EQ(db.Query(("SELECT * FROM [" + std::string(table) + "]").c_str()).rows.size(), takes ? 3u : 0u) << table;
            EXPECT_EQ(error, takes ? CString("<no exception>") : tooSmall) << table;
        }
    }
}

TEST(Dbase, AWideTableIsCheckedInEveryTextColumn)
{
    // More text columns than one call of a function can take values: the last one is checked too.
    constexpr int kColumns = 130;
    std::vector<DbfField> fields;
    std::string create = "CREATE TABLE [Wide] (";
    for (int i = 0; i < kColumns; ++i) {
        fields.push_back({"F" + std::to_string(i), 'C', 8});
        create += (i ? ", F" : "F") + std::to_string(i) + " TEXT(5) NULL";
    }
    for (const bool lastFits : {true, false}) {
        SCOPED_TRACE(lastFits);
        TempFolder folder;
        std::vector<std::string> row(kColumns, "ABCDE");
        row.back() = lastFits ? "VWXYZ" : "UVWXYZ";
        WriteDbf(folder.File("WIDE.DBF"), fields, {row});
        const std::string dest = folder.File("dest.mdb");
        CEngineDatabase(dest.c_str(), CEngineDatabase::Mode::Create).Execute((create + ")").c_str());
        CDatabase dbase;
        dbase.OpenEx(DbaseConnect(folder.Path().string()).c_str());
        const CString error = ErrorOf<CDBException>(
            [&] { dbase.ExecuteSQL(("INSERT INTO [Wide] IN '" + dest + "' SELECT * FROM [WIDE]").c_str()); });
        EXPECT_EQ(error == "<no exception>", lastFits) << error.str();
        CEngineDatabase db(dest.c_str(), CEngineDatabase::Mode::Open);
        EXPECT_EQ(db.Query("SELECT * FROM [Wide]").rows.size(), lastFits ? 1u : 0u);
    }
}

TEST(Dbase, OnlyDbaseNamesAreTables)
{
    TempFolder folder;
    WriteDbf(folder.File("RESPIRAT.dbf"), {{"MODEL", 'C', 5}}, {{"A"}});
    WriteDbf(folder.File("LONGNAME9.DBF"), {{"MODEL", 'C', 5}}, {{"A"}});
    WriteDbf(folder.File("NOTES.TXT"), {{"MODEL", 'C', 5}}, {{"A"}});
    CDatabase db;
    db.OpenEx(DbaseConnect(folder.Path().string()).c_str());
    EXPECT_EQ(db.GetEngine().Query("SELECT MODEL FROM [Respirat]").rows.size(), 1u);
    for (const char* table : {"LONGNAME9", "NOTES"})
        EXPECT_THROW(db.GetEngine().Query((std::string("SELECT * FROM [") + table + "]").c_str()), CEngineError) << table;
}

}  // namespace
