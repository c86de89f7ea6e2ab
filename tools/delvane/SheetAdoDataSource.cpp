/*
 * Shows the rows of an ADO recordset in a grid and writes the operator's changes back one row at a
 * time. Cells are read through GetValue, which looks first at the values typed in m_row, then at a
 * page of records fetched by FillCache, then at the page before it. Typed values gather in m_row
 * and reach the database through CommitPending when the row is left, saved or settled.
 * m_varBookmark and m_nCacheFirst belong together: the bookmark marks the record of the first
 * cached row, and row numbers become record positions by moving from it. GetColCount fills the
 * column count and type flags that headings and cell formatting rely on.
 */
#include "tools/delvane/SheetAdoDataSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"
#include "grid/SheetGridState.h"
#include "grid/SheetMultiSelect.h"
#include "platform/data/EngineError.h"
#include "platform/data/JetSql.h"
#include "platform/ui/Afxwin.h"

namespace {
constexpr char kUpdateFailed[] = "An error occured while updating the database.\n";
constexpr char kLooseChanges[] = "Do you want to loose changes and continue to another record?";
constexpr char kUpdateCaption[] = "Error while updating.";
constexpr WORD kAlignLeft = 0x21;
constexpr WORD kAlignRight = 0x22;
constexpr WORD kAlignCentre = 0x24;

// Stands for "no value could be made of this text": CellToVariant returns it, and SetCell tests
// for VT_ERROR and leaves the row unchanged.
_variant_t ErrorValue() { return _variant_t(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR); }
// The database's Null, which is not the VT_EMPTY of a default-made _variant_t; a cleared field is
// written with this one.
_variant_t NullValue()
{
    _variant_t value;
    value.vt = VT_NULL;
    return value;
}

// A type added here also needs its bounds in IntegerRange and its variant type in IntegerValue,
// since both treat a type they do not name as a signed 32-bit one.
bool IsIntegerType(int type)
{
    switch (type) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adUnsignedSmallInt:
    case adUnsignedInt: case adBigInt: case adUnsignedBigInt:
        return true;
    default:
        return false;
    }
}
bool IsDateType(int type) { return type == adDate || type == adDBDate || type == adDBTime || type == adDBTimeStamp; }
bool IsTextType(int type)
{
    return type == adBSTR || type == adChar || type == adWChar || type == adVarChar || type == adLongVarChar ||
           type == adVarWChar || type == adLongVarWChar;
}

bool IsBinaryType(int type) { return type == adBinary || type == adVarBinary || type == adLongVarBinary; }

// The whole text, trimmed, as a number in C notation ("2.5", "-1E+100", "+7"), whatever the user's
// locale; false for anything else, an empty text and a number beyond the type's range included.
template <typename T>
bool ParseAll(const CString& text, T& value)
{
    CString trimmed = text;
    trimmed.Trim();
    const char* first = trimmed.c_str();
    const char* last = first + trimmed.GetLength();
    // std::from_chars takes a leading minus but no plus, so the plus of "+7" is stepped over. A
    // lone "+" leaves nothing to read and fails below.
    if (first != last && *first == '+')
        ++first;
    const auto parsed = std::from_chars(first, last, value);
    // The end pointer must have reached the end of the text: "12x" parses as 12 but stops at the x
    // and is refused. The value may have been written by then, so callers must go by the result
    // alone.
    return first != last && parsed.ec == std::errc() && parsed.ptr == last;
}

// std::from_chars reads "inf" and "nan" as doubles too; isfinite turns them away.
bool ParseNumber(const CString& text, double& value) { return ParseAll(text, value) && std::isfinite(value); }

// A whole number typed in full ("9007199254740993") that a double holds only rounded.
bool RoundedWhole(const CString& trimmed, double number)
{
    // Compares the typed digits with those of the double made from them. For "9007199254740993"
    // the double is 9007199254740992, the digits differ and the answer is true. Sign and leading
    // zeros are taken off first, so "-007" compares as "7".
    CString digits = trimmed;
    digits.TrimLeft("+-");
    digits.TrimLeft("0");
    // A text with a point or an exponent, such as "0.1" or "1e20", is not judged here: rounding is
    // normal for those.
    if (digits.SpanIncluding("0123456789") != digits)
        return false;
    // The largest double has 309 digits before the point, so 400 bytes hold any finite number.
    char held[400];
    std::snprintf(held, sizeof held, "%.0f", std::fabs(number));
    // A typed "0" or "000" has lost all its digits by now, so a number below 1 is compared with an
    // empty text and not with "0".
    return digits != (std::fabs(number) < 1 ? "" : held);
}

// The whole text as a whole number, exactly, also beyond the 53 bits of a double ("12", "1e3", "5.0").
bool ParseWhole(const CString& text, long long& value)
{
    // The integer reading comes first because it is exact for the full 64 bits. Only what it
    // cannot read whole goes through a double: "1e3" becomes 1000.0 and then 1000, while "2.5"
    // differs from its truncation and is refused.
    if (ParseAll(text, value))
        return true;
    double number = 0;
    if (!ParseNumber(text, number) || number != std::trunc(number) || std::fabs(number) > 9007199254740992.0)
        return false;
    value = static_cast<long long>(number);
    return true;
}

// An amount with at most four decimals ("-12.3456"), exactly, as ten-thousandths.
bool ParseAmount(const CString& text, long long& tenThousandths)
{
    CString trimmed = text;
    trimmed.Trim();
    const int point = trimmed.Find('.');
    CString decimals = point < 0 ? CString() : trimmed.Mid(point + 1);
    if (decimals.GetLength() > 4 || decimals.SpanIncluding("0123456789") != decimals)
        return false;
    // Padding makes the decimals count ten-thousandths: ".3" becomes "3000", and an amount without
    // a point gets "0000".
    while (decimals.GetLength() < 4)
        decimals += "0";
    long long units = 0, fraction = 0;
    // Leaves room for the largest fraction, 9999, after the multiplication by 10000, so that the
    // sum below cannot overflow in either direction.
    constexpr long long kMostUnits = (std::numeric_limits<long long>::max() - 9999) / 10000;
    if (!ParseAll(point < 0 ? trimmed : trimmed.Left(point), units) || !ParseAll(decimals, fraction) ||
        units > kMostUnits || units < -kMostUnits)
        return false;
    // The sign of the fraction comes from the text, because units has none to give in "-0.5":
    // there it is 0, and the result is -5000. "-12.3456" gives -120000 - 3456 = -123456.
    tenThousandths = units * 10000 + (trimmed.Left(1) == "-" ? -fraction : fraction);
    return true;
}

// The integer range of an ADO integer type.
void IntegerRange(int type, long long& low, long long& high)
{
    switch (type) {
    case adSmallInt: low = -32768; high = 32767; return;
    case adTinyInt: low = -128; high = 127; return;
    case adUnsignedTinyInt: low = 0; high = 255; return;
    case adUnsignedSmallInt: low = 0; high = 65535; return;
    case adUnsignedInt: low = 0; high = 4294967295LL; return;
    // Numbers travel through this code as long long, so an unsigned 64-bit field takes nothing
    // above 9223372036854775807 here.
    case adBigInt: case adUnsignedBigInt:
        low = type == adBigInt ? std::numeric_limits<long long>::min() : 0;
        high = std::numeric_limits<long long>::max();
        return;
    default: low = -2147483648LL; high = 2147483647LL; return;
    }
}

// The casts check nothing: TextToValue compares the number with IntegerRange before it calls this,
// and GetValue passes 0.
_variant_t IntegerValue(int type, long long n)
{
    switch (type) {
    case adSmallInt: return _variant_t(static_cast<short>(n));
    case adUnsignedTinyInt: return _variant_t(static_cast<BYTE>(n));
    case adBigInt: case adUnsignedBigInt: return _variant_t(static_cast<LONGLONG>(n));
    default: return _variant_t(static_cast<long>(n));
    }
}

// A number as it is stored, in C notation: a whole number in full, a real in the shortest form that
// reads back as the same number.
CString NumberText(const _variant_t& value)
{
    char text[64];
    char* end = text;
    // A float is written as a float: widened to double first, 0.1 would show as
    // 0.10000000149011612.
    if (value.vt == VT_R4)
        end = std::to_chars(text, text + sizeof text, value.fltVal).ptr;
    else if (value.vt == VT_R8)
        end = std::to_chars(text, text + sizeof text, value.dblVal).ptr;
    else
        end = std::to_chars(text, text + sizeof text, static_cast<LONGLONG>(value)).ptr;
    *end = '\0';
    return CString(text);
}

