// Grid printing: the page bands of a layout, the printed cells and frame, merged ranges cut by a
// page, odd margins, the preview against the printout, and a real PDF read back.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grid/SheetGrid.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/support/Files.h"
#include "tests/support/PrintedTexts.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using tav::gdi::GdiRecord;
using Kind = GdiRecord::Kind;

namespace {
// A grid of cols x rows cells reading "C<col>R<row>", 75 by 20 pixels each, in Arial 13 pixels.
class PrintGrid : public CSheetGrid {
public:
    PrintGrid(int cols, int rows)
    {
        m_font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        SetDefaultFont(&m_font);
        SetColCount(cols);
        SetRowCount(rows);
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                SetCellText(c, r, Name(c, r));
    }
    static CString Name(int c, int r)
    {
        CString name;
        name.Format("C%dR%d", c, r);
        return name;
    }
    CFont m_font;
};

struct Band {
    int first, last;
    bool operator==(const Band&) const = default;
};

std::vector<Band> ColumnBands(const CSheetPrinter& printer)
{
    std::vector<Band> bands;
    for (const CSheetPrinter::Page& page : printer.Pages())
        if (page.startRow == printer.Pages().front().startRow)
            bands.push_back(Band{page.startCol, page.endCol});
    return bands;
}

std::vector<GdiRecord> Texts(const CRecordingDC& dc) { return dc.Records(Kind::Text); }

using tav::test::FindText;
}  // namespace

using tav::test::Shell;

TEST(SheetPrinter, ColumnsAreCutIntoBandsThatFitTheUsableWidth)
{
    // A4 with 25 mm margins leaves 606 screen pixels across.
    struct Case {
        const char* what;
        std::vector<int> widths;
        int sideHeading;  // printed side heading width, 0 for none
        std::vector<Band> bands;
    };
    const Case cases[] = {
        {"75-pixel columns, 8 a band", std::vector<int>(20, 75), 0, {{0, 7}, {8, 15}, {16, 19}}},
        {"a wide column alone on its band", {75, 75, 700, 75}, 0, {{0, 1}, {2, 2}, {3, 3}}},
        {"a wide column first", {700, 75, 75}, 0, {{0, 0}, {1, 2}}},
        {"exactly the width", {606, 75}, 0, {{0, 0}, {1, 1}}},
        {"the side heading takes its share on every band", std::vector<int>(10, 75), 80, {{0, 4}, {5, 9}}},
    };
    for (const Case& c : cases) {
        PrintGrid grid(static_cast<int>(c.widths.size()), 3);
        for (size_t i = 0; i < c.widths.size(); ++i)
            grid.SetColWidth(static_cast<int>(i), c.widths[i]);
        if (c.sideHeading) {
            grid.SetSideHeadingWidth(c.sideHeading);
            grid.SetPrintOption(SG_PRINT_SIDEHEADING, 1);
        }
        CRecordingDC dc;
        dc.SetPrinter(DMPAPER_A4);
        grid.PreparePrint(&dc, nullptr, 0, 0, grid.GetColCount() - 1, 2);
        EXPECT_EQ(ColumnBands(*grid.GetPrinter()), c.bands) << c.what;
    }
}

