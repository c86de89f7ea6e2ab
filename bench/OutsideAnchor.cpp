// The anchor of bench/outside.py for the lists the programs show: a raw SQLite walk of a query whose
// first column is the entry text, the entries kept in memory ("walk"); with "list", the entries are
// then given to a plain toolkit combo box in a dialog, and the program ends as Tavolen3 ends under a
// script that expects no more: once the dialog is shown, at once, status 3. With "page", a count
// statement (the fifth argument) is stepped and only the query's first page of entries is read and
// given to the box. With "read",
// every column of every row is read and nothing kept. It writes the seconds from the start of the
// walk to its end (or to the dialog shown) on standard output, in the C locale whatever the user's:
// the toolkit's own start is no part of the figure, as the programs' start is no part of theirs.
// With "report", the anchor of a report's first page: the query counted once on a connection of its
// own (the Report dialog counts the selected report, and the report window takes that count), then its
// first 40 rows read on a second and shown in a plain toolkit table, to the table painted.
// With "pastdue DATABASE LOW HIGH", the anchor of the past-due report: the name-list index walked once in
// the analysis's order, the first row of each person and respirator (keys compared case-blind) listed
// when its due date lies between LOW and HIGH, then the first 40 listed rows read by their row ids and
// shown in a plain toolkit table, to the table painted; the number listed follows the seconds.
// "pastdue-ranges" does the same walk as the program does it: in the same ranges of last names, by as
// many threads, each on a connection of its own, the ranges' heads joined in order.
// With "ranges DATABASE TABLE COLUMN", the anchor of a value list of a column that no index orders: the
// table's row ids cut into the ranges the programs read (at most 32, of at least 20,000 rows), read at
// once by as many threads as the programs use (one per processor, at most 8), each on a read-only
// connection of its own; each range's values kept once in a hash set, joined, sorted without regard to
// case and given to a plain combo box as with "list".
// With "dbase FOLDER DATABASE [SCHEMA [FINALIZE]]", the anchor of a conversion: the statements of the
// file SCHEMA run (the tables the rows go into), then every .DBF file of the folder read once and its
// rows inserted, as texts, into the table named like the file (its columns by name; a table of texts of
// its own when there is none), all in one transaction; then the statements of FINALIZE in another.
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QTableWidget>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {
// Steps a query on a connection opened for it, handing each row to take.
template <class Take>
void Step(const char* path, const std::string& sql, Take take)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        _exit(1);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) take(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::string Text(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::vector<std::string> Walk(const char* path, const char* sql)
{
    std::vector<std::string> entries;
    Step(path, sql, [&entries](sqlite3_stmt* stmt) { entries.push_back(Text(stmt, 0)); });
    return entries;
}

// The rows of a query, each its columns' texts.
std::vector<std::vector<std::string>> Rows(const char* path, const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    Step(path, sql, [&rows](sqlite3_stmt* stmt) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) row.push_back(Text(stmt, column));
    });
    return rows;
}

auto g_started = std::chrono::steady_clock::now();

// Written in the C locale whatever the user's is (the toolkit sets the user's for printf): outside.py
// reads a decimal point.
void WriteElapsed()
{
    char text[64];
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_started).count();
    char* end = std::to_chars(text, text + sizeof text - 1, seconds, std::chars_format::fixed, 6).ptr;
    *end++ = '\n';
    std::fwrite(text, 1, static_cast<size_t>(end - text), stdout);
    std::fflush(stdout);
}

class EndWhenShown : public QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            WriteElapsed();
            _exit(3);
        }
        return false;
    }
};

class SeePaint : public QObject {
public:
    bool m_bPainted = false;

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_bPainted = m_bPainted || event->type() == QEvent::Paint;
        return false;
    }
};