// An amount with its decimals as stored, at least two ("12.30", "12.3456").
CString AmountText(const CY& amount)
{
    // int64 counts ten-thousandths. The magnitude is taken in unsigned arithmetic, since the most
    // negative 64-bit value has no positive counterpart in a signed one. The minus sign is written
    // separately, because -5000 divided by 10000 leaves a 0 that could not carry it.
    const unsigned long long magnitude =
        amount.int64 < 0 ? 0ull - static_cast<unsigned long long>(amount.int64) : static_cast<unsigned long long>(amount.int64);
    CString text;
    text.Format("%s%llu.%04llu", amount.int64 < 0 ? "-" : "", magnitude / 10000, magnitude % 10000);
    // At most two zeros go: 123000 is "12.3000" and ends as "12.30", while 123456 stays "12.3456".
    for (int n = 0; n < 2 && text.Right(1) == "0"; ++n)
        text = text.Left(text.GetLength() - 1);
    return text;
}

// The mark a control character shows as in a cell: a carriage return "\u21e4", a line feed "\u21b5",
// a tab "\u21e5" (glyphs the grid's fonts have), any other its picture U+2401 to U+241F. Each takes
// three bytes.
std::string ControlMark(char c)
{
    switch (c) {
    case '\r': return "\u21e4";
    case '\n': return "\u21b5";
    case '\t': return "\u21e5";
    // The UTF-8 bytes of U+2400 + c, right for c from 1 to 0x1F only: c = 1 gives E2 90 81, which
    // is U+2401.
    default: return {static_cast<char>(0xE2), static_cast<char>(0x90), static_cast<char>(0x80 + c)};
    }
}

// A text with its control characters as their marks, so that a text of several lines shows in the
// one line of its cell; StoredText reads such a text back as it is stored.
CString ShownText(const CString& text)
{
    const std::string& stored = text.str();
    // Bytes of multi-byte UTF-8 characters are never taken for control characters: they are
    // negative where char is signed and above 0x20 where it is not.
    if (std::none_of(stored.begin(), stored.end(), [](char c) { return c > 0 && c < 0x20; }))
        return text;
    std::string shown;
    for (const char c : stored)
        shown += c > 0 && c < 0x20 ? ControlMark(c) : std::string(1, c);
    return CString(shown.c_str());
}

CString StoredText(const CString& shown)
{
    const std::string& text = shown.str();
    std::string stored;
    for (size_t i = 0; i < text.size(); ++i) {
        char control = 0;
        for (char c = 1; c < 0x20 && !control && text[i] == static_cast<char>(0xE2); ++c)
            control = text.compare(i, 3, ControlMark(c)) == 0 ? c : 0;
        stored += control ? control : text[i];
        i += control ? 2 : 0;
    }
    return CString(stored.c_str());
}

bool ValidDate(int y, int m, int d, int hh, int mm, int ss)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The DATE type begins with the year 100 and ends with 9999. The month is checked here before
    // it serves as an index into days below.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 29 February passes in 2000 and 2024 but not in 1900, which divides by 100 and not by 400.
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "mm/dd/yyyy" or "yyyy-mm-dd", with an optional time "hh:mm[:ss]" and AM/PM; the year has four digits.
bool ParseDate(const CString& text, DATE& date)
{
    CString t = text;
    t.Trim();
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0, used = 0;
    const char* s = t.c_str();
    // "%4d" is content with fewer digits, so the character four places before the end must be a
    // digit too: in "1/2/2024" used is 8 and that character is '2', in "12/31/124" it is '/'.
    // "12/31/24" gets through this test and is refused by ValidDate for its year, 24.
    if (std::sscanf(s, "%2d/%2d/%4d%n", &m, &d, &y, &used) == 3 && used >= 8 && std::isdigit(static_cast<unsigned char>(s[used - 4]))) {
    } else if (std::sscanf(s, "%4d-%2d-%2d%n", &y, &m, &d, &used) == 3 && used >= 8) {
    } else {
        return false;
    }
    const char* rest = s + used;
    while (*rest == ' ')
        ++rest;
    if (*rest) {
        int timeUsed = 0;
        // The form with seconds is tried first, because the shorter one would match the start of
        // "10:30:15" and leave ":15" over as a suffix. For "10:30 PM" the first attempt stops
        // after the minutes, ss stays 0 and the second attempt sets timeUsed.
        if (std::sscanf(rest, "%2d:%2d:%2d%n", &hh, &mm, &ss, &timeUsed) != 3 &&
            std::sscanf(rest, "%2d:%2d%n", &hh, &mm, &timeUsed) != 2)
            return false;
        rest += timeUsed;
        while (*rest == ' ')
            ++rest;
        CString suffix = rest;
        suffix.MakeUpper();
        // The remainder handles twelve o'clock: 12 PM gives 0 + 12 = 12, 12 AM gives 0 and 3 PM
        // gives 15. An hour outside 1 to 12 with AM or PM falls through to the last branch and is
        // refused.
        if (suffix == "PM" && hh >= 1 && hh <= 12)
            hh = hh % 12 + 12;
        else if (suffix == "AM" && hh >= 1 && hh <= 12)
            hh = hh % 12;
        else if (!suffix.IsEmpty())
            return false;
    }
    if (!ValidDate(y, m, d, hh, mm, ss))
        return false;
    char stored[32];
    std::snprintf(stored, sizeof stored, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mm, ss);
    // The date is set only here, after all the checks, so a refused text leaves the caller's value
    // as it was.
    date = VariantDateFromStored(stored);
    return true;
}

// Why a typed text does not fit its field: "The value '...' is not <what> for the field <name>.".
CString NotFitting(const CString& text, const char* what, const CString& name)
{
    CString message;
    message.Format("The value '%s' is not %s for the field %s.", text.c_str(), what, name.c_str());
    return message;
}

constexpr char kADate[] = "a date (mm/dd/yyyy, with a time if needed)";

// "mm/dd/yyyy", with " hh:mm:ss" when the time is not midnight.
CString FormatDate(DATE date)
{
    const std::string stored = VariantDateToStored(date);  // "YYYY-MM-DD HH:MM:SS"
    if (stored.size() < 19)
        return stored;
    CString text;
    // Cut out by position: "2024-03-05 14:30:00" becomes "03/05/2024", with " 14:30:00" added
    // below. ParseDate reads this form back, which an edit of the shown text depends on.
    text.Format("%s/%s/%s", stored.substr(5, 2).c_str(), stored.substr(8, 2).c_str(), stored.substr(0, 4).c_str());
    if (stored.substr(11) != "00:00:00")
        text += " " + CString(stored.substr(11).c_str());
    return text;
}
}  // namespace

// --- Construction, connection ---------------------------------------------------------------------

CSheetAdoDataSource::CSheetAdoDataSource() : m_strRowMarker("\xC2\xBB") {}

CSheetAdoDataSource::~CSheetAdoDataSource() { CommitAndClose(); }

// Ends an open edit first, so that its text can join the row's values before they are written.
// Closing goes ahead whatever the write brings, hence a message with OK alone: there is nothing
// left for the operator to choose.
void CSheetAdoDataSource::CommitAndClose()
{
    EndEdit();
    if (m_row.HasValues() && CommitPending(FALSE) != 0)
        TellRefusedWrite(CString(kUpdateFailed) + m_strLastError + "\nThe changes of the row were not saved.", MB_OK);
    Close();
}

// A null connect keeps the connection string of the last call, which is how SortByColumns reopens;
// the second argument is not used. Close drops values not yet written, so a caller that wants them
// settles the row first.
int CSheetAdoDataSource::Open(const char* connect, const char*)
{
    if (connect)
        m_strConnect = connect;
    if (m_strConnect.IsEmpty())
        return 1;
    Close();
    // If the statement fails after the connection succeeded, the connection stays open and its
    // table list remains usable.
    if (Connect() != 0 || OpenRecordset() != 0)
        return 1;
    return 0;
}

int CSheetAdoDataSource::IsOpen()
{
    try {
        return m_pRecordset && m_pRecordset->GetState() == adStateOpen ? 1 : 0;
    } catch (const _com_error&) {
        return 0;
    }
}

// Takes effect at the next Connect; a connection already open keeps the user it was opened with.
int CSheetAdoDataSource::SetUserPassword(const char* user, const char* password)
{
    m_strUser = user ? user : "";
    m_strPassword = password ? password : "";
    return 0;
}

