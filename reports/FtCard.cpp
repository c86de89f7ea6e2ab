/*
 * Holds the card's texts and sizes and keeps them in the report INI file. LoadTexts reads the
 * labels, the method and the company, while Value gives indexed access to the test's own values.
 * LoadSizes, SaveSizes and ResetSizes share the same keys and loop over the same columns and rows,
 * so a saved layout can be read back.
 */
#include "reports/FtCard.h"

#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "grid/SheetGrid.h"
#include "platform/base/Profile.h"

namespace {

constexpr int kCardTextSize = 256;  // 255 characters and the terminator

struct TY_CARD_KEY {
    const char* szKey;
    const char* szDefault;
};

// The position in this table is the label's index in strLabel and in LabelKey, so reordering
// entries moves texts to other labels.
const TY_CARD_KEY kLabelKeys[NUM_CARD_LABELS] = {
    {"FTCARD_NAME_LBL", CARD_NAME_LABEL},             {"FTCARD_ID_NUM_LBL", CARD_ID_LABEL},
    {"FTCARD_TEST_DATE_LBL", CARD_TEST_DATE_LABEL},   {"FTCARD_DUE_DATE_LBL", CARD_DUE_DATE_LABEL},
    {"FTCARD_MANUFACTUR_LBL", CARD_MFG_LABEL},        {"FTCARD_MODEL_LBL", CARD_MODEL_LABEL},
    {"FTCARD_MASK_STYLE_LBL", CARD_STYLE_LABEL},      {"FTCARD_MASK_SIZE_LBL", CARD_SIZE_LABEL},
    {"FTCARD_OVERALL_FF_LBL", CARD_OVERALL_FF_LABEL}, {"FTCARD_FF_PASSLEV_LBL", CARD_PASS_LEVEL_LABEL},
    {"FTCARD_OVERALL_PASS_LBL", CARD_PASS_LABEL},     {"FTCARD_OPERATOR_LBL", CARD_OPERATOR_LABEL},
    {"FTCARD_PROTOCOL_LBL", CARD_PROTOCOL_LABEL},     {"FTCARD_TEST_METHOD_LBL", CARD_METHOD_LABEL},
    {"FTCARD_RESP_HEADING", CARD_RESPIRATOR_LABEL},   {"FTCARD_RESULTS_HEADING", CARD_RESULTS_LABEL},
    {"FTCARD_MAIN_HEADING", CARD_TITLE},
};

// The default applies when the key is missing; longer texts are cut to the buffer.
CString ReadCardText(const char* key, const char* szDefault, const CString& reportIni)
{
    char text[kCardTextSize] = {};
    GetPrivateProfileString(FITTEST_CARD_SECTION, key, szDefault, text, sizeof text, reportIni);
    return text;
}

CString SizeKey(const char* name, int n)
{
    CString key;
    // The format ends in a space, so column 0 gives "COLUMN0 ". Loading, saving and resetting all
    // build their keys here and therefore agree.
    key.Format("%s%d ", name, n);
    return key;
}

}  // namespace

// The last column holds a whole date (and the method and company rows their texts) on the screen.
const int TY_FTCARD::kDefaultWidths[NUM_CARD_COLUMNS] = {46, 119, 81, 74};
// One entry per row: if NUM_CARD_ROWS grew without a new number here, the added row would default
// to height 0.
const int TY_FTCARD::kDefaultHeights[NUM_CARD_ROWS] = {23, 19, 16, 18, 16, 16, 17, 20, 14, 15, 14};

// Returns the member itself, so writing to the result changes the card. The table's order defines
// the index: Value(3) is strDueDate. The index is not checked and must lie from 0 to
// NUM_CARD_VALUES - 1.
CString& TY_FTCARD::Value(int i)
{
    static constexpr CString TY_FTCARD::*kSlots[NUM_CARD_VALUES] = {
        &TY_FTCARD::strName,         &TY_FTCARD::strIdNumber,  &TY_FTCARD::strTestDate, &TY_FTCARD::strDueDate,
        &TY_FTCARD::strManufacturer, &TY_FTCARD::strModel,     &TY_FTCARD::strStyle,    &TY_FTCARD::strSize,
        &TY_FTCARD::strOverallFF,    &TY_FTCARD::strPassLevel, &TY_FTCARD::strPassed,   &TY_FTCARD::strOperator,
        &TY_FTCARD::strProtocol};
    return this->*kSlots[i];
}

void TY_FTCARD::LoadTexts(const CString& reportIni)
{
    strTestMethod = ReadCardText("FITTEST_METHOD", "", reportIni);
    // An entry that is present but empty also gets the built-in text, as does the company below.
    if (strTestMethod.IsEmpty())
        strTestMethod = "QNFT using Halvex Ambrix";
    strTestCompany = ReadCardText("TEST_COMPANY", "", reportIni);
    if (strTestCompany.IsEmpty())
        strTestCompany = "Fit Test provided by XYZ Inc.";
    for (int i = 0; i < NUM_CARD_LABELS; ++i)
        strLabel[i] = ReadCardText(kLabelKeys[i].szKey, kLabelKeys[i].szDefault, reportIni);
}

const char* TY_FTCARD::LabelKey(int label) { return kLabelKeys[label].szKey; }

// Each size falls back by itself: if only row 3 has no entry, it gets 18 and the others keep their
// stored heights.
void TY_FTCARD::LoadSizes(CSheetGrid& grid, const CString& reportIni)
{
    for (int col = 0; col < NUM_CARD_COLUMNS; ++col)
        grid.SetColWidth(col, static_cast<int>(GetPrivateProfileInt(FITTEST_CARD_SECTION, SizeKey("COLUMN", col),
                                                                    kDefaultWidths[col], reportIni)));
    for (int row = 0; row < NUM_CARD_ROWS; ++row)
        grid.SetRowHeight(row, static_cast<int>(GetPrivateProfileInt(FITTEST_CARD_SECTION, SizeKey("ROW", row),
                                                                     kDefaultHeights[row], reportIni)));
}

// Stores every size, changed or not, so the built-in defaults no longer apply to that file
// afterwards.
void TY_FTCARD::SaveSizes(CSheetGrid& grid, const CString& reportIni)
{
    for (int col = 0; col < NUM_CARD_COLUMNS; ++col)
        WriteProfileInt(FITTEST_CARD_SECTION, SizeKey("COLUMN", col), grid.GetColumnWidth(col), reportIni);
    for (int row = 0; row < NUM_CARD_ROWS; ++row) {
        int height = 0;
        grid.GetRowHeight(row, &height);
        WriteProfileInt(FITTEST_CARD_SECTION, SizeKey("ROW", row), height, reportIni);
    }
}

// Writes the defaults as ordinary entries instead of deleting the keys, so a later change to the
// tables does not reach a file reset earlier.
void TY_FTCARD::ResetSizes(const CString& reportIni)
{
    for (int col = 0; col < NUM_CARD_COLUMNS; ++col)
        WriteProfileInt(FITTEST_CARD_SECTION, SizeKey("COLUMN", col), kDefaultWidths[col], reportIni);
    for (int row = 0; row < NUM_CARD_ROWS; ++row)
        WriteProfileInt(FITTEST_CARD_SECTION, SizeKey("ROW", row), kDefaultHeights[row], reportIni);
}
