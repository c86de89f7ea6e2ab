// The grid against drawing the same text directly with the toolkit's painter, on the demo's sheet of
// 100,000 rows x 50 columns in the memory source: painting the same full window of cells again, and
// paging forward through rows never shown before (each step scrolls a page and paints it). The
// anchor draws, for every visible cell, its background, its text clipped to the cell and its two
// grid lines into an image of the same size, and each row's number as its side heading, with the
// texts fetched beforehand. The grid draws the cell types' decorations (check boxes, drop-list
// buttons) besides; the anchor does not. Like with like: the anchor keeps its laid-out texts as the
// grid's drawing layer does (up to 8,192, then afresh), so a page seen before is warm on both sides
// and a new page cold on both; a second anchor lays out every text it draws, as a program drawing
// without a cache would.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "grid/SheetCellArea.h"
#include "grid/demo/DemoGrid.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/UiHooks.h"

#include "bench/InterleavedArgs.h"
#include "bench/PainterAnchor.h"

namespace {
using tav::bench::Cell;
using tav::bench::TextCache;

struct Sheet {
    CWnd frame;
    CDemoGrid grid;
    Sheet()
    {
        frame.Create(nullptr, "bench", WS_VISIBLE, CRect(0, 0, 980, 560), nullptr, 1);
        grid.Fill(100000, 50);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 980, 560), &frame, 100);
        grid.RepaintAll();
    }
    CSheetGridState& S() { return *grid.GetState(); }
};

// Made by the first benchmark that needs it; it goes before the toolkit application does.
std::unique_ptr<Sheet> g_sheet;

Sheet& TheSheet()
{
    if (!g_sheet)
        g_sheet = std::make_unique<Sheet>();
    return *g_sheet;
}

void PaintGrid(Sheet& sheet)
{
    CSheetCellArea* area = sheet.grid.GetCellArea();
    area->Hints().AddRange(0, 0, sheet.S().m_nColCount, sheet.S().m_nRowCount);
    CClientDC dc(area);
    area->PaintCells(&dc, nullptr);
}

std::vector<Cell> VisibleCells(Sheet& sheet) { return tav::bench::VisibleCells(sheet.grid, true); }

void PaintDirectly(QImage& image, const std::vector<Cell>& cells, TextCache* cache)
{
    tav::bench::PaintDirectly(image, cells, cache, QStringLiteral("Liberation Sans"), 12);
}

void BM_GridPaintWindow(benchmark::State& state)
{
    Sheet& sheet = TheSheet();
    sheet.grid.SetTopRow(1);
    for (auto _ : state)
        PaintGrid(sheet);
}

void BM_QPainterPaintWindow(benchmark::State& state)
{
    Sheet& sheet = TheSheet();
    sheet.grid.SetTopRow(1);
    const std::vector<Cell> cells = VisibleCells(sheet);
    QImage image(sheet.S().m_nCellAreaWidth, sheet.S().m_nCellAreaHeight, QImage::Format_RGB32);
    TextCache cache;
    for (auto _ : state)
        PaintDirectly(image, cells, &cache);
    state.counters["cells"] = static_cast<double>(cells.size());
}

// Pages of a forward walk from the top, none shown twice in a run of one benchmark.
constexpr int kNewPages = 1000;

// The cells of each page the forward walk shows, fetched before any timing.
const std::vector<std::vector<Cell>>& NewPages(Sheet& sheet)
{
    static std::vector<std::vector<Cell>> pages;
    if (pages.empty()) {
        sheet.grid.SetTopRow(1);
        for (int i = 0; i < kNewPages; ++i) {
            sheet.grid.ScrollRows(SG_PAGEFORWARD);
            pages.push_back(VisibleCells(sheet));
        }
    }
    return pages;
}

// A page down into rows never shown before, painted.
void BM_GridPageToNewRows(benchmark::State& state)
{
    Sheet& sheet = TheSheet();
    NewPages(sheet);
    // The current cell where the user is reading: the scroll tells its cell type that the view
    // moved, which reads that one cell.
    sheet.grid.SetCurrentCell(1, 1);
    sheet.grid.SetTopRow(1);
    for (auto _ : state)
        sheet.grid.ScrollRows(SG_PAGEFORWARD);
}

void PaintNewPages(benchmark::State& state, bool keepTexts)
{
    Sheet& sheet = TheSheet();
    const std::vector<std::vector<Cell>>& pages = NewPages(sheet);
    QImage image(sheet.S().m_nCellAreaWidth, sheet.S().m_nCellAreaHeight, QImage::Format_RGB32);
    TextCache cache;
    size_t page = 0;
    for (auto _ : state)
        PaintDirectly(image, pages[page++ % pages.size()], keepTexts ? &cache : nullptr);
}

void BM_QPainterNewPages(benchmark::State& state) { PaintNewPages(state, true); }
void BM_QPainterNewPagesUncached(benchmark::State& state) { PaintNewPages(state, false); }

BENCHMARK(BM_GridPaintWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterPaintWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPageToNewRows)->Unit(benchmark::kMicrosecond)->Iterations(kNewPages);
BENCHMARK(BM_QPainterNewPages)->Unit(benchmark::kMicrosecond)->Iterations(kNewPages);
BENCHMARK(BM_QPainterNewPagesUncached)->Unit(benchmark::kMicrosecond)->Iterations(kNewPages);
}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = tav::bench::InterleavedArgs(argc, argv, 5);
    int count = static_cast<int>(args.size());
    QApplication application(argc, argv);
    tav::ui::InitToolkit();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sheet.reset();
    return 0;
}
