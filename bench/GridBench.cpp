// The grid against drawing the same text directly with the toolkit's painter, on the demo's sheet of
// 100,000 rows x 50 columns in the memory source: painting a full window of cells, and scrolling
// one page (which repaints the uncovered page). The anchor draws, for every visible cell, its
// background, its text clipped to the cell and its two grid lines into an image of the same size,
// with the texts fetched beforehand.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "grid/SheetCellArea.h"
#include "grid/demo/DemoGrid.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/UiHooks.h"

namespace {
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

// The visible cells of the view as the anchor draws them.
struct Cell {
    QRect rect;
    QString text;
};

std::vector<Cell> VisibleCells(Sheet& sheet)
{
    std::vector<Cell> cells;
    CSheetGridState& s = sheet.S();
    CSheetCell cell;
    for (int row = s.m_nTopRow; row < s.m_nRowCount; ++row) {
        CRect r;
        sheet.grid.GetCellRect(s.m_nLeftCol, row, &r);
        if (r.top >= s.m_nCellAreaHeight)
            break;
        for (int col = 0; col < s.m_nColCount; ++col) {
            sheet.grid.GetCellRect(col, row, &r);
            if (r.left >= s.m_nCellAreaWidth)
                break;
            if (r.Width() == 0)
                continue;
            sheet.grid.GetResolvedCell(col, row, &cell);
            const char* text = cell.GetDisplayText();
            cells.push_back({QRect(r.left, r.top, r.Width(), r.Height()), QString::fromUtf8(text ? text : "")});
        }
    }
    return cells;
}

void PaintDirectly(QImage& image, const std::vector<Cell>& cells)
{
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    const QColor grid(220, 220, 220);
    for (const Cell& cell : cells) {
        painter.fillRect(cell.rect, Qt::white);
        painter.setClipRect(cell.rect.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(cell.rect.left() + 4, cell.rect.top() + 1 + painter.fontMetrics().ascent(), cell.text);
        painter.setClipping(false);
        painter.setPen(grid);
        painter.drawLine(cell.rect.right(), cell.rect.top(), cell.rect.right(), cell.rect.bottom());
        painter.drawLine(cell.rect.left(), cell.rect.bottom(), cell.rect.right(), cell.rect.bottom());
    }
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
    for (auto _ : state)
        PaintDirectly(image, cells);
    state.counters["cells"] = static_cast<double>(cells.size());
}

// A page down, then a page up, and so on: every step moves the view by a page and paints it.
void BM_GridScrollPage(benchmark::State& state)
{
    Sheet& sheet = TheSheet();
    // The current cell where the user is reading: the scroll tells its cell type that the view
    // moved, which reads that one cell.
    sheet.grid.SetCurrentCell(1, 50000);
    sheet.grid.SetTopRow(50000);
    bool forward = true;
    for (auto _ : state) {
        sheet.grid.ScrollRows(forward ? SG_PAGEFORWARD : SG_PAGEBACK);
        forward = !forward;
    }
}

void BM_QPainterScrollPage(benchmark::State& state)
{
    Sheet& sheet = TheSheet();
    sheet.grid.SetTopRow(50000);
    const std::vector<Cell> first = VisibleCells(sheet);
    sheet.grid.ScrollRows(SG_PAGEFORWARD);
    const std::vector<Cell> second = VisibleCells(sheet);
    QImage image(sheet.S().m_nCellAreaWidth, sheet.S().m_nCellAreaHeight, QImage::Format_RGB32);
    bool forward = true;
    for (auto _ : state) {
        PaintDirectly(image, forward ? second : first);
        forward = !forward;
    }
}

BENCHMARK(BM_GridPaintWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterPaintWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScrollPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterScrollPage)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    tav::ui::InitToolkit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sheet.reset();
    return 0;
}
