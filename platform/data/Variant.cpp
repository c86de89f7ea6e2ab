/*
 * Implements the automation variant: building values, converting between their types, and reading
 * and writing array elements. Most conversions pass through the conversion to double and are then
 * rounded and range-checked for the target type; 64-bit integers, currency and text have direct
 * paths where a double would lose digits. ChangeType builds on these operators. Dates are day
 * counts that travel to and from a fixed text form by way of calendar arithmetic. Conversions
 * report failure by throwing _com_error, while the array functions return an HRESULT.
 */
#include "platform/data/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/data/ComError.h"
#include "platform/data/JetSql.h"

namespace {

// As neither helper returns, a function with a result may end in a call to one, as the default
// branch of operator double does.
[[noreturn]] void Mismatch() { throw _com_error("Type mismatch.", DISP_E_TYPEMISMATCH); }
[[noreturn]] void Overflow() { throw _com_error("Overflow.", DISP_E_OVERFLOW); }

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day falls at the very end.
    y -= m <= 2;
    // Division truncates towards zero; taking off 399 first makes it round down for negative
    // years, so the year within the era stays in 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March counts as month 0 and February as 11. The fraction 153/5 spreads the 30 and 31 day
    // months: 30 December is (153 * 9 + 2) / 5 + 29 = 304 days after 1 March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make 400 years, and 719468 is the count at 1970-01-01, which therefore gives 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, so that the last day of a
    // leap year does not spill into the next.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that the March-based count took from them.
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// Comes to -25569, so day 0 of a DATE is 1899-12-30.
const long long kOleEpoch = DaysFromCivil(1899, 12, 30);

// A number as text the way the automation conversions print it: up to 15 significant digits.
std::string NumberText(double value)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3. From 1e15 upwards the text turns
    // to exponent form.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string DateTextOf(DATE date)
{
    // Going through the stored form rounds to whole seconds once, so both texts of a date agree.
    const std::string stored = VariantDateToStored(date);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    char text[64];
    const bool hasTime = h || mi || s;
    const bool hasDate = !(y == 1899 && mo == 12 && d == 30);
    std::string out;
    // Day 0 with a time is taken as a time alone: 0.5 gives "12:00:00 PM" and 2.25 gives "1/1/1900
    // 6:00:00 AM". With no time either, the date is printed so the text is never empty.
    if (hasDate || !hasTime) {
        std::snprintf(text, sizeof text, "%d/%d/%d", mo, d, y);
        out = text;
    }
    if (hasTime) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, s, h < 12 ? "AM" : "PM");
        out += (out.empty() ? "" : " ") + std::string(text);
    }
    return out;
}

}  // namespace

namespace {

// The digits of text[at, at + count), or -1 when one is not a digit.
int Digits(std::string_view text, size_t at, size_t count)
{
    // The range must lie within the text; VariantDateFromStored tests for 19 characters before it
    // calls this.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

DATE VariantDateFromStored(std::string_view stored)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The stored form "YYYY-MM-DD HH:MM:SS" is read directly; any other through the general reading.
    const bool plain = stored.size() == 19 && stored[4] == '-' && stored[7] == '-' && stored[10] == ' ' &&
                       stored[13] == ':' && stored[16] == ':' && (y = Digits(stored, 0, 4)) >= 0 &&
                       (mo = Digits(stored, 5, 2)) >= 0 && (d = Digits(stored, 8, 2)) >= 0 &&
                       (h = Digits(stored, 11, 2)) >= 0 && (mi = Digits(stored, 14, 2)) >= 0 && (s = Digits(stored, 17, 2)) >= 0;
    // Three fields are enough, so "2020-05-01" is accepted and means midnight.
    if (!plain && std::sscanf(std::string(stored).c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3) Mismatch();
    const double days = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kOleEpoch);
    const double time = (h * 3600 + mi * 60 + s) / 86400.0;
    // 1899-12-29 06:00:00 is day -1 with time 0.25 and gives -1.25, not -0.75.
    return days >= 0 ? days + time : days - time;  // before 1899-12-30 the time still counts away from it
}

std::string VariantDateToStored(DATE date)
{
    // The bounds are 0100-01-01 and 10000-01-01. A NaN compares false with both, so it needs its
    // own test.
    if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) Overflow();
    // Truncation and the absolute value undo the counting away from zero: -1.25 splits into day -1
    // and 21600 seconds.
    double whole = std::trunc(date);
    long long seconds = std::llround(std::fabs(date - whole) * 86400.0);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00:00
    // rather than hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date >= 0 ? 1 : -1;
    }
    int y = 0, m = 0, d = 0;
    CivilFromDays(static_cast<long long>(whole) + kOleEpoch, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// Stands for an optional argument that was left out; it is recognised by its error code.
const _variant_t vtMissing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);

