// Editing cells in place: starting and ending an edit, the keys that move it on, a refused end,
// keys the owner changes, the masked edit's mask, the plain edit growing, and where the focus goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "grid/SheetCellArea.h"
#include "grid/SheetCellEdit.h"
#include "grid/SheetGrid.h"
#include "grid/SheetMaskedEdit.h"

namespace {
// Plays the grid's owner: it logs each end of an edit, can refuse a number of them, and swallows
// or changes certain keys.
class CEditGrid : public CSheetGrid {
public:
    int OnEditEnd(int col, int row, CWnd*, const char* text, BOOL cancelled) override
    {
        // The cancelled form has no blank before the text, so a cancelled "zz" is logged as "0,2
        // cancelledzz" and a stored one as "0,2 zz".
        ends.push_back(std::to_string(col) + "," + std::to_string(row) + (cancelled ? " cancelled" : " ") + text);
        // With refuseEnds at 1 the first end is refused and the next accepted. The count keeps
        // falling below zero on accepted ends, so a test has to assign it, not add to it, right
        // before the end it wants refused.
        return refuseEnds-- > 0 ? 0 : 1;
    }
    int OnEditKey(int, int, CWnd*, UINT* pKey) override
    {
        // Returning 0 swallows the key; a change made through pKey replaces the character that
        // reaches the edit.
        if (*pKey == 'x')
            return 0;
        if (*pKey == 'a')
            *pKey = 'b';
        return 1;
    }
    std::vector<std::string> ends;
    int refuseEnds = 0;
};

struct EditFixture : ::testing::Test {
    // Declared before the grid, so the parent window is destroyed after its child.
    CWnd frame;
    CEditGrid grid;
    void SetUp() override
    {
        frame.Create(nullptr, "grid", WS_VISIBLE, CRect(0, 0, 440, 320), nullptr, 1);
        grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 440, 320), &frame, 100);
        grid.SetDefaultColWidth(50);
        grid.SetColCount(4);
        grid.SetRowCount(3);
        grid.UpdateLayout();
        // Activation takes effect through events, so they are processed before a test starts an
        // edit that needs the focus.
        frame.m_hWnd->activateWindow();
        QApplication::processEvents();
    }
    QWidget* Edit() const { return grid.GetEditWindow() ? grid.GetEditWindow()->m_hWnd : nullptr; }
    void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up once, before the press, because the press can end the edit and leave no edit
        // window to ask for; the release still goes to the widget that got the press.
        QWidget* edit = Edit();
        ASSERT_NE(edit, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(edit, &release);
    }
    void Type(const char* text)
    {
        // Letters and digits get their own key codes, for example 'c' is Key_A + 2 and '4' is
        // Key_0 + 4. Any other character is sent as Key_Space, with the real character in the
        // event's text.
        for (const char* c = text; *c; ++c)
            Key(*c >= 'a' && *c <= 'z' ? Qt::Key_A + (*c - 'a') : (*c >= '0' && *c <= '9' ? Qt::Key_0 + (*c - '0') : Qt::Key_Space),
                QString(QChar(*c)));
    }
    std::string EditText() const
    {
        CString text;
        grid.GetEditWindow()->GetWindowText(text);
        return text.str();
    }
};
}  // namespace

TEST_F(EditFixture, KeysEndTheEditAndMoveItOnWrappingAtTheEdges)
{
    grid.SetCellText(0, 0, "old");
    // 0 means that the edit has opened, 1 that it was refused.
    ASSERT_EQ(grid.BeginCellEditAt(0, 0, 0), 0);
    EXPECT_EQ(grid.BeginCellEditAt(1, 0, 0), 1) << "one edit at a time";
    EXPECT_EQ(EditText(), "old");
    EXPECT_EQ(grid.GetEditWindow(), grid.GetInCellEdit());
    Type("new");
    Key(Qt::Key_Tab);
    EXPECT_EQ(std::string(grid.GetCellText(0, 0)), "new");
    EXPECT_EQ(grid.GetEditCol(), 1) << "Tab moves the edit one column right";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditing());

    grid.SetCellText(3, 2, "last");
    ASSERT_EQ(grid.BeginCellEditAt(3, 2, 0), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetEditCol(), 0) << "past the last column: column 0 of the same row";
    EXPECT_EQ(grid.GetEditRow(), 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetEditRow(), 0) << "Enter below the last row wraps to row 0";
    // Up from row 0 wraps to the last row, 2, and the column is still 0, so the text typed next
    // belongs to cell 0,2.
    Key(Qt::Key_Up);
    EXPECT_EQ(grid.GetEditRow(), 2);
    Type("zz");
    Key(Qt::Key_Escape);
    EXPECT_EQ(std::string(grid.GetCellText(0, 2)), "") << "Esc keeps the stored text";
    EXPECT_EQ(grid.ends.back(), "0,2 cancelledzz");
}