// Rows shown in a plain table the size of the program's window, to the table painted.
void ShowTable(const std::vector<std::vector<std::string>>& rows)
{
    QTableWidget table(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows.front().size()));
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column)
            table.setItem(row, column, new QTableWidgetItem(QString::fromStdString(rows[row][column])));
    table.resize(800, 800);
    SeePaint paint;
    table.viewport()->installEventFilter(&paint);
    table.show();
    while (!paint.m_bPainted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The report's first page after its count.
void ShowFirstPage(const char* path, const std::string& sql)
{
    Rows(path, "SELECT COUNT(*) FROM (" + sql + ")");
    ShowTable(Rows(path, sql + " LIMIT 40"));
    WriteElapsed();
}

void Fail(sqlite3* db)
{
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    _exit(1);
}

// The heads of a walk of the name-list index in the analysis's order: the first row of each person and
// respirator (keys compared case-blind), listed when its due date lies between low and high.
class HeadWalk {
public:
    HeadWalk(const std::string& low, const std::string& high) : m_low(low), m_high(high) {}
    void Step(sqlite3_stmt* stmt)
    {
        if (m_rows++ && SameAsHead(stmt)) return;
        for (int i = 0; i < 4; ++i) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i + 1));
            m_head[i].assign(text ? text : "");
        }
        const char* due = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 5));
        const bool listed = due && m_low <= due && due <= m_high;
        if (listed) m_listed.push_back(sqlite3_column_int64(stmt, 0));
        if (m_rows > 1) return;
        std::copy(std::begin(m_head), std::end(m_head), std::begin(m_first));
        m_firstListed = listed;
    }
    bool Empty() const { return m_rows == 0; }
    // Whether this walk's first row goes on the last group of the walk before it.
    bool GoesOn(const HeadWalk& before) const
    {
        if (!m_rows || !before.m_rows) return false;
        for (int i = 0; i < 4; ++i)
            if (sqlite3_stricmp(m_first[i].c_str(), before.m_head[i].c_str()) != 0) return false;
        return true;
    }
    void AppendTo(std::vector<long long>& listed, bool goesOn) const
    {
        const auto skip = static_cast<std::ptrdiff_t>(goesOn && m_firstListed);
        listed.insert(listed.end(), m_listed.begin() + skip, m_listed.end());
    }

private:
    bool SameAsHead(sqlite3_stmt* stmt) const
    {
        for (int i = 0; i < 4; ++i) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i + 1));
            if (sqlite3_stricmp(text ? text : "", m_head[i].c_str()) != 0) return false;
        }
        return true;
    }

    std::string m_low, m_high;
    long long m_rows = 0;
    std::string m_head[4], m_first[4];
    bool m_firstListed = false;
    std::vector<long long> m_listed;
};

const std::string kPastDueSelect = "SELECT rowid, LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, DUEDATE FROM Fittest";
const std::string kPastDueOrder =
    " ORDER BY LASTNAME ASC, FIRSTNAME ASC, IDNUMBER ASC, DESCRIPT ASC, TESTDATE DESC, DUEDATE DESC, rowid";

// The first page of the listed rows read by their ids and shown; the number listed follows the seconds.
void ShowListed(const char* path, const std::vector<long long>& listed)
{
    std::string ids;
    for (size_t i = 0; i < std::min<size_t>(40, listed.size()); ++i) ids += (i ? "," : "") + std::to_string(listed[i]);
    ShowTable(Rows(path, "SELECT LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, DESCRIPT, DUEDATE FROM Fittest WHERE rowid IN (" +
                             ids + ")"));
    WriteElapsed();
    std::printf("%zu\n", listed.size());
}

// The past-due list raw, walked in one thread, and its first page shown.
void ShowPastDue(const char* path, const std::string& low, const std::string& high)
{
    HeadWalk walk(low, high);
    Step(path, kPastDueSelect + kPastDueOrder, [&](sqlite3_stmt* stmt) { walk.Step(stmt); });
    std::vector<long long> listed;
    walk.AppendTo(listed, false);
    ShowListed(path, listed);
}

