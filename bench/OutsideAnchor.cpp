// The anchor of bench/outside.py for the lists the programs show: a raw SQLite walk of a query whose
// first column is the entry text, the entries kept in memory ("walk"); with "list", the entries are
// then given to a plain toolkit combo box in a dialog, and the program ends as Tavolen3 ends under a
// script that expects no more: once the dialog is shown, at once, status 3. It writes the seconds
// from the start of the walk to its end (or to the dialog shown) on standard output: the toolkit's
// own start is no part of the figure, as the programs' start is no part of theirs.
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<std::string> Walk(const char* path, const char* sql)
{
    std::vector<std::string> entries;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        _exit(1);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        entries.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return entries;
}

auto g_started = std::chrono::steady_clock::now();

void WriteElapsed()
{
    std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - g_started).count());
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
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "walk") != 0 && std::strcmp(argv[1], "list") != 0)) {
        std::fprintf(stderr, "usage: %s walk|list DATABASE SQL\n", argv[0]);
        return 2;
    }
    const bool walkOnly = std::strcmp(argv[1], "walk") == 0;
    int qtArgc = 1;
    std::unique_ptr<QApplication> app = walkOnly ? nullptr : std::make_unique<QApplication>(qtArgc, argv);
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
