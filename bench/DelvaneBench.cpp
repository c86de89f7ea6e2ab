// The record editor on the Fittest table (all 96 columns) against its anchor, one full
// SELECT COUNT(*) of the same table through the raw SQLite C API in the same run, at 100,000 rows
// and at 10 and 100 times that (the argument; 100x only with TAVOLEN_BENCH_HUGE set, it needs about
// 10 GB of disk). The editor's own objects do the work, on the toolkit's offscreen platform: its
// document and view in a frame window, the view's grid and the ADO data source of its sheet. Each
// step ends with what it left pending painted, as the event loop paints after a command.
// - Open: a new view over the document opens the table and loads the grid, then the first paint.
// - Page down, page up, to the end: the moves of the keys Page Down, Page Up and Ctrl+End within
//   the rows the grid knows, and a page down past them, which fetches the next rows of the table.
// - Sort: a click on the OPERATOR heading (no index), ascending and descending in turn, and the same
//   on TESTDATE, which leads the index FittestByDate; beside them the floor of a sort on a column
//   without an index, one plain scan of OPERATOR through the raw C API.
// - The floors of a page: its cells painted with the toolkit's painter directly, and its rows' values
//   read with the raw SQLite C API.
// "peak_MB" is the benchmark's own peak of resident memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include "bench/BenchDatabase.h"
#include "bench/InterleavedArgs.h"
#include "bench/PainterAnchor.h"
#include "grid/SheetCell.h"
#include "platform/ui/UiHooks.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/WexlorDoc.h"
#include "tools/delvane/WexlorView.h"

using namespace tav::bench;

