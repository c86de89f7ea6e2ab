/*
 * Fills a large sheet and answers the grid's events. Fill has to run first: it registers the extra
 * cell type and the bold font, sizes the sheet, gives columns their defaults, stores the first two
 * columns and dresses the locked row. The remaining columns are not stored: OnCellRead computes
 * them from the row and column numbers, so a cell reads the same each time. Double clicks, typed
 * characters, keys and menu commands all end in three actions: editing the current cell, opening
 * the Replace dialog or pasting.
 */
#include "grid/demo/DemoGrid.h"

#include "grid/ArrowCellType.h"
#include "grid/CheckBoxCellType.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetDropTarget.h"
#include "grid/SheetSideHeading.h"
#include "platform/ui/Clipboard.h"

namespace {
// Column names as a spreadsheet gives them: A to Z, then AA, AB ...
CString ColumnName(int col)
{
    CString name;
    // There is no zero digit in these names, so one is taken off before each remainder and
    // division. Column 27 starts with n = 28: 27 % 26 = 1 gives B, n becomes 27 / 26 = 1 and gives
    // A, so the name is AB.
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name = CString(std::string(1, static_cast<char>('A' + (n - 1) % 26))) + name;
    return name;
}

// The values are the source column numbers themselves, 0 to 7, so the order here is the order on
// the sheet. Columns after the notes are addressed as kNotes plus an offset.
enum Column { kItem, kQuantity, kPrice, kDate, kPaid, kColour, kDetails, kNotes };
enum PopupCommand : UINT { kEditCommand = 1000, kReplaceCommand, kPasteCommand };
}  // namespace