TEST(SheetPrinter, PagesRunAcrossThenDownAndPrintTheirOwnCells)
{
    PrintGrid grid(20, 100);
    CRecordingDC dc;
    dc.SetPrinter(DMPAPER_A4);
    // 247 mm down leave 933 screen pixels: 46 rows of 20 a band.
    ASSERT_EQ(grid.PreparePrint(&dc, nullptr, 0, 0, 19, 99), 9);
    const struct {
        int page;
        CSheetPrinter::Page expected;
    } pages[] = {{1, {1, 0, 7, 0, 45}}, {2, {2, 8, 15, 0, 45}}, {3, {3, 16, 19, 0, 45}}, {4, {4, 0, 7, 46, 91}}, {9, {9, 16, 19, 92, 99}}};
    for (const auto& p : pages) {
        const CSheetPrinter::Page& got = grid.GetPrinter()->Pages()[static_cast<size_t>(p.page - 1)];
        EXPECT_EQ(got.number, p.expected.number);
        EXPECT_EQ(std::vector<int>({got.startCol, got.endCol, got.startRow, got.endRow}),
                  std::vector<int>({p.expected.startCol, p.expected.endCol, p.expected.startRow, p.expected.endRow}))
            << "page " << p.page;
    }

    ASSERT_EQ(grid.PrintOnePage(&dc, 5), 0);  // columns 8 to 15, rows 46 to 91
    const auto texts = Texts(dc);
    EXPECT_EQ(texts.size(), 8u * 46u);
    const GdiRecord* first = FindText(texts, "C8R46");
    const GdiRecord* next = FindText(texts, "C9R46");
    const GdiRecord* below = FindText(texts, "C8R47");
    ASSERT_TRUE(first && next && below);
    EXPECT_FALSE(FindText(texts, "C7R46") || FindText(texts, "C16R46") || FindText(texts, "C8R45"));
    // 600 dpi: the left margin of 25 mm is about 590 pixels; a column of 75 screen pixels spans
    // 160 / 606 of the usable width (about 74 mm of 160 mm per 281 pixels).
    const double column = 600 / 25.4 * 160 * 75 / 606;
    EXPECT_NEAR(first->points[0].x, 25 * 600 / 25.4, 30);
    EXPECT_NEAR(next->points[0].x - first->points[0].x, column, 15);
    EXPECT_NEAR(first->textInfo.font.lfHeight, -13 * column / 75, 15) << "the font scaled with the page";
    EXPECT_GT(below->points[0].y, first->points[0].y);

    dc.ClearRecords();
    EXPECT_EQ(grid.PrintOnePage(&dc, 10), 1);
    EXPECT_EQ(grid.PrintOnePage(&dc, 0), 1);
    EXPECT_TRUE(Texts(dc).empty());
}

TEST(SheetPrinter, FrameLinesAndHeadingsFollowTheOptions)
{
    PrintGrid grid(3, 2);
    grid.SetTopHeadingRows(1);
    grid.SetCellText(0, -1, "Top");
    grid.SetCellText(-1, 0, "Side");
    grid.SetCellText(-1, -1, "Corner");
    grid.EnableGridLines(FALSE);
    CRecordingDC dc;
    dc.SetPrinter(DMPAPER_A4);

    grid.PreparePrint(&dc, nullptr, 0, 0, 2, 1);
    grid.PrintOnePage(&dc, 1);
    EXPECT_FALSE(FindText(Texts(dc), "Top") || FindText(Texts(dc), "Side")) << "no headings by default";
    const auto frame = dc.Records(Kind::Line);
    EXPECT_EQ(frame.size(), 6u) << "top, bottom, left, right, then left and top again";

    grid.SetPrintOption(SG_PRINT_FRAMELINES, 0);
    EXPECT_EQ(grid.SetPrintOption(99, 5), 0) << "unknown options are ignored";
    dc.ClearRecords();
    grid.PrintOnePage(&dc, 1);
    EXPECT_TRUE(dc.Records(Kind::Line).empty());

    for (int option : {SG_PRINT_TOPHEADING, SG_PRINT_SIDEHEADING})
        grid.SetPrintOption(option, 1);
    dc.ClearRecords();
    grid.PreparePrint(&dc, nullptr, 0, 0, 2, 1);
    grid.PrintOnePage(&dc, 1);
    const auto texts = Texts(dc);
    const GdiRecord* top = FindText(texts, "Top");
    const GdiRecord* side = FindText(texts, "Side");
    const GdiRecord* corner = FindText(texts, "Corner");
    const GdiRecord* cell = FindText(texts, "C0R0");
    ASSERT_TRUE(top && side && corner && cell);
    ASSERT_TRUE(top->clip && side->clip && corner->clip && cell->clip);
    // Texts are clipped to their cells less the borders: one logical unit (11 printer pixels).
    EXPECT_NEAR(top->clip->bottom, cell->clip->top, 12) << "the heading row above the cells";
    EXPECT_NEAR(top->clip->left, cell->clip->left, 12);
    EXPECT_NEAR(side->clip->right, cell->clip->left, 12) << "the heading column left of them";
    EXPECT_NEAR(corner->clip->right, cell->clip->left, 12) << "the corner over the side heading";
    EXPECT_NEAR(corner->clip->bottom, cell->clip->top, 12);
}