namespace {

// The benchmark's own peak of resident memory, from its start on.
void Report(benchmark::State& state) { state.counters["peak_MB"] = PeakResidentMb(); }

int Scale(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

bool Skipped(benchmark::State& state)
{
    if (Scale(state) < 100 || std::getenv("TAVOLEN_BENCH_HUGE")) return false;
    state.SkipWithError("100x needs TAVOLEN_BENCH_HUGE");
    return true;
}

CString Connect(int scale)
{
    return ("Driver={Microsoft Access Driver (*.mdb)};Dbq=" + FittestCopy(static_cast<long>(scale) * kPeople * kTestsPerPerson) + ";Uid=;Pwd=;").c_str();
}

// The editor's main window as the program shows it maximized, holding one document's view.
class Editor {
public:
    explicit Editor(int scale)
    {
        m_frame.Create(nullptr, "Delvane", WS_VISIBLE, CRect(0, 0, 1024, 700), nullptr, 1);
        m_doc.m_bAutoDelete = FALSE;  // the editor owns it; it outlives each view
        m_doc.m_strConnect = Connect(scale);
        m_doc.SetSheetSql("SELECT * FROM Fittest", 0);
    }
    ~Editor() { Close(); }

    // As the document's first view comes up: the table opened into the grid, then painted.
    void Open()
    {
        m_view = new CWexlorView;  // the view's window deletes it when destroyed
        m_doc.AddView(m_view);
        CRect client;
        m_frame.GetClientRect(&client);
        m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, &m_frame, AFX_IDW_PANE_FIRST);
        m_view->OnInitialUpdate();
        Paint();
    }
    void Close()
    {
        if (m_view) m_view->DestroyWindow();
        m_view = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the step left pending is painted, as the event loop paints it after each command.
    void Paint() { QApplication::processEvents(); }
    CDelvaneGrid& Grid() { return m_view->m_grid; }

private:
    CWnd m_frame;
    CWexlorDoc m_doc;
    CWexlorView* m_view = nullptr;
};

// The application object the view reports its end to, and the upper-casing the program sets.
struct EditorProgram {
    EditorProgram()
    {
        app.m_strIniPath = (Folder() + "/Tavolen.ini").c_str();
        CSheetCell::SetUpperCaseTexts(true);
        tav::ui::SetMessageBoxHook([](const tav::ui::MessageBoxRequest& box) -> int {
            std::fprintf(stderr, "unexpected message box: %s\n", box.text.c_str());
            std::abort();
        });
    }
    CWexlorApp app;
};

// The anchor.
void BM_RawCountScan(benchmark::State& state)
{
    if (Skipped(state)) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(FittestCopy(static_cast<long>(Scale(state)) * kPeople * kTestsPerPerson).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(RawCount(db));
    sqlite3_close(db);
}

void BM_EditorOpenToFirstPaint(benchmark::State& state)
{
    if (Skipped(state)) return;
    ResetPeakResident();
    Editor editor(Scale(state));
    for (auto _ : state) {
        editor.Open();
        state.PauseTiming();
        editor.Close();
        state.ResumeTiming();
    }
    Report(state);
}

// A key's move of the current row, painted; `restart` brings the grid back to where the walk starts
// (not timed) when the move no longer changes the top row.
void Move(benchmark::State& state, int move, int restart)
{
    if (Skipped(state)) return;
    ResetPeakResident();
    Editor editor(Scale(state));
    editor.Open();
    CDelvaneGrid& grid = editor.Grid();
    // The grid learns the rows page by page as the operator pages past its last row; the moves
    // within the rows it knows are timed over the first 5,000.
    while (grid.GetRowCount() < 5000) {
        grid.MoveCurrentRow(SG_LAST);
        grid.MoveCurrentRow(SG_PAGEFORWARD);
    }
    grid.MoveCurrentRow(restart);
    // A page down that would pass the rows learnt would read new rows: the walk starts again before.
    const int learnt = grid.GetRowCount();
    for (auto _ : state) {
        const int top = grid.GetTopRow();
        grid.MoveCurrentRow(move);
        editor.Paint();
        const int page = grid.GetBottomRow() - grid.GetTopRow() + 1;
        if (grid.GetTopRow() == top || move == SG_LAST || (move == SG_PAGEFORWARD && grid.GetBottomRow() + page >= learnt)) {
            state.PauseTiming();
            grid.MoveCurrentRow(restart);
            editor.Paint();
            state.ResumeTiming();
        }
    }
    Report(state);
}

void BM_EditorPageDown(benchmark::State& state) { Move(state, SG_PAGEFORWARD, SG_FIRST); }
// Paging down past the rows the grid knows: each page fetches the next rows from the table.
void BM_EditorPageDownToNewRows(benchmark::State& state)
{
    if (Skipped(state)) return;
    ResetPeakResident();
    Editor editor(Scale(state));
    editor.Open();
    CDelvaneGrid& grid = editor.Grid();
    for (auto _ : state) {
        state.PauseTiming();
        grid.MoveCurrentRow(SG_LAST);
        editor.Paint();
        state.ResumeTiming();
        grid.MoveCurrentRow(SG_PAGEFORWARD);
        editor.Paint();
    }
    state.counters["rows"] = grid.GetRowCount();
    Report(state);
}
void BM_EditorPageUp(benchmark::State& state) { Move(state, SG_PAGEBACK, SG_LAST); }
void BM_EditorToTheEnd(benchmark::State& state) { Move(state, SG_LAST, SG_FIRST); }

// The floors of a page, in the same run: the pages of the first 5,000 rows as the editor shows them,
// painted with the toolkit's painter directly (their texts kept, as paging through the rows the grid
// knows finds them kept), and a page's values read with the raw SQLite C API (every column of as
// many rows as a page shows, by rowid, the statement prepared once).
void BM_PagePaintedDirectly(benchmark::State& state)
{
    if (Skipped(state)) return;
    ResetPeakResident();
    Editor editor(Scale(state));
    editor.Open();
    CDelvaneGrid& grid = editor.Grid();
    std::vector<std::vector<Cell>> pages;
    for (int top = -1; grid.GetTopRow() != top && grid.GetTopRow() < 5000;) {
        top = grid.GetTopRow();
        pages.push_back(VisibleCells(grid, false));
        grid.MoveCurrentRow(SG_PAGEFORWARD);
    }
    QImage image(grid.GetState()->m_nCellAreaWidth, grid.GetState()->m_nCellAreaHeight, QImage::Format_RGB32);
    TextCache cache;
    size_t page = 0;
    for (auto _ : state) PaintDirectly(image, pages[page++ % pages.size()], &cache, QStringLiteral("Arial"), 12);
    state.counters["cells"] = static_cast<double>(pages.front().size());
    Report(state);
}

void BM_PageReadRaw(benchmark::State& state)
{
    if (Skipped(state)) return;
    ResetPeakResident();
    int rows = 0;
    {
        Editor editor(Scale(state));
        editor.Open();
        const CSheetGridState& s = *editor.Grid().GetState();
        rows = s.m_nCellAreaHeight / std::max(s.m_nDefRowHeight, 1);
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(FittestCopy(static_cast<long>(Scale(state)) * kPeople * kTestsPerPerson).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Fittest WHERE rowid >= ? ORDER BY rowid LIMIT ?", -1, &statement, nullptr);
    int first = 0;
    for (auto _ : state) {
        sqlite3_bind_int(statement, 1, first + 1);
        sqlite3_bind_int(statement, 2, rows);
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(statement); ++col) {
                switch (sqlite3_column_type(statement, col)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(statement, col)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(statement, col)); break;
                case SQLITE_NULL: break;
                default: benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, col)), sqlite3_column_bytes(statement, col)));
                }
            }
        sqlite3_reset(statement);
        first = (first + rows) % 5000;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["rows"] = rows;
    Report(state);
}

