// Snapshots read their rows as the set first reaches them; whatever is written meanwhile, a walk sees
// the rows as they were when the set was opened, and no statement outlives its set or connection.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineSnapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/data/Throws.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/WaitFor.h"

namespace {

constexpr long kRows = 40;

// True while the process holds the database file's pending lock: its write waits for the readers to
// end (/proc/locks is read, since opening and closing the file here would drop this process's locks).
bool HoldsPendingLock(pid_t pid, const std::string& path)
{
    constexpr long long kPendingByte = 0x40000000;
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, device;
        long long owner = 0, start = 0;
        words >> number >> kind >> advisory >> mode >> owner >> device >> start;
        const std::string inode = device.substr(device.rfind(':') + 1);
        if (kind == "POSIX" && mode == "WRITE" && owner == pid && inode == std::to_string(file.st_ino) && start == kPendingByte)
            return true;
    }
    return false;
}

class CRowSet : public CRecordset {
public:
    explicit CRowSet(CDatabase* db) : CRecordset(db) { m_nFields = 2; }
    CString GetDefaultSQL() override { return "[Rows]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[N]", m_N);
        RFX_Text(pFX, "[NAME]", m_NAME);
    }
    long m_N = 0;
    CString m_NAME;
};

CString NameOf(long n)
{
    CString name;
    name.Format("ROW%02ld", n);
    return name;
}

// Rows N = 0 .. kRows-1 named ROW00 ...
void MakeFile(const std::string& path)
{
    CDaoDatabase dao;
    dao.Create(path.c_str());
    dao.Execute("CREATE TABLE [Rows] (N LONG NULL, NAME TEXT(10) NULL)");
    dao.Execute("CREATE INDEX RowsByN ON [Rows] (N)");
    for (long n = 0; n < kRows; ++n) {
        CString sql;
        sql.Format("INSERT INTO [Rows] (N, NAME) VALUES (%ld, '%s')", n, NameOf(n).c_str());
        dao.Execute(sql);
    }
}

// Walks the set from where it stands to its end: "N:NAME" of each row.
std::vector<std::string> WalkRest(CRowSet& set)
{
    std::vector<std::string> rows;
    for (; !set.IsEOF(); set.MoveNext()) rows.push_back(std::to_string(set.m_N) + ":" + set.m_NAME.str());
    return rows;
}

std::vector<std::string> Original(long from = 0)
{
    std::vector<std::string> rows;
    for (long n = from; n < kRows; ++n) rows.push_back(std::to_string(n) + ":" + NameOf(n).str());
    return rows;
}

// Descriptors of this process open on the file.
int OpenDescriptors(const std::string& path)
{
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target == std::filesystem::path(path)) ++count;
    }
    return count;
}

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.File("rows.mdb");
        MakeFile(path);
        db.OpenEx(("DBQ=" + path).c_str());
    }
    void OpenSorted(CRowSet& set)
    {
        set.m_strSort = "N";
        set.Open(CRecordset::snapshot, "SELECT * FROM [Rows]");
    }
    TempFolder folder;
    std::string path;
    CDatabase db;
};

}  // namespace