void CDemoGrid::Fill(int rows, int cols)
{
    // The number given back is needed by SetColumnDefaults, so registering comes before it.
    m_nEllipsisType = RegisterCellType(&m_ellipsis);
    SetDefaultFontIndex(AddFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    m_nBoldFont = AddFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CSheetCell heading;
    GetHeadingDefault(&heading);
    heading.SetFont(GetFontAt(m_nBoldFont));
    SetHeadingDefault(&heading);
    SetSideHeadingWidth(56);
    SetColCount(cols, FALSE);
    SetRowCount(rows, FALSE);
    SetColWidth(kItem, 110);
    SetColWidth(kDate, 84);
    SetColWidth(kNotes, 90);
    GetState()->m_bPopupMenu = 1;
    GetPopupMenu()->AppendMenu(MF_STRING, kEditCommand, "&Edit Cell");
    GetPopupMenu()->AppendMenu(MF_SEPARATOR);
    GetPopupMenu()->AppendMenu(MF_STRING, kReplaceCommand, "&Replace...\tCtrl+F");
    GetPopupMenu()->AppendMenu(MF_STRING, kPasteCommand, "&Paste\tCtrl+V");
    SetColumnDefaults(cols);
    StoreItems(rows);
    SetUpSummaryRow();
    SetCurrentCell(kQuantity, 1);
    if (GetCellArea())
        GetDropTarget()->Register(GetCellArea());
}

// Quantities and prices and the extra columns right-aligned; a check box, a list and an ellipsis
// button column.
void CDemoGrid::SetColumnDefaults(int cols)
{
    CSheetCell right;
    right.SetAlignment(SC_ALIGN_RIGHT | SC_ALIGN_VCENTER);
    for (int col : {int(kQuantity), int(kPrice)})
        SetColDefault(col, &right);
    // From column 11 on OnCellRead makes plain numbers, hence the right alignment. Columns 8 to 10
    // get text codes and keep the default.
    for (int col = kNotes + 4; col < cols; ++col)
        SetColDefault(col, &right);
    CSheetCell check;
    check.SetCellType(2);
    check.SetCellTypeStyle(CT_CHECK_TICK);
    check.SetTypeText("paid");
    SetColDefault(kPaid, &check);
    CSheetCell list;
    list.SetCellType(1);
    // One list entry per line; the colours OnCellRead hands out are spelled the same as these
    // entries.
    list.SetTypeText("Red\nGreen\nBlue\nYellow\n");
    SetColDefault(kColour, &list);
    CSheetCell ellipsis;
    ellipsis.SetCellType(m_nEllipsisType);
    SetColDefault(kDetails, &ellipsis);
}

// Stored cells: an item name and a quantity per row.
void CDemoGrid::StoreItems(int rows)
{
    CSheetCell cell;
    // Row 0 is left out because SetUpSummaryRow fills it.
    for (int row = 1; row < rows; ++row) {
        CString item;
        item.Format("Item %05d", row);
        // The same cell object serves both columns, so it is cleared before each use; otherwise
        // the quantity would start from the item's text.
        cell.ClearAll();
        cell.SetPropertyMask(0);
        cell.SetText(item);
        SetCell(kItem, row, &cell);
        cell.ClearAll();
        cell.SetPropertyMask(0);
        // Row 30 gives 1110 % 1000 = 110 plus 2 * 0.25, so 110.5.
        cell.SetNumber((row * 37) % 1000 + (row % 4) * 0.25);
        SetCell(kQuantity, row, &cell);
    }
}

// A locked summary row with a merged title, a merged block and a text that overflows.
void CDemoGrid::SetUpSummaryRow()
{
    SetLockedColCount(1);
    SetLockedRowCount(1);
    // Columns move by their headings; the vertical thumb names the row it reaches.
    EnableColumnMoving(TRUE);
    GetState()->m_bVThumbTips = 1;
    SetCellText(kItem, 0, "Summary");
    SetCellText(kQuantity, 0, "Spring quarter, all items");
    // Covers columns 1 to 3 of row 0.
    MergeCells(kQuantity, 0, kDate, 0);
    CSheetCell title;
    // The cell is read back before it is formatted, so that storing it again keeps the text set
    // above.
    GetCell(kQuantity, 0, &title);
    title.SetAlignment(SC_ALIGN_CENTER | SC_ALIGN_VCENTER);
    title.SetBackColor(RGB(255, 242, 204));
    title.SetFont(GetFontAt(m_nBoldFont));
    SetCell(kQuantity, 0, &title);
    // Columns 8 to 10 of this row stay empty in OnCellRead; a value there would stand in the way
    // of the text.
    SetCellText(kNotes, 3, "This note is longer than its column and runs on into the empty cells");
    SetCellText(kNotes + 2, 5, "Merged block");
    // Covers columns 9 to 11 and rows 5 to 7.
    MergeCells(kNotes + 2, 5, kNotes + 4, 7);
    CSheetCell block;
    GetCell(kNotes + 2, 5, &block);
    block.SetAlignment(SC_ALIGN_CENTER | SC_ALIGN_VCENTER);
    block.SetBackColor(RGB(221, 235, 247));
    block.SetBorder(0x10 | 0x20 | 0x40 | 0x80);
    SetCell(kNotes + 2, 5, &block);
}

// A negative sourceCol means the side heading and a negative row the top heading. Cells that
// already have a value, or belong to a merge, are left as they are; the others get a value worked
// out from their position.
void CDemoGrid::OnCellRead(int sourceCol, int row, CSheetCell* pCell)
{
    if (sourceCol < 0 && row >= 0) {
        // The arrow takes the place of the row number, which is why OnCurrentRowChanged has the
        // side heading painted again.
        if (row == GetCurrentRow()) {
            pCell->SetCellType(3);
            pCell->SetCellTypeStyle(CT_ARROW_RIGHT);
        } else {
            CString number;
            // Rows count from 0 but are shown from 1, so row 4 is headed 5.
            number.Format("%d", row + 1);
            pCell->SetText(number);
        }
        return;
    }
    // The corner, where both numbers are negative, stays blank.
    if (row < 0) {
        pCell->SetText(sourceCol < 0 ? CString() : ColumnName(sourceCol));
        return;
    }
    // Returning here also passes over the shading below. Without the merge test, computed values
    // would be put into cells that the merged blocks cover.
    if (row == 0 || pCell->HasProperty(SC_VALUE) || (pCell->HasProperty(SC_MERGE)))
        return;
    if (row == 3 && sourceCol > kNotes && sourceCol <= kNotes + 3)
        return;  // room for the note of row 3 to run on
    if (row % 2 == 0)
        pCell->SetBackColor(RGB(246, 248, 252));
    CString text;
    switch (sourceCol) {
    case kPrice:
        // Row 40 gives 520 % 500 = 20 plus 0.99, shown as $20.99.
        pCell->SetNumber((row * 13) % 500 + 0.99);
        pCell->SetDataType(SC_TYPE_CURRENCY);
        text.Format("$%.2f", pCell->GetNumber());
        pCell->SetText(text);
        pCell->SetDataType(SC_TYPE_CURRENCY);
        break;
    case kDate:
        // The day runs from 1 to 28, so the date exists in every month. Row 30 gives 07/03/2022.
        text.Format("%02d/%02d/%04d", row % 12 + 1, row % 28 + 1, 2020 + row % 7);
        pCell->SetText(text);
        break;
    case kPaid: pCell->SetNumber(row % 3 == 0 ? 0 : 1); break;
    case kColour: pCell->SetText(row % 4 == 0 ? "Red" : (row % 4 == 1 ? "Green" : (row % 4 == 2 ? "Blue" : "Yellow"))); break;
    case kDetails: pCell->SetText("Details"); break;
    case kNotes: break;
    default:
        if (sourceCol > kNotes + 3) {
            // Row 10 of column 11 gives 10 * 14 = 140, so 14.0; the values stay below 1000.
            pCell->SetNumber((row * (sourceCol + 3)) % 10000 / 10.0);
        } else if (sourceCol > kNotes) {
            // Row 10 of column 8 gives K-0080.
            text.Format("K-%04d", (row * sourceCol) % 10000);
            pCell->SetText(text);
        }
        break;
    }
}

void CDemoGrid::OnCurrentRowChanged(int oldRow, int newRow)
{
    // The side heading marks the current row.
    if (CSheetSideHeading* side = GetSideHeading())
        side->Invalidate();
}

int CDemoGrid::OnGetVScrollTip(int row, CString& text)
{
    // Same format as in StoreItems, so the hint matches the item stored in that row.
    text.Format("Item %05d", row);
    return 1;
}

void CDemoGrid::OnCellDoubleClick(int col, int row, LPRECT, POINT, int processed)
{
    // A nonzero processed means the click has been dealt with already; a negative col or row is a
    // heading, which has nothing to edit.
    if (!processed && col >= 0 && row >= 0)
        BeginCellEdit();
}

void CDemoGrid::OnCharTyped(UINT* pChar, int processed)
{
    // Control characters must not start an edit: Ctrl+V, for instance, also arrives as character
    // 22.
    if (!processed && *pChar >= ' ' && *pChar != 127)
        BeginCellEditWithKey(*pChar);
}

void CDemoGrid::OnKeyPressed(UINT* pKey, int processed)
{
    // A negative key state means the key is down at this moment. Letter keys arrive as their
    // capital letter's code.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (*pKey == VK_F2) {
        BeginCellEdit();
    } else if (ctrl && *pKey == 'F') {
        ShowReplaceDialog();
    } else if (ctrl && *pKey == 'V') {
        PasteClipboard();
    }
}

