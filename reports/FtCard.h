#pragma once
// TY_FTCARD: the fit-test card being printed or viewed: the card's values, the view-only flag and the
// card's texts from [FITTEST_CARD] of the report INI. The main frame holds one for the program's life.
#include "platform/base/String.h"

class CSheetGrid;

// The card's label and heading texts, in their order in the record and in [FITTEST_CARD].
enum ECardLabel {
    CARD_NAME_LBL, CARD_ID_NUM_LBL, CARD_TEST_DATE_LBL, CARD_DUE_DATE_LBL, CARD_MANUFACTUR_LBL, CARD_MODEL_LBL,
    CARD_MASK_STYLE_LBL, CARD_MASK_SIZE_LBL, CARD_OVERALL_FF_LBL, CARD_FF_PASSLEV_LBL, CARD_OVERALL_PASS_LBL,
    CARD_OPERATOR_LBL, CARD_PROTOCOL_LBL, CARD_TEST_METHOD_LBL, CARD_RESP_HEADING, CARD_RESULTS_HEADING,
    CARD_MAIN_HEADING, NUM_CARD_LABELS
};

struct TY_FTCARD {
    CString strName;  // first name, one blank, last name
    CString strIdNumber;
    CString strTestDate;  // in the options' date format
    CString strDueDate;
    CString strManufacturer;
    CString strModel;
    CString strStyle;
    CString strSize;
    CString strOverallFF;
    CString strPassLevel;
    CString strPassed;  // "YES" or "NO"
    CString strOperator;
    CString strProtocol;
    BOOL bViewOnly = FALSE;  // 1: shown in the report view for editing; 0: printed
    CString strTestMethod;
    CString strTestCompany;
    CString strLabel[NUM_CARD_LABELS];

    // The thirteen value texts in the record's order: name ... protocol.
    static constexpr int NUM_CARD_VALUES = 13;
    CString& Value(int i);

    // The texts of [FITTEST_CARD] of the report INI, cut at 255 characters; an empty method or company
    // becomes its fixed text.
    void LoadTexts(const CString& reportIni);
    static const char* LabelKey(int label);

    // The card's sizes: 4 columns and 11 rows, kept as "COLUMN%d " and "ROW%d " in [FITTEST_CARD].
    static constexpr int NUM_CARD_COLUMNS = 4;
    static constexpr int NUM_CARD_ROWS = 11;
    static const int kDefaultWidths[NUM_CARD_COLUMNS];
    static const int kDefaultHeights[NUM_CARD_ROWS];
    // Sets the grid's card columns and rows to the stored sizes; a size never stored is the built-in one.
    static void LoadSizes(CSheetGrid& grid, const CString& reportIni);
    static void SaveSizes(CSheetGrid& grid, const CString& reportIni);
    // Writes the built-in sizes.
    static void ResetSizes(const CString& reportIni);
};