TEST_F(SnapshotTest, AWalkSeesTheRowsAsTheyWereAtOpenWhateverIsWrittenMeanwhile)
{
    struct Case {
        const char* name;
        std::function<void(CDatabase&, const std::string&)> write;
    };
    const Case cases[] = {
        {"delete ahead", [](CDatabase& db, const std::string&) { db.ExecuteSQL("DELETE * FROM [Rows] WHERE N > 5"); }},
        {"update ahead", [](CDatabase& db, const std::string&) { db.ExecuteSQL("UPDATE [Rows] SET NAME = 'X'"); }},
        {"insert", [](CDatabase& db, const std::string&) { db.ExecuteSQL("INSERT INTO [Rows] (N) VALUES (-1)"); }},
        {"another set's edit",
         [](CDatabase& db, const std::string&) {
             CRowSet other(&db);
             other.Open(CRecordset::snapshot, "SELECT * FROM [Rows] WHERE N = 30");
             other.Edit();
             other.m_NAME = "EDITED";
             other.Update();
         }},
        {"another set's add and delete",
         [](CDatabase& db, const std::string&) {
             CRowSet other(&db);
             other.Open(CRecordset::snapshot, "SELECT * FROM [Rows] WHERE N = 31");
             other.Delete();
             other.AddNew();
             other.m_N = 99;
             other.Update();
         }},
        {"a rolled-back transaction",
         [](CDatabase& db, const std::string&) {
             db.BeginTrans();
             db.ExecuteSQL("DELETE * FROM [Rows]");
             db.Rollback();
             db.BeginTrans();
             db.ExecuteSQL("DELETE * FROM [Rows] WHERE N = 20");
             db.CommitTrans();
         }},
        {"another connection to the file",
         [](CDatabase&, const std::string& path) {
             CDaoDatabase dao;
             dao.Open(path.c_str());
             dao.Execute("DELETE * FROM [Rows] WHERE N >= 10");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(folder.File(std::string(c.name) + ".mdb"));
        CDatabase own;
        own.OpenEx(("DBQ=" + folder.File(std::string(c.name) + ".mdb")).c_str());
        CRowSet set(&own);
        OpenSorted(set);
        set.MoveNext();
        c.write(own, folder.File(std::string(c.name) + ".mdb"));
        EXPECT_EQ(WalkRest(set), Original(1));
        EXPECT_EQ(set.GetRecordCount(), kRows);
    }
}

TEST_F(SnapshotTest, ASetThatDeletesAsItWalksVisitsEveryRowOnce)
{
    // The duplicate removal's pattern: walk the sorted set and delete through it as it goes.
    CRowSet set(&db);
    OpenSorted(set);
    std::vector<std::string> seen;
    for (; !set.IsEOF(); set.MoveNext()) {
        seen.push_back(std::to_string(set.m_N) + ":" + set.m_NAME.str());
        if (set.m_N % 2) set.Delete();
    }
    EXPECT_EQ(seen, Original());
    set.MoveFirst();
    EXPECT_EQ(WalkRest(set).size(), static_cast<size_t>(kRows / 2));  // the deleted rows are skipped
    CRowSet after(&db);
    OpenSorted(after);
    after.MoveLast();
    EXPECT_EQ(after.GetRecordCount(), kRows / 2);
}

TEST_F(SnapshotTest, MovesCountTheRowsSeenSoFarAndRequeryTakesANewSnapshot)
{
    CRowSet set(&db);
    OpenSorted(set);
    EXPECT_EQ(set.GetRecordCount(), 1);
    set.Move(9);
    EXPECT_EQ(set.m_N, 9);
    EXPECT_EQ(set.GetRecordCount(), 10);
    set.MovePrev();
    EXPECT_EQ(set.m_N, 8);
    EXPECT_EQ(set.GetRecordCount(), 10);
    set.MoveLast();
    EXPECT_EQ(set.m_N, kRows - 1);
    EXPECT_EQ(set.GetRecordCount(), kRows);
    set.Move(-5);
    EXPECT_EQ(set.m_N, kRows - 6);
    set.MoveLast();
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_DB_ERROR(set.MoveNext());

    db.ExecuteSQL("INSERT INTO [Rows] (N, NAME) VALUES (100, 'NEW')");
    set.Requery();
    EXPECT_EQ(set.GetRecordCount(), 1);
    set.MoveLast();
    EXPECT_EQ(set.m_NAME, "NEW");
    EXPECT_EQ(set.GetRecordCount(), kRows + 1);

    CRowSet none(&db);
    none.Open(CRecordset::snapshot, "SELECT * FROM [Rows] WHERE N < 0");
    EXPECT_TRUE(none.IsEOF() && none.IsBOF());
    EXPECT_EQ(none.GetRecordCount(), 0);
}

TEST_F(SnapshotTest, ASetLeftOpenKeepsTheFileFromBeingCompactedOrReplaced)
{
    CRowSet set(&db);
    OpenSorted(set);
    MakeFile(folder.File("other.mdb"));
    EXPECT_DAO_ERROR(CDaoWorkspace::CompactDatabase(path.c_str(), folder.File("compact.mdb").c_str()));
    EXPECT_DAO_ERROR(CDaoWorkspace::ReplaceDatabase(folder.File("other.mdb").c_str(), path.c_str()));
    EXPECT_EQ(WalkRest(set), Original());

    // Closing the connection closes the set and lets the file go.
    OpenSorted(set);
    db.Close();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(OpenDescriptors(path), 0);
    CDaoWorkspace::CompactDatabase(path.c_str(), folder.File("compact.mdb").c_str());
    CDaoWorkspace::ReplaceDatabase(folder.File("compact.mdb").c_str(), path.c_str());
}

TEST_F(SnapshotTest, ClosingAConnectionFinalizesEveryStatement)
{
    // An ODBC statement fetched half-way, and an engine snapshot with rows unread.
    HSTMT stmt = nullptr;
    ASSERT_EQ(SQLAllocStmt(db.m_hdbc, &stmt), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT * FROM [Rows] ORDER BY N")), SQL_NTS),
              SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    db.Close();
    EXPECT_EQ(OpenDescriptors(path), 0);

    std::unique_ptr<CEngineSnapshot> snapshot;
    {
        CEngineDatabase engine(path.c_str(), CEngineDatabase::Mode::Open);
        snapshot = engine.OpenSnapshot("SELECT * FROM [Rows] ORDER BY N");
        EXPECT_TRUE(snapshot->Reach(1));
        EXPECT_FALSE(snapshot->IsComplete());
    }
    EXPECT_EQ(OpenDescriptors(path), 0);
    EXPECT_FALSE(CEngineDatabase::IsFileOpen(path.c_str()));
    EXPECT_TRUE(snapshot->Reach(1));                        // the rows read stay
    EXPECT_THROW(snapshot->Reach(kRows - 1), CEngineError);  // the others cannot come any more
}

TEST_F(SnapshotTest, TwoProcessesReadingAndWritingOneFileDoNotDeadlock)
{
    // Each process opens a set (its statement holds the file's read lock), then both write their
    // own row at once, then walk their set. Each set is read to its end before its process writes,
    // so neither waits for the other for ever, and both walks see the rows as they were at open.
    db.Close();
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    auto run = [this](long row, int signal, int wait) {
        CDatabase own;
        own.OpenEx(("DBQ=" + path).c_str());
        CRowSet set(&own);
        OpenSorted(set);
        char byte = 1;
        bool ok = write(signal, &byte, 1) == 1 && read(wait, &byte, 1) == 1;
        CString sql;
        sql.Format("UPDATE [Rows] SET NAME = 'BY%ld' WHERE N = %ld", row, row);
        ok = ok && ErrorOf<CDBException>([&] { own.ExecuteSQL(sql); }) == "<no exception>";
        return ok && WalkRest(set) == Original();
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(run(kRows - 1, toParent[1], toChild[0]) ? 0 : 1);
    EXPECT_TRUE(run(0, toChild[1], toParent[0]));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);

    db.OpenEx(("DBQ=" + path).c_str());
    CRowSet set(&db);
    OpenSorted(set);
    std::vector<std::string> rows = WalkRest(set);
    EXPECT_EQ(rows.front(), "0:BY0");
    EXPECT_EQ(rows.back(), std::to_string(kRows - 1) + ":BY" + std::to_string(kRows - 1));
}

TEST_F(SnapshotTest, RowsReadAgainBehindTheWindowAreAsAtOpenWhileAnotherProcessWaitsToWrite)
{
    // The set is longer than the rows a snapshot keeps: going back reads the earlier rows from the
    // file again, in the read transaction the set still holds, so another process's write waits
    // until the set is closed, and the set never shows it.
    static_assert(kRows > 2 * CEngineSnapshot::kWindow);
    db.Close();
    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        bool ok = read(toChild[0], &byte, 1) == 1;
        ok = ok && ErrorOf<CDaoException>([&] {
                       CDaoDatabase dao;
                       dao.Open(path.c_str());
                       dao.Execute("UPDATE [Rows] SET NAME = 'OTHER'");
                   }) == "<no exception>";
        _exit(ok ? 0 : 1);
    }
    db.OpenEx(("DBQ=" + path).c_str());
    CRowSet set(&db);
    OpenSorted(set);
    EXPECT_EQ(WalkRest(set), Original());
    char byte = 1;
    ASSERT_EQ(write(toChild[1], &byte, 1), 1);
    ASSERT_TRUE(tav::test::WaitFor([&] { return HoldsPendingLock(child, path); }));  // the child's write waits for the set's read lock

    set.MoveFirst();
    EXPECT_EQ(WalkRest(set), Original());
    set.MoveLast();
    std::vector<std::string> backwards;
    for (; !set.IsBOF(); set.MovePrev()) backwards.insert(backwards.begin(), std::to_string(set.m_N) + ":" + set.m_NAME.str());
    EXPECT_EQ(backwards, Original());
    set.Move(kRows / 2);
    EXPECT_EQ(set.m_N, kRows / 2 - 1);
    EXPECT_EQ(set.GetRecordCount(), kRows);
    set.Close();

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write went through once the set was closed";
    close(toChild[0]);
    close(toChild[1]);
    OpenSorted(set);
    EXPECT_EQ(set.m_NAME, "OTHER");
}

TEST_F(SnapshotTest, AWriteAfterAWalkBehindTheWindowKeepsEveryRowAsAtOpen)
{
    // A write of this process reads the open sets into memory first: the rows passed, the rows
    // kept and the rows not yet read.
    CRowSet set(&db);
    OpenSorted(set);
    set.Move(kRows / 2);
    CRowSet done(&db);
    OpenSorted(done);
    WalkRest(done);
    db.ExecuteSQL("UPDATE [Rows] SET NAME = 'X'");
    EXPECT_EQ(WalkRest(set), Original(kRows / 2));
    set.MoveFirst();
    EXPECT_EQ(WalkRest(set), Original());
    done.MoveFirst();
    EXPECT_EQ(WalkRest(done), Original());

    // A query taken whole keeps every row, however many.
    CEngineResult all = db.GetEngine().QueryNative("SELECT N FROM [Rows] ORDER BY N");
    ASSERT_EQ(all.rows.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(all.rows.front()[0], "0");
    EXPECT_EQ(all.rows.back()[0], std::to_string(kRows - 1));
}

TEST_F(SnapshotTest, MovesFarAheadAndBackShowEveryRowAsAtOpen)
{
    // A move far ahead steps over the rows it passes; going back to them reads them again.
    for (const long target : {kRows - 5, kRows + 10}) {
        SCOPED_TRACE(target);
        CRowSet set(&db);
        OpenSorted(set);
        set.Move(target);
        EXPECT_EQ(set.IsEOF(), target >= kRows);
        if (set.IsEOF()) set.MovePrev();
        std::vector<std::string> backwards;
        for (; !set.IsBOF(); set.MovePrev()) backwards.insert(backwards.begin(), std::to_string(set.m_N) + ":" + set.m_NAME.str());
        std::vector<std::string> expected = Original();
        expected.resize(static_cast<size_t>(std::min(target + 1, kRows)));
        EXPECT_EQ(backwards, expected);
    }
}

TEST_F(SnapshotTest, RandomMovesAmongManyWritesOfThisAndOtherConnectionsSeeTheRowsAsAtOpen)
{
    // Writes of every kind, by the set's own connection, another one of this process and another
    // process (which the set no longer keeps waiting once its rows were kept), between moves of the
    // set in every direction: each row the set stands on is the row that stood at its place at open.
    CRowSet set(&db);
    OpenSorted(set);
    CDatabase other;
    other.OpenEx(("DBQ=" + path).c_str());
    std::srand(29);
    long at = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        CString sql;
        const long n = std::rand() % kRows;
        switch (std::rand() % 5) {
        case 0: sql.Format("UPDATE [Rows] SET NAME = 'W%d' WHERE N >= %ld", step, n); break;
        case 1: sql.Format("DELETE * FROM [Rows] WHERE N = %ld", n); break;
        case 2: sql.Format("INSERT INTO [Rows] (N, NAME) VALUES (%ld, 'NEW')", n); break;
        default: break;
        }
        if (!sql.IsEmpty()) (step % 3 ? db : other).ExecuteSQL(sql);
        if (step == 150) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                CDaoDatabase dao;
                dao.Open(path.c_str());
                dao.Execute("DELETE * FROM [Rows]");
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        switch (std::rand() % 4) {
        case 0: at = std::rand() % kRows; set.MoveFirst(); set.Move(at); break;
        case 1: at = kRows - 1; set.MoveLast(); break;
        case 2: if (at > 0) { --at; set.MovePrev(); } break;
        default: if (at < kRows - 1) { ++at; set.MoveNext(); } break;
        }
        ASSERT_FALSE(set.IsEOF() || set.IsBOF());
        ASSERT_EQ(std::to_string(set.m_N) + ":" + set.m_NAME.str(), Original()[static_cast<size_t>(at)]);
    }
}

TEST_F(SnapshotTest, FarMovesInALongSetWithEqualSortKeysKeepTheWalksOrder)
{
    // Moves far ahead and back let the database step over the rows: each row is still the one a walk
    // of the set gives at that place, among many rows of equal sort key.
    db.BeginTrans();
    for (long n = 0; n < 2000; ++n) {
        CString sql;
        sql.Format("INSERT INTO [Rows] (N, NAME) VALUES (%ld, 'M%04ld')", n % 7, n);
        db.ExecuteSQL(sql);
    }
    db.CommitTrans();
    CRowSet walked(&db);
    OpenSorted(walked);
    const std::vector<std::string> walk = WalkRest(walked);
    ASSERT_EQ(walk.size(), static_cast<size_t>(2000 + kRows));
    CRowSet set(&db);
    OpenSorted(set);
    long at = 0;
    for (const long target : {1500L, 1900L, 300L, 1999L, 20L, 1000L, 2030L, 700L}) {
        set.Move(target - at);
        at = target;
        ASSERT_EQ(std::to_string(set.m_N) + ":" + set.m_NAME.str(), walk[static_cast<size_t>(target)]) << target;
    }
}

TEST_F(SnapshotTest, RowsKeptInTheSnapshotsOwnFileKeepEveryValueExactlyAsStored)
{
    // A write drains a long snapshot into a file of its own, or finishes the file that it kept as it
    // read: every value reads back as at open, behind the window and after the write, in any order,
    // from a file written in several runs: a NULL apart from an empty text or blob, the extreme
    // integers, fractions, texts longer than a run of the file, blobs with zero bytes.
    struct Value {
        const char* sql;
        CEngineValue stored;
    };
    const std::string longText(300000, 'Z');
    const Value values[] = {
        {"NULL", std::nullopt},
        {"''", ""},
        {"x''", ""},
        {"'O''NE'", "O'NE"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775807", "9223372036854775807"},
        {"0.1", "0.1"},
        {"1.0 / 3", "0.3333333333333333"},
        {"-2.5e300", "-2.5e+300"},
        {"100.0", "100.0"},
        {"x'00FF0041'", std::string("\0\xFF\0A", 4)},
        {"replace(hex(zeroblob(150000)), '0', 'Z')", longText},
        {"'\xC3\x84\xC3\x96'", "\xC3\x84\xC3\x96"},
    };
    constexpr size_t kKinds = std::size(values);
    constexpr size_t kMixedRows = 20 * kKinds;
    CEngineDatabase& engine = db.GetEngine();
    engine.ExecuteNative("CREATE TABLE [Mixed] (N INTEGER, VALUE)");
    for (size_t n = 0; n < kMixedRows; ++n)
        engine.ExecuteNative("INSERT INTO [Mixed] VALUES (" + std::to_string(n) + ", " + values[n % kKinds].sql + ")");
    const std::string query = "SELECT N, VALUE FROM [Mixed] ORDER BY N";
    for (const bool keptAsRead : {false, true}) {
        SCOPED_TRACE(keptAsRead ? "kept as read" : "drained at the write");
        std::unique_ptr<CEngineSnapshot> snapshot = engine.OpenSnapshot(query);
        if (keptAsRead) snapshot->KeepRowsInFile();
        auto expectAsStored = [&](size_t i) {
            ASSERT_EQ(snapshot->Row(i)[0], std::to_string(i));
            ASSERT_EQ(snapshot->Row(i)[1], values[i % kKinds].stored) << "row " << i;
        };
        ASSERT_TRUE(snapshot->Reach(kMixedRows / 2));  // beyond its window: the earlier rows are no longer in memory
        for (size_t i : {size_t{0}, kMixedRows / 2, size_t{11}, size_t{1}, size_t{30}, size_t{29}}) expectAsStored(i);
        engine.ExecuteNative("UPDATE [Mixed] SET VALUE = NULL");
        ASSERT_EQ(snapshot->Size(), kMixedRows);
        std::vector<size_t> order(kMixedRows);
        for (size_t i = 0; i < kMixedRows; ++i) order[i] = kMixedRows - 1 - i;  // back from the end
        std::mt19937 random(29);
        for (size_t k = 0; k < kMixedRows; ++k) order.push_back(random() % kMixedRows);
        for (size_t i : order) expectAsStored(i);
        engine.ExecuteNative("DELETE FROM [Mixed]");
        for (size_t n = 0; n < kMixedRows; ++n)
            engine.ExecuteNative("INSERT INTO [Mixed] VALUES (" + std::to_string(n) + ", " + values[n % kKinds].sql + ")");
    }
}

// Wide rows, so that a snapshot's own file of them is written in several runs: N = 0 .. rows-1.
void Widen(CDatabase& db, long rows)
{
    db.GetEngine().ExecuteNative("ALTER TABLE [Rows] ADD COLUMN PAD TEXT(255)");
    db.BeginTrans();
    for (long n = kRows; n < rows; ++n) {
        CString sql;
        sql.Format("INSERT INTO [Rows] (N, NAME, PAD) VALUES (%ld, 'M%04ld', '%s')", n, n, std::string(250, 'P').c_str());
        db.ExecuteSQL(sql);
    }
    db.CommitTrans();
}

// Descriptors of this process open on files that have no name (left), in any folder.
int UnnamedFiles()
{
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.ends_with(" (deleted)")) ++count;
    }
    return count;
}

TEST_F(SnapshotTest, ALongSetShowsEveryRowAsAtOpenFarAheadBackAndAfterWritesWhereverItKeepsItsRows)
{
    constexpr long kLong = 3000;
    for (const bool keptAsRead : {false, true}) {
        SCOPED_TRACE(keptAsRead ? "kept as read" : "drained at the first write");
        const std::string file = folder.File(keptAsRead ? "kept.mdb" : "drained.mdb");
        MakeFile(file);
        CDatabase own;
        own.OpenEx(("DBQ=" + file).c_str());
        Widen(own, kLong);
        CRowSet walked(&own);
        OpenSorted(walked);
        const std::vector<std::string> walk = WalkRest(walked);
        ASSERT_EQ(walk.size(), static_cast<size_t>(kLong));
        walked.Close();
        const int unnamedBefore = UnnamedFiles();
        CRowSet set(&own);
        OpenSorted(set);
        if (keptAsRead) set.KeepRowsInFile();
        long at = 0;
        auto expectAt = [&](long target) {
            set.Move(target - at);
            at = target;
            ASSERT_EQ(std::to_string(set.m_N) + ":" + set.m_NAME.str(), walk[static_cast<size_t>(target)]) << target;
        };
        for (const long target : {1500L, 300L, 2999L, 20L}) expectAt(target);
        CDatabase other;
        other.OpenEx(("DBQ=" + file).c_str());
        other.ExecuteSQL("UPDATE [Rows] SET NAME = 'W', PAD = NULL");
        EXPECT_GT(UnnamedFiles(), unnamedBefore);  // the rows are in the snapshot's own file
        for (const long target : {1000L, 2999L, 0L, 1700L, 2998L, 1L}) expectAt(target);
        own.ExecuteSQL("DELETE * FROM [Rows]");
        set.MoveLast();
        std::vector<std::string> backwards;
        for (; !set.IsBOF(); set.MovePrev()) backwards.insert(backwards.begin(), std::to_string(set.m_N) + ":" + set.m_NAME.str());
        EXPECT_EQ(backwards, walk);
        set.MoveFirst();
        EXPECT_EQ(WalkRest(set), walk);
        set.Close();
        EXPECT_EQ(UnnamedFiles(), unnamedBefore);  // and the file goes with the set
    }
}

TEST_F(SnapshotTest, ALongSetDrainedBeforeItsWindowIsFullKeepsItsRowsInItsOwnFileInTheOrderOfItsWalk)
{
    // A long set of wide rows with many equal sort keys, of which only its first rows were read when
    // the file is written (a walk that writes as it goes): the rest go into the set's own file, not
    // into memory, and the set shows the rows and the order of its walk as at open.
    constexpr long kLong = 3000;
    Widen(db, kLong);
    CEngineDatabase& engine = db.GetEngine();
    engine.ExecuteNative("UPDATE [Rows] SET PAD = replace(hex(zeroblob(120)), '0', 'P') || (N % 7)");
    engine.ExecuteNative("CREATE TABLE [Saved] AS SELECT * FROM [Rows]");
    const auto sortByPad = [&](CRowSet& set) {
        set.m_strSort = "PAD DESC";
        set.Open(CRecordset::snapshot, "SELECT * FROM [Rows]");
    };
    for (const long readBefore : {0L, 1L, 2L, static_cast<long>(CEngineSnapshot::kWindow) - 1,
                                  static_cast<long>(CEngineSnapshot::kWindow)}) {
        SCOPED_TRACE(readBefore);
        engine.ExecuteNative("DELETE FROM [Rows]");
        engine.ExecuteNative("INSERT INTO [Rows] SELECT * FROM [Saved]");
        CRowSet walked(&db);
        sortByPad(walked);
        const std::vector<std::string> walk = WalkRest(walked);
        ASSERT_EQ(walk.size(), static_cast<size_t>(kLong));
        walked.Close();
        const int unnamedBefore = UnnamedFiles();
        CRowSet set(&db);
        sortByPad(set);
        std::vector<std::string> seen;
        for (long n = 0; n < readBefore; ++n, set.MoveNext()) seen.push_back(std::to_string(set.m_N) + ":" + set.m_NAME.str());
        db.ExecuteSQL("UPDATE [Rows] SET NAME = 'W', PAD = NULL");
        EXPECT_GT(UnnamedFiles(), unnamedBefore);  // the rows are in the set's own file
        const std::vector<std::string> rest = WalkRest(set);
        seen.insert(seen.end(), rest.begin(), rest.end());
        EXPECT_EQ(seen, walk);
        std::vector<std::string> backwards;
        for (set.MoveLast(); !set.IsBOF(); set.MovePrev()) backwards.insert(backwards.begin(), std::to_string(set.m_N) + ":" + set.m_NAME.str());
        EXPECT_EQ(backwards, walk);
        set.Close();
        EXPECT_EQ(UnnamedFiles(), unnamedBefore);
    }
}

TEST_F(SnapshotTest, AWriteCutAtAnyPointIsWholeOrAbsentAndTheSetShowsNoWrongRow)
{
    // A write that drains a long set, cut at each write, flush, truncation and removal of the set's
    // own file and of the database (failed as by a full or failing disk, or with the process ended
    // there): the write is done whole after a success and not at all after a failure, and each row
    // the set shows is the row as at open; a row it could not keep is refused, never shown wrong.
    // A set whose file fails while it walks reads its rows again from the database instead.
    constexpr long kLong = 2000;
    constexpr int kWrongRow = 5;
    Widen(db, kLong);
    CRowSet walked(&db);
    OpenSorted(walked);
    const std::vector<std::string> walk = WalkRest(walked);
    walked.Close();
    db.Close();
    const std::string pristine = folder.File("pristine.mdb"), refused = folder.File("refused");
    std::filesystem::copy_file(path, pristine);
    const auto firstName = [&] {
        CEngineDatabase engine(path.c_str(), CEngineDatabase::Mode::Open);
        return engine.QueryNative("SELECT NAME FROM [Rows] WHERE N = 0").rows.at(0)[0].value_or("");
    };
    for (const bool keptAsRead : {false, true}) {
        SCOPED_TRACE(keptAsRead ? "kept as read" : "drained at the write");
        const long points = AtEveryFaultPoint(
            [&] {
                std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
                std::filesystem::remove(refused);
            },
            [&] {
                CDatabase own;
                own.OpenEx(("DBQ=" + path).c_str());
                CRowSet set(&own);
                OpenSorted(set);
                if (keptAsRead) set.KeepRowsInFile();
                bool failed = false;
                try {
                    set.Move(1500);
                    own.ExecuteSQL("UPDATE [Rows] SET NAME = 'W' WHERE N = 0");
                } catch (CDBException* e) {
                    e->Delete();
                    failed = true;
                    std::ofstream(refused) << "the write was refused";
                }
                for (const long target : {0L, 1L, 15L, 16L, 17L, 700L, 1499L, 1500L, 1501L, kLong - 1, 3L}) {
                    try {
                        set.MoveFirst();
                        set.Move(target);
                        if (std::to_string(set.m_N) + ":" + set.m_NAME.str() != walk[static_cast<size_t>(target)]) _exit(kWrongRow);
                    } catch (CDBException* e) {
                        e->Delete();
                        failed = true;
                    }
                }
                return !failed;
            },
            [&](long, FaultOutcome outcome) {
                CEngineDatabase::CheckFile(path.c_str());
                const std::string name = firstName();
                if (outcome == FaultOutcome::Ended)
                    EXPECT_TRUE(name == "ROW00" || name == "W") << name;
                else
                    EXPECT_EQ(name, std::filesystem::exists(refused) ? "ROW00" : "W");
            },
            FailedWrite::MayBeGotPast);  // the rows the set could not keep are read again from the database
        EXPECT_GT(points, 10);
    }
}

TEST_F(SnapshotTest, ASnapshotsOwnFileLeavesNothingBehindWhenItsProcessIsKilled)
{
    // The rows kept for a drained set are in a file without a name in the temporary folder: a process
    // killed while it holds them leaves the folder as it found it.
    const std::string temporary = folder.File("temporary");
    std::filesystem::create_directory(temporary);
    db.Close();
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TMPDIR", temporary.c_str(), 1);
        CDatabase own;
        own.OpenEx(("DBQ=" + path).c_str());
        CRowSet set(&own);
        OpenSorted(set);
        set.Move(kRows / 2);
        own.ExecuteSQL("UPDATE [Rows] SET NAME = 'X'");  // the set's rows go into its own file
        const char byte = set.m_N == kRows / 2 ? 1 : 0;
        if (write(toParent[1], &byte, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(toParent[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1);
    int kept = 0;  // the child's descriptors on a file of that folder, whose name is gone
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.starts_with(temporary + "/") && target.ends_with(" (deleted)")) ++kept;
    }
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    close(toParent[0]);
    close(toParent[1]);
}

// While it lives, no file of this process grows past `bytes`: a write beyond fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_signal(signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    sighandler_t m_signal;
};

TEST_F(SnapshotTest, ASnapshotWhoseOwnFileCannotBeWrittenRefusesTheWriteWithAClearErrorAndLosesNothing)
{
    // The rows of a join of two small tables outgrow the limit on the size of a file; the database
    // does not. A set that cannot keep its rows stops the write that needed them kept: the table is
    // left as it was, and the set reports the same error when it asks for a row it no longer has.
    db.GetEngine().ExecuteNative("CREATE TABLE [Wide] (W INTEGER, PAD TEXT)");
    db.GetEngine().ExecuteNative("INSERT INTO [Wide] SELECT N, replace(hex(zeroblob(500)), '0', 'P') FROM [Rows]");
    std::vector<std::string> joined;
    for (const std::string& row : Original()) joined.insert(joined.end(), kRows, row);
    // The disk fills at sizes from below the first run of the set's file to near its whole size.
    for (const rlim_t room : {rlim_t{64 * 1024}, rlim_t{256 * 1024}, rlim_t{300 * 1024}, rlim_t{512 * 1024}, rlim_t{700 * 1024}})
        for (const bool keptAsRead : {false, true}) {
            SCOPED_TRACE(keptAsRead ? "kept as read" : "drained at the write");
            SCOPED_TRACE(room);
            CRowSet set(&db);
            set.Open(CRecordset::snapshot, "SELECT [Rows].N, [Rows].NAME, [Wide].PAD FROM [Rows], [Wide] ORDER BY [Rows].N, [Wide].W");
            if (keptAsRead) set.KeepRowsInFile();
            CString error;
            {
                const FileSizeLimit limit(room);
                std::vector<std::string> seen;
                for (; !set.IsEOF() && seen.size() < 1000; set.MoveNext()) seen.push_back(std::to_string(set.m_N) + ":" + set.m_NAME.str());
                set.Move(-900);
                EXPECT_EQ(std::to_string(set.m_N) + ":" + set.m_NAME.str(), joined[100]);
                error = ErrorOf<CDBException>([&] { db.ExecuteSQL("UPDATE [Rows] SET NAME = 'X'"); });
                EXPECT_EQ(seen, std::vector<std::string>(joined.begin(), joined.begin() + 1000));
            }
            EXPECT_NE(error.Find("temporary file"), -1) << error.str();
            EXPECT_EQ(ErrorOf<CDBException>([&] { set.Move(500); }), error);
            CRowSet after(&db);
            OpenSorted(after);
            EXPECT_EQ(WalkRest(after), Original());
            after.Close();
            set.Close();
        }
    db.ExecuteSQL("UPDATE [Rows] SET NAME = 'X'");  // once no set needs its rows kept
}