int CSheetAdoDataSource::Connect()
{
    try {
        if (!m_pConnection)
            m_pConnection.CreateInstance("ADODB.Connection");
        m_pConnection->Open(_bstr_t(m_strConnect), _bstr_t(m_strUser), _bstr_t(m_strPassword), -1);
    } catch (const _com_error& e) {
        m_strLastError = e.Description();
        // Released so that the next attempt starts with a new connection object.
        m_pConnection.Release();
        return 1;
    }
    m_strLastError.Empty();
    // Raised before the tables are listed: a listener still finds in m_tables the names of the
    // connection before. A failure to list them does not make Connect fail.
    Raise(ADS_EVENT_CONNECTED, m_pConnection ? 1 : 0);
    LoadTableList();
    return 0;
}

int CSheetAdoDataSource::OpenRecordset()
{
    const CString sql = BuildSql();
    if (sql.IsEmpty())
        return 1;
    try {
        m_pRecordset.Release();
        m_pRecordset.CreateInstance("ADODB.Recordset");
        // Paging and writing go back to records by bookmark, which a keyset cursor allows. With
        // optimistic locking a record is not held while it is edited, so CommitPending has to
        // compare the record with what was read.
        m_pRecordset->Open(_variant_t(sql), m_pConnection, adOpenKeyset, adLockOptimistic, adCmdUnknown);
        Raise(ADS_EVENT_OPENED, m_pRecordset ? 1 : 0);
        if (!m_pRecordset->GetadoEOF())
            m_pRecordset->MoveFirst();
    } catch (const _com_error& e) {
        m_strLastError = e.Description();
        m_pRecordset.Release();
        AfxMessageBox(m_strLastError, MB_OK | MB_ICONSTOP);
        return 1;
    }
    return 0;
}

int CSheetAdoDataSource::LoadTableList()
{
    if (!m_pConnection)
        return 0;
    // Emptied before the schema is read; an error halfway leaves the names gathered up to then.
    m_tables.clear();
    try {
        _RecordsetPtr schema = m_pConnection->OpenSchema(adSchemaTables);
        for (; !schema->GetadoEOF(); schema->MoveNext()) {
            const CString type = _bstr_t(schema->GetCollect("TABLE_TYPE"));
            if (type != "TABLE" && type != "VIEW")  // a view opens read-only
                continue;
            const CString name = _bstr_t(schema->GetCollect("TABLE_NAME"));
            // Tables of these two names are kept out of the list; a statement may still name them.
            if (name != "Custom" && name != "Daily")
                m_tables.push_back(name);
        }
    } catch (const _com_error& e) {
        AfxMessageBox(e.Description(), MB_OK | MB_ICONSTOP);
        return 1;
    }
    return 0;
}

int CSheetAdoDataSource::Close()
{
    if (m_pRecordset) {
        try {
            // A half-made change is cancelled first, because ADO refuses to close a recordset in
            // the middle of an edit. Each step has its own try block, so that one failure does not
            // keep the rest from being released.
            if (m_pRecordset->GetEditMode() != adEditNone)
                m_pRecordset->CancelUpdate();
        } catch (const _com_error&) {
        }
        // All of this describes the recordset about to go. A bookmark left behind would be applied
        // by FillCache to the next recordset, and a page left behind would show its old rows.
        m_nCacheFirst = m_nCacheRows = 0;
        m_row.Drop();
        m_nNewRow = -1;
        m_varBookmark.Clear();
        m_varCache.Clear();
        m_previousPage = CachedPage();
        try {
            if (m_pRecordset->GetState() == adStateOpen)
                m_pRecordset->Close();
        } catch (const _com_error&) {
        }
        m_pRecordset.Release();
    }
    if (m_pConnection) {
        try {
            m_pConnection->Close();
        } catch (const _com_error&) {
        }
        m_pConnection.Release();
    }
    return 0;
}

// --- SQL parts --------------------------------------------------------------------------------------

int CSheetAdoDataSource::SetSelectClause(const CString& text)
{
    m_strSelect = text;
    return 0;
}

int CSheetAdoDataSource::SetWhereClause(const CString& text)
{
    m_strWhere = text;
    return 0;
}

int CSheetAdoDataSource::SetOrderByClause(const CString& text)
{
    m_strOrderBy = text;
    return 0;
}

// The statement's own clauses; one the engine cannot read goes to it whole, which names the fault
// when the statement opens.
int CSheetAdoDataSource::SplitSql(const CString& sql)
{
    if (sql.IsEmpty())
        return 1;
    CJetSql::Clauses clauses;
    try {
        clauses = CJetSql::SplitClauses(sql);
    } catch (const CEngineError&) {
        clauses.select = sql;
        clauses.select.Trim();
    }
    SetSelectClause(clauses.select);
    SetWhereClause(clauses.where);
    SetOrderByClause(clauses.orderBy);
    return 0;
}

// The clauses are held without their keywords, which are added here: the select "SELECT * FROM T"
// with the where "A = 1" gives "SELECT * FROM T WHERE A = 1;". An empty select gives an empty
// text, which OpenRecordset takes as nothing to open.
CString CSheetAdoDataSource::BuildSql() const
{
    if (m_strSelect.IsEmpty())
        return "";
    CString sql = m_strSelect;
    if (!m_strWhere.IsEmpty())
        sql += " WHERE " + m_strWhere;
    if (!m_strOrderBy.IsEmpty())
        sql += " ORDER BY " + m_strOrderBy;
    return sql + ";";
}

int CSheetAdoDataSource::OpenQuery(const CString& sql, const CString& connect)
{
    m_strSelect.Empty();
    m_strWhere.Empty();
    m_strOrderBy.Empty();
    // An empty statement ends here, with the clauses already cleared but the recordset that was
    // open left open.
    if (SplitSql(sql) != 0)
        return 1;
    return Open(connect) != 0 ? 1 : 0;
}

// --- Paging -------------------------------------------------------------------------------------------

int CSheetAdoDataSource::GridRowCount() const { return m_pGrid ? m_pGrid->GetRowCount() : 0; }
int CSheetAdoDataSource::GridTopRow() const { return m_pGrid ? m_pGrid->GetTopRow() : 0; }

int CSheetAdoDataSource::FillCache(int nearRow)
{
    int rowHeight = 20, height = 0;
    if (m_pGrid && m_pGrid->m_hWnd) {
        CRect client;
        m_pGrid->GetClientRect(&client);
        height = client.Height();
        rowHeight = std::max(m_pGrid->GetState()->m_nDefRowHeight, 1);
    }
    // Three gridfuls of rows: a client area 400 high with rows of 20 gives 20 * 3 = 60. Without a
    // window the height is 0 and m_nMinCacheRows decides. About half the page lies before nearRow,
    // so row 100 starts it at 70.
    m_nCacheCapacity = std::max(height / rowHeight * 3, m_nMinCacheRows);
    m_previousPage = CachedPage();
    int start = std::max(nearRow - m_nCacheCapacity / 2, 0);
    try {
        // The move is relative to the first row of the old page: with that at 40 and start at 70
        // it is 30 records on. Without a bookmark there is nothing to move from, so the page
        // begins at the first record whatever nearRow asked for; m_nCacheFirst tells where it
        // really begins.
        if (m_varBookmark.vt != VT_EMPTY && start > 0) {
            m_pRecordset->PutBookmark(m_varBookmark);
            m_pRecordset->Move(start - m_nCacheFirst);
        } else {
            start = 0;
            m_pRecordset->MoveFirst();
        }
        m_nCacheFirst = start;
        if (m_pRecordset->GetadoEOF())
            throw _com_error("Either BOF or EOF is True, or the current record has been deleted.");
        // Taken before GetRows, which leaves the recordset standing behind the rows it read.
        m_varBookmark = m_pRecordset->GetBookmark();
        m_varCache = m_pRecordset->GetRows(m_nCacheCapacity);
        // Dimension 2 of the array counts the records, dimension 1 the fields. The upper bound is
        // the last index, so 59 means 60 rows; the -1 it starts with means none.
        LONG upper = -1;
        SafeArrayGetUBound(m_varCache.parray, 2, &upper);
        m_nCacheRows = upper + 1;
    } catch (const _com_error&) {
        // After a failure the position is unknown. With the bookmark cleared, the next call starts
        // again from the first record.
        m_varBookmark.Clear();
        m_nCacheRows = 0;
        return 1;
    }
    return 0;
}