// Any type other than VT_BOOL is replaced by VT_I2. For VT_BOOL, every nonzero value is stored as
// VARIANT_TRUE.
_variant_t::_variant_t(short value, VARTYPE type) : vt(type)
{
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else {
        vt = VT_I2;
        iVal = value;
    }
}

// Where long has 64 bits, a value such as 3000000000 does not fit VT_I4 and is kept as VT_I8, so
// the resulting type depends on the value.
_variant_t::_variant_t(long value, VARTYPE type) : vt(type)
{
    if (type == VT_ERROR)
        scode = static_cast<SCODE>(value);
    else if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        vt = VT_I8;
        llVal = value;
    } else {
        vt = VT_I4;
        lVal = value;
    }
}

// A date is written to dblVal too, where operator double reads it.
_variant_t::_variant_t(double value, VARTYPE type) : vt(type == VT_DATE ? VT_DATE : VT_R8) { dblVal = value; }

void _variant_t::Clear() { *this = _variant_t(); }

// The arguments are element counts, not upper bounds. The array is owned by m_array; parray is
// only a view of it and must not be freed on its own.
_variant_t _variant_t::Array2D(long first, long second)
{
    _variant_t array;
    array.vt = VT_ARRAY | VT_VARIANT;
    array.m_array = std::make_shared<SAFEARRAY>();
    array.m_array->bounds = {first, second};
    array.m_array->data.resize(static_cast<size_t>(first) * static_cast<size_t>(second));
    array.parray = array.m_array.get();
    return array;
}

// The common path of the numeric conversions. Null, arrays and other types not listed throw a type
// mismatch, while an empty variant counts as 0.
_variant_t::operator double() const
{
    switch (vt) {
    case VT_EMPTY: return 0;
    case VT_I2: return iVal;
    case VT_I4: return static_cast<double>(lVal);
    case VT_INT: return intVal;
    case VT_UINT: return uintVal;
    case VT_I1: return cVal;
    case VT_UI2: return uiVal;
    case VT_UI4: return static_cast<double>(ulVal);
    case VT_R4: return fltVal;
    case VT_R8:
    case VT_DATE: return dblVal;
    // Currency is held in ten-thousandths: 12345 means 1.2345.
    case VT_CY: return static_cast<double>(cyVal.int64) / 10000.0;
    case VT_BOOL: return boolVal ? -1 : 0;
    case VT_UI1: return bVal;
    case VT_I8: return static_cast<double>(llVal);
    case VT_UI8: return static_cast<double>(ullVal);
    case VT_BSTR: {
        const char* text = bstrVal;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        while (end && *end == ' ') ++end;
        // The whole text must be a number: "12 " gives 12, but "12a" and "" throw.
        if (end == text || !end || *end) Mismatch();
        return value;
    }
    default: Mismatch();
    }
}

namespace {
template <typename T>
T Whole(double value)
{
    // Rounding comes before the range check: 2.5 becomes 2 and 3.5 becomes 4, while 32767.4 still
    // fits a short and 32767.5 overflows.
    const double rounded = std::nearbyint(value);  // banker's rounding, as the automation conversions round
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) || rounded > static_cast<double>(std::numeric_limits<T>::max()))
        Overflow();
    return static_cast<T>(rounded);
}
}  // namespace

_variant_t::operator short() const { return Whole<short>(static_cast<double>(*this)); }
// VT_I8 is handed over as stored; every other type is held to 32 bits, whatever the width of long.
_variant_t::operator long() const { return vt == VT_I8 ? llVal : Whole<std::int32_t>(static_cast<double>(*this)); }
_variant_t::operator float() const { return static_cast<float>(static_cast<double>(*this)); }
_variant_t::operator BYTE() const { return Whole<BYTE>(static_cast<double>(*this)); }
_variant_t::operator LONGLONG() const
{
    switch (vt) {
    case VT_I8: return llVal;
    case VT_I4: return lVal;
    case VT_I2: return iVal;
    case VT_UI1: return bVal;
    case VT_BSTR: {  // a whole number in full is taken exactly, beyond the 53 bits of a double too
        CString text = bstrVal;
        text.Trim();
        LONGLONG value = 0;
        const auto parsed = std::from_chars(text.c_str(), text.c_str() + text.GetLength(), value);
        // Text that is not consumed to its end, such as "12.5", goes through double instead and is
        // rounded to 12.
        if (text.GetLength() > 0 && parsed.ec == std::errc() && parsed.ptr == text.c_str() + text.GetLength()) return value;
        return Whole<LONGLONG>(static_cast<double>(*this));
    }
    default: return Whole<LONGLONG>(static_cast<double>(*this));
    }
}

// The two words are matched in any case; other text has to be a number, so "0" is false and "yes"
// throws.
_variant_t::operator bool() const
{
    if (vt == VT_BSTR) {
        CString text = bstrVal;
        text.Trim();
        if (text.CompareNoCase("True") == 0) return true;
        if (text.CompareNoCase("False") == 0) return false;
    }
    return static_cast<double>(*this) != 0;
}