void CDemoGrid::OnPopupMenuCommand(int col, int row, int section, UINT id)
{
    if (id == kEditCommand && section == SG_SECTION_CELLS && col >= 0 && row >= 0) {
        // The click may have been on another cell than the current one, and BeginCellEdit takes no
        // position, so the clicked cell is made current first.
        SetCurrentCell(col, row);
        BeginCellEdit();
    } else if (id == kReplaceCommand) {
        ShowReplaceDialog();
    } else if (id == kPasteCommand) {
        PasteClipboard();
    }
}

void CDemoGrid::PasteClipboard()
{
    CString text;
    if (GetClipboardText(text))
        PasteText(text);
}

void CDemoGrid::ShowReplaceDialog()
{
    // The dialog window is made once and then reused, so the current cell's text is offered as the
    // search text only when the window is created.
    if (!m_findDialog.GetSafeHwnd())
        m_findDialog.Create(FALSE, GetCellText(GetCurrentCol(), GetCurrentRow()), nullptr, FR_DOWN, this);
    m_findDialog.SetFocus();
    m_pFindDialog = &m_findDialog;
    m_bFindActive = 1;
    m_bFindAlongRows = 1;
}

int CDemoGrid::OnDropEnter(void* pData)
{
    // Only plain text is accepted, and always as a copy, so the source is not asked to remove it.
    return static_cast<COleDataObject*>(pData)->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// Headings refuse the text. OnDropped goes through this same test, so a place that refuses the
// hover refuses the drop too.
int CDemoGrid::OnDropOver(void* pData, int col, int row) { return col >= 0 && row >= 0 ? OnDropEnter(pData) : DROPEFFECT_NONE; }

int CDemoGrid::OnDropped(void* pData, int col, int row) { return OnDropOver(pData, col, row); }