int CSheetAdoDataSource::CacheCentreFor(int row) const
{
    // The row is about to be shown: past the cache it is the last row of the coming page (a page
    // down, Ctrl+End), before it the first (a page up). The cache is read ahead in that direction,
    // so that paging on reads each row once instead of half of them twice.
    const int half = m_nCacheCapacity / 2, page = std::max(m_nCacheCapacity / 3, 1);
    if (m_nCacheRows == 0)
        return row;
    // With a capacity of 60, half is 30 and page is 20. Row 100 below the cache gives 100 - 20 + 1
    // + 30 = 111, and FillCache starts at 111 - 30 = 81: the page ending in row 100 comes first,
    // with 40 rows read ahead.
    if (row >= m_nCacheFirst + m_nCacheRows)
        return row - page + 1 + half;
    // Going up, row 50 gives 50 + 20 - 60 + 30 = 40, and the cache starts at 10 and ends at 69:
    // the page from 50 to 69 comes last, with 40 rows read ahead above it.
    return row + page - m_nCacheCapacity + half;
}

int CSheetAdoDataSource::GetRowCount()
{
    if (!m_pRecordset)
        return -1;
    // The answer is the size of the first page, not the number of records; the grid learns of
    // further rows through OnRowsRequested. In an empty table with the new-row mode on, the blank
    // row is row 0 and the only one.
    FillCache(0);
    if (m_bNewRowMode && m_nCacheRows == 0) {
        m_nNewRow = 0;
        return 1;
    }
    return m_nCacheRows;
}

int CSheetAdoDataSource::GetColCount()
{
    if (!m_pRecordset)
        return -1;
    try {
        m_nColCount = static_cast<int>(m_pRecordset->GetFields()->GetCount());
        // The types are noted once per column here, so that FormatShownCell need not ask the
        // recordset for every cell it formats.
        m_binary.assign(static_cast<size_t>(m_nColCount), false);
        m_yesNo.assign(static_cast<size_t>(m_nColCount), false);
        for (int col = 0; col < m_nColCount; ++col) {
            const int type = GetField(col)->GetType();
            m_binary[static_cast<size_t>(col)] = IsBinaryType(type);
            m_yesNo[static_cast<size_t>(col)] = type == adBoolean;
        }
    } catch (const _com_error&) {
        return -1;
    }
    return m_nColCount;
}

FieldPtr CSheetAdoDataSource::GetField(int col) const
{
    return m_pRecordset->GetFields()->GetItem(_variant_t(static_cast<long>(col)));
}

int CSheetAdoDataSource::GetColName(int col, CString& name)
{
    if (!m_pRecordset || col < 0 || col > m_nColCount)
        return 1;
    try {
        name = CString(GetField(col)->GetName());
        name.Trim();
    } catch (const _com_error&) {
        return 1;
    }
    return 0;
}

int CSheetAdoDataSource::OnRowsRequested(int rowCount, int rowsPast, int* pRowsAdded)
{
    if (m_nCacheRows < m_nCacheCapacity) {
        // The cache reaches the last record; a page read for the rows shown may hold rows below
        // the ones the grid knows of.
        *pRowsAdded = m_nCacheRows > 0 ? std::max(m_nCacheFirst + m_nCacheRows - rowCount, 0) : 0;
        // CheckUpdatable can switch the new-row mode off, so it has to run before that mode is
        // tested.
        if (!m_bUpdatableChecked)
            CheckUpdatable();
        // The blank row is handed out here once, while m_nNewRow is still negative, directly after
        // the last record: with 100 rows known and 15 found in the cache it becomes row 115, and
        // 16 rows are reported.
        if (m_bNewRowMode && m_nNewRow < 0) {
            m_nNewRow = rowCount + *pRowsAdded;
            ++*pRowsAdded;
        }
    } else if (FillCache(rowCount) != 0) {
        *pRowsAdded = 0;
    } else {
        *pRowsAdded = std::max(m_nCacheFirst + m_nCacheRows - GridRowCount(), 0);
        if (!m_bUpdatableChecked)
            CheckUpdatable();
        if (m_bNewRowMode && m_nCacheRows < m_nCacheCapacity)
            ++*pRowsAdded;
    }
    return 0;
}

// Reads the page at the grid's top row again without repainting; RefreshView does both.
int CSheetAdoDataSource::Reload()
{
    if (!m_pRecordset)
        return 1;
    return FillCache(GridTopRow());
}

int CSheetAdoDataSource::RefreshView()
{
    if (FillCache(GridTopRow()) != 0)
        return 1;
    if (m_pGrid) {
        m_pGrid->RepaintRange(m_pGrid->GetLeftCol(), m_pGrid->GetTopRow(), m_pGrid->GetRightCol(), m_pGrid->GetBottomRow());
        m_pGrid->RepaintCell(-1, 0);
    }
    return 0;
}

// --- Reading cells ------------------------------------------------------------------------------------

int CSheetAdoDataSource::GetCell(int col, int row, CSheetCell* pCell)
{
    if (!m_pRecordset || (m_pGrid && (col >= m_pGrid->GetColCount() || row >= m_pGrid->GetRowCount())))
        return 1;
    // Row -1 holds the column headings and column -1 the margin, where only the current row gets
    // the marker.
    if (col >= 0 && row == -1) {
        CString name;
        if (GetColName(col, name) == 0)
            pCell->SetText(name);
        return 0;
    }
    if (col == -1) {
        if (m_pGrid && row == m_pGrid->GetCurrentRow())
            pCell->SetText(m_strRowMarker);
        return 0;
    }
    const _variant_t value = GetValue(col, row);
    if (value.vt == VT_ERROR)
        return 1;
    FormatShownCell(col, pCell, value);
    return 0;
}

void CSheetAdoDataSource::FormatShownCell(int col, CSheetCell* pCell, const _variant_t& value)
{
    // Binary data has no text the grid could show, nor one that could be written back.
    const bool binary = col < static_cast<int>(m_binary.size()) && m_binary[static_cast<size_t>(col)];
    // An empty Yes/No field shows as No, its check box still there to be set.
    const bool yesNo = col < static_cast<int>(m_yesNo.size()) && m_yesNo[static_cast<size_t>(col)];
    if (yesNo && (value.vt == VT_NULL || value.vt == VT_EMPTY)) {
        FormatCell(pCell, _variant_t(false));
        return;
    }
    FormatCell(pCell, binary ? _variant_t() : value);
}

_variant_t CSheetAdoDataSource::GetValue(int col, int row)
{
    const bool appended = m_row.Holds(row) && m_row.IsAppended();
    // A value typed but not yet written is shown in place of the stored one.
    if (m_row.Holds(row) && m_row.GetValues().Contains(col))
        return m_row.GetValues().Get(col);
    if (row != m_nNewRow && !appended) {
        _variant_t value;
        // The row is in neither page. More rows are requested for later calls, and this one
        // returns an empty value.
        if (!StoredValue(col, row, value)) {
            int added = 0;
            OnRowsRequested(row, 0, &added);
        }
        return value;
    }
    // A row that is no record yet shows what its fields start from: No, zero or Null, and nothing
    // for a field that cannot be written. These values are only shown; they do not enter m_row, so
    // CommitPending does not write them.
    try {
        FieldPtr field = GetField(col);
        if (!(field->GetAttributes() & adFldUpdatable))
            return _variant_t();
        const int type = field->GetType();
        if (type == adBoolean)
            return _variant_t(false);
        if (IsIntegerType(type))
            return IntegerValue(type, 0);
        if (type == adSingle)
            return _variant_t(0.0f);
        if (type == adDouble)
            return _variant_t(0.0);
    } catch (const _com_error&) {
        return _variant_t();
    }
    return NullValue();
}

