// Pasting tab- and line-separated text, the find and replace dialog working on the grid, and text
// dropped on the cell area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <string>
#include <vector>

#include "grid/SheetCellArea.h"
#include "grid/SheetDropTarget.h"
#include "grid/SheetGrid.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Clipboard.h"

namespace {
// A grid (of the test's class) in a window of its own, columns of 50.
template <class Grid = CSheetGrid>
struct Shown {
    CWnd frame;
    Grid grid;
    explicit Shown(int cols = 4, int rows = 4)
    {
        frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, 440, 320), nullptr, 1);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 440, 320), &frame, 100);
        grid.SetDefaultColWidth(50);
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.UpdateLayout();
    }
    // The sheet's texts row by row, "." for an empty cell.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            std::string line;
            for (int col = 0; col < grid.GetColCount(); ++col) {
                const std::string text = grid.GetCellText(col, row);
                line += (col ? " " : "") + (text.empty() ? std::string(".") : text);
            }
            rows.push_back(line);
        }
        return rows;
    }
};
using ShownGrid = Shown<>;

// The Replace dialog as the owner of a grid uses it: the grid gets its messages.
struct ReplaceDialog {
    CFindReplaceDialog dialog;
    explicit ReplaceDialog(CSheetGrid& grid, DWORD flags = FR_DOWN)
    {
        dialog.Create(FALSE, "", "", flags, &grid);
        grid.m_pFindDialog = &dialog;
        grid.m_bFindActive = 1;
    }
    void Press(UINT button, const char* find, const char* replace)
    {
        dialog.SetDlgItemText(IDC_FIND_WHAT, find);
        dialog.SetDlgItemText(IDC_REPLACE_WITH, replace);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
};
}  // namespace

TEST(SheetFindPaste, PastedFieldsFillCellsFromTheCurrentCellClippedAtTheEdges)
{
    struct Case {
        const char* text;
        int col, row;
        bool filled;  // every cell holds "x" before the paste
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a\tb\nc", 1, 1, false, {". . . .", ". a b .", ". c . .", ". . . ."}},
        {"a\r\nb\r\nc", 0, 0, false, {"a . . .", "b . . .", "c . . .", ". . . ."}},
        {"a\tb\tc\td\te", 2, 3, true, {"x x x x", "x x x x", "x x x x", "x x a b"}},
        {"\ty\n\n", 0, 0, true, {". y x x", ". x x x", "x x x x", "x x x x"}},
    };
    for (const Case& c : cases) {
        ShownGrid shown;
        if (c.filled)
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col)
                    shown.grid.SetCellText(col, row, "x");
        shown.grid.SetCurrentCell(c.col, c.row);
        shown.grid.PasteText(c.text);
        EXPECT_EQ(shown.Rows(), c.rows) << c.text;
    }
}

TEST(SheetFindPaste, PastedRangeIsSelectedAndTheClipboardCarriesRows)
{
    ShownGrid shown;
    shown.grid.GetState()->m_nMultiSelectMode = 1;
    shown.grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(SetClipboardText("1\t2\r\n3\t4\r\n"));
    CString text;
    ASSERT_TRUE(GetClipboardText(text));
    shown.grid.PasteText(text);
    int lowCol = 0, lowRow = 0, highCol = 0, highRow = 0;
    shown.grid.GetState()->m_multiSelect.GetBounds(&lowCol, &lowRow, &highCol, &highRow);
    EXPECT_EQ(std::vector<int>({lowCol, lowRow, highCol, highRow}), std::vector<int>({1, 1, 2, 2}));
    EXPECT_EQ(shown.Rows()[2], ". 3 4 .");
}

TEST(SheetFindPaste, FindMovesToTheHitAndTellsWhenThereIsNone)
{
    ShownGrid shown;
    shown.grid.SetCellText(2, 3, "Needle");
    shown.grid.m_bFindAlongRows = 1;
    tav::testing::UiDriver driver;
    ReplaceDialog find(shown.grid);
    find.Press(IDOK, "needle", "");
    EXPECT_EQ(shown.grid.GetCurrentCol(), 2);
    EXPECT_EQ(shown.grid.GetCurrentRow(), 3);
    find.dialog.CheckDlgButton(IDC_MATCH_CASE, BST_CHECKED);
    driver.OnMessage("Item not found", IDOK);
    find.Press(IDOK, "needle", "");
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].caption, "Not Found");
    EXPECT_EQ(shown.grid.GetCurrentRow(), 3) << "the current cell stays";
    find.dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(shown.grid.m_bFindActive, 0);
}

// With "Match whole word" off a cell whose text begins with the search text is a hit, for Find and
// for Replace (which puts the replacement in place of the whole text); with it on, only a cell that
// holds exactly the text.
TEST(SheetFindPaste, WithoutWholeWordACellStartingWithTheTextIsAHit)
{
    ShownGrid shown;
    shown.grid.SetCellText(1, 2, "Needlework");
    shown.grid.SetCellText(3, 3, "needle");
    shown.grid.m_bFindAlongRows = 1;
    tav::testing::UiDriver driver;
    ReplaceDialog replace(shown.grid);
    replace.Press(IDOK, "needle", "");
    EXPECT_EQ(std::pair(shown.grid.GetCurrentCol(), shown.grid.GetCurrentRow()), std::pair(1, 2));
    replace.Press(IDC_REPLACE, "needle", "pin");
    EXPECT_EQ(shown.Rows()[2], ". pin . .");
    EXPECT_EQ(std::pair(shown.grid.GetCurrentCol(), shown.grid.GetCurrentRow()), std::pair(3, 3)) << "the next hit";

    shown.grid.SetCellText(1, 2, "Needlework");
    shown.grid.SetCurrentCell(0, 0);
    replace.dialog.CheckDlgButton(IDC_WHOLE_WORD, BST_CHECKED);
    replace.Press(IDOK, "needle", "");
    EXPECT_EQ(std::pair(shown.grid.GetCurrentCol(), shown.grid.GetCurrentRow()), std::pair(3, 3));
    EXPECT_TRUE(driver.Messages().empty());
}