// An edit ends in a cell of the type the cell had: a number or an amount holds the typed value.
TEST_F(EditFixture, AnEditedCellKeepsItsDataType)
{
    for (const short type : {SC_TYPE_NUMBER, SC_TYPE_CURRENCY}) {
        CSheetCell cell;
        // The number is set first and then given its type, so both rounds start from the value 5
        // held as the type under test.
        cell.SetNumber(5);
        cell.SetDataType(type);
        grid.SetCell(1, 1, &cell);
        ASSERT_EQ(grid.BeginCellEditAt(1, 1, 0), 0);
        // This one key has to remove all of the old text: 42 typed after a remainder would be read
        // as a different number.
        Key(Qt::Key_Backspace);
        Type("42");
        Key(Qt::Key_Tab);
        // Tab has stored the value and opened an edit in the next column; it must be closed, or
        // the next round's BeginCellEditAt would return 1.
        Key(Qt::Key_Escape);
        CSheetCell edited;
        grid.GetCell(1, 1, &edited);
        EXPECT_EQ(edited.GetDataType(), type);
        EXPECT_EQ(edited.GetNumber(), 42) << type;
    }
}

TEST_F(EditFixture, RefusedEndKeepsTheEditOpenAndTheOwnerSeesEveryKey)
{
    ASSERT_EQ(grid.BeginCellEditWithKey('a'), 0);
    EXPECT_EQ(EditText(), "b") << "the key that started the edit, as the owner changed it";
    // Key by key: x adds nothing, a arrives as b, and 1 passes unchanged, which turns "b" into
    // "bb1".
    Type("xa1");
    EXPECT_EQ(EditText(), "bb1") << "x swallowed, a changed";
    // Refuses one end only, so the first Down leaves the edit in row 0 and the second stores the
    // text and moves to row 1.
    grid.refuseEnds = 1;
    Key(Qt::Key_Down);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditRow(), 0) << "the refused end leaves the edit where it was";
    EXPECT_EQ(EditText(), "bb1");
    Key(Qt::Key_Down);
    EXPECT_EQ(std::string(grid.GetCellText(0, 0)), "bb1");
    EXPECT_EQ(grid.GetEditRow(), 1);
    Key(Qt::Key_Escape);
}

TEST_F(EditFixture, CellsThatCannotBeEditedShowNoEdit)
{
    CSheetCell cell;
    cell.SetReadOnly(TRUE);
    grid.SetCell(1, 1, &cell);
    CSheetCell check;
    check.SetCellType(2);
    grid.SetCell(2, 1, &check);
    // A read-only cell and a cell of type 2 give the same answer, 1, as a grid that is already
    // editing.
    EXPECT_EQ(grid.BeginCellEditAt(1, 1, 0), 1);
    EXPECT_EQ(grid.BeginCellEditAt(2, 1, 0), 1);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(grid.GetInCellEdit()->m_hWnd->isVisible());
}

// The mask of a phone number: the edit types the brackets, the blank and the hyphen itself.
TEST_F(EditFixture, MaskedEditFollowsTheMask)
{
    CSheetCell cell;
    // The cell's label serves as the mask, and a cell with such a label is edited in the masked
    // edit instead of the plain one.
    cell.SetLabel("(999) 000-0000");
    grid.SetCell(0, 1, &cell);
    ASSERT_EQ(grid.BeginCellEditAt(0, 1, 0), 0);
    EXPECT_EQ(grid.GetEditWindow(), grid.GetMaskedEdit());
    Type("5551234567");
    EXPECT_EQ(EditText(), "(555) 123-4567");
    Key(Qt::Key_Escape);

    ASSERT_EQ(grid.BeginCellEditAt(0, 1, 0), 0);
    // The blank takes the first 9, the 2 the second, q is dropped and the 3 takes the last, so the
    // text ends before the closing bracket.
    Type(" 2q3");
    EXPECT_EQ(EditText(), "( 23") << "a blank at a 9, no letter at all";
    Key(Qt::Key_Escape);

    CSheetMaskedEdit mask;
    // After C++ unescaping the mask is \(00\)-LL: the backslashes make the brackets literal, 0
    // takes a digit and L a letter. Reformat works here without a window having been created.
    mask.SetMask("\\(00\\)-LL");
    EXPECT_EQ(mask.Reformat("12ab"), "(12)-ab");
    EXPECT_EQ(mask.Reformat("x1y2-ab"), "(12)-ab") << "characters that do not fit are dropped";
}