bool CSheetAdoDataSource::StoredValue(int col, int row, _variant_t& value)
{
    const auto cached = [this](int r) { return r >= m_nCacheFirst && r < m_nCacheFirst + m_nCacheRows; };
    if (!cached(row) && !m_previousPage.Holds(row)) {
        // Copied before FillCache replaces it, and made the previous page only afterwards, because
        // FillCache clears that too. With two pages held, painting can go back and forth across a
        // page boundary without a fetch each time.
        CachedPage current{m_varCache, m_nCacheFirst, m_nCacheRows};
        const bool visible = m_pGrid && row >= m_pGrid->GetTopRow() && row <= m_pGrid->GetBottomRow();
        if (FillCache(visible ? GridTopRow() : CacheCentreFor(row)) == 0)
            m_previousPage = std::move(current);
    }
    if (cached(row)) {
        // The array is indexed by field, then by row within the page: row 85 of a page that begins
        // at 81 is index 4.
        LONG indices[2] = {col, row - m_nCacheFirst};
        SafeArrayGetElement(m_varCache.parray, indices, &value);
        return true;
    }
    if (m_previousPage.Holds(row)) {
        LONG indices[2] = {col, row - m_previousPage.first};
        SafeArrayGetElement(m_previousPage.rows.parray, indices, &value);
        return true;
    }
    return false;
}

// What the database held, not what was typed. A value kept from the start of the edit goes before
// the page, which may have been fetched again since. False means there is no record to read from,
// or that its row could not be fetched.
bool CSheetAdoDataSource::ReadValue(int col, int row, _variant_t& value)
{
    if (row < 0 || row == m_nNewRow || (m_row.Holds(row) && m_row.IsAppended()))
        return false;
    if (m_row.Holds(row) && m_row.HasReadValue(col)) {
        value = m_row.GetReadValue(col);
        return true;
    }
    return StoredValue(col, row, value);
}

// Fetches the page anew, so that the edit starts from the record as it is now, and keeps the
// field's value for StillAsRead to compare at the write. A field already changed in this row
// returns early: its first read value must stay the one compared.
void CSheetAdoDataSource::ReadAsTheEditOpens(int col, int row)
{
    if (row == m_nNewRow || m_row.IsAppended() || m_row.GetValues().Contains(col))
        return;
    RefreshView();
    _variant_t value;
    if (StoredValue(col, row, value))
        m_row.KeepReadValue(row, col, value);
}

// Compares texts as the grid shows them, since shown text is what an untouched cell hands back. A
// row that is no record yet gives false, so whatever is entered there counts as a change. A null
// text counts as empty.
bool CSheetAdoDataSource::ShowsStoredValue(int col, int row, const char* text)
{
    _variant_t stored;
    if (!ReadValue(col, row, stored))
        return false;
    CSheetCell shown;
    FormatShownCell(col, &shown, stored);
    const char* storedText = shown.GetDisplayText();
    return std::strcmp(storedText ? storedText : "", text ? text : "") == 0;
}

void CSheetAdoDataSource::FormatCell(CSheetCell* pCell, const _variant_t& value)
{
    switch (value.vt) {
    case VT_I2: case VT_I4: case VT_INT: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT: case VT_I8:
    case VT_R4: case VT_R8:
        pCell->SetText(NumberText(value));
        pCell->SetAlignment(kAlignRight);
        break;
    case VT_CY:
        pCell->SetText(AmountText(value.cyVal));
        pCell->SetDataType(SC_TYPE_CURRENCY);
        pCell->SetAlignment(kAlignRight);
        break;
    case VT_DATE: {
        pCell->SetText(FormatDate(value.date));
        // As "%f" writes it, without a format string parsed for every date cell shown.
        char typeText[64];
        *std::to_chars(typeText, typeText + sizeof typeText - 1, value.date, std::chars_format::fixed, 6).ptr = '\0';
        pCell->SetTypeText(typeText);
        pCell->SetDataType(SC_TYPE_DATE);
        pCell->SetAlignment(kAlignLeft);
        break;
    }
    case VT_BSTR:
        pCell->SetText(ShownText(CString(value.bstrVal)));
        pCell->SetAlignment(kAlignLeft);
        break;
    // The text is a number, so that TextToValue can read it back for a Yes/No field.
    case VT_BOOL:
        pCell->SetText(value.boolVal ? "1" : "0");
        pCell->SetDataType(SC_TYPE_BOOL);
        pCell->SetCellType(2);
        pCell->SetCellTypeStyle(0x800);
        pCell->SetAlignment(kAlignCentre);
        break;
    default:
        pCell->SetText("");
        pCell->SetAlignment(kAlignLeft);
        break;
    }
}

// --- Writing cells ------------------------------------------------------------------------------------

BOOL CSheetAdoDataSource::TextToValue(int col, const CString& text, _variant_t& value, CString& message)
{
    int type = adEmpty;
    CString name;
    try {
        FieldPtr field = GetField(col);
        type = field->GetType();
        name = CString(field->GetName());
    } catch (const _com_error& e) {
        message = e.Description();
        return FALSE;
    }
    CString trimmed = text;
    trimmed.Trim();
    const auto refuse = [&](const char* what) {
        message = NotFitting(text, what, name);
        return FALSE;
    };
    if (type == adEmpty) {
        value = NullValue();
        return TRUE;
    }
    // The text is stored with its outer spaces, unlike the other types, which use the trimmed one.
    // An empty text becomes Null, not a text of no length.
    if (IsTextType(type)) {
        value = text.IsEmpty() ? NullValue() : _variant_t(StoredText(text));
        return TRUE;
    }
    if (trimmed.IsEmpty() && type != adDecimal && type != adNumeric) {
        value = NullValue();
        return TRUE;
    }
    double number = 0;
    if (IsIntegerType(type)) {
        long long whole = 0, low = 0, high = 0;
        IntegerRange(type, low, high);
        if (!ParseWhole(trimmed, whole))
            return refuse("a whole number");
        if (whole < low || whole > high)
            return refuse("in the range");
        value = IntegerValue(type, whole);
        return TRUE;
    }
    switch (type) {
    case adSingle:
        if (!ParseNumber(trimmed, number))
            return refuse("a number");
        // A number can fit a double and still be too large for a float: 1e39 is refused here.
        if (!std::isfinite(static_cast<float>(number)))
            return refuse("in the range");
        value = _variant_t(static_cast<float>(number));
        return TRUE;
    case adDouble:
        if (!ParseNumber(trimmed, number))
            return refuse("a number");
        if (RoundedWhole(trimmed, number))
            return refuse("a number the field holds exactly");
        value = _variant_t(number);
        return TRUE;
    case adBoolean:
        if (!ParseNumber(trimmed, number))
            return refuse("a yes/no value (1 or 0)");
        // Whole numbers other than 0 mean Yes, -1 included; 0.5 is cut to 0 and means No.
        value = _variant_t(std::trunc(number) != 0);
        return TRUE;
    case adCurrency: {
        // "$1,234.50" is read as "1234.50" and becomes 12345000 ten-thousandths.
        CString plain = trimmed;
        plain.Replace("$", "");
        plain.Replace(",", "");
        CY cy;
        if (!ParseAmount(plain, cy.int64))
            return refuse("an amount (at most four decimals)");
        value = _variant_t(cy);
        return TRUE;
    }
    case adDecimal:
    case adNumeric:
        value = _variant_t();
        return TRUE;
    default:
        break;
    }
    if (IsDateType(type)) {
        // A date that does not exist is kept as typed: the row's write refuses it, and the operator
        // answers for the row's values as for any write the database refuses.
        DATE date = 0;
        // A text variant in a date field is the sign by which CommitPending recognises such a
        // value and refuses the row.
        value = ParseDate(trimmed, date) ? _variant_t(date, VT_DATE) : _variant_t(text);
        return TRUE;
    }
    if (IsBinaryType(type))
        message.Format("The field %s holds binary data, which cannot be shown or edited here.", name.c_str());
    else
        message.Format("The field %s cannot be edited here.", name.c_str());
    return FALSE;
}

_variant_t CSheetAdoDataSource::CellToVariant(int col, CSheetCell* pCell)
{
    // A number cell's text is its number formatted for showing (with thousands separators): the
    // number itself is what was typed.
    char number[64];
    const char* shown = pCell->GetDisplayText();
    if (shown && pCell->GetDataType() == SC_TYPE_NUMBER) {
        // Seventeen significant digits are enough for a double to be read back as the same number.
        std::snprintf(number, sizeof number, "%.17g", pCell->GetNumber());
        shown = number;
    }
    _variant_t value;
    CString message;
    // The message is dropped at this point; OnEditEnd is where a typed text that does not fit is
    // explained to the operator.
    if (!TextToValue(col, shown ? shown : "", value, message))
        return ErrorValue();
    return value;
}