TEST(SheetPrinter, AMergedTitleIsRepeatedOnEveryPageItReaches)
{
    PrintGrid grid(16, 3);
    grid.SetCellText(0, 0, "Annual summary");
    grid.MergeCells(0, 0, 10, 0);
    CRecordingDC dc;
    dc.SetPrinter(DMPAPER_A4);
    ASSERT_EQ(grid.PreparePrint(&dc, nullptr, 0, 0, 15, 2), 2);

    grid.PrintOnePage(&dc, 1);
    auto texts = Texts(dc);
    const GdiRecord* title = FindText(texts, "Annual summary");
    ASSERT_TRUE(title);
    EXPECT_FALSE(FindText(texts, "C1R0")) << "the other cells of the range print nothing";
    ASSERT_TRUE(title->clip);
    const GdiRecord* lastColumn = FindText(texts, "C7R1");
    ASSERT_TRUE(lastColumn && lastColumn->clip);
    EXPECT_EQ(title->clip->right, lastColumn->clip->right) << "across the page's 8 columns";

    dc.ClearRecords();
    grid.PrintOnePage(&dc, 2);
    texts = Texts(dc);
    title = FindText(texts, "Annual summary");
    const GdiRecord* pageStart = FindText(texts, "C8R1");
    const GdiRecord* pastTitle = FindText(texts, "C11R0");
    ASSERT_TRUE(title && pageStart && pastTitle);
    EXPECT_NEAR(title->points[0].x, pageStart->points[0].x, 2) << "again, from column 8";
    EXPECT_FALSE(FindText(texts, "C9R0"));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const GdiRecord& r) { return r.text == "Annual summary"; }), 1);

    // The grid's own merge is back; the stand-in cell keeps the copied title.
    int col = 9, row = 0, farCol = 0, farRow = 0;
    ASSERT_EQ(grid.GetMergeOrigin(&col, &row, &farCol, &farRow), 0);
    EXPECT_EQ(std::vector<int>({col, row, farCol, farRow}), std::vector<int>({0, 0, 10, 0}));
    EXPECT_STREQ(grid.GetCellText(8, 0), "Annual summary");
}

TEST(SheetPrinter, MarginsOrHeadingsThatLeaveNoRoomStillLayOut)
{
    struct Case {
        const char* what;
        int margin;
        int sideHeading;
        int topHeading;
    };
    const Case cases[] = {
        {"margins as large as the paper", 150, 0, 0},
        {"margins larger than the paper", 400, 0, 0},
        {"a side heading wider than the usable width", 25, 1000, 0},
        {"a top heading taller than the usable height", 25, 0, 1000},
        {"no margins at all", 0, 0, 0},
    };
    for (const Case& c : cases) {
        PrintGrid grid(4, 4);
        for (int option = SG_PRINT_LEFTMARGIN; option <= SG_PRINT_BOTTOMMARGIN; ++option)
            grid.SetPrintOption(option, c.margin);
        if (c.sideHeading) {
            grid.SetSideHeadingWidth(c.sideHeading);
            grid.SetPrintOption(SG_PRINT_SIDEHEADING, 1);
        }
        if (c.topHeading) {
            grid.SetTopHeadingHeight(c.topHeading);
            grid.SetPrintOption(SG_PRINT_TOPHEADING, 1);
        }
        CRecordingDC dc;
        dc.SetPrinter(DMPAPER_A4);
        const int pages = grid.PreparePrint(&dc, nullptr, 0, 0, 3, 3);
        EXPECT_GE(pages, 1) << c.what;
        EXPECT_LE(pages, 16) << c.what;
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(grid.PrintOnePage(&dc, page), 0) << c.what;
        EXPECT_TRUE(std::isfinite(grid.GetPrinter()->GetXScale()) && grid.GetPrinter()->GetXScale() > 0) << c.what;
        EXPECT_TRUE(std::isfinite(grid.GetPrinter()->GetYScale()) && grid.GetPrinter()->GetYScale() > 0) << c.what;
        EXPECT_TRUE(FindText(Texts(dc), "C3R3")) << c.what;
    }
    // Without margins the cells start at the printable area's corner.
    PrintGrid card(2, 2);
    for (int option = SG_PRINT_LEFTMARGIN; option <= SG_PRINT_BOTTOMMARGIN; ++option)
        card.SetPrintOption(option, 0);
    CRecordingDC dc;
    dc.SetPrinter(DMPAPER_A4);
    card.PreparePrint(&dc, nullptr, 0, 0, 1, 1);
    card.PrintOnePage(&dc, 1);
    const GdiRecord* first = FindText(Texts(dc), "C0R0");
    ASSERT_TRUE(first && first->clip);
    EXPECT_LE(first->clip->left, 11);
    EXPECT_LE(first->clip->top, 11);
}