TEST_F(EditFixture, PlainEditGrowsOverEmptyCellsAndNeverShrinks)
{
    CSheetCell cell;
    cell.SetText("");
    cell.SetAlignment(1);
    grid.SetCell(0, 0, &cell);
    ASSERT_EQ(grid.BeginCellEditAt(0, 0, 0), 0);
    CRect before;
    grid.GetEditWindow()->GetClientRect(&before);
    Type("a rather long text for one cell");
    CRect grown;
    grid.GetEditWindow()->GetClientRect(&grown);
    // 50 is the width of one column, so the edit must have spread by more than a whole
    // neighbouring cell.
    EXPECT_GT(grown.Width(), before.Width() + 50);
    EXPECT_LE(grown.Width(), 400);
    // The text is now one character shorter, but the width must stay as it was.
    Key(Qt::Key_Backspace);
    CRect after;
    grid.GetEditWindow()->GetClientRect(&after);
    EXPECT_EQ(after.Width(), grown.Width());
    Key(Qt::Key_Escape);
}

// A grid that shows its texts upper-cased grows the edit to the text it will show: typed in lower
// case, the edit is as wide as for the same text typed in upper case.
TEST_F(EditFixture, AnUpperCasingGridGrowsTheEditToTheUpperCasedText)
{
    const auto grownWidth = [this](const char* text) {
        // Emptying the cell makes every measurement start from the same width; the Escape at the
        // end drops the typed text and closes the edit for the next call.
        grid.SetCellText(0, 1, "");
        // EXPECT, not ASSERT, because the lambda returns a value and a fatal assertion needs a
        // void function.
        EXPECT_EQ(grid.BeginCellEditAt(0, 1, 0), 0);
        for (const char* c = text; *c; ++c)
            Key(*c >= 'a' ? Qt::Key_A + (*c - 'a') : Qt::Key_A + (*c - 'A'), QString(QChar(*c)));
        CRect grown;
        grid.GetEditWindow()->GetClientRect(&grown);
        Key(Qt::Key_Escape);
        return grown.Width();
    };
    const int upper = grownWidth("LLLLLLLLLLLLLLLLLLLLLL");
    // The switch is static and holds for all cells, so it is turned off again before the
    // comparison below and before other tests run.
    CSheetCell::SetUpperCaseTexts(true);
    const int lower = grownWidth("llllllllllllllllllllll");
    CSheetCell::SetUpperCaseTexts(false);
    // Without this check the test could pass on a font whose l and L are equally wide, where equal
    // widths would prove nothing.
    EXPECT_GT(upper, grownWidth("llllllllllllllllllllll")) << "the text's case makes a difference to its width";
    EXPECT_EQ(lower, upper);
}

// With the edit focus option on, the focus going elsewhere drops the text; off, it stores it.
TEST_F(EditFixture, FocusLeavingForAnotherWindowStoresOrDropsTheText)
{
    CWnd other;
    other.Create(nullptr, "other", WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 2);
    // The order matters: option 0 stores "kept", and option 1 must then leave that text alone, so
    // both rounds expect the same result.
    for (int option : {0, 1}) {
        grid.GetState()->m_nEditFocusOption = option;
        ASSERT_EQ(grid.BeginCellEditAt(1, 0, 0), 0);
        Type(option ? "dropped" : "kept");
        // The message is sent directly, with the window that gets the focus as its first
        // parameter, so the outcome does not depend on a real focus change.
        grid.GetEditWindow()->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(&other));
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(std::string(grid.GetCellText(1, 0)), "kept") << option;
    }
}
