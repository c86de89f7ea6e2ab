#pragma once
// The automation values the ADO face speaks: _variant_t (empty, null, numbers, currency, dates,
// texts, booleans, errors and 2-D arrays of values), _bstr_t and the SAFEARRAY functions.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/String.h"

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;  // days since 1899-12-30, the time of day as the fraction
using LONGLONG = long long;
using ULONGLONG = unsigned long long;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
};

// A currency: the amount times 10,000 in a 64-bit integer.
struct CY {
    LONGLONG int64;
};

// A text of the automation world; UTF-8 here, as CString.
class _bstr_t {
public:
    _bstr_t() = default;
    _bstr_t(const char* text) : m_text(text) {}
    _bstr_t(const CString& text) : m_text(text) {}
    _bstr_t(const std::string& text) : m_text(text) {}

    // Takes the text in place, reusing this one's room.
    void Assign(std::string_view text) { m_text.str().assign(text); }

    operator const char*() const { return m_text.c_str(); }
    operator CString() const { return m_text; }
    unsigned int length() const { return static_cast<unsigned int>(m_text.GetLength()); }
    bool operator==(const _bstr_t& other) const { return m_text.Compare(other.m_text) == 0; }
    bool operator!=(const _bstr_t& other) const { return !(*this == other); }
    _bstr_t operator+(const _bstr_t& other) const { return _bstr_t(m_text + other.m_text); }

private:
    CString m_text;
};

class _variant_t;
using VARIANT = _variant_t;
struct SAFEARRAY;

class _variant_t {
public:
    _variant_t() = default;
    _variant_t(short value, VARTYPE type = VT_I2);  // VT_I2 or VT_BOOL
    _variant_t(int value) : _variant_t(static_cast<long>(value)) {}
    _variant_t(long value, VARTYPE type = VT_I4);   // VT_I4 or VT_ERROR
    _variant_t(float value) : vt(VT_R4) { fltVal = value; }
    _variant_t(double value, VARTYPE type = VT_R8);  // VT_R8 or VT_DATE
    _variant_t(const CY& value) : vt(VT_CY) { cyVal = value; }
    _variant_t(bool value) : vt(VT_BOOL) { boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
    _variant_t(BYTE value) : vt(VT_UI1) { bVal = value; }
    _variant_t(LONGLONG value) : vt(VT_I8) { llVal = value; }
    _variant_t(const char* text) : vt(VT_BSTR), bstrVal(text) {}
    _variant_t(const CString& text) : vt(VT_BSTR), bstrVal(text) {}
    _variant_t(const _bstr_t& text) : vt(VT_BSTR), bstrVal(text) {}

    // Back to VT_EMPTY.
    void Clear();
    // Converts in place as VariantChangeType does; throws _com_error (type mismatch, overflow).
    void ChangeType(VARTYPE type, const _variant_t* source = nullptr);

    // Conversions as VariantChangeType makes them; throw _com_error when there is none.
    operator short() const;
    operator long() const;
    operator float() const;
    operator double() const;
    operator bool() const;
    operator BYTE() const;
    operator LONGLONG() const;
    operator CY() const;
    operator _bstr_t() const;

    VARTYPE vt = VT_EMPTY;
    union {
        LONGLONG llVal = 0;
        short iVal;
        long lVal;
        int intVal;
        unsigned int uintVal;
        char cVal;
        unsigned short uiVal;
        unsigned long ulVal;
        float fltVal;
        double dblVal;
        CY cyVal;
        DATE date;
        VARIANT_BOOL boolVal;
        BYTE bVal;
        ULONGLONG ullVal;
        SCODE scode;
    };
    _bstr_t bstrVal;             // VT_BSTR
    SAFEARRAY* parray = nullptr;  // VT_ARRAY | VT_VARIANT; shared by copies of the variant

    // A 2-D array of values (fields x rows, lower bounds 0), as GetRows gives it.
    static _variant_t Array2D(long first, long second);

private:
    std::shared_ptr<SAFEARRAY> m_array;
    void SetNumber(double value);
};

// The "parameter not given" value (VT_ERROR, DISP_E_PARAMNOTFOUND).
extern const _variant_t vtMissing;

// An array of variants with up to two dimensions, lower bound 0.
struct SAFEARRAY {
    std::vector<long> bounds;  // element count per dimension
    std::vector<_variant_t> data;  // first dimension varies fastest
};

UINT SafeArrayGetDim(SAFEARRAY* array);
// Bounds of dimension dim (1-based).
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
// Copies the element at the indices (one per dimension, first dimension first) into *value, a VARIANT.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);

// Dates: a variant date from a stored "YYYY-MM-DD HH:MM:SS" text and back.
DATE VariantDateFromStored(std::string_view stored);
std::string VariantDateToStored(DATE date);