// Borders of ranges of last names as the program takes them: the last names of rows at evenly spaced
// row ids, up to 32 ranges of at least 20,000 rows.
std::vector<std::string> LastNameBorders(const char* path)
{
    const std::vector<std::vector<std::string>> ends = Rows(path, "SELECT (SELECT min(rowid) FROM Fittest), (SELECT max(rowid) FROM Fittest)");
    const long long least = std::stoll("0" + ends[0][0]), most = std::stoll("0" + ends[0][1]);
    const long long ranges = std::min(32LL, (most - least + 1) / 20000);
    if (ranges < 2) return {};
    const long long step = std::max(1LL, (most - least) / (ranges * 8));
    const std::vector<std::vector<std::string>> values = Rows(
        path, "WITH RECURSIVE s(r) AS (SELECT " + std::to_string(least) + " UNION ALL SELECT r + " + std::to_string(step) +
                  " FROM s WHERE r < " + std::to_string(most - step) +
                  ") SELECT DISTINCT LASTNAME FROM Fittest WHERE LASTNAME IS NOT NULL AND rowid IN (SELECT (SELECT rowid "
                  "FROM Fittest WHERE rowid >= r ORDER BY rowid LIMIT 1) FROM s) ORDER BY LASTNAME");
    std::vector<std::string> borders;
    for (long long i = 1; i < ranges; ++i) {
        const size_t at = static_cast<size_t>(i) * values.size() / static_cast<size_t>(ranges);
        if (at > 0 && at < values.size() && (borders.empty() || borders.back() != values[at][0]))
            borders.push_back(values[at][0]);
    }
    return borders;
}

// The past-due list raw, its ranges of last names walked at once by as many threads as the program
// takes, each on a connection of its own, the heads joined in order; then its first page shown.
void ShowPastDueInRanges(const char* path, const std::string& low, const std::string& high)
{
    // As the program has it: threads that allocate do not wait for one another to count the memory, and
    // each range's connection keeps a small page cache.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    const std::vector<std::string> borders = LastNameBorders(path);
    struct Range {
        std::string where;
        std::vector<std::string> values;
    };
    std::vector<Range> ranges{{"LASTNAME IS NULL", {}}};
    if (borders.empty()) ranges.push_back({"LASTNAME IS NOT NULL", {}});
    else ranges.push_back({"LASTNAME < ?1", {borders.front()}});
    for (size_t i = 1; i < borders.size(); ++i)
        ranges.push_back({"LASTNAME >= ?1 AND LASTNAME < ?2", {borders[i - 1], borders[i]}});
    if (!borders.empty()) ranges.push_back({"LASTNAME >= ?1", {borders.back()}});
    std::vector<HeadWalk> walks(ranges.size(), HeadWalk(low, high));
    std::atomic<size_t> next{0};
    const auto work = [&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(db);
        for (size_t i = next++; i < ranges.size(); i = next++) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, (kPastDueSelect + " WHERE " + ranges[i].where + kPastDueOrder).c_str(), -1,
                                   &stmt, nullptr) != SQLITE_OK)
                Fail(db);
            for (size_t v = 0; v < ranges[i].values.size(); ++v)
                sqlite3_bind_text(stmt, static_cast<int>(v + 1), ranges[i].values[v].c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(stmt) == SQLITE_ROW) walks[i].Step(stmt);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    };
    std::vector<std::thread> threads;
    const unsigned count = std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u),
                                              static_cast<unsigned>(ranges.size()));
    for (unsigned i = 1; i < count; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    std::vector<long long> listed;
    const HeadWalk* before = nullptr;  // the last range that had rows
    for (const HeadWalk& walk : walks) {
        walk.AppendTo(listed, before && walk.GoesOn(*before));
        if (!walk.Empty()) before = &walk;
    }
    ShowListed(path, listed);
}