int CSheetAdoDataSource::SetCell(int col, int row, CSheetCell* pCell)
{
    if (!m_pRecordset)
        return 1;
    // A value for the blank row makes it a row of its own first, so that the value belongs to the
    // appended row and a new blank one follows.
    if (m_bNewRowMode && row == m_nNewRow)
        TakeNewRow();
    // Both notes from OnEditEnd serve one call only. They are taken and cleared before any of the
    // returns below, so that a later SetCell that comes from no edit does not find them.
    const bool typed = std::exchange(m_bTextTyped, false);
    const std::optional<_variant_t> editRead = std::exchange(m_editRead, std::nullopt);
    if (!m_bUpdatableChecked)
        CheckUpdatable();
    if (!m_bUpdatable || !IsUpdatable(col))
        return 1;
    // What the field held as the operator began to change it: as the edit opened, else as shown.
    _variant_t read;
    if (editRead)
        m_row.KeepReadValue(row, col, *editRead);
    else if (!(m_row.Holds(row) && m_row.HasReadValue(col)) && ReadValue(col, row, read))
        m_row.KeepReadValue(row, col, read);
    // Without typing, a cell that shows the stored text again is no change: a value noted for it
    // earlier is withdrawn and the field is not written.
    if (!typed && ShowsStoredValue(col, row, pCell->GetDisplayText())) {
        m_row.RemoveValue(row, col);
        return 0;
    }
    const _variant_t value = CellToVariant(col, pCell);
    if (value.vt == VT_ERROR)
        return 1;
    return m_row.SetValue(row, col, value) ? 0 : 1;
}

// Turns the blank row into the appended one and adds a new blank row after it: with 11 rows and
// the blank one at 10, the grid gets 12, row 10 is appended and m_nNewRow becomes 11. When m_row
// does not accept the append, nothing changes.
void CSheetAdoDataSource::TakeNewRow()
{
    if (!m_row.Append(m_nNewRow))
        return;
    m_pGrid->SetRowCount(m_pGrid->GetRowCount() + 1, FALSE);
    m_nNewRow = m_pGrid->GetRowCount() - 1;
    RefreshView();
}

bool CSheetAdoDataSource::IsUpdatable(int col) const
{
    try {
        return m_pRecordset && (GetField(col)->GetAttributes() & adFldUpdatable);
    } catch (const _com_error&) {
        return false;
    }
}

int CSheetAdoDataSource::OnEditBegin(int col, int row, CWnd** ppEdit)
{
    if (!IsUpdatable(col))
        return 0;
    if (!m_bUpdatableChecked)
        CheckUpdatable();
    if (!m_bUpdatable || !m_row.BeginEdit(row))
        return 0;
    ReadAsTheEditOpens(col, row);
    return 1;
}

int CSheetAdoDataSource::OnEditKey(int col, int row, CWnd* pEdit, UINT* pKey)
{
    // The blank row becomes a row to be written at the first key, so opening an edit there and
    // leaving it again appends nothing.
    if (m_bNewRowMode && row == m_nNewRow)
        TakeNewRow();
    return 1;
}

// A typed text that does not fit its field is refused here, while the edit still holds it.
int CSheetAdoDataSource::OnEditEnd(int col, int row, CWnd* pEdit, const char* text, BOOL bCancelled)
{
    if (!bCancelled && m_pRecordset) {
        CString shown = text ? text : "";
        // Where cells show their texts in capitals, the typed text has to be raised too before it
        // is compared with the shown one.
        if (CSheetCell::IsUpperCaseTexts())
            shown.MakeUpper();
        const int sourceCol = m_pGrid ? m_pGrid->GetSourceColumn(col) : col;
        _variant_t value;
        CString message;
        if (!ShowsStoredValue(sourceCol, row, shown.c_str()) && !TextToValue(sourceCol, shown, value, message)) {
            AfxMessageBox(message, MB_OK | MB_ICONSTOP);
            return 0;
        }
    }
    // A text typed over the one shown is written as typed, even where it shows as the stored one
    // does ("Ann" over "ann", both shown "ANN"); an edit passed over unchanged writes nothing.
    const int sourceCol = m_pGrid ? m_pGrid->GetSourceColumn(col) : col;
    m_bTextTyped = !bCancelled && m_pRecordset && !ShowsStoredValue(sourceCol, row, text);
    // Set aside before m_row.EndEdit, for the SetCell that follows. A note left by an earlier edit
    // is cleared even when this one is cancelled.
    m_editRead.reset();
    if (!bCancelled && m_row.Holds(row) && m_row.HasReadValue(sourceCol))
        m_editRead = m_row.GetReadValue(sourceCol);
    m_row.EndEdit();
    if (bCancelled && m_row.Holds(row) && m_row.GetState() == CEditedRow::State::Appended && m_pGrid) {
        m_row.Drop();
        RemoveRowFromGrid(FALSE);
        RefreshView();
    }
    return 1;
}

// A move past the first or the last row ends the edit on its row instead of going round to the
// other end: the rows past the end may not be read yet, and an edit must not jump to another record.
int CSheetAdoDataSource::OnEditNextCell(int col, int row, int* pNextCol, int* pNextRow)
{
    // From row 0 round to row 99 is a step of 99 and gives 0; a step within the row or to a
    // neighbouring one gives 1.
    return std::abs(*pNextRow - row) <= 1 ? 1 : 0;
}

// TRUE means that no edit is open any more. On FALSE the grid still holds one, and callers such as
// SettleEditedRow and DeleteRow stop before they touch the row.
BOOL CSheetAdoDataSource::EndEdit()
{
    if (m_row.GetState() != CEditedRow::State::Editing || !m_pGrid)
        return TRUE;
    if (m_pGrid->EndCellEdit() != 0)
        return FALSE;
    m_row.EndEdit();  // an edit the grid no longer had open
    return TRUE;
}

// Brings the edited row to an end before the rows change under it: closes the edit, removes a row
// still in the Appended state, then writes what was typed. With bMayLose the operator may give up
// refused values and go on; without it a refusal is only told, and FALSE asks the caller to stop.
BOOL CSheetAdoDataSource::SettleEditedRow(BOOL bMayLose)
{
    if (!EndEdit())
        return FALSE;
    if (m_row.GetState() == CEditedRow::State::Appended) {
        m_row.Drop();
        RemoveRowFromGrid(TRUE);
    }
    return bMayLose ? SaveOrLoseChanges() : SaveBeforeReopen();
}

// --- Committing ---------------------------------------------------------------------------------------

void CSheetAdoDataSource::OnRowChanged(int oldRow, int newRow)
{
    if (!m_row.Holds(oldRow))
        return;
    // An edit still open on the row it leaves ends first: its text belongs to that row.
    if (m_row.GetState() == CEditedRow::State::Editing && !EndEdit())
        return;
    // With nothing typed there is nothing to write. Outside the new-row mode, a row that had been
    // appended also goes from the grid again.
    if (!m_row.HasValues()) {
        if (m_bNewRowMode)
            return;
        const bool appended = m_row.IsAppended();
        m_row.Drop();
        if (appended && m_pGrid)
            m_pGrid->SetRowCount(m_pGrid->GetRowCount() - 1, TRUE);
        return;
    }
    CSheetGridState* state = m_pGrid ? m_pGrid->GetState() : nullptr;
    int row = oldRow;
    // The listener gets the address of row and can set it below 0: the values are then discarded
    // instead of written, and the old row becomes the current one again.
    Raise(ADS_EVENT_COMMITTING, reinterpret_cast<LPARAM>(&row));
    if (row < 0) {
        DiscardPending();
        if (state)
            state->m_nCurrentRow = oldRow;
        StopEditingAfterMove();
        return;
    }
    if (CommitPending(TRUE) == 0)
        return;
    if (LoseRefusedChanges()) {
        StopEditingAfterMove();
        return;
    }
    // The operator chose to keep the refused values, so the move is undone: current, pending and
    // previous row all point back to the old row.
    if (state) {
        state->m_nCurrentRow = state->m_nPendingRow = state->m_nPrevCurrentRow = oldRow;
        state->m_multiSelect.Clear();
        m_pGrid->RepaintRow(newRow);
        m_pGrid->RepaintRow(oldRow);
        ShowKeptRow(oldRow);
    }
}

// The row the operator is kept on comes back into sight when the move had scrolled it away.
void CSheetAdoDataSource::ShowKeptRow(int row)
{
    // With top 10 and bottom 20, row 25 gives the new top 10 + 25 - 20 + 1 = 16. The bottom is
    // then 26, and the kept row stands one above it.
    const int top = m_pGrid->GetTopRow(), bottom = m_pGrid->GetBottomRow();
    if (row < top)
        m_pGrid->SetTopRow(row);
    else if (row >= bottom)
        m_pGrid->SetTopRow(top + row - bottom + 1);
}

