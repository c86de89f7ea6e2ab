/*
 * Moves values between a record set's members and the engine's rows, one field at a time. The RFX_
 * functions hand Exchange the member's address with its kind, and Exchange acts by the operation
 * set: it lists names, fills members from a row, collects values or clears members. ValueOf and
 * Assign are the two directions of conversion. Fields are matched to columns by the order of the
 * calls, through a counter that is not reset, so an object serves one pass and the RFX_ calls must
 * keep the same order in every pass.
 */
#include "platform/data/FieldExchange.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/base/CLocale.h"
#include "platform/data/DbDate.h"

CString AfxFormatDbDate(const CTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

namespace {
// Every date of every row read passes here, and a walk in date order meets the same date many times
// over, so the last one is kept.
CTime ParseDbDate(std::string_view text)
{
    // Kept per thread, so the text and its time stay a matching pair without a lock.
    thread_local std::string lastText;
    thread_local CTime lastTime;
    if (text == lastText) return lastTime;
    const std::optional<TIMESTAMP_STRUCT> d = ReadDbDate(text);
    // A text that is no date returns before the cache is touched, so the last good date stays
    // paired with its text.
    if (!d) return CTime();
    lastText.assign(text);
    lastTime = CTime(d->year, d->month, d->day, d->hour, d->minute, d->second);
    return lastTime;
}

// The digits are chosen by the caller: 9 for a float and 17 for a double are enough to read the
// same binary value back. A double 0.1 becomes "0.10000000000000001".
std::string Real(double value, int digits)
{
    CString text;
    text.Format("%.*g", digits, value);
    return text.str();
}

// The cast is unchecked: the kind passed along with the pointer must be that of the member's real
// type.
template <class T>
T& As(void* member)
{
    return *static_cast<T*>(member);
}
}  // namespace

CTime AfxParseDbDate(const CString& text) { return ParseDbDate(text.str()); }

CEngineValue CFieldExchange::ValueOf(const Field& field)
{
    switch (field.kind) {
    case Kind::Text: {
        const CString& text = As<CString>(field.member);
        return text.IsEmpty() ? CEngineValue() : CEngineValue(text.str());  // an empty text is stored as NULL
    }
    case Kind::Long: return std::to_string(As<long>(field.member));
    case Kind::Int: return std::to_string(As<int>(field.member));
    case Kind::Byte: return std::to_string(As<BYTE>(field.member));
    case Kind::Bool: return std::string(As<BOOL>(field.member) ? "1" : "0");
    case Kind::Single: return Real(As<float>(field.member), 9);
    case Kind::Double: return Real(As<double>(field.member), 17);
    case Kind::Date: {
        const CTime& time = As<CTime>(field.member);
        // A time of 0 counts as no date and is stored as NULL.
        return time.GetTime() == 0 ? CEngineValue() : CEngineValue(AfxFormatDbDate(time).str());
    }
    }
    return {};
}

void CFieldExchange::Assign(const Field& field, const CEngineValue& value)
{
    Assign(field, !value, value ? std::string_view(*value) : std::string_view());
}

// The null flag matters for dates alone; texts and numbers go by the view, where an empty one
// clears the text or gives 0.
void CFieldExchange::Assign(const Field& field, bool null, std::string_view view)
{
    if (field.kind == Kind::Text) {
        // The member takes at most maxLength characters.
        CString& text = As<CString>(field.member);
        text.str().assign(view);
        if (view.size() > static_cast<size_t>(field.maxLength)) text = text.LeftChars(field.maxLength);
        return;
    }
    if (field.kind == Kind::Date) {
        As<CTime>(field.member) = null ? CTime() : ParseDbDate(view);
        return;
    }
    // A view need not end in a zero byte, which atol and atoi rely on, hence the copy.
    std::string value(view);
    const char* text = value.c_str();
    switch (field.kind) {
    case Kind::Text: case Kind::Date: break;
    case Kind::Long: As<long>(field.member) = std::atol(text); break;
    case Kind::Int: As<int>(field.member) = std::atoi(text); break;
    case Kind::Byte: As<BYTE>(field.member) = static_cast<BYTE>(std::atoi(text)); break;
    case Kind::Bool: As<BOOL>(field.member) = std::atoi(text) != 0; break;
    case Kind::Single: As<float>(field.member) = static_cast<float>(tav::StrToD(text)); break;
    case Kind::Double: As<double>(field.member) = tav::StrToD(text); break;
    }
}

void CFieldExchange::Exchange(LPCTSTR name, Kind kind, void* member, int maxLength)
{
    // Cleared first, so a parameter field or a column not fetched leaves it false.
    m_bValueExchanged = false;
    if (m_nFieldType != outputColumn) return;
    // The position is taken before a field can be passed over, so later fields keep theirs. With
    // columns {0, -1, 1} the second field is skipped and the third reads column 1.
    size_t index = m_nField++;
    if (m_nOperation == Fetch) {  // the common case, kept lean: one call per field of every row read
        if ((*m_pColumns)[index] < 0) return;  // not fetched: the member keeps what it holds
        m_bValueExchanged = true;
        size_t column = static_cast<size_t>((*m_pColumns)[index]);
        const std::string_view view = m_pRow->View(column);
        if (kind == Kind::Text && view.size() <= static_cast<size_t>(maxLength)) {
            As<CString>(member).str().assign(view);  // a text that fits, as Assign takes it
            return;
        }
        Assign(Field{CString(), kind, member, maxLength}, m_pRow->IsNull(column), view);
        return;
    }
    Field field{CString(), kind, member, maxLength};
    m_bValueExchanged = true;
    switch (m_nOperation) {
    case Name: {
        // The name without blanks around it and without its brackets, made without a copy per step.
        constexpr std::string_view blanks = " \t\r\n\v\f";
        std::string_view bare(name ? name : "");
        // For a name of blanks alone the search gives npos, and the min limits the cut to the
        // whole name.
        bare.remove_prefix(std::min(bare.size(), bare.find_first_not_of(blanks)));
        // On an empty name npos + 1 wraps to 0 and nothing is cut. " [Unit Price] " ends up as
        // "Unit Price".
        bare.remove_suffix(bare.size() - std::min(bare.size(), bare.find_last_not_of(blanks) + 1));
        if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
        field.name = CString(bare);
        m_fields.push_back(std::move(field));
        break;
    }
    case Fetch: break;
    case Collect: m_values.push_back(ValueOf(field)); break;
    // An empty value sets the member to its blank state: empty text, 0, FALSE or a default CTime.
    case SetFieldNull: Assign(field, CEngineValue()); break;
    // The member is left alone, yet ValueExchanged reports true for it.
    case MarkForUpdate: break;
    }
}

void RFX_Text(CFieldExchange* pFX, LPCTSTR name, CString& value, int maxLength, int, short)
{
    pFX->Exchange(name, CFieldExchange::Kind::Text, &value, maxLength);
}
void RFX_Long(CFieldExchange* pFX, LPCTSTR name, long& value) { pFX->Exchange(name, CFieldExchange::Kind::Long, &value); }
void RFX_Int(CFieldExchange* pFX, LPCTSTR name, int& value) { pFX->Exchange(name, CFieldExchange::Kind::Int, &value); }
void RFX_Single(CFieldExchange* pFX, LPCTSTR name, float& value)
{
    pFX->Exchange(name, CFieldExchange::Kind::Single, &value);
}
void RFX_Double(CFieldExchange* pFX, LPCTSTR name, double& value)
{
    pFX->Exchange(name, CFieldExchange::Kind::Double, &value);
}
void RFX_Bool(CFieldExchange* pFX, LPCTSTR name, BOOL& value) { pFX->Exchange(name, CFieldExchange::Kind::Bool, &value); }
void RFX_Byte(CFieldExchange* pFX, LPCTSTR name, BYTE& value) { pFX->Exchange(name, CFieldExchange::Kind::Byte, &value); }
void RFX_Date(CFieldExchange* pFX, LPCTSTR name, CTime& value) { pFX->Exchange(name, CFieldExchange::Kind::Date, &value); }