TEST(SheetPrinter, ThePreviewShowsThePagesAsTheyPrint)
{
    PrintGrid grid(12, 60);
    grid.SetCellText(0, 0, "Quarterly figures for every site");
    grid.MergeCells(0, 0, 9, 0);
    CRecordingDC printer;
    printer.SetPrinter(DMPAPER_A4);
    const int pages = grid.PreparePrint(&printer, nullptr, 0, 0, 11, 59);
    ASSERT_EQ(pages, 4);
    std::vector<std::vector<GdiRecord>> printed;
    for (int page = 1; page <= pages; ++page) {
        printer.ClearRecords();
        grid.PrintOnePage(&printer, page);
        printed.push_back(Texts(printer));
    }

    // A preview DC answers as the printer and draws printer pixels scaled to the screen.
    CRecordingDC preview;
    preview.SetPrinter(DMPAPER_A4);
    tav::gdi::Prescale(preview, printer, SIZE{printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES)});
    ASSERT_EQ(grid.PreparePrint(&preview, nullptr, 0, 0, 11, 59), pages);
    for (int page = 1; page <= pages; ++page) {
        preview.ClearRecords();
        grid.PrintOnePage(&preview, page);
        const auto shown = Texts(preview);
        const auto& expected = printed[static_cast<size_t>(page - 1)];
        ASSERT_EQ(shown.size(), expected.size()) << "page " << page;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, expected[i].text) << "page " << page;
            // The printout rounds to its logical units (11 printer pixels at 600 dpi).
            EXPECT_NEAR(shown[i].points[0].x, expected[i].points[0].x, 24) << shown[i].text.c_str();
            EXPECT_NEAR(shown[i].points[0].y, expected[i].points[0].y, 24) << shown[i].text.c_str();
            EXPECT_NEAR(shown[i].textInfo.font.lfHeight, expected[i].textInfo.font.lfHeight,
                        std::abs(expected[i].textInfo.font.lfHeight) / 10 + 1);
        }
    }
}