// An in-cell edit about to go on in the row moved to does not open: the operator answered for the
// row left, not for an edit in another row.
void CSheetAdoDataSource::StopEditingAfterMove()
{
    if (m_pGrid)
        m_pGrid->StopEditing();
}

// Needs a bookmark that belongs to m_nCacheFirst, so callers that find it empty call FillCache
// first.
void CSheetAdoDataSource::MoveToRow(int row)
{
    m_pRecordset->PutBookmark(m_varBookmark);
    m_pRecordset->Move(row - m_nCacheFirst);
}

int CSheetAdoDataSource::CommitPending(BOOL bRepaint)
{
    // Returns 0 once the row is written and 1 otherwise, with the reason of a failed write in
    // m_strLastError. This first test returns 1 without setting a reason.
    if (!m_pRecordset || !m_row.BeginCommit())
        return 1;
    bool changedMeanwhile = false;
    try {
        if (m_row.IsAppended()) {
            m_pRecordset->AddNew();
        } else {
            if (m_varBookmark.vt == VT_EMPTY && FillCache(m_row.GetRow()) != 0)
                throw _com_error("The record to change is no longer there.");
            MoveToRow(m_row.GetRow());
            // Compared before the first PutValue, while the record still holds only the database's
            // own values. The flag outlives the try block so that the handler knows to repaint the
            // rows.
            changedMeanwhile = !StillAsRead();
        }
        if (changedMeanwhile)
            throw _com_error(m_strLastError);
        const int fields = static_cast<int>(m_pRecordset->GetFields()->GetCount());
        for (int col = 0; col < fields; ++col) {
            if (!m_row.GetValues().Contains(col))
                continue;
            FieldPtr field = GetField(col);
            const _variant_t value = m_row.GetValues().Get(col);
            if (IsDateType(field->GetType()) && value.vt == VT_BSTR)
                throw _com_error(NotFitting(CString(value.bstrVal), kADate, CString(field->GetName())));
            if (field->GetAttributes() & adFldUpdatable)
                field->PutValue(value);
        }
        m_pRecordset->Update();
    } catch (const _com_error& e) {
        // The reason is saved before the cleanup, whose own errors are ignored. Without
        // CancelUpdate the record would stay in edit, and ADO would try to write it at the next
        // move.
        m_strLastError = e.Description();
        try {
            if (m_pRecordset->GetEditMode() != adEditNone)
                m_pRecordset->CancelUpdate();
        } catch (const _com_error&) {
        }
        m_row.Refused();
        // The rows are shown as they are now, the other program's values with them.
        if (changedMeanwhile)
            RefreshView();
        return 1;
    }
    m_row.Committed();
    m_previousPage = CachedPage();  // it holds the row as it was
    if (m_pGrid && m_pGrid->m_hWnd) {
        // The page is fetched again at the grid's top row: once, by RefreshView when it repaints.
        m_varBookmark.Clear();
        if (bRepaint)
            RefreshView();
        else
            FillCache(GridTopRow());
    }
    return 0;
}

// Each field the row changes holds what it held when the operator began to change it; otherwise
// another program changed it meanwhile, and writing would lose that program's value. A record
// deleted meanwhile cannot be read: that throws.
bool CSheetAdoDataSource::StillAsRead()
{
    // Only fields about to be written are compared. One without a kept read value has nothing to
    // be compared with and passes.
    const int fields = static_cast<int>(m_pRecordset->GetFields()->GetCount());
    for (int col = 0; col < fields; ++col) {
        if (!m_row.GetValues().Contains(col) || !m_row.HasReadValue(col))
            continue;
        FieldPtr field = GetField(col);
        if (!SameValue(field->GetValue(), m_row.GetReadValue(col))) {
            m_strLastError.Format("Another program changed the field %s of this record since it was read.",
                                  CString(field->GetName()).c_str());
            return false;
        }
    }
    return true;
}

// Null against a text differs by type alone. Texts are compared as stored, not as shown, since a
// grid that shows capitals would hide the difference between "Ann" and "ann". Other types are
// compared by the text FormatCell gives them.
bool CSheetAdoDataSource::SameValue(const _variant_t& a, const _variant_t& b)
{
    if (a.vt != b.vt)
        return false;
    if (a.vt == VT_BSTR)
        return CString(a.bstrVal) == CString(b.bstrVal);
    CSheetCell first, second;
    FormatCell(&first, a);
    FormatCell(&second, b);
    return std::strcmp(first.GetDisplayText() ? first.GetDisplayText() : "", second.GetDisplayText() ? second.GetDisplayText() : "") == 0;
}

// Returns -1 when there was nothing to write, 0 when the row was written and 1 when it was
// refused.
int CSheetAdoDataSource::SavePending() { return m_row.HasValues() ? CommitPending(FALSE) : -1; }

BOOL CSheetAdoDataSource::SaveBeforeReopen()
{
    if (!m_row.HasValues() || CommitPending(FALSE) == 0)
        return TRUE;
    TellRefusedWrite(CString(kUpdateFailed) + m_strLastError, MB_OK);
    return FALSE;
}

BOOL CSheetAdoDataSource::SaveOrLoseChanges()
{
    // The order matters: the operator is asked only after a write was tried and failed.
    return !m_row.HasValues() || CommitPending(FALSE) == 0 || LoseRefusedChanges();
}

BOOL CSheetAdoDataSource::LoseRefusedChanges()
{
    CString message = CString(kUpdateFailed) + m_strLastError + "\n" + kLooseChanges;
    // The listener can change the message through its address. One that empties it suppresses the
    // question, and the answer is then FALSE: the values are kept.
    Raise(ADS_EVENT_COMMIT_FAILED, reinterpret_cast<LPARAM>(&message));
    if (message.IsEmpty() || TellRefusedWrite(message, MB_YESNO) != IDYES)
        return FALSE;
    DiscardPending();
    return TRUE;
}

int CSheetAdoDataSource::TellRefusedWrite(const CString& text, UINT type) const
{
    return tav::ui::ShowMessageBox(nullptr, text, kUpdateCaption, type | MB_ICONSTOP);
}

void CSheetAdoDataSource::RemoveRowFromGrid(BOOL bRedraw)
{
    m_pGrid->SetRowCount(m_pGrid->GetRowCount() - 1, bRedraw);
    m_pGrid->RepaintCell(-1, 0);
    // The rows after the removed one move up, so the blank row is again the last of the grid.
    if (m_bNewRowMode)
        m_nNewRow = m_pGrid->GetRowCount() - 1;
}

int CSheetAdoDataSource::DiscardPending()
{
    // Asked before Drop, which clears what m_row knows of the row.
    const bool appended = m_row.IsAppended();
    m_row.Drop();
    if (appended && m_pGrid)
        RemoveRowFromGrid(FALSE);
    return 0;
}

// --- Appending, deleting, sorting ---------------------------------------------------------------------

void CSheetAdoDataSource::CheckUpdatable()
{
    // Asking the recordset can only take the permission away: rows set as not updatable by option
    // 110 stay so. The result is kept until SetOption clears m_bUpdatableChecked, and without
    // permission there is no blank row either.
    if (m_bUpdatable == 1) {
        try {
            if (!m_pRecordset || !m_pRecordset->Supports(adUpdate))
                m_bUpdatable = 0;
        } catch (const _com_error&) {
            m_bUpdatable = 0;
        }
    }
    if (!m_bUpdatable)
        m_bNewRowMode = 0;
    m_bUpdatableChecked = 1;
}

void CSheetAdoDataSource::RefuseReadOnly() const
{
    if (m_pConnection && m_pConnection->GetMode() == adModeRead) {
        AfxMessageBox("Cannot update. Database or object is read-only.\nThe database file cannot be written: its records can be "
                      "read, not added, changed or deleted.",
                      MB_OK | MB_ICONSTOP);
        return;
    }
    AfxMessageBox("The rows of this sheet cannot be changed: they do not come from one table whose rows the database "
                  "can find again (a view, a join, a grouping, or a table without row identities or whose columns "
                  "are named rowid, _rowid_ and oid, the names of its row identities).",
                  MB_OK | MB_ICONSTOP);
}