// The distinct values of the column, read in ranges of row ids at once, sorted as the value box lists them.
std::vector<std::string> WalkRanges(const char* path, const std::string& table, const std::string& column)
{
    const std::vector<std::vector<std::string>> ends =
        Rows(path, "SELECT (SELECT min(rowid) FROM " + table + "), (SELECT max(rowid) FROM " + table + ")");
    const long long least = std::stoll(ends[0][0]), most = std::stoll(ends[0][1]);
    const long long ranges = std::max(1LL, std::min(32LL, (most - least + 1) / 20000));
    const long long step = (most - least + 1) / ranges;
    std::vector<std::unordered_set<std::string>> read(static_cast<size_t>(ranges));
    std::atomic<long long> next{0};
    const auto work = [&] {
        for (long long i = next++; i < ranges; i = next++) {
            const std::string low = i == 0 ? "" : "rowid >= " + std::to_string(least + i * step);
            const std::string high = i + 1 == ranges ? "" : "rowid < " + std::to_string(least + (i + 1) * step);
            const std::string where = low.empty() && high.empty() ? "" : " WHERE " + low + (low.empty() || high.empty() ? "" : " AND ") + high;
            Step(path, "SELECT " + column + " FROM " + table + where,
                 [&](sqlite3_stmt* stmt) { read[static_cast<size_t>(i)].insert(Text(stmt, 0)); });
        }
    };
    std::vector<std::thread> threads;
    const long long count = std::min<long long>(ranges, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    for (long long i = 1; i < count; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 1; i < read.size(); ++i) read.front().merge(read[i]);
    std::vector<std::string> values(read.front().begin(), read.front().end());
    std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
        const int noCase = sqlite3_stricmp(a.c_str(), b.c_str());
        return noCase != 0 ? noCase < 0 : a < b;
    });
    return values;
}

// Every column of every row read, nothing kept.
void Read(const char* path, const char* sql)
{
    size_t bytes = 0;
    Step(path, sql, [&bytes](sqlite3_stmt* stmt) {
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            sqlite3_column_text(stmt, column);
            bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, column));
        }
    });
    if (bytes == 0) std::fprintf(stderr, "no rows\n");
}

bool HasTable(sqlite3* db, const std::string& name)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", -1,
                           &stmt, nullptr) != SQLITE_OK)
        Fail(db);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

