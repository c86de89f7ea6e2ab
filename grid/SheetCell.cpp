/*
 * Keeps one cell's value, colours, alignment, borrowed drawing objects and merge data beside a
 * mask whose bits decide which of them count. Setters store a member and raise its bit; getters
 * look at the bit first and answer a default without it, so a raw member means nothing alone.
 * Layers are combined in CopyProperties, where the source's bits choose what overwrites the
 * destination. A number stays a double and becomes text on demand in GetDisplayText, while
 * SetDataType goes the other way through ParseLocaleNumber and ParseDate.
 */
#include "grid/SheetCell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/CLocale.h"
#include "platform/ui/SystemValues.h"

IMPLEMENT_DYNAMIC(CSheetCell, CObject)

namespace {
// The user's number format: an English locale.
constexpr char kDecimal = '.';
constexpr char kThousands = ',';
constexpr char kCurrency = '$';

// Days from 30 December 1899 to the date (proleptic Gregorian), as automation dates count them.
double OleDate(int year, int month, int day, int hour, int minute, int second)
{
    // January and February count as months 10 and 11 of the year before, so a leap day falls at
    // the end of the counted year. For 1 January 1900, a = 1, y = 6699 and m = 10 give julian
    // 2415021 and so day 2. The time is added as a fraction of a day: 6:00 is 0.25.
    const int a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
    const long julian = day + (153 * m + 2) / 5 + 365L * y + y / 4 - y / 100 + y / 400 - 32045;
    return static_cast<double>(julian - 2415019) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// "m/d/yyyy", optionally followed by "h:mm[:ss]" and AM or PM; 0 when nothing readable.
double ParseDate(const char* text)
{
    // sscanf leaves the fields it does not reach untouched, so a text without a time means
    // midnight.
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char ampm[3] = {};
    const int n = std::sscanf(text, "%d/%d/%d %d:%d:%d %2s", &month, &day, &year, &hour, &minute, &second, ampm);
    if (n < 3 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
    if (year < 100)
        year += year < 30 ? 2000 : 1900;
    if ((ampm[0] == 'P' || ampm[0] == 'p') && hour < 12)
        hour += 12;
    return OleDate(year, month, day, hour, minute, second);
}

// Digits grouped by three, with the locale's separators; the decimals as the text has them.
CString Grouped(const CString& plain)
{
    // The sign comes off first; counted among the digits it would shift the groups and turn -123
    // into -,123.
    const bool negative = plain.GetLength() > 0 && plain[0] == '-';
    CString digits = negative ? plain.Mid(1) : plain;
    const int point = digits.Find('.');
    CString whole = point >= 0 ? digits.Left(point) : digits;
    const CString fraction = point >= 0 ? digits.Mid(point + 1) : CString();
    if (whole.IsEmpty())
        whole = "0";  // leading zero
    CString out;
    for (int i = 0; i < whole.GetLength(); ++i) {
        // A separator goes before a digit when the digits from it to the end are a multiple of
        // three: in 1234567 that holds at i = 1 and i = 4, giving 1,234,567. The test on i keeps
        // 123 from starting with one.
        if (i > 0 && (whole.GetLength() - i) % 3 == 0)
            out += kThousands;
        out += whole[i];
    }
    if (point >= 0) {
        out += kDecimal;
        out += fraction;
    }
    return negative ? "-" + out : out;
}
}  // namespace

CSheetCell::CSheetCell() { ClearAll(); }

CSheetCell::CSheetCell(const CSheetCell& other) : CObject() { other.CopyTo(this); }

// Members whose bit the other cell lacks keep their old contents here, but the mask is replaced,
// so the getters no longer show them.
CSheetCell& CSheetCell::operator=(const CSheetCell& other)
{
    if (this != &other)
        other.CopyTo(this);
    return *this;
}

// The new mask drops the bits of value, merge, border, font and user data at once. The six
// properties it names stay set, so a freshly reset cell still overwrites them when it is merged
// into another.
int CSheetCell::ResetProperties()
{
    m_dwMask = SC_DATATYPE | SC_TEXTCOLOR | SC_BACKCOLOR | SC_HLTEXTCOLOR | SC_HLBACKCOLOR | SC_ALIGN;
    m_strText.Empty();
    m_strTypeText.Empty();
    m_strLabel.Empty();
    m_dValue = 0;
    m_nDataType = SC_TYPE_TEXT;
    m_bReadOnly = FALSE;
    m_nDecimals = 0;
    m_nParam = -1;
    m_pReadHook = nullptr;
    m_pStyleCell = nullptr;
    m_crText = GetSysColor(COLOR_WINDOWTEXT);
    m_crBack = GetSysColor(COLOR_WINDOW);
    m_crHlText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crHlBack = GetSysColor(COLOR_HIGHLIGHT);
    m_wAlign = SC_ALIGN_LEFT;
    return 0;
}

// ResetProperties merely drops the bits of merge, border, font, cell type and user data; here the
// members behind them return to their starting values too, and the user data is freed.
int CSheetCell::ClearAll()
{
    ResetProperties();
    m_nCellType = -1;
    m_nTypeStyle = -1;
    m_nMergeOrigin = 0;
    m_nMergeRow = -1;
    m_nMergeCol = -1;
    m_wBorder = 0;
    m_pBorderPen = nullptr;
    m_pFont = nullptr;
    m_pBitmap = nullptr;
    ClearUserData();
    return 0;
}

// The layering step: a property set in s overwrites the one in d, and what s does not set stays as
// d had it. If d has a text in red and s only a blue text colour, d ends with its own text in
// blue. Pen, font, bitmap, hook and style cell are copied as pointers, so both cells then refer to
// the same objects.
int CSheetCell::CopyProperties(const CSheetCell* s, CSheetCell* d)
{
    const DWORD mask = s->m_dwMask;
    // SC_UNFORMATTED has no member behind it; joining the masks is all that carries it over.
    d->m_dwMask |= mask;
    if (mask & SC_READHOOK) d->m_pReadHook = s->m_pReadHook;
    if (mask & SC_STYLECELL) d->m_pStyleCell = s->m_pStyleCell;
    // Text and number travel together, because the data type, which has a bit of its own, decides
    // which of them is the value.
    if (mask & SC_VALUE) {
        d->m_strText = s->m_strText;
        d->m_dValue = s->m_dValue;
    }
    if (mask & SC_TYPETEXT) d->m_strTypeText = s->m_strTypeText;
    if (mask & SC_LABEL) d->m_strLabel = s->m_strLabel;
    if (mask & SC_DATATYPE) d->m_nDataType = s->m_nDataType;
    if (mask & SC_READONLY) d->m_bReadOnly = s->m_bReadOnly;
    if (mask & SC_PARAM) d->m_nParam = s->m_nParam;
    if (mask & SC_DECIMALS) d->m_nDecimals = s->m_nDecimals;
    if (mask & SC_CELLTYPE) d->m_nCellType = s->m_nCellType;
    if (mask & SC_TYPESTYLE) d->m_nTypeStyle = s->m_nTypeStyle;
    if (mask & SC_TEXTCOLOR) d->m_crText = s->m_crText;
    if (mask & SC_BACKCOLOR) d->m_crBack = s->m_crBack;
    if (mask & SC_HLTEXTCOLOR) d->m_crHlText = s->m_crHlText;
    if (mask & SC_HLBACKCOLOR) d->m_crHlBack = s->m_crHlBack;
    if (mask & SC_BORDER) d->m_wBorder = s->m_wBorder;
    if (mask & SC_BORDERPEN) d->m_pBorderPen = s->m_pBorderPen;
    if (mask & SC_FONT) d->m_pFont = s->m_pFont;
    if (mask & SC_BITMAP) d->m_pBitmap = s->m_pBitmap;
    if (mask & SC_ALIGN) d->m_wAlign = s->m_wAlign;
    // The bytes belong to the cell, so they are duplicated instead of shared. A source that has
    // the bit but no data leaves d without both.
    if (mask & SC_USERDATA) {
        d->m_pUserData = s->m_pUserData ? std::make_unique<std::vector<BYTE>>(*s->m_pUserData) : nullptr;
        if (!d->m_pUserData)
            d->m_dwMask &= ~SC_USERDATA;
    }
    if (mask & SC_MERGE) {
        d->m_nMergeOrigin = s->m_nMergeOrigin;
        d->m_nMergeRow = s->m_nMergeRow;
        d->m_nMergeCol = s->m_nMergeCol;
    }
    return 0;
}

// Setting the mask first turns the merge into a replacement: bits that only the destination had
// are gone. MergeInto leaves that step out.
int CSheetCell::CopyTo(CSheetCell* pOther) const
{
    pOther->m_dwMask = m_dwMask;
    return CopyProperties(this, pOther);
}

int CSheetCell::CopyFrom(const CSheetCell* pOther)
{
    m_dwMask = pOther->m_dwMask;
    return CopyProperties(pOther, this);
}

int CSheetCell::MergeInto(CSheetCell* pOther) const { return CopyProperties(this, pOther); }
int CSheetCell::MergeFrom(const CSheetCell* pOther) { return CopyProperties(pOther, this); }

// An empty text means no value: the bit goes and GetText then returns 1. An earlier number may
// remain in m_dValue, but with the type now text GetNumber no longer reads it.
int CSheetCell::SetText(const CString& text)
{
    m_strText = text;
    if (s_bUpperCase)
        m_strText.MakeUpper();
    m_nDataType = SC_TYPE_TEXT;
    if (text.IsEmpty())
        m_dwMask &= ~SC_VALUE;
    else
        m_dwMask |= SC_VALUE | SC_DATATYPE;
    return 0;
}

// For a number the text is just the cache that GetDisplayText fills, so the old one is dropped.
int CSheetCell::SetNumber(double value)
{
    m_strText.Empty();
    m_dValue = value;
    m_nDataType = SC_TYPE_NUMBER;
    m_dwMask |= SC_VALUE | SC_DATATYPE;
    return 0;
}

// Converts the stored value along with the type. m_nDataType changes last, because GetDisplayText
// and the currency branch need the old type to read the value.
int CSheetCell::SetDataType(short type)
{
    if (type == m_nDataType && (m_dwMask & SC_DATATYPE))
        return 0;
    const bool hasText = (m_dwMask & SC_VALUE) != 0;
    if (type == SC_TYPE_NUMBER && hasText) {
        // The text "$1,234.50" becomes 1234.5; its own form is lost and the next display formats
        // the number afresh.
        const CString shown = GetDisplayText();
        ParseLocaleNumber(shown.c_str(), &m_dValue);
        m_strText.Empty();
    } else if (type == SC_TYPE_DATE && hasText) {
        // Only the number is set here. The text stays and is what the cell goes on showing.
        m_dValue = ParseDate(GetDisplayText());
    } else if (type == SC_TYPE_CURRENCY && hasText) {
        // GetDisplayText formats nothing but SC_TYPE_NUMBER, so a number needs its text now:
        // 1234.5 becomes 1234.50. A text keeps its form and supplies the number.
        if (m_nDataType == SC_TYPE_NUMBER)
            m_strText.Format("%.2f", m_dValue);
        else
            ParseLocaleNumber(GetDisplayText(), &m_dValue);
    }
    m_nDataType = type;
    m_dwMask |= SC_DATATYPE;
    return 0;
}

// These setters raise the bit whatever the value, so a null font or a type of -1 also counts as
// set and overrides a lower layer in a merge.
int CSheetCell::SetLabel(const CString& label) { m_strLabel = label; m_dwMask |= SC_LABEL; return 0; }
int CSheetCell::SetTypeText(const CString& text) { m_strTypeText = text; m_dwMask |= SC_TYPETEXT; return 0; }
int CSheetCell::SetTextColor(COLORREF color) { m_crText = color; m_dwMask |= SC_TEXTCOLOR; return 0; }
int CSheetCell::SetBackColor(COLORREF color) { m_crBack = color; m_dwMask |= SC_BACKCOLOR; return 0; }
int CSheetCell::SetHighlightTextColor(COLORREF color) { m_crHlText = color; m_dwMask |= SC_HLTEXTCOLOR; return 0; }
int CSheetCell::SetHighlightBackColor(COLORREF color) { m_crHlBack = color; m_dwMask |= SC_HLBACKCOLOR; return 0; }
int CSheetCell::SetAlignment(WORD align) { m_wAlign = align; m_dwMask |= SC_ALIGN; return 0; }
int CSheetCell::SetBorder(WORD border) { m_wBorder = border; m_dwMask |= SC_BORDER; return 0; }
// Pen, font and bitmap stay the caller's: the cell never deletes them, and they must outlive it
// and its copies.
int CSheetCell::SetBorderPen(CPen* pPen) { m_pBorderPen = pPen; m_dwMask |= SC_BORDERPEN; return 0; }
int CSheetCell::SetFont(CFont* pFont) { m_pFont = pFont; m_dwMask |= SC_FONT; return 0; }
int CSheetCell::SetBitmap(CBitmap* pBitmap) { m_pBitmap = pBitmap; m_dwMask |= SC_BITMAP; return 0; }
int CSheetCell::SetCellType(int index) { m_nCellType = index; m_dwMask |= SC_CELLTYPE; return 0; }
int CSheetCell::SetCellTypeStyle(int style) { m_nTypeStyle = style; m_dwMask |= SC_TYPESTYLE; return 0; }
int CSheetCell::SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly ? 1 : 0; m_dwMask |= SC_READONLY; return 0; }
int CSheetCell::SetParam(int param) { m_nParam = param; m_dwMask |= SC_PARAM; return 0; }
int CSheetCell::SetDecimals(int decimals) { m_nDecimals = decimals; m_dwMask |= SC_DECIMALS; return 0; }
int CSheetCell::SetReadHook(CSheetCellReadHook* pHook) { m_pReadHook = pHook; m_dwMask |= SC_READHOOK; return 0; }
int CSheetCell::SetStyleCell(CSheetCell* pStyle) { m_pStyleCell = pStyle; m_dwMask |= SC_STYLECELL; return 0; }
// Changes which members count without touching them: clearing a bit hides a stored property,
// setting one exposes whatever the member holds. SC_UNFORMATTED has no setter of its own and is
// switched this way.
int CSheetCell::SetPropertyMask(DWORD mask) { m_dwMask = mask; return 0; }

// The column value comes before the row value, as in GetMergeInfo; both are plain ints, so the
// compiler will not notice a swap.
int CSheetCell::SetMergeInfo(int origin, int colValue, int rowValue)
{
    m_nMergeOrigin = origin;
    m_nMergeCol = colValue;
    m_nMergeRow = rowValue;
    m_dwMask |= SC_MERGE;
    return 0;
}

// The bytes are copied, so the caller may release its buffer. A size of 0 still sets the bit, and
// GetUserData then returns an empty vector, not null.
int CSheetCell::SetUserData(const void* pData, DWORD size)
{
    const auto* bytes = static_cast<const BYTE*>(pData);
    m_pUserData = std::make_unique<std::vector<BYTE>>(bytes, bytes + size);
    m_dwMask |= SC_USERDATA;
    return 0;
}

int CSheetCell::ClearUserData()
{
    m_pUserData.reset();
    m_dwMask &= ~SC_USERDATA;
    return 0;
}

int CSheetCell::GetText(CString& text)
{
    if (!(m_dwMask & SC_VALUE))
        return 1;
    text = GetDisplayText();
    return 0;
}

int CSheetCell::GetTextLength()
{
    const char* text = GetDisplayText();
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// The pointer leads into m_strText and holds until that text changes or is formatted again. A
// number is formatted on each call, since value, decimals or mask may have changed meanwhile.
const char* CSheetCell::GetDisplayText()
{
    if (!(m_dwMask & SC_VALUE))
        return nullptr;
    if (m_nDataType != SC_TYPE_NUMBER) {
        // The setting may have been switched on after the text was stored, so it is applied on
        // reading as well.
        if (s_bUpperCase)
            m_strText.MakeUpper();
        return m_strText.c_str();
    }
    CString plain;
    if (m_dwMask & SC_DECIMALS) {
        CString format;
        // With two decimals this builds "%1.2lf". Zeros asked for this way stay: 5 shows as 5.00.
        format.Format("%%1.%dlf", m_nDecimals);
        plain.Format(format.c_str(), m_dValue);
    } else {
        // Without set decimals the outer zeros go: 1234.5 prints as 1234.500000, is trimmed to
        // 1234.5 and grouped to 1,234.5. The sign is lifted off meanwhile, as it would shield
        // leading zeros from TrimLeft.
        plain.Format("%lf", m_dValue);
        const bool negative = plain.GetLength() > 0 && plain[0] == '-';
        if (negative)
            plain = plain.Mid(1);
        plain.TrimLeft('0');
        plain.TrimRight('0');
        if (negative)
            plain = "-" + plain;
    }
    if (!(m_dwMask & SC_UNFORMATTED))
        plain = Grouped(plain);
    // 100 prints as 100.000000 and is trimmed to "100."; the bare point goes only now, because it
    // kept TrimRight from eating the zeros of 100 itself.
    while (plain.GetLength() > 0 && plain[plain.GetLength() - 1] == kDecimal)
        plain = plain.Left(plain.GetLength() - 1);
    // An ungrouped zero has lost every digit by now: 0.000000 became "." and then nothing.
    if (plain.IsEmpty() || plain == "-")
        plain = "0";
    m_strText = plain;
    return m_strText.c_str();
}

// Dates and currency answer the number that SetDataType worked out; texts and SC_TYPE_BOOL are
// parsed from the text at each call.
double CSheetCell::GetNumber() const
{
    if (!(m_dwMask & SC_VALUE))
        return 0;
    if (m_nDataType == SC_TYPE_NUMBER || m_nDataType == SC_TYPE_DATE || m_nDataType == SC_TYPE_CURRENCY)
        return m_dValue;
    double value = 0;
    ParseLocaleNumber(m_strText.c_str(), &value);
    return value;
}

// True for a number above zero, or else for a text that begins with T or t.
bool CSheetCell::GetBool() const
{
    if (GetNumber() > 0)
        return true;
    return (m_dwMask & SC_VALUE) && !m_strText.IsEmpty() && (m_strText[0] == 'T' || m_strText[0] == 't');
}

const char* CSheetCell::GetLabel() const { return (m_dwMask & SC_LABEL) ? m_strLabel.c_str() : nullptr; }

int CSheetCell::GetTypeText(CString& text) const
{
    if (!(m_dwMask & SC_TYPETEXT))
        return 1;
    text = m_strTypeText;
    return 0;
}

const char* CSheetCell::GetTypeTextPtr() const { return (m_dwMask & SC_TYPETEXT) ? m_strTypeText.c_str() : nullptr; }
short CSheetCell::GetDataType() const { return (m_dwMask & SC_DATATYPE) ? m_nDataType : SC_TYPE_TEXT; }
// An unset colour follows the system colour at the time of the call instead of a stored copy.
COLORREF CSheetCell::GetTextColor() const { return (m_dwMask & SC_TEXTCOLOR) ? m_crText : GetSysColor(COLOR_WINDOWTEXT); }
COLORREF CSheetCell::GetBackColor() const { return (m_dwMask & SC_BACKCOLOR) ? m_crBack : GetSysColor(COLOR_WINDOW); }
COLORREF CSheetCell::GetHighlightTextColor() const { return (m_dwMask & SC_HLTEXTCOLOR) ? m_crHlText : GetSysColor(COLOR_HIGHLIGHTTEXT); }
COLORREF CSheetCell::GetHighlightBackColor() const { return (m_dwMask & SC_HLBACKCOLOR) ? m_crHlBack : GetSysColor(COLOR_HIGHLIGHT); }
WORD CSheetCell::GetAlignment() const { return (m_dwMask & SC_ALIGN) ? m_wAlign : 0; }
WORD CSheetCell::GetBorder() const { return (m_dwMask & SC_BORDER) ? m_wBorder : 0; }
CPen* CSheetCell::GetBorderPen() const { return (m_dwMask & SC_BORDERPEN) ? m_pBorderPen : nullptr; }
CFont* CSheetCell::GetFont() const { return (m_dwMask & SC_FONT) ? m_pFont : nullptr; }
CBitmap* CSheetCell::GetBitmap() const { return (m_dwMask & SC_BITMAP) ? m_pBitmap : nullptr; }
BOOL CSheetCell::GetReadOnly() const { return (m_dwMask & SC_READONLY) ? m_bReadOnly : FALSE; }
// Unset answers 0, not the -1 the member starts with, so a cell without a type uses cell type 0.
int CSheetCell::GetCellType() const { return (m_dwMask & SC_CELLTYPE) ? m_nCellType : 0; }
int CSheetCell::GetCellTypeStyle() const { return (m_dwMask & SC_TYPESTYLE) ? m_nTypeStyle : 0; }
int CSheetCell::GetParam() const { return (m_dwMask & SC_PARAM) ? m_nParam : 0; }
CSheetCell* CSheetCell::GetStyleCell() const { return (m_dwMask & SC_STYLECELL) ? m_pStyleCell : nullptr; }
CSheetCellReadHook* CSheetCell::GetReadHook() const { return (m_dwMask & SC_READHOOK) ? m_pReadHook : nullptr; }
const std::vector<BYTE>* CSheetCell::GetUserData() const { return (m_dwMask & SC_USERDATA) ? m_pUserData.get() : nullptr; }

// Any of the outputs may be null. Without merge data it returns 1 and leaves them untouched.
int CSheetCell::GetMergeInfo(int* pOrigin, int* pColValue, int* pRowValue) const
{
    if (!(m_dwMask & SC_MERGE))
        return 1;
    if (pOrigin) *pOrigin = m_nMergeOrigin;
    if (pColValue) *pColValue = m_nMergeCol;
    if (pRowValue) *pRowValue = m_nMergeRow;
    return 0;
}

// "$1,234.50" is passed on as 1234.50, and a null text as an empty one. The return value is 0
// whatever the text holds, so it does not tell whether a number was found.
int CSheetCell::ParseLocaleNumber(const char* text, double* pValue)
{
    CString plain;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == kThousands || *p == kCurrency)
            continue;
        plain += *p == kDecimal ? '.' : *p;
    }
    *pValue = tav::StrToD(plain.c_str());
    return 0;
}