// Replace All ends after one pass even where every replacement matches again (the search ignores
// case), and Replace changes only a cell that matches.
TEST(SheetFindPaste, ReplaceChangesOnlyHitsAndReplaceAllEndsAfterOnePass)
{
    ShownGrid shown;
    for (auto [col, row] : {std::pair{0, 0}, {1, 2}, {3, 3}})
        shown.grid.SetCellText(col, row, "abc");
    shown.grid.SetCellText(2, 0, "keep");
    shown.grid.m_bFindAlongRows = 1;
    tav::testing::UiDriver driver;
    ReplaceDialog replace(shown.grid);
    shown.grid.SetCurrentCell(2, 0);
    replace.dialog.CheckDlgButton(IDC_WHOLE_WORD, BST_CHECKED);
    replace.Press(IDC_REPLACE, "abc", "ABC");
    EXPECT_EQ(std::string(shown.grid.GetCellText(2, 0)), "keep") << "no hit, no replacement";
    replace.Press(IDC_REPLACE_ALL, "abc", "ABC");
    EXPECT_EQ(shown.Rows(), (std::vector<std::string>{"ABC . keep .", ". . . .", ". ABC . .", ". . . ABC"}));

    replace.dialog.CheckDlgButton(IDC_WHOLE_WORD, BST_UNCHECKED);
    replace.Press(IDC_REPLACE_ALL, "x", "xy");  // the replacement holds the search text: nothing happens
    EXPECT_EQ(shown.Rows()[0], "ABC . keep .");
    EXPECT_TRUE(driver.Messages().empty());
}

// A drop asks the owner; text dropped on a cell is pasted from there.
TEST(SheetFindPaste, DroppedTextIsPastedWhereTheOwnerAllows)
{
    struct CDropGrid : CSheetGrid {
        int OnDropEnter(void*) override { return DROPEFFECT_COPY; }
        int OnDropOver(void*, int col, int) override { return col == 3 ? DROPEFFECT_NONE : DROPEFFECT_COPY; }
        int OnDropped(void*, int col, int row) override { return col == 3 ? 0 : DROPEFFECT_COPY; }
    };
    Shown<CDropGrid> shown;
    CDropGrid& grid = shown.grid;
    ASSERT_TRUE(grid.GetDropTarget()->Register(grid.GetCellArea()));
    QWidget* cells = grid.GetCellArea()->m_hWnd;
    const auto drop = [&](QPointF at) {
        QMimeData data;
        data.setText("p\tq");
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cells, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cells, &dropped);
        return dropped.isAccepted();
    };
    EXPECT_TRUE(drop(QPointF(60, 25)));
    EXPECT_EQ(std::string(grid.GetCellText(1, 1)), "p");
    EXPECT_EQ(std::string(grid.GetCellText(2, 1)), "q");
    EXPECT_FALSE(drop(QPointF(160, 45))) << "the owner refuses column 3";
    EXPECT_EQ(std::string(grid.GetCellText(3, 2)), "");
}

// The popup menu opens only with the sheet's option on and the owner's consent; its commands come
// back with the cell and section of the right click that opened it (a merged cell's origin).
TEST(SheetFindPaste, PopupMenuAsksTheOwnerAndReturnsCommandsWithTheRightClick)
{
    struct CPopupGrid : CSheetGrid {
        int OnPopupMenuOpening(int col, int row, int section) override
        {
            log.push_back("opening " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(section));
            return allow;
        }
        void OnPopupMenuCommand(int col, int row, int section, UINT id) override
        {
            log.push_back("command " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(section) +
                          " " + std::to_string(id));
        }
        std::vector<std::string> log;
        int allow = 1;
    };
    Shown<CPopupGrid> shown;
    CPopupGrid& grid = shown.grid;
    const POINT at{10, 10};
    tav::testing::UiDriver driver;
    for (int n = 0; n < 3; ++n)
        driver.OnPopupMenu(0);
    EXPECT_EQ(grid.ShowPopupMenu(1, 1, at, SG_SECTION_CELLS), 1);
    EXPECT_TRUE(grid.log.empty()) << "no opening notification with the option off";
    grid.GetState()->m_bPopupMenu = 1;
    grid.allow = 0;
    EXPECT_EQ(grid.ShowPopupMenu(1, 1, at, SG_SECTION_CELLS), 2);
    grid.allow = 1;
    grid.MergeCells(1, 1, 2, 2);
    grid.ShowPopupMenu(2, 2, at, SG_SECTION_CELLS);
    grid.ShowPopupMenu(-1, -1, at, SG_SECTION_CORNER);
    grid.SendMessage(WM_COMMAND, 1005, 0);
    grid.ShowPopupMenu(2, 2, at, SG_SECTION_CELLS);
    grid.SendMessage(WM_COMMAND, 1005, 0);
    grid.SendMessage(WM_COMMAND, 999, 0);
    EXPECT_EQ(grid.log, (std::vector<std::string>{"opening 1,1 1", "opening 1,1 1", "opening -1,-1 4", "command -1,-1 4 1005",
                                                  "opening 1,1 1", "command 1,1 1 1005"}));
}
