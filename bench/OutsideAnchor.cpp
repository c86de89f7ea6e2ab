// The anchor of bench/outside.py for the lists the programs show: a raw SQLite walk of a query whose
// first column is the entry text, the entries kept in memory ("walk"); with "list", the entries are
// then given to a plain toolkit combo box in a dialog, and the program ends as Tavolen3 ends under a
// script that expects no more: once the dialog is shown, at once, status 3. It writes the seconds
// from the start of the walk to its end (or to the dialog shown) on standard output: the toolkit's
// own start is no part of the figure, as the programs' start is no part of theirs.
// With "report", the anchor of a report's first page: the query counted twice, each time on a
// connection of its own (the Report dialog counts the selected report, and the report window counts
// it again when it opens), then its first 40 rows read on a third and shown in a plain toolkit table,
// to the table painted.
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QTableWidget>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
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
    char seconds[64];
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_started).count();
    const auto end = std::to_chars(seconds, seconds + sizeof seconds, elapsed, std::chars_format::fixed, 6).ptr;
    std::printf("%.*s\n", static_cast<int>(end - seconds), seconds);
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

// The report's first page after its two counts.
void ShowFirstPage(const char* path, const std::string& sql)
{
    for (int count = 0; count < 2; ++count) Rows(path, "SELECT COUNT(*) FROM (" + sql + ")");
    ShowTable(Rows(path, sql + " LIMIT 40"));
    WriteElapsed();
}
}  // namespace

int main(int argc, char** argv)
{
    const bool known = argc == 4 && (std::strcmp(argv[1], "walk") == 0 || std::strcmp(argv[1], "list") == 0 ||
                                     std::strcmp(argv[1], "report") == 0);
    if (!known) {
        std::fprintf(stderr, "usage: %s walk|list|report DATABASE SQL\n", argv[0]);
        return 2;
    }
    const bool walkOnly = std::strcmp(argv[1], "walk") == 0;
    int qtArgc = 1;
    std::unique_ptr<QApplication> app = walkOnly ? nullptr : std::make_unique<QApplication>(qtArgc, argv);
    if (std::strcmp(argv[1], "report") == 0) {
        // The program has shown windows before: a first table, not timed, loads the fonts and style.
        ShowTable({{"WARM", "UP"}});
        g_started = std::chrono::steady_clock::now();
        ShowFirstPage(argv[2], argv[3]);
        return 0;
    }
    g_started = std::chrono::steady_clock::now();
    const std::vector<std::string> entries = Walk(argv[2], argv[3]);
    if (walkOnly) {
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