// Clicks on the heading of a column, ascending and descending in turn.
void HeadingClicks(benchmark::State& state, const CString& heading)
{
    if (Skipped(state)) return;
    ResetPeakResident();
    Editor editor(Scale(state));
    editor.Open();
    int column = -1;
    for (int col = 0; col < editor.Grid().GetColCount() && column < 0; ++col)
        if (CString(editor.Grid().GetCellText(col, -1)) == heading) column = col;
    for (auto _ : state) {
        editor.Grid().SortBy(column);
        editor.Paint();
    }
    Report(state);
}

void BM_EditorHeadingClickSorts(benchmark::State& state) { HeadingClicks(state, "OPERATOR"); }
void BM_EditorHeadingClickSortsByIndex(benchmark::State& state) { HeadingClicks(state, "TESTDATE"); }

// What any sort on a column without an index pays at least: one plain scan of the column.
void BM_RawOperatorScan(benchmark::State& state)
{
    if (Skipped(state)) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(FittestCopy(static_cast<long>(Scale(state)) * kPeople * kTestsPerPerson).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(OPERATOR) FROM Fittest", -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_step(stmt);
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond); }

}  // namespace

BENCHMARK(BM_RawCountScan)->Apply(Sizes);
BENCHMARK(BM_EditorOpenToFirstPaint)->Apply(Sizes);
BENCHMARK(BM_EditorPageDown)->Apply(Sizes);
BENCHMARK(BM_EditorPageDownToNewRows)->Apply(Sizes);
BENCHMARK(BM_EditorPageUp)->Apply(Sizes);
BENCHMARK(BM_EditorToTheEnd)->Apply(Sizes);
BENCHMARK(BM_PagePaintedDirectly)->Apply(Sizes);
BENCHMARK(BM_PageReadRaw)->Apply(Sizes);
BENCHMARK(BM_EditorHeadingClickSorts)->Apply(Sizes);
BENCHMARK(BM_EditorHeadingClickSortsByIndex)->Apply(Sizes);
BENCHMARK(BM_RawOperatorScan)->Apply(Sizes);

int main(int argc, char** argv)
{
    std::vector<char*> args = InterleavedArgs(argc, argv, 5);
    int count = static_cast<int>(args.size());
    QApplication application(argc, argv);
    tav::ui::InitToolkit();
    DatabasePath();
    EditorProgram program;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