// One dBase III file into the table named like it, or into a table of texts made for it, a row at a time.
void InsertDbase(sqlite3* db, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[32];
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const size_t rows = header[4] | header[5] << 8 | header[6] << 16 | static_cast<size_t>(header[7]) << 24;
    const size_t headerLength = header[8] | header[9] << 8, rowLength = header[10] | header[11] << 8;
    std::vector<size_t> lengths;
    const std::string table = "\"" + file.stem().string() + "\"";
    std::string create = "CREATE TABLE " + table + " (", columns, values;
    for (size_t at = 32; at + 32 <= headerLength; at += 32) {
        char field[32];
        in.read(field, sizeof field);
        if (field[0] == '\x0D') break;
        const std::string column = "\"" + std::string(field, strnlen(field, 11)) + "\"";
        create += (lengths.empty() ? "" : ", ") + column + " TEXT";
        columns += (lengths.empty() ? "" : ", ") + column;
        values += lengths.empty() ? "?" : ", ?";
        lengths.push_back(static_cast<unsigned char>(field[16]));
    }
    if (!HasTable(db, file.stem().string()) && sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db);
    sqlite3_stmt* stmt = nullptr;
    const std::string insert = "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")";
    if (sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail(db);
    in.seekg(static_cast<std::streamoff>(headerLength));
    std::string row(rowLength, ' ');
    for (size_t n = 0; n < rows && in.read(row.data(), static_cast<std::streamsize>(rowLength)); ++n) {
        if (row[0] == '*') continue;
        size_t at = 1;
        for (size_t i = 0; i < lengths.size(); at += lengths[i++]) {
            size_t end = at + lengths[i];
            while (end > at && row[end - 1] == ' ') --end;
            sqlite3_bind_text(stmt, static_cast<int>(i) + 1, row.data() + at, static_cast<int>(end - at), SQLITE_STATIC);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) Fail(db);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// The SQL statements of a file.
std::string Statements(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        _exit(1);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the seconds at the end of the conversion and, with finalize, again at the end of its statements
// (run in a transaction of their own).
void ConvertDbase(const char* folder, const char* path, const char* schema, const char* finalize)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db);
    if (schema && sqlite3_exec(db, Statements(schema).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".DBF" || entry.path().extension() == ".dbf") InsertDbase(db, entry.path());
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db);
    WriteElapsed();
    if (finalize) {
        if (sqlite3_exec(db, ("BEGIN;\n" + Statements(finalize) + "COMMIT;").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(db);
        WriteElapsed();
    }
    sqlite3_close(db);
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 4 ? argv[1] : "";
    if ((mode != "walk" && mode != "list" && mode != "page" && mode != "read" && mode != "report" && mode != "dbase" &&
         mode != "pastdue" && mode != "pastdue-ranges" && mode != "ranges") ||
        (mode == "page" || mode == "pastdue" || mode == "pastdue-ranges" || mode == "ranges" ? argc != 5
         : mode == "dbase"                                                                  ? argc < 4 || argc > 6
                                                                                            : argc != 4)) {
        std::fprintf(stderr, "usage: %s walk|list|read|report DATABASE SQL\n       %s page DATABASE SQL COUNT-SQL\n"
                     "       %s pastdue|pastdue-ranges DATABASE LOW HIGH\n       %s ranges DATABASE TABLE COLUMN\n"
                     "       %s dbase FOLDER DATABASE [SCHEMA [FINALIZE]]\n",
                     argv[0], argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    const bool windowed = mode == "list" || mode == "page" || mode == "report" || mode == "pastdue" ||
                          mode == "pastdue-ranges" || mode == "ranges";
    int qtArgc = 1;
    std::unique_ptr<QApplication> app = windowed ? std::make_unique<QApplication>(qtArgc, argv) : nullptr;
    if (mode == "report" || mode == "pastdue" || mode == "pastdue-ranges") {
        // The program has shown windows before: a first table, not timed, loads the fonts and style.
        ShowTable({{"WARM", "UP"}});
        g_started = std::chrono::steady_clock::now();
        if (mode == "report")
            ShowFirstPage(argv[2], argv[3]);
        else if (mode == "pastdue")
            ShowPastDue(argv[2], argv[3], argv[4]);
        else
            ShowPastDueInRanges(argv[2], argv[3], argv[4]);
        return 0;
    }
    g_started = std::chrono::steady_clock::now();
    if (mode == "dbase") {
        ConvertDbase(argv[2], argv[3], argc > 4 ? argv[4] : nullptr, argc > 5 ? argv[5] : nullptr);
        return 0;
    }
    if (mode == "read") {
        Read(argv[2], argv[3]);
        WriteElapsed();
        return 0;
    }
    if (mode == "page") Walk(argv[2], argv[4]);
    const std::vector<std::string> entries =
        mode == "ranges" ? WalkRanges(argv[2], argv[3], argv[4])
                         : Walk(argv[2], mode == "page" ? (std::string(argv[3]) + " LIMIT 40").c_str() : argv[3]);
    if (mode == "walk") {
        WriteElapsed();
        return 0;
    }
    QStringList items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const std::string& entry : entries) items.push_back(QString::fromStdString(entry));
    QDialog dialog;
    QComboBox box(&dialog);
    box.setGeometry(10, 10, 300, 24);
    box.addItems(items);
    dialog.resize(320, 200);
    EndWhenShown end;
    dialog.installEventFilter(&end);
    dialog.exec();
    return 0;
}
