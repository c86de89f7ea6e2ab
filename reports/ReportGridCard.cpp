// The fit-test card layout of the report grid.
#include "reports/FtCard.h"
#include "reports/ReportDlg.h"
#include "reports/ReportGrid.h"
#include "reports/ReportHost.h"

namespace {

// A label cell of the card (column 0 or 2, right-aligned) and the value cell to its right, by row.
struct TY_CARD_ROW {
    // Grid row, counted from 0, where row 0 is the main heading.
    int row;
    ECardLabel left;
    int leftValue;  // index of the value in column 1
    ECardLabel right;
    int rightValue;  // index of the value in column 3
};

// Rows 0, 3, 8, 9 and 10 are left out because they hold merged cells, which SetupFitTestCard
// writes itself. The value indexes run down the left half and then the right: row 4 shows Value(4)
// in column 1 and Value(8) in column 3.
const TY_CARD_ROW kCardRows[] = {
    {1, CARD_NAME_LBL, 0, CARD_TEST_DATE_LBL, 2},          {2, CARD_ID_NUM_LBL, 1, CARD_DUE_DATE_LBL, 3},
    {4, CARD_MANUFACTUR_LBL, 4, CARD_OVERALL_FF_LBL, 8},   {5, CARD_MODEL_LBL, 5, CARD_FF_PASSLEV_LBL, 9},
    {6, CARD_MASK_STYLE_LBL, 6, CARD_OVERALL_PASS_LBL, 10}, {7, CARD_MASK_SIZE_LBL, 7, CARD_OPERATOR_LBL, 11},
};

// Continues after the table's value indexes 0 to 11; it stands apart because its cell spans
// columns 2 and 3 of row 8.
constexpr int kProtocolValue = 12;
constexpr int kCardFitPercent = 75;

}  // namespace

void CReportGrid::SetupFitTestCard()
{
    // Without a card record the grid is left as it is.
    TY_FTCARD* card = CReportHost::Get().GetCard();
    if (!card)
        return;
    // Must come before the cells are written, because they take their labels from strLabel.
    card->LoadTexts(CReportDlg::GetReportIniPath());
    for (int margin : {SG_PRINT_LEFTMARGIN, SG_PRINT_TOPMARGIN, SG_PRINT_RIGHTMARGIN, SG_PRINT_BOTTOMMARGIN})
        SetPrintOption(margin, 0);
    SetPrintOption(SG_PRINT_FRAMELINES, 0);
    // A card printer that cannot print to the card's edges still gets the whole card on its card.
    SetPrintOption(SG_PRINT_FITPAGE, kCardFitPercent);
    // The three fonts belong to the grid's font cache, so the cells may keep using them after this
    // method returns.
    CFont* valueFont = CreateCachedFont(14, 0, 0, 0, FW_EXTRALIGHT, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* labelFont = CreateCachedFont(12, 0, 0, 0, FW_EXTRALIGHT, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* headingFont = CreateCachedFont(16, 0, 0, 0, FW_EXTRALIGHT, 0, TRUE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    EnableGridLines(FALSE);
    CSheetCell gridDefault;
    // The present default is read first, so that its settings other than the font are kept.
    GetGridDefault(&gridDefault);
    gridDefault.SetFont(valueFont);
    SetGridDefault(&gridDefault);
    SetDefaultFont(valueFont);
    SetDefaultColWidth(80);
    // Rows 0 to 10 and columns 0 to 3 must exist before the cells below are written and merged.
    SetRowCount(11, TRUE);
    SetColCount(4, TRUE);
    // Needed for rows 8 to 10 to get a height of their own at the end.
    UseUniformRowHeight(FALSE);
    m_nNumRows = 11;
    m_nNumCols = 4;

    // Even columns hold labels, right-aligned against the left-aligned values in the odd column
    // beside them.
    for (int col = 0; col < 4; ++col) {
        CSheetCell columnDefault;
        columnDefault.SetFont(col % 2 == 0 ? labelFont : valueFont);
        columnDefault.SetAlignment(col % 2 == 0 ? SC_ALIGN_RIGHT : SC_ALIGN_LEFT);
        SetColDefault(col, &columnDefault);
    }
    // Writes the text into the leftmost cell and then merges from there to farCol within the one
    // row.
    auto heading = [&](int col, int row, int farCol, ECardLabel label) {
        SetLabel(col, row, card->strLabel[label], headingFont, SC_ALIGN_CENTER);
        MergeCells(col, row, farCol, row);
    };
    heading(0, 0, 3, CARD_MAIN_HEADING);
    heading(0, 3, 1, CARD_RESP_HEADING);
    heading(2, 3, 3, CARD_RESULTS_HEADING);
    for (const TY_CARD_ROW& line : kCardRows) {
        SetLabel(0, line.row, card->strLabel[line.left], labelFont, SC_ALIGN_RIGHT);
        SetLabel(1, line.row, card->Value(line.leftValue), valueFont, SC_ALIGN_LEFT);
        SetLabel(2, line.row, card->strLabel[line.right], labelFont, SC_ALIGN_RIGHT);
        SetLabel(3, line.row, card->Value(line.rightValue), valueFont, SC_ALIGN_LEFT);
    }
    SetLabel(0, 8, card->strLabel[CARD_PROTOCOL_LBL], labelFont, SC_ALIGN_RIGHT);
    MergeCells(0, 8, 1, 8);
    SetLabel(2, 8, card->Value(kProtocolValue), valueFont, SC_ALIGN_LEFT);
    MergeCells(2, 8, 3, 8);
    SetLabel(0, 9, card->strLabel[CARD_TEST_METHOD_LBL], labelFont, SC_ALIGN_RIGHT);
    MergeCells(0, 9, 1, 9);
    SetLabel(2, 9, card->strTestMethod, valueFont, SC_ALIGN_LEFT);
    // SetLabel has just filled this cell, so it is read back and only the read-only flag is added;
    // writing a new cell would lose its text and font.
    CSheetCell method;
    GetCell(2, 9, &method);
    method.SetReadOnly(TRUE);
    SetCell(2, 9, &method);
    MergeCells(2, 9, 3, 9);
    SetLabel(0, 10, card->strTestCompany, valueFont, SC_ALIGN_CENTER);
    MergeCells(0, 10, 3, 10);

    SetColWidth(0, 50);
    for (int row = 8; row <= 10; ++row)
        SetRowHeight(row, 13);
}
