#pragma once
// CSheetCell: one cell of the grid with a property mask that says which properties are set. A cell
// read from the grid is assembled in layers; each layer contributes the properties it sets.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Object.h"

class CSheetCell;

// The object a cell may name to see it after every read.
class CSheetCellReadHook {
public:
    virtual ~CSheetCellReadHook() = default;
    virtual void OnCellRead(CSheetCell* pCell) = 0;
};

// Property bits.
constexpr DWORD SC_VALUE = 0x1;
constexpr DWORD SC_LABEL = 0x2;
constexpr DWORD SC_TYPETEXT = 0x4;
constexpr DWORD SC_DATATYPE = 0x8;
constexpr DWORD SC_PARAM = 0x10;
constexpr DWORD SC_CELLTYPE = 0x20;
constexpr DWORD SC_TYPESTYLE = 0x40;
constexpr DWORD SC_TEXTCOLOR = 0x80;
constexpr DWORD SC_BACKCOLOR = 0x100;
constexpr DWORD SC_HLTEXTCOLOR = 0x200;
constexpr DWORD SC_HLBACKCOLOR = 0x400;
constexpr DWORD SC_BORDER = 0x800;
constexpr DWORD SC_BORDERPEN = 0x1000;
constexpr DWORD SC_FONT = 0x2000;
constexpr DWORD SC_BITMAP = 0x4000;
constexpr DWORD SC_ALIGN = 0x8000;
constexpr DWORD SC_USERDATA = 0x10000;
constexpr DWORD SC_MERGE = 0x20000;
constexpr DWORD SC_READHOOK = 0x200000;
constexpr DWORD SC_STYLECELL = 0x800000;
constexpr DWORD SC_READONLY = 0x1000000;
constexpr DWORD SC_DECIMALS = 0x2000000;
constexpr DWORD SC_UNFORMATTED = 0x4000000;

// Data types.
constexpr short SC_TYPE_TEXT = 1;
constexpr short SC_TYPE_NUMBER = 2;
constexpr short SC_TYPE_BOOL = 3;
constexpr short SC_TYPE_DATE = 4;
constexpr short SC_TYPE_CURRENCY = 5;

// Alignment bits.
constexpr WORD SC_ALIGN_LEFT = 0x1;
constexpr WORD SC_ALIGN_RIGHT = 0x2;
constexpr WORD SC_ALIGN_CENTER = 0x4;
constexpr WORD SC_ALIGN_BOTTOM = 0x10;
constexpr WORD SC_ALIGN_VCENTER = 0x20;

// Border bits.
constexpr WORD SC_BORDER_SUNKEN = 0x1000;
constexpr WORD SC_BORDER_RAISED = 0x2000;

class CSheetCell : public CObject {
    DECLARE_DYNAMIC(CSheetCell)
public:
    CSheetCell();
    CSheetCell(const CSheetCell& other);
    CSheetCell& operator=(const CSheetCell& other);
    ~CSheetCell() override = default;

    int ResetProperties();
    int ClearAll();

    static int CopyProperties(const CSheetCell* pSource, CSheetCell* pDest);
    int CopyTo(CSheetCell* pOther) const;
    int CopyFrom(const CSheetCell* pOther);
    int MergeInto(CSheetCell* pOther) const;
    int MergeFrom(const CSheetCell* pOther);

    // Stores the text, upper-cased when the program's cells are upper case.
    int SetText(const CString& text);
    int SetNumber(double value);
    int SetDataType(short type);
    int SetLabel(const CString& label);
    int SetTypeText(const CString& text);
    int SetTextColor(COLORREF color);
    int SetBackColor(COLORREF color);
    int SetHighlightTextColor(COLORREF color);
    int SetHighlightBackColor(COLORREF color);
    int SetAlignment(WORD align);
    int SetBorder(WORD border);
    int SetBorderPen(CPen* pPen);
    int SetFont(CFont* pFont);
    int SetBitmap(CBitmap* pBitmap);
    int SetCellType(int index);
    int SetCellTypeStyle(int style);
    int SetReadOnly(BOOL bReadOnly);
    int SetParam(int param);
    int SetDecimals(int decimals);
    int SetMergeInfo(int origin, int colValue, int rowValue);
    int SetUserData(const void* pData, DWORD size);
    int SetReadHook(CSheetCellReadHook* pHook);
    int SetStyleCell(CSheetCell* pStyle);
    int SetPropertyMask(DWORD mask);
    int ClearUserData();

    int GetText(CString& text);
    int GetTextLength();
    // The text as shown (numbers formatted and cached, texts upper-cased when the program's cells
    // are upper case); null when the cell has no value.
    const char* GetDisplayText();
    // The record editor's cells: every text set, shown and written back is upper case (letters with
    // no single upper-case form stay as they are). Off by default; one setting for the program.
    static void SetUpperCaseTexts(bool bUpper) { s_bUpperCase = bUpper; }
    static bool IsUpperCaseTexts() { return s_bUpperCase; }
    double GetNumber() const;
    bool GetBool() const;
    const char* GetLabel() const;
    int GetTypeText(CString& text) const;
    const char* GetTypeTextPtr() const;
    short GetDataType() const;
    COLORREF GetTextColor() const;
    COLORREF GetBackColor() const;
    COLORREF GetHighlightTextColor() const;
    COLORREF GetHighlightBackColor() const;
    WORD GetAlignment() const;
    WORD GetBorder() const;
    CPen* GetBorderPen() const;
    CFont* GetFont() const;
    CBitmap* GetBitmap() const;
    BOOL GetReadOnly() const;
    int GetCellType() const;
    int GetCellTypeStyle() const;
    int GetParam() const;
    int GetMergeInfo(int* pOrigin, int* pColValue, int* pRowValue) const;
    CSheetCell* GetStyleCell() const;
    CSheetCellReadHook* GetReadHook() const;
    const std::vector<BYTE>* GetUserData() const;
    DWORD GetPropertyMask() const { return m_dwMask; }
    BOOL HasProperty(DWORD bits) const { return (m_dwMask & bits) != 0; }

    // A text read as a number in the user's locale: its grouping and currency symbol are dropped.
    static int ParseLocaleNumber(const char* text, double* pValue);

private:
    static inline bool s_bUpperCase = false;
    DWORD m_dwMask = 0;
    CSheetCellReadHook* m_pReadHook = nullptr;
    CSheetCell* m_pStyleCell = nullptr;
    double m_dValue = 0;
    CString m_strText;
    CString m_strTypeText;
    CString m_strLabel;
    short m_nDataType = SC_TYPE_TEXT;
    BOOL m_bReadOnly = FALSE;
    int m_nParam = -1;
    int m_nDecimals = 0;
    int m_nCellType = -1;
    int m_nTypeStyle = -1;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    COLORREF m_crHlText = 0;
    COLORREF m_crHlBack = 0;
    WORD m_wBorder = 0;
    CPen* m_pBorderPen = nullptr;
    CFont* m_pFont = nullptr;
    CBitmap* m_pBitmap = nullptr;
    WORD m_wAlign = SC_ALIGN_LEFT;
    std::unique_ptr<std::vector<BYTE>> m_pUserData;
    int m_nMergeOrigin = 0;
    int m_nMergeRow = -1;
    int m_nMergeCol = -1;
};