// Returns -1 when the cursor stands on a row to fill in, 0 when appending is switched off by
// option 114, and 1 when it is not possible or was stopped.
int CSheetAdoDataSource::AppendRow()
{
    if (!m_bUpdatableChecked)
        CheckUpdatable();
    if (!m_pGrid)
        return 1;
    if (!m_bUpdatable) {
        RefuseReadOnly();
        return 1;
    }
    try {
        if (!m_pRecordset->Supports(adAddNew))
            return 1;
    } catch (const _com_error&) {
        return 1;
    }
    if (!m_bAppendAllowed)
        return 0;
    // The row being edited is written first; refused, it is dropped (Yes) or stays with nothing appended (No).
    if (m_row.GetState() != CEditedRow::State::Appended && !SettleEditedRow(TRUE))
        return 1;
    long records = 0;
    try {
        // Counted only after the edited row is settled, because writing an appended row adds a
        // record.
        records = m_pRecordset->GetRecordCount();
    } catch (const _com_error&) {
        return 1;
    }
    // In this mode nothing is appended here: the cursor goes to the blank row. While that row has
    // no number yet, the grid is first given the full record count and taken to the last record.
    if (m_bNewRowMode) {
        if (m_nNewRow < 0) {
            m_pGrid->SetRowCount(static_cast<int>(records), TRUE);
            m_pGrid->SetCurrentCell(0, m_pGrid->GetRowCount() - 1);
        }
        m_pGrid->SetCurrentCell(0, m_nNewRow);
        return -1;
    }
    // Rows count from 0, so with 40 records the new row is 40 and the grid gets 41 rows.
    const int last = static_cast<int>(records);
    if (!m_row.Append(last))
        return 1;
    m_pGrid->SetRowCount(last + 1, TRUE);
    m_pGrid->SetCurrentCell(0, last);
    m_pGrid->RepaintRow(last);
    return -1;
}

int CSheetAdoDataSource::DeleteRow(int row)
{
    if (!m_bUpdatableChecked)
        CheckUpdatable();
    if (!m_pRecordset)
        return 1;
    if (!m_bUpdatable) {
        RefuseReadOnly();
        return 1;
    }
    if (!EndEdit())
        return 1;
    // Values typed into the row to be deleted are dropped unwritten. A different edited row is
    // settled first, and a refusal there stops the deletion.
    if (m_row.Holds(row)) {
        // The row's values go with it; an appended row was no record.
        const bool appended = m_row.IsAppended();
        m_row.Drop();
        if (appended) {
            if (m_bNewRowMode)
                m_nNewRow = GridRowCount() - 1;
            RefreshView();
            return 0;
        }
    } else if (!SettleEditedRow()) {
        return 1;
    }
    try {
        if (m_varBookmark.vt == VT_EMPTY && FillCache(row) != 0)
            return 1;
        MoveToRow(row);
        m_pRecordset->Delete(adAffectCurrent);
        // The blank row moves up with the records: with 11 rows and the blank one at 10, it
        // becomes 9.
        if (GridRowCount() == m_nNewRow + 1)
            --m_nNewRow;
    } catch (const _com_error& e) {
        m_strLastError = e.Description();
        try {
            if (m_pRecordset->GetEditMode() == adEditDelete)
                m_pRecordset->CancelUpdate();
        } catch (const _com_error&) {
        }
        AfxMessageBox(m_strLastError, MB_OK | MB_ICONSTOP);
        return 1;
    }
    m_row.RowRemoved(row);
    // The bookmark may mark the very record just deleted, so the page is read again from the first
    // record.
    m_varBookmark.Clear();
    RefreshView();
    return 0;
}

int CSheetAdoDataSource::SortByColumns(const int* cols, int count, int flags)
{
    CString orderBy;
    for (int i = 0; i < count; ++i) {
        CString name;
        GetColName(cols[i], name);
        if (i > 0)
            orderBy += ", ";
        // Brackets let a column name hold spaces. DESC counts for one column in SQL and is
        // repeated: Name and City give "[Name] DESC, [City] DESC".
        orderBy += "[" + name + "]";
        if (flags == SDS_SORT_DESC)
            orderBy += " DESC";
    }
    // The row being edited is written first; a refused row keeps the sheet as it is.
    if (!SettleEditedRow())
        return 1;
    // The listener may rewrite the order through its address before it is stored. The edited row
    // was settled above because Open closes the recordset, and the row's values with it.
    Raise(ADS_EVENT_SORTING, reinterpret_cast<LPARAM>(&orderBy));
    m_strOrderBy = orderBy;
    if (Open(nullptr) != 0)
        return 1;
    ForgetRowsPastTheEnd();
    return FillCache(GridTopRow());
}

// The rows the grid knew of that a statement read anew no longer has (the rows are other ones now:
// a changed value may take a row out of the WHERE) go from the grid, and a current row with them.
void CSheetAdoDataSource::ForgetRowsPastTheEnd()
{
    const int known = GridRowCount();
    if (known <= 0)
        return;
    // FillCache(0) comes first to set a bookmark, without which FillCache(known - 1) would read
    // from the first record. With 100 rows known, 37 left and a capacity of 60, the second call
    // aims at record 69 and fails, so the record count, 37, is used. If not even the first page
    // can be read, rows stays 0 and the grid is emptied.
    int rows = 0;
    try {
        // Past the page that would hold the last row known, the rows end sooner: fewer to count.
        if (FillCache(0) == 0)
            rows = FillCache(known - 1) == 0 ? m_nCacheFirst + m_nCacheRows : static_cast<int>(m_pRecordset->GetRecordCount());
    } catch (const _com_error&) {
        return;
    }
    if (rows < known)
        m_pGrid->SetRowCount(rows, FALSE);
}

// --- Options, transactions, events ---------------------------------------------------------------------

int CSheetAdoDataSource::SetOption(int option, int value, int)
{
    switch (option) {
    // The permission is tested against the recordset anew at the next use.
    case 110: m_bUpdatable = value != 0; m_bUpdatableChecked = 0; break;
    case 111: m_bNewRowMode = value != 0; break;
    case 112: m_nMinCacheRows = value; break;
    case 113: {
        // The value is a one-byte character code that is turned into UTF-8: 0xBB becomes C2 BB,
        // the marker the constructor sets. Codes below 0x80 stay a single byte.
        const unsigned char c = static_cast<unsigned char>(value);
        m_strRowMarker = c < 0x80 ? CString(std::string(1, static_cast<char>(c)).c_str())
                                  : CString(std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}.c_str());
        break;
    }
    case 114: m_bAppendAllowed = value != 0; break;
    default: break;
    }
    return 0;
}

int CSheetAdoDataSource::QueryOption(int option, int* pValue, int)
{
    switch (option) {
    case 110: *pValue = m_bUpdatable; break;
    case 111: *pValue = m_bNewRowMode; break;
    case 112: *pValue = m_nMinCacheRows; break;
    case 113: {
        const std::string& marker = m_strRowMarker.str();
        // Undoes what SetOption did: C2 BB gives (2 << 6) | 0x3B = 0xBB. The code is handed out as
        // a signed char, so 0xBB comes back as -69; an empty marker gives 0.
        int code = marker.empty() ? 0 : static_cast<unsigned char>(marker[0]);
        if (marker.size() == 2)
            code = ((static_cast<unsigned char>(marker[0]) & 0x1F) << 6) | (static_cast<unsigned char>(marker[1]) & 0x3F);
        *pValue = static_cast<signed char>(code);
        break;
    }
    default: break;
    }
    return 0;
}

int CSheetAdoDataSource::BeginTransaction()
{
    // As in the two methods below, a failure comes back as 1 without a message, and m_strLastError
    // is not set.
    try {
        m_pConnection->BeginTrans();
    } catch (const _com_error&) {
        return 1;
    }
    return 0;
}

int CSheetAdoDataSource::RollbackTransaction()
{
    try {
        m_pConnection->RollbackTrans();
    } catch (const _com_error&) {
        return 1;
    }
    return 0;
}

int CSheetAdoDataSource::CommitTransaction()
{
    try {
        m_pConnection->CommitTrans();
    } catch (const _com_error&) {
        return 1;
    }
    return 0;
}

void CSheetAdoDataSource::Raise(int code, LPARAM param)
{
    // Some callers pass the address of a local variable and read it again afterwards, so the event
    // must be handled before this returns and the address not kept. Without a grid nothing is
    // raised, and those variables keep their values.
    if (m_pGrid)
        m_pGrid->OnDataSourceEvent(m_nIndex, code, param);
}