TEST(SheetPrinter, AMultiPagePdfReadsBackWithItsPagesSizeAndColumns)
{
    TempFolder folder;
    std::ofstream(folder.Path() / "printers.ini") << "[Grid PDF]\r\nFolder=out\r\nPattern={doc}.pdf\r\nDefault=1\r\n";
    ::setenv("TAVOLEN_PRINTERS", (folder.Path() / "printers.ini").c_str(), 1);
    tav::gdi::SetPrinterSystem(nullptr);

    PrintGrid grid(12, 60);
    grid.SetColWidth(11, 150);
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Grid PDF", nullptr, nullptr));
    const int pages = grid.PreparePrint(&dc, nullptr, 0, 0, 11, 59);
    ASSERT_EQ(pages, 4);
    ASSERT_GT(dc.StartDoc("Grid"), 0);
    for (int page = 1; page <= pages; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        grid.PrintOnePage(&dc, page);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    ::unsetenv("TAVOLEN_PRINTERS");
    tav::gdi::SetPrinterSystem(nullptr);

    const std::string file = (folder.Path() / "out" / "Grid.pdf").string();
    if (const char* keep = std::getenv("TAVOLEN_KEEP_PRINTOUTS"))
        fs::copy_file(file, fs::path(keep) / "grid.pdf", fs::copy_options::overwrite_existing);
    const std::string info = Shell("pdfinfo '" + file + "'");
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;

    // Page 1: columns 0 to 7 in order on each line; page 2 the rest of the same rows.
    const std::string first = Shell("pdftotext -layout -f 1 -l 1 '" + file + "' -");
    const size_t line = first.find("C0R5");
    ASSERT_NE(line, std::string::npos) << first;
    const std::string row5 = first.substr(line, first.find('\n', line) - line);
    size_t at = 0;
    for (int c = 0; c < 8; ++c) {
        const size_t found = row5.find(PrintGrid::Name(c, 5).c_str());
        ASSERT_NE(found, std::string::npos) << row5;
        EXPECT_GE(found, at) << row5;
        at = found;
    }
    EXPECT_EQ(first.find("C8R5"), std::string::npos);
    EXPECT_EQ(first.find("C0R46"), std::string::npos) << "rows 0 to 45 on the first row of pages";
    const std::string second = Shell("pdftotext -layout -f 2 -l 2 '" + file + "' -");
    EXPECT_NE(second.find("C8R5"), std::string::npos) << second;
    EXPECT_NE(second.find("C11R45"), std::string::npos) << second;
    const std::string fourth = Shell("pdftotext -layout -f 4 -l 4 '" + file + "' -");
    EXPECT_NE(fourth.find("C11R59"), std::string::npos) << fourth;
    // The left margin: nothing in the first 25 mm (71 points).
    const std::string margin = Shell("pdftotext -layout -f 1 -l 1 -r 72 -x 0 -y 0 -W 65 -H 842 '" + file + "' -");
    EXPECT_EQ(margin.find("C0"), std::string::npos) << margin;
}

TEST(SheetPrinter, LeftAlignedTextRunsOnOverEmptyCellsOfThePage)
{
    const CString longText = "A text far wider than its column";
    struct Case {
        const char* what;
        int col;            // of the long text, in row 0
        bool neighbourText;  // the next column holds text
        int reachesCol;      // the clip ends at this column's right edge; -1: at the right margin
        int mergedCols = 0;  // the text's cell is the origin of a merge of this many more columns
        int mergedRows = 0;  // and rows
    };
    const Case cases[] = {
        {"over the empty cells to its right", 0, false, 2},
        {"not over a cell with text", 0, true, 0},
        {"past the page's last column up to the right margin", 7, false, -1},
        {"a merge of one row, past its last column up to the right margin", 6, false, -1, 1},
        {"a merge of one row, not over a cell with text", 0, true, 1, 1},
        {"a merge of two rows stays in its range", 0, false, 1, 1, 1},
    };
    for (const Case& c : cases) {
        PrintGrid grid(12, 2);
        for (int col = 0; col < 12; ++col)
            grid.SetCellText(col, 0, "");
        grid.SetCellText(c.col, 0, longText);
        grid.SetCellAlignment(c.col, 0, SC_ALIGN_LEFT);
        if (c.neighbourText)
            grid.SetCellText(c.col + c.mergedCols + 1, 0, "x");
        if (c.mergedCols || c.mergedRows) {
            grid.EnableMergedCells(TRUE);
            grid.MergeCells(c.col, 0, c.col + c.mergedCols, c.mergedRows);
        }
        CRecordingDC dc;
        dc.SetPrinter(DMPAPER_A4);
        grid.PreparePrint(&dc, nullptr, 0, 0, 11, 1);
        grid.PrintOnePage(&dc, 1);
        const GdiRecord* text = FindText(Texts(dc), longText);
        ASSERT_TRUE(text && text->clip) << c.what;
        CRect edge;
        if (c.reachesCol >= 0) {
            ASSERT_TRUE(grid.GetPrinter()->GetColumnPosition(c.reachesCol, &edge));
        } else {
            edge.right = grid.GetPrinter()->GetUsableRight();
        }
        EXPECT_NEAR(text->clip->right, edge.right * 11, 12) << c.what;  // 11 printer pixels a logical unit
    }
}

// A text too wide for the room it may take on the page prints smaller, clear of its neighbours: whole
// while two thirds of its size are enough, else at two thirds and cut at the edge of that room.
TEST(SheetPrinter, ATextThatDoesNotFitPrintsSmallerAndNoSmallerThanTwoThirds)
{
    struct Case {
        const char* what;
        int col;  // of the long text, in row 0
        WORD align;
        int neighbourCol;    // holds text too; -1: none
        int mergedCols = 0;  // the text's cell is the origin of a merge of this many more columns
        int blankRightCol = -1;  // an empty right-aligned cell, which prints its own background
    };
    const Case cases[] = {
        {"left-aligned, before a cell with text", 0, SC_ALIGN_LEFT, 1},
        {"left-aligned, before an empty right-aligned cell", 0, SC_ALIGN_LEFT, -1, 0, 2},
        {"left-aligned in the page's last column", 7, SC_ALIGN_LEFT, -1},
        {"right-aligned after a cell with text", 3, SC_ALIGN_RIGHT, 2},
        {"centred in a merge of two columns", 4, SC_ALIGN_CENTER, 6, 1},
    };
    for (const CString longText : {"A bit wider text", "A text far wider than its column, and wider still"}) {
        for (const Case& c : cases) {
            const std::string what = std::string(longText) + ", " + c.what;
            PrintGrid grid(12, 2);
            for (int col = 0; col < 12; ++col)
                grid.SetCellText(col, 0, "");
            grid.SetCellText(c.col, 0, longText);
            grid.SetCellAlignment(c.col, 0, c.align);
            if (c.neighbourCol >= 0)
                grid.SetCellText(c.neighbourCol, 0, "NEIGHBOUR");
            if (c.mergedCols) {
                grid.EnableMergedCells(TRUE);
                grid.MergeCells(c.col, 0, c.col + c.mergedCols, 0);
            }
            if (c.blankRightCol >= 0)
                grid.SetCellAlignment(c.blankRightCol, 0, SC_ALIGN_RIGHT);
            CRecordingDC dc;
            dc.SetPrinter(DMPAPER_A4);
            grid.PreparePrint(&dc, nullptr, 0, 0, 11, 1);
            grid.PrintOnePage(&dc, 1);
            // Nothing printed later covers what shows of the text.
            bool drawn = false;
            CRect box;
            for (const GdiRecord& r : dc.Records()) {
                if (r.kind == Kind::Text && r.text == longText) {
                    drawn = true;
                    box = tav::test::ShownBox(r);
                } else if (drawn && r.kind == Kind::FillRect) {
                    CRect covered;
                    EXPECT_FALSE(covered.IntersectRect(box, r.rect) && covered.Width() > 12) << what << ": painted over";
                }
            }
            const std::vector<GdiRecord> texts = Texts(dc);
            const GdiRecord* text = FindText(texts, longText);
            const GdiRecord* other = FindText(texts, "C0R1");
            ASSERT_TRUE(text && other) << what;
            // 11 printer pixels a logical unit; a text cut at full size could have shrunk.
            tav::test::ExpectTextsReadableAndApart(texts, what, 12, std::abs(other->textInfo.font.lfHeight));
        }
    }
}

// A shrunk text stands on the line of an unshrunk neighbour of the same alignment, in a row taller
// than its texts, whether it shrinks whole or down to two thirds and is cut.
TEST(SheetPrinter, AShrunkTextStandsOnTheLineOfItsNeighbours)
{
    const struct {
        const char* what;
        WORD align;
    } alignments[] = {{"top", SC_ALIGN_LEFT}, {"centred", SC_ALIGN_LEFT | SC_ALIGN_VCENTER}, {"bottom", SC_ALIGN_LEFT | SC_ALIGN_BOTTOM}};
    for (const CString longText : {"A bit wider text", "A text far wider than its column"}) {
        for (const auto& a : alignments) {
            const std::string what = std::string(longText) + ", " + a.what;
            PrintGrid grid(3, 1);
            grid.SetRowHeight(0, 40);
            grid.SetCellText(0, 0, longText);
            for (int col = 0; col < 3; ++col)
                grid.SetCellAlignment(col, 0, a.align);
            CRecordingDC dc;
            dc.SetPrinter(DMPAPER_A4);
            grid.PreparePrint(&dc, nullptr, 0, 0, 2, 0);
            grid.PrintOnePage(&dc, 1);
            const std::vector<GdiRecord> texts = Texts(dc);
            const GdiRecord* text = FindText(texts, longText);
            const GdiRecord* neighbour = FindText(texts, "C1R0");
            ASSERT_TRUE(text && neighbour) << what;
            ASSERT_LT(std::abs(text->textInfo.font.lfHeight), std::abs(neighbour->textInfo.font.lfHeight)) << what;
            EXPECT_NEAR(tav::test::Baseline(*text), tav::test::Baseline(*neighbour), 12) << what;  // a logical unit
            tav::test::ExpectTextsReadableAndApart(texts, what, 12, std::abs(neighbour->textInfo.font.lfHeight));
        }
    }
}

// A font too small on the page to lose a third of its size prints a long text in itself, cut.
TEST(SheetPrinter, ATextInAFontTooSmallToShrinkPrintsInItsOwnFont)
{
    PrintGrid grid(2, 1);
    CFont tiny;
    tiny.CreateFont(-4, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");  // 2 logical units on A4
    grid.SetDefaultFont(&tiny);
    const CString longText = "A text far wider than its column, and wider still, and wider again";
    grid.SetCellText(0, 0, longText);
    CRecordingDC dc;
    dc.SetPrinter(DMPAPER_A4);
    grid.PreparePrint(&dc, nullptr, 0, 0, 1, 0);
    grid.PrintOnePage(&dc, 1);
    const std::vector<GdiRecord> texts = Texts(dc);
    const GdiRecord* text = FindText(texts, longText);
    const GdiRecord* neighbour = FindText(texts, "C1R0");
    ASSERT_TRUE(text && neighbour);
    EXPECT_EQ(text->textInfo.font.lfHeight, neighbour->textInfo.font.lfHeight);
    EXPECT_STREQ(text->textInfo.font.lfFaceName, neighbour->textInfo.font.lfFaceName);
}

// A report a little too large for the page prints on one page, all a little smaller, when the option
// allows the shrink; too large for it, or without it, it is cut into bands.
TEST(SheetPrinter, ARangeALittleTooLargeShrinksOntoOnePageAsFarAsAllowed)
{
    // A4 with 10 mm margins leaves 720 screen pixels across and 1047 down; rows are 20 pixels.
    const std::vector<int> respirators = {280, 8, 107, 8, 112, 8, 110, 8, 88, 8, 79};  // 816 pixels
    struct Case {
        const char* what;
        std::vector<int> widths;
        int rows;
        int percent;
        std::vector<Band> bands;
        int pages;
        double shrink;  // of the printed text
    };
    const Case cases[] = {
        {"816 pixels across at 88%, allowed to 75%", respirators, 3, 75, {{0, 10}}, 1, 720.0 / 816},
        {"the same without the option", respirators, 3, 0, {{0, 7}, {8, 10}}, 2, 1.0},
        {"1100 pixels across would need 65%", std::vector<int>(11, 100), 3, 75, {{0, 6}, {7, 10}}, 2, 1.0},
        {"1100 pixels down at 95%", {300, 300}, 55, 75, {{0, 1}}, 1, 1047.0 / 1100},
        {"many pages down keep their size", {300, 300}, 200, 75, {{0, 1}}, 4, 1.0},
        {"a fitting range keeps its size", {300, 300}, 3, 75, {{0, 1}}, 1, 1.0},
    };
    for (const Case& c : cases) {
        PrintGrid grid(static_cast<int>(c.widths.size()), c.rows);
        for (size_t i = 0; i < c.widths.size(); ++i)
            grid.SetColWidth(static_cast<int>(i), c.widths[i]);
        for (int margin : {SG_PRINT_LEFTMARGIN, SG_PRINT_TOPMARGIN, SG_PRINT_RIGHTMARGIN, SG_PRINT_BOTTOMMARGIN})
            grid.SetPrintOption(margin, 10);
        grid.SetPrintOption(SG_PRINT_FITPAGE, c.percent);
        CRecordingDC dc;
        dc.SetPrinter(DMPAPER_A4);
        EXPECT_EQ(grid.PreparePrint(&dc, nullptr, 0, 0, grid.GetColCount() - 1, c.rows - 1), c.pages) << c.what;
        EXPECT_EQ(ColumnBands(*grid.GetPrinter()), c.bands) << c.what;
        grid.PrintOnePage(&dc, 1);
        CRect edge;
        ASSERT_TRUE(grid.GetPrinter()->GetColumnPosition(c.bands.front().last, &edge)) << c.what;
        EXPECT_LE(edge.right, grid.GetPrinter()->GetUsableRight() + 1) << c.what << ": inside the right margin";
        const GdiRecord* text = FindText(Texts(dc), "C0R0");
        ASSERT_TRUE(text) << c.what;
        // Arial 13 pixels, at 190 mm for 720 pixels, in printer pixels at 600 dpi (11 a logical unit).
        EXPECT_NEAR(std::abs(text->textInfo.font.lfHeight), 13 * 190 / 25.4 * 600 / 720 * c.shrink, 12) << c.what;
    }
}