_variant_t::operator CY() const
{
    // Returned untouched, because large amounts would lose digits on the way through double.
    if (vt == VT_CY) return cyVal;
    CY cy;
    cy.int64 = Whole<LONGLONG>(static_cast<double>(*this) * 10000.0);
    return cy;
}

_variant_t::operator _bstr_t() const
{
    switch (vt) {
    case VT_EMPTY: return _bstr_t("");
    case VT_BSTR: return bstrVal;
    case VT_DATE: return DateTextOf(date);
    case VT_BOOL: return boolVal ? "True" : "False";
    // Integers are printed directly: NumberText would turn 1000000000000000 into "1e+15".
    case VT_I8: return std::to_string(llVal);
    case VT_UI8: return std::to_string(ullVal);
    case VT_I4: return std::to_string(lVal);
    case VT_CY: return NumberText(static_cast<double>(cyVal.int64) / 10000.0);
    default: return NumberText(static_cast<double>(*this));
    }
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* source)
{
    // A copy is taken first, since the branches below overwrite this object while still reading
    // the value, and source may be this same object.
    const _variant_t from = source ? *source : *this;
    if (from.vt == type) {
        *this = from;
        return;
    }
    // Null converts to nothing else, not even to VT_EMPTY.
    if (from.vt == VT_NULL && type != VT_NULL) Mismatch();
    switch (type) {
    case VT_EMPTY: *this = _variant_t(); break;
    case VT_NULL: *this = _variant_t(); vt = VT_NULL; break;
    case VT_I2: *this = _variant_t(static_cast<short>(from)); break;
    // Not done through operator long, which lets VT_I8 pass unchecked: 3000000000 must overflow
    // here, or the result would not be VT_I4.
    case VT_I4: *this = _variant_t(static_cast<long>(Whole<std::int32_t>(static_cast<double>(from)))); break;
    case VT_R4: *this = _variant_t(static_cast<float>(from)); break;
    case VT_R8: *this = _variant_t(static_cast<double>(from)); break;
    case VT_CY: *this = _variant_t(static_cast<CY>(from)); break;
    case VT_DATE: {
        // A number is taken as a day count: 2.5 becomes 1900-01-01 at noon.
        if (from.vt != VT_BSTR) {
            *this = _variant_t(static_cast<double>(from), VT_DATE);
            break;
        }
        const std::string stored = CJetSql::StoredDate(static_cast<const char*>(from.bstrVal));
        // An empty result means the text could not be read as a date.
        if (stored.empty()) Mismatch();
        *this = _variant_t(VariantDateFromStored(stored), VT_DATE);
        break;
    }
    case VT_BSTR: *this = _variant_t(static_cast<_bstr_t>(from)); break;
    case VT_BOOL: *this = _variant_t(static_cast<bool>(from)); break;
    case VT_UI1: *this = _variant_t(static_cast<BYTE>(from)); break;
    case VT_I8: *this = _variant_t(static_cast<LONGLONG>(from)); break;
    default: Mismatch();
    }
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? static_cast<UINT>(array->bounds.size()) : 0; }

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    // Dimensions are numbered from 1. For Array2D(3, 5) the upper bounds are 2 and 4; a dimension
    // without elements gives -1, so a loop from 0 does not run.
    if (!array || dim < 1 || dim > array->bounds.size() || !bound) return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(array->bounds[dim - 1] - 1);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || dim < 1 || dim > array->bounds.size() || !bound) return DISP_E_BADINDEX;
    *bound = 0;
    return S_OK;
}

namespace {
// Finds an element with the first index varying fastest: in a 3 by 5 array, {2, 1} is at 2 + 1 * 3
// = 5. It needs one index per dimension and gives null when one is out of range.
_variant_t* Element(SAFEARRAY* array, LONG* indices)
{
    if (!array || !indices) return nullptr;
    size_t offset = 0, stride = 1;
    for (size_t d = 0; d < array->bounds.size(); ++d) {
        if (indices[d] < 0 || indices[d] >= array->bounds[d]) return nullptr;
        offset += static_cast<size_t>(indices[d]) * stride;
        stride *= static_cast<size_t>(array->bounds[d]);
    }
    return &array->data[offset];
}
}  // namespace

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    // The elements are variants, so value must point to a constructed _variant_t, which receives a
    // copy.
    _variant_t* element = Element(array, indices);
    if (!element || !value) return DISP_E_BADINDEX;
    *static_cast<_variant_t*>(value) = *element;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    _variant_t* element = Element(array, indices);
    // On a bad index nothing is written and the array stays as it was.
    if (!element || !value) return DISP_E_BADINDEX;
    *element = *static_cast<const _variant_t*>(value);
    return S_OK;
}
