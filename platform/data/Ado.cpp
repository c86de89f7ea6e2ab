/*
 * Gives the ADO objects on top of the database engine. A connection owns a shared session; opening
 * a record set on it picks a keyset, which can be edited, or a paged snapshot, while Execute and
 * OpenSchema hand over rows already in memory. Record set, Fields and Field work on one shared row
 * source that holds the cursor, the cached current row and the edit buffer, so a value assigned to
 * a field waits there until Update writes it. Engine errors pass through Guarded, which turns them
 * into _com_error and notes them on the connection.
 */
#include "platform/data/Ado.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "platform/data/AdoConnection.h"
#include "platform/data/DbDate.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineKeyset.h"
#include "platform/data/EngineSnapshot.h"
#include "platform/data/JetSql.h"

// The engine of an open connection.
class CAdoSession : public CAdoConnection {};

namespace {

const char kClosed[] = "Operation is not allowed when the object is closed.";
const char kOpen[] = "Operation is not allowed when the object is open.";
const char kNoCurrent[] =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.";
const char kReadOnly[] = "Current Recordset does not support updating. This may be a limitation of the provider, or of "
                         "the selected locktype.";
const char kBadArguments[] = "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one "
                             "another.";
const char kNotFound[] = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
const char kMultipleStep[] = "Multiple-step operation generated errors. Check each status value.";

// Being noreturn lets a function with a result end in a call of it, as the default Add does.
[[noreturn]] void Fail(const char* text, HRESULT hr = E_FAIL) { throw _com_error(text, hr); }

// An optional argument left out arrives as VT_ERROR (vtMissing) or as an empty variant; both mean
// the default.
bool IsMissing(const _variant_t& v) { return v.vt == VT_ERROR || v.vt == VT_EMPTY; }

// What a field reports about itself. The type also steers conversion both ways: Assign reads a
// stored text by it and ToStored writes by it.
struct FieldInfo {
    CString name;
    DataTypeEnum type = adVarWChar;
    long definedSize = 255;
    long attributes = adFldMayBeNull | adFldIsNullable;
};

// Maps the engine's column type to an ADO type, size and attribute bits. A type name not in the
// table keeps adVarWChar, with the column's precision as its size.
FieldInfo Describe(const CString& name, const CEngineColumn& column, bool updatable)
{
    struct Known {
        const char* typeName;
        DataTypeEnum type;
        long size;
    };
    static const Known kKnown[] = {
        {"VARCHAR", adVarWChar, 0},      {"LONGCHAR", adLongVarWChar, 536870910}, {"DATETIME", adDate, 8},
        {"INTEGER", adInteger, 4},       {"SMALLINT", adSmallInt, 2},             {"BYTE", adUnsignedTinyInt, 1},
        {"DOUBLE", adDouble, 8},         {"REAL", adDouble, 8},                   {"BIT", adBoolean, 2},
        {"CURRENCY", adCurrency, 8},     {"GUID", adGUID, 16},                    {"LONGBINARY", adLongVarBinary, 1073741823},
    };
    FieldInfo info;
    info.name = name;
    info.definedSize = column.precision;
    for (const Known& known : kKnown)
        if (column.typeName == known.typeName) {
            info.type = known.type;
            // A size of 0 in the table, as for VARCHAR, leaves the column's precision in place.
            if (known.size) info.definedSize = known.size;
        }
    info.attributes = adFldMayBeNull | (column.nullable ? adFldIsNullable : 0);
    // The three types of variable length go without adFldFixed; the two long ones among them get
    // adFldLong below.
    if (info.type != adVarWChar && info.type != adLongVarWChar && info.type != adLongVarBinary) info.attributes |= adFldFixed;
    if (info.type == adLongVarWChar || info.type == adLongVarBinary) info.attributes |= adFldLong;
    if (updatable) info.attributes |= adFldUpdatable;
    return info;
}

// A whole number written in full ("-12"); false for anything else.
bool WholeNumber(std::string_view text, long long& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no blanks and takes no plus sign, and the end check refuses leftovers, so
    // "+12" and "12 " both fail, as does a number beyond 64 bits.
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

// A number in C notation ("2.5", "1e+100"), read in full; false for anything else.
bool RealNumber(std::string_view text, double& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

// The type a value of an expression shows as: a whole number, a number or a text.
DataTypeEnum KindOfValue(std::string_view text)
{
    long long whole = 0;
    double real = 0;
    // The whole-number test comes first because RealNumber would accept "12" too. 3000000000 is
    // beyond 32 bits and becomes adBigInt.
    if (WholeNumber(text, whole)) return whole >= INT32_MIN && whole <= INT32_MAX ? adInteger : adBigInt;
    return RealNumber(text, real) ? adDouble : adVarWChar;
}

// A stored text as the variant of its field's type, when it is in the form that type is stored in.
bool AssignTyped(_variant_t& out, std::string_view view, DataTypeEnum type)
{
    // The cases return false before they assign to out, so that Assign can still fall back to the
    // plain text.
    long long whole = 0;
    double real = 0;
    switch (type) {
    case adDate:
        // The stored form is 10 characters, a blank at index 10 and 8 more; the length and the
        // blank are checked before the date itself is parsed.
        if (view.size() != 19 || view[10] != ' ' || !ReadDbDate(view)) return false;
        out = _variant_t(VariantDateFromStored(view), VT_DATE);
        return true;
    case adSmallInt:
        if (!WholeNumber(view, whole) || whole < -32768 || whole > 32767) return false;
        out = _variant_t(static_cast<short>(whole));
        return true;
    case adUnsignedTinyInt:
        if (!WholeNumber(view, whole) || whole < 0 || whole > 255) return false;
        out = _variant_t(static_cast<BYTE>(whole));
        return true;
    case adInteger:  // a number beyond the 32 bits of the type, written by another program, stays whole
    case adBigInt:
        if (!WholeNumber(view, whole)) return false;
        // Both whole-number types share this parse, but a value gets the 32-bit variant only when
        // the field is adInteger and the value fits; 3000000000 in such a field comes out as a
        // 64-bit one.
        if (type == adInteger && whole >= INT32_MIN && whole <= INT32_MAX)
            out = _variant_t(static_cast<long>(whole));
        else
            out = _variant_t(static_cast<LONGLONG>(whole));
        return true;
    case adSingle:
    case adDouble:
        if (!RealNumber(view, real)) return false;
        out = type == adSingle ? _variant_t(static_cast<float>(real)) : _variant_t(real);
        return true;
    case adBoolean:
        // Any number other than 0 reads as true, while ToStored writes just -1 and 0.
        if (!RealNumber(view, real)) return false;
        out = _variant_t(real != 0);
        return true;
    case adCurrency: {
        // Exact while the amount in ten-thousandths fits a double's 53 bits.
        if (!RealNumber(view, real) || !(std::fabs(real) < 9.0e11)) return false;
        CY cy;
        // CY counts ten-thousandths: 12.34 becomes 123400. Rounding is needed because most decimal
        // fractions are not exact in a double, and truncation could lose the last unit.
        cy.int64 = std::llround(real * 10000.0);
        out = _variant_t(cy);
        return true;
    }
    default: return false;
    }
}

// A stored value (field i of a row) into the field's variant, in place: a text takes the room the
// variant has. A value not in the form its field's type is stored in (a date another program wrote in
// a form of its own, a text in a number column) is given as its text, so that it shows as it is stored.
// A field of type adVariant (an expression whose type is not known) takes each value's own.
void Assign(_variant_t& out, const CEngineRow& row, size_t i, DataTypeEnum type)
{
    // The lines below may set vt directly, so an old value has to be cleared first.
    if (out.vt != VT_EMPTY) out.Clear();
    if (row.IsNull(i)) {
        out.vt = VT_NULL;
        return;
    }
    const std::string_view view = row.View(i);
    // Settled per value: in one adVariant column "7" comes out as a whole number, "7.5" as a
    // double and "x" as text.
    if (type == adVariant) type = KindOfValue(view);
    if (type != adVarWChar && type != adLongVarWChar && AssignTyped(out, view, type)) return;
    out.vt = VT_BSTR;
    out.bstrVal.Assign(view);
}

_variant_t ToVariant(const CEngineRow& row, size_t i, DataTypeEnum type)
{
    _variant_t value;
    Assign(value, row, i, type);
    return value;
}

// A variant as the value stored in a field of the type; throws _com_error when it does not convert.
CEngineValue ToStored(const _variant_t& value, DataTypeEnum type)
{
    // Null and empty variants both become the engine's null, whatever the type.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY) return std::nullopt;
    try {
        char text[64];
        switch (type) {
        case adSmallInt:
        case adInteger:
        case adUnsignedTinyInt:
        case adBigInt: {
            // The whole-number types share one conversion to 64 bits, so texts and other numeric
            // variants are accepted where ChangeType can convert them.
            _variant_t number;
            number.ChangeType(VT_I8, &value);
            return std::to_string(number.llVal);
        }
        // to_chars writes the shortest text that reads back to the same value. Converting as float
        // matters: 0.1f gives "0.1", while widened to double it would show the digits of the
        // rounding error.
        case adSingle: return std::string(text, std::to_chars(text, text + sizeof text, static_cast<float>(value)).ptr);
        case adDouble: return std::string(text, std::to_chars(text, text + sizeof text, static_cast<double>(value)).ptr);
        case adCurrency: {
            const long long amount = static_cast<CY>(value).int64;
            // Negating in unsigned arithmetic also works for the smallest 64-bit amount, which has
            // no positive counterpart.
            const unsigned long long magnitude = amount < 0 ? 0ull - static_cast<unsigned long long>(amount) : amount;
            // The sign is written apart from the magnitude, since an amount of -5000 has 0 whole
            // units and would lose it: it gives "-0.5000". An amount of 12345 gives "1.2345", with
            // four decimals kept by the zero padding.
            std::snprintf(text, sizeof text, "%s%llu.%04llu", amount < 0 ? "-" : "", magnitude / 10000, magnitude % 10000);
            return std::string(text);
        }
        // True is stored as -1, the value of VARIANT_TRUE.
        case adBoolean: return std::string(static_cast<bool>(value) ? "-1" : "0");
        case adDate: {
            _variant_t date;
            date.ChangeType(VT_DATE, &value);
            return VariantDateToStored(date.date);
        }
        default: {
            const std::string text = static_cast<const char*>(static_cast<_bstr_t>(value));
            if (text.empty()) return std::nullopt;  // an empty text is stored as no value
            return text;
        }
        }
    } catch (const _com_error&) {
        // Whatever the conversion reported is replaced by this one message, for PutValue and
        // Update alike.
        Fail(kMultipleStep);
    }
}

}  // namespace

// The rows behind a record set, with its cursor and its edit buffer.
class CAdoRowSource {
public:
    virtual ~CAdoRowSource() = default;

    // All rows; a keyset reads every key for it.
    virtual size_t Count() = 0;
    // Whether there is a row i; a keyset reads its keys on as far as that needs.
    virtual bool Has(size_t i) = 0;
    // Row i as it is now; nullopt when it was deleted.
    virtual std::optional<CEngineRow> Read(size_t i) = 0;
    // The rows [first, first + count) found, each with its offset and the position of its first field.
    virtual void Visit(size_t first, size_t count, const std::function<void(size_t, const CEngineRow&, size_t)>& visit) = 0;
    // A number that names row i within this record set. Find turns it back into a position, and
    // callers take a negative result as not found.
    virtual double BookmarkOf(size_t i) = 0;
    virtual long Find(double bookmark) = 0;
    virtual bool Keyset() const { return false; }
    // These three defaults serve the sources that cannot be edited; CKeysetRows overrides them.
    virtual void Write(size_t, const std::vector<std::pair<size_t, CEngineValue>>&) { Fail(kReadOnly); }
    virtual size_t Add(const std::vector<std::pair<size_t, CEngineValue>>&) { Fail(kReadOnly); }
    virtual void Remove(size_t) { Fail(kReadOnly); }

    bool Updatable() const { return updatable; }
    // An empty set is at both ends at once: at position 0, Has(0) is false, which makes BOF and
    // EOF true together.
    bool AtBOF() { return position < 0 || !Has(0); }
    bool AtEOF() { return position >= 0 && !Has(static_cast<size_t>(position)); }
    void RequireCurrent()
    {
        // A delete leaves the position where it was, so neither end check notices it and the flag
        // has to be asked too.
        if (AtBOF() || AtEOF() || currentDeleted) Fail(kNoCurrent);
    }
    void RequireUpdatable() const
    {
        if (!updatable) Fail(kReadOnly);
    }
    // Rows [first, first + count) there are (count < 0: all from first).
    size_t Available(size_t first, long count)
    {
        // Asks just for the last row wanted, which spares a keyset from reading all its keys: 50
        // rows from 100 asks for row 149. When that row is missing or count is negative, the rows
        // left are counted, 0 if first is past the end.
        if (count >= 0 && (count == 0 || Has(first + static_cast<size_t>(count) - 1))) return static_cast<size_t>(count);
        return first < Count() ? Count() - first : 0;
    }
    // Past the last row is the end (EOF), before the first the beginning (BOF).
    void Go(long to)
    {
        // With 3 rows, a target of 7 ends at 3 and a target of -4 at -1. Count is asked for only
        // when the target row does not exist. The cached row and the deleted mark belong to the
        // old place, so both are dropped even when the position does not change.
        position = to < 0 ? -1 : Has(static_cast<size_t>(to)) ? to : static_cast<long>(Count());
        currentDeleted = false;
        current.reset();
    }
    // The current row, read again by its key once per arrival.
    const CEngineRow& Current()
    {
        RequireCurrent();
        if (!current) {
            current = Read(static_cast<size_t>(position));
            // *current is the inner optional. A row found deleted stays cached as missing, so
            // later reads fail the same way until current is reset.
            if (!*current) throw _com_error(CEngineKeyset::kDeletedRow);
        }
        return **current;
    }
    _variant_t Value(size_t field)
    {
        // Pending edits win over the stored row. In a new row a field not yet assigned is null, as
        // there is no stored row to ask; while an existing row is edited, its other fields still
        // come from the current row.
        if (editMode != adEditNone) {
            auto it = edits.find(field);
            if (it != edits.end()) return it->second;
            if (editMode == adEditAdd) {
                _variant_t null;
                null.vt = VT_NULL;
                return null;
            }
        }
        return ToVariant(Current(), field, fields[field].type);
    }

    std::vector<FieldInfo> fields;
    std::shared_ptr<CAdoSession> session;  // keeps the engine of a keyset alive
    bool updatable = false;
    // Counts from 0; -1 stands before the first row and the row count after the last.
    long position = 0;
    // Set by Delete and cleared by Go. While it is set, the position denotes the row that moved
    // up, and there is no current row.
    bool currentDeleted = false;
    // The outer optional tells whether the current row was read since the cursor arrived, the
    // inner one whether the row still existed then. Code that changes the position or the row has
    // to reset the outer one.
    std::optional<std::optional<CEngineRow>> current;
    EditModeEnum editMode = adEditNone;
    // Assigned values by field index, kept as they were given and converted by ToStored in Update.
    // They count only while editMode is not adEditNone.
    std::map<size_t, _variant_t> edits;
    // Where CancelUpdate puts the cursor back when a new row is given up.
    long positionBeforeAdd = 0;
};

namespace {

// Rows reached through their keys, and the one source here that can be written. Positions, reads
// and edits are passed to the engine's keyset.
class CKeysetRows : public CAdoRowSource {
public:
    CKeysetRows(std::unique_ptr<CEngineKeyset> keyset, bool writable) : m_keyset(std::move(keyset))
    {
        updatable = writable;
        // A field is updatable only when both the record set is writable and the engine says so
        // for its column.
        for (const CEngineKeyset::Column& column : m_keyset->Columns())
            fields.push_back(Describe(column.name, column.type, writable && column.updatable));
    }
    size_t Count() override { return m_keyset->Size(); }
    bool Has(size_t i) override { return m_keyset->Has(i); }
    std::optional<CEngineRow> Read(size_t i) override { return std::move(m_keyset->Read(i, 1).at(0)); }
    void Visit(size_t first, size_t count, const std::function<void(size_t, const CEngineRow&, size_t)>& visit) override
    {
        // Rows visited this way have their first field at position 1, unlike those from Read,
        // which Value indexes from 0.
        m_keyset->Visit(first, count, [&](size_t offset, const CEngineRow& row) { visit(offset, row, 1); });
    }
    // The key itself is the bookmark, so it does not depend on the row's position, which changes
    // when earlier rows are deleted. A double holds whole numbers exactly up to 2^53.
    double BookmarkOf(size_t i) override { return static_cast<double>(m_keyset->Key(i)); }
    long Find(double bookmark) override { return m_keyset->Find(static_cast<long long>(bookmark)); }
    bool Keyset() const override { return true; }
    void Write(size_t i, const std::vector<std::pair<size_t, CEngineValue>>& values) override { m_keyset->Update(i, values); }
    size_t Add(const std::vector<std::pair<size_t, CEngineValue>>& values) override { return m_keyset->Insert(values); }
    void Remove(size_t i) override { m_keyset->Delete(i); }

private:
    std::unique_ptr<CEngineKeyset> m_keyset;
};

// Rows read whole at open: any SELECT that is not a single table, a statement's result, a schema.
class CStaticRows : public CAdoRowSource {
public:
    CStaticRows(CEngineResult result, std::vector<FieldInfo> described) : m_result(std::move(result))
    {
        fields = std::move(described);
    }
    // The fields of a query's result: the declared types of table columns, the values' kind otherwise.
    static std::vector<FieldInfo> Infer(const CEngineResult& result)
    {
        // The return type has to be spelled out: without it the lambda would return a copy, and
        // the std::function a reference to a temporary.
        return Infer(result.columns, result.declTypes, result.rows.size(), [&](size_t i) -> const CEngineRow& { return result.rows[i]; });
    }
    // The same from the first `rows` rows of a result.
    static std::vector<FieldInfo> Infer(const std::vector<CString>& columns, const std::vector<CString>& declTypes,
                                        size_t rows, const std::function<const CEngineRow&(size_t)>& row)
    {
        std::vector<FieldInfo> infos;
        for (size_t c = 0; c < columns.size(); ++c) {
            // A column beyond the end of declTypes counts as undeclared. So does one with an empty
            // declaration, and both get their type from the values.
            const CString decl = c < declTypes.size() ? declTypes[c] : CString();
            FieldInfo info = Describe(columns[c], CEngineDatabase::DescribeType(decl), false);
            if (decl.IsEmpty()) info = Guess(columns[c], c, rows, row);
            infos.push_back(info);
        }
        return infos;
    }
    size_t Count() override { return m_result.rows.size(); }
    bool Has(size_t i) override { return i < m_result.rows.size(); }
    std::optional<CEngineRow> Read(size_t i) override { return m_result.rows.at(i); }
    void Visit(size_t first, size_t count, const std::function<void(size_t, const CEngineRow&, size_t)>& visit) override
    {
        for (size_t i = first; i < first + count && i < Count(); ++i) visit(i - first, m_result.rows[i], 0);
    }
    // The position plus 1, which Find takes off again. These rows do not change after opening, so
    // a position names a row for good.
    double BookmarkOf(size_t i) override { return static_cast<double>(i + 1); }
    long Find(double bookmark) override
    {
        const long i = static_cast<long>(bookmark) - 1;
        return i >= 0 && i < static_cast<long>(Count()) ? i : -1;
    }

private:
    // Finds the narrowest type that fits the rows looked at: it starts as INTEGER, widens to
    // DOUBLE at the first other number and gives up at the first text. The values 1, 2.5, abc end
    // as VARCHAR(255). Nulls say nothing, so a column of nulls, or one without rows, stays
    // INTEGER.
    static FieldInfo Guess(const CString& name, size_t c, size_t rows, const std::function<const CEngineRow&(size_t)>& rowAt)
    {
        CEngineColumn column;
        column.typeName = "INTEGER";
        for (size_t r = 0; r < rows; ++r) {
            const CEngineRow& row = rowAt(r);
            if (row.IsNull(c)) continue;
            const std::string text(row.View(c));
            char* end = nullptr;
            std::strtoll(text.c_str(), &end, 10);
            // A whole number leaves the type alone, so a DOUBLE found earlier is kept. An empty
            // text passes neither number test and makes the column text.
            if (!text.empty() && !*end) continue;
            std::strtod(text.c_str(), &end);
            if (!text.empty() && !*end) {
                column.typeName = "DOUBLE";
                continue;
            }
            column = CEngineDatabase::DescribeType("VARCHAR(255)");
            break;
        }
        if (column.typeName == "INTEGER") column.precision = 10;
        return Describe(name, column, false);
    }
    CEngineResult m_result;
};

// The rows of any other SELECT, read from the file as they are reached: only a window of them is in
// memory, whatever the query gives. An expression's type is guessed from the first rows; when more
// rows follow, each of its values keeps its own kind.
class CPagedRows : public CAdoRowSource {
public:
    explicit CPagedRows(std::unique_ptr<CEngineSnapshot> snapshot) : m_snapshot(std::move(snapshot))
    {
        // The sample is copied out, so that the references handed to Infer stay valid while the
        // guess runs over the rows several times.
        std::vector<CEngineRow> first;
        for (size_t i = 0; i < CEngineSnapshot::kWindow && m_snapshot->Reach(i); ++i) first.push_back(m_snapshot->Row(i));
        fields = CStaticRows::Infer(m_snapshot->Columns(), m_snapshot->DeclTypes(), first.size(),
                                    [&](size_t i) -> const CEngineRow& { return first[i]; });
        // When the whole result fitted the sample, the guess has seen each value and is kept.
        // Otherwise a later row could contradict it, so undeclared columns are left for Assign to
        // settle value by value.
        if (!m_snapshot->IsComplete())
            for (size_t c = 0; c < fields.size(); ++c)
                if (m_snapshot->DeclTypes()[c].IsEmpty()) fields[c].type = adVariant;
    }
    size_t Count() override { return m_snapshot->Size(); }
    bool Has(size_t i) override { return m_snapshot->Reach(i); }
    std::optional<CEngineRow> Read(size_t i) override
    {
        // Has reads on to row i when needed, so it must come before Row.
        if (!Has(i)) return std::nullopt;
        return m_snapshot->Row(i);
    }
    void Visit(size_t first, size_t count, const std::function<void(size_t, const CEngineRow&, size_t)>& visit) override
    {
        // Has is asked row by row, so the snapshot is read no further than the rows wanted, and a
        // request past the end simply stops.
        for (size_t i = first; i < first + count && Has(i); ++i) visit(i - first, m_snapshot->Row(i), 0);
    }
    double BookmarkOf(size_t i) override { return static_cast<double>(i + 1); }
    long Find(double bookmark) override
    {
        const long i = static_cast<long>(bookmark) - 1;
        return i >= 0 && Has(static_cast<size_t>(i)) ? i : -1;
    }

private:
    std::unique_ptr<CEngineSnapshot> m_snapshot;
};

// Runs a call and passes on its result. Both kinds of error reach the caller as _com_error and are
// noted when a connection is given; an engine error becomes E_FAIL and keeps its SQL state.
template <typename F>
auto Guarded(const _Connection* connection, F&& call) -> decltype(call())
{
    try {
        // This form also compiles for calls without a result, such as the one in MoveFirst.
        return call();
    } catch (const CEngineError& e) {
        _com_error error(e.what(), E_FAIL, e.State());
        if (connection) connection->NoteError(error);
        throw error;
    } catch (const _com_error& e) {
        // Guarded calls can nest, as when GetRows calls Move, and the same error is then noted
        // twice. NoteError empties the list first, so a single entry remains.
        if (connection) connection->NoteError(e);
        throw;
    }
}

// Decides by the first word alone: "(select 1)" loses its bracket and gives "select", which
// compares equal without regard to case. TRANSFORM opens a crosstab query, which returns rows as
// well.
bool ReturnsRecords(const CString& sql)
{
    CString word = sql;
    word.TrimLeft();
    word.TrimLeft("(");
    word = word.SpanExcluding(" \t\r\n(");
    return word.CompareNoCase("SELECT") == 0 || word.CompareNoCase("TRANSFORM") == 0;
}

}  // namespace

// ---- Errors

ErrorPtr Errors::GetItem(const _variant_t& index) const
{
    const long i = static_cast<long>(index);
    if (i < 0 || i >= GetCount()) Fail(kNotFound, DISP_E_BADINDEX);
    return m_errors[static_cast<size_t>(i)];
}

// ---- Connection

_Connection::_Connection() { m_errors.CreateInstance(); }
_Connection::~_Connection() = default;

// Can be const because the list behind the pointer changes, not the pointer, so that reading calls
// such as GetMode can note errors too. Clearing first leaves just the latest error.
void _Connection::NoteError(const _com_error& error) const
{
    m_errors->Clear();
    m_errors->Add(ErrorPtr(std::make_shared<Error>(error.Description(), error.SQLState())));
}

HRESULT _Connection::Open(const _bstr_t& connectionString, const _bstr_t&, const _bstr_t&, long)
{
    if (m_session) Fail(kOpen);
    return Guarded(this, [&] {
        // The session becomes a member only after its Open succeeded, so a failed attempt leaves
        // the connection closed and free to try again.
        auto session = std::make_shared<CAdoSession>();
        session->Open(static_cast<CString>(connectionString));
        m_session = std::move(session);
        m_connectionString = static_cast<CString>(connectionString);
        return S_OK;
    });
}

HRESULT _Connection::Close()
{
    if (!m_session) Fail(kClosed);
    // A record set opened on this connection holds its own reference to the session, so the object
    // can outlive the reset below although it is closed here.
    m_session->Close();
    m_session.reset();
    return S_OK;
}

long _Connection::GetState() const { return m_session ? adStateOpen : adStateClosed; }

long _Connection::GetMode() const
{
    if (!m_session) return adModeUnknown;
    return Guarded(this, [&] { return m_session->Engine().IsReadOnly() ? adModeRead : adModeReadWrite; });
}

const std::shared_ptr<CAdoSession>& _Connection::Session() const
{
    // Gives callers an exception instead of a null pointer when the connection is closed, so they
    // can use the result unchecked.
    if (!m_session) Fail(kClosed);
    return m_session;
}

// Runs a statement at once. A query is read whole into memory and becomes a static record set;
// anything else is executed, its count goes to recordsAffected and the record set returned is
// null.
_RecordsetPtr _Connection::Execute(const _bstr_t& commandText, VARIANT* recordsAffected, long options)
{
    const CString sql = commandText;
    return Guarded(this, [&] {
        CEngineDatabase& engine = Session()->Engine();
        _RecordsetPtr records;
        long affected = 0;
        // A statement with an INTO clause can begin with SELECT and still has to be executed
        // rather than queried, so the first word alone does not decide.
        const bool into = CJetSql::ParseInto(sql).kind != CJetSql::Into::Kind::None;
        if (!into && ReturnsRecords(sql)) {
            CEngineResult result = engine.Query(sql);
            // Has to come before the result is moved into the row source below, since the types
            // may be guessed from its values.
            std::vector<FieldInfo> fields = CStaticRows::Infer(result);
            if (!(options & adExecuteNoRecords)) {
                records.CreateInstance();
                records->OpenStatic(std::make_shared<CStaticRows>(std::move(result), std::move(fields)));
            }
        } else {
            affected = engine.Execute(sql);
        }
        // For a query this is 0, since affected is set only by the other branch.
        if (recordsAffected) *recordsAffected = _variant_t(affected);
        return records;
    });
}

long _Connection::BeginTrans()
{
    Guarded(this, [&] { Session()->BeginTrans(); });
    // ADO returns the nesting level here; this one is constantly 1.
    return 1;
}

HRESULT _Connection::CommitTrans()
{
    Guarded(this, [&] { Session()->CommitTrans(); });
    return S_OK;
}

HRESULT _Connection::RollbackTrans()
{
    Guarded(this, [&] { Session()->RollbackTrans(); });
    return S_OK;
}

// Builds the answer as stored texts, the form the engine's own rows have, and lets the field types
// beside them steer the conversion. The values of a row, result.columns and fields must therefore
// keep the same order. The restriction arguments are not used.
_RecordsetPtr _Connection::OpenSchema(SchemaEnum schema, const _variant_t&, const _variant_t&)
{
    return Guarded(this, [&] {
        CEngineDatabase& engine = Session()->Engine();
        CEngineResult result;
        std::vector<FieldInfo> fields;
        auto text = [](const char* name) { return FieldInfo{name, adVarWChar, 255, adFldMayBeNull | adFldIsNullable}; };
        auto number = [](const char* name, DataTypeEnum type) { return FieldInfo{name, type, 4, adFldMayBeNull | adFldFixed}; };
        if (schema == adSchemaTables) {
            result.columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"};
            fields = {text("TABLE_CATALOG"), text("TABLE_SCHEMA"), text("TABLE_NAME"), text("TABLE_TYPE"), text("DESCRIPTION")};
            for (const auto& [name, view] : engine.AllTablesAndViews())
                result.rows.push_back({std::nullopt, std::nullopt, name.str(),
                                       std::string(view ? "VIEW" : CEngineDatabase::IsSystemTable(name) ? "SYSTEM TABLE" : "TABLE"),
                                       std::nullopt});
        } else if (schema == adSchemaColumns) {
            result.columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION",
                              "IS_NULLABLE", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH"};
            fields = {text("TABLE_CATALOG"), text("TABLE_SCHEMA"), text("TABLE_NAME"), text("COLUMN_NAME"),
                      number("ORDINAL_POSITION", adInteger), FieldInfo{"IS_NULLABLE", adBoolean, 2, adFldFixed},
                      number("DATA_TYPE", adUnsignedSmallInt), number("CHARACTER_MAXIMUM_LENGTH", adInteger)};
            for (const CString& table : engine.TableNames()) {
                long ordinal = 0;
                for (const CEngineColumn& column : engine.Columns(table)) {
                    // Going through Describe makes DATA_TYPE and the length the same as a record
                    // set over this table would report.
                    const FieldInfo info = Describe(column.name, column, true);
                    const bool isText = info.type == adVarWChar || info.type == adLongVarWChar;
                    // Ordinals start at 1 because of the pre-increment. Nullable is written as -1
                    // or 0, the stored form of a boolean, and the maximum length stays null for
                    // columns that are not text.
                    result.rows.push_back({std::nullopt, std::nullopt, table.str(), column.name.str(),
                                           std::to_string(++ordinal), std::string(column.nullable ? "-1" : "0"),
                                           std::to_string(static_cast<int>(info.type)),
                                           isText ? CEngineValue(std::to_string(info.definedSize)) : std::nullopt});
                }
            }
        } else {
            Fail("Object or provider is not capable of performing requested operation.");
        }
        _RecordsetPtr records;
        records.CreateInstance();
        records->OpenStatic(std::make_shared<CStaticRows>(std::move(result), std::move(fields)));
        return records;
    });
}

// ---- Fields


_bstr_t Field::GetName() const { return m_source->fields.at(static_cast<size_t>(m_index)).name; }
DataTypeEnum Field::GetType() const { return m_source->fields.at(static_cast<size_t>(m_index)).type; }
long Field::GetDefinedSize() const { return m_source->fields.at(static_cast<size_t>(m_index)).definedSize; }
long Field::GetAttributes() const { return m_source->fields.at(static_cast<size_t>(m_index)).attributes; }

// Null has size 0, a text its own length and anything else the defined size. A value shown as text
// because it did not fit its field's type is measured as text.
long Field::GetActualSize() const
{
    const _variant_t value = GetValue();
    if (value.vt == VT_NULL) return 0;
    if (value.vt == VT_BSTR) return static_cast<long>(value.bstrVal.length());
    return GetDefinedSize();
}

_variant_t Field::GetValue() const
{
    // No connection is passed here, so an engine error is turned into _com_error without being
    // noted on one.
    return Guarded(nullptr, [&] { return m_source->Value(static_cast<size_t>(m_index)); });
}

void Field::PutValue(const _variant_t& value)
{
    const FieldInfo& info = m_source->fields.at(static_cast<size_t>(m_index));
    m_source->RequireUpdatable();
    if (!(info.attributes & adFldUpdatable)) Fail(kMultipleStep);
    // The first assignment to an existing row starts the edit and needs a current row. After
    // AddNew the mode is adEditAdd already, and no current row is asked for.
    if (m_source->editMode == adEditNone) {
        m_source->RequireCurrent();
        m_source->editMode = adEditInProgress;
    }
    ToStored(value, info.type);  // a value the field cannot take is refused now
    // Keeps the variant as given, so that reading the field before Update returns what was
    // assigned; Update converts it again for storing.
    m_source->edits[static_cast<size_t>(m_index)] = value;
}

long Fields::GetCount() const { return static_cast<long>(m_source->fields.size()); }

FieldPtr Fields::GetItem(const _variant_t& index) const
{
    long i = -1;
    if (index.vt == VT_BSTR) {
        const CString name = index.bstrVal;
        // The search stops at the first match, so when two columns share a name the left one is
        // found. A number given instead is a position counted from 0.
        for (size_t k = 0; k < m_source->fields.size() && i < 0; ++k)
            if (m_source->fields[k].name.CompareNoCase(name) == 0) i = static_cast<long>(k);
    } else {
        i = static_cast<long>(index);
    }
    if (i < 0 || i >= GetCount()) Fail(kNotFound, DISP_E_BADINDEX);
    // A Field refers to the row source and an index, not to a value, so it follows the cursor as
    // it moves.
    return FieldPtr(std::make_shared<Field>(m_source, i));
}

// ---- Recordset

_Recordset::_Recordset() = default;
_Recordset::~_Recordset() = default;

const std::shared_ptr<CAdoRowSource>& _Recordset::Rows() const
{
    // Having a row source is what makes a record set open; going through here makes a closed one
    // throw instead of using a null pointer.
    if (!m_rows) Fail(kClosed);
    return m_rows;
}

// Takes rows made by Execute or OpenSchema. No connection is set along with them, so later errors
// of such a record set are not noted on one.
void _Recordset::OpenStatic(std::shared_ptr<CAdoRowSource> rows) { m_rows = std::move(rows); }

// Offers the query to the keyset first and falls back to a paged snapshot when that gives nothing.
// The cursor type asked for is not used: the query decides. The members are set last, so a failed
// open leaves the record set closed.
HRESULT _Recordset::Open(const _variant_t& source, const _ConnectionPtr& activeConnection, CursorTypeEnum,
                         LockTypeEnum lockType, long options)
{
    if (m_rows) Fail(kOpen);
    if (!activeConnection || activeConnection->GetState() != adStateOpen) Fail(kClosed);
    CString sql = static_cast<CString>(static_cast<_bstr_t>(source));
    return Guarded(activeConnection.GetInterfacePtr(), [&] {
        const std::shared_ptr<CAdoSession>& session = activeConnection->Session();
        CEngineDatabase& engine = session->Engine();
        CString name = sql;
        name.Trim();
        // A table name is made into a query: Orders becomes SELECT * FROM [Orders]. When the kind
        // of source is unknown, this happens only for a single word that names an existing table;
        // anything else is taken as SQL.
        if (options == adCmdTable || options == adCmdTableDirect ||
            (options == adCmdUnknown && !name.IsEmpty() && name.FindOneOf(" \t\r\n") < 0 && engine.HasTable(name)))
            sql = "SELECT * FROM [" + name + "]";
        // Editing needs both a lock type that allows it and a database that is not read-only. The
        // flag reaches just the keyset; paged rows keep updatable false.
        const bool writable = (lockType == adLockOptimistic || lockType == adLockPessimistic || lockType == adLockBatchOptimistic) &&
                              !engine.IsReadOnly();
        std::shared_ptr<CAdoRowSource> rows;
        if (auto keyset = CEngineKeyset::Open(engine, sql))
            rows = std::make_shared<CKeysetRows>(std::move(keyset), writable);
        else
            rows = std::make_shared<CPagedRows>(engine.QuerySnapshot(sql));
        rows->session = session;
        m_rows = std::move(rows);
        m_connection = activeConnection;
        // Keeps the final query rather than the text given, which is why Requery can pass it on as
        // adCmdText.
        m_source = sql;
        return S_OK;
    });
}

HRESULT _Recordset::Close()
{
    if (!m_rows) Fail(kClosed);
    // The edit buffer lives in the row source, so edits not yet passed to Update are given up
    // here.
    m_rows.reset();
    m_connection.Release();
    return S_OK;
}

long _Recordset::GetState() const { return m_rows ? adStateOpen : adStateClosed; }
// A keyset reads its keys on as the cursor goes: its moves and questions report the engine's errors.
long _Recordset::GetRecordCount() const
{
    return Guarded(m_connection.GetInterfacePtr(), [&] { return static_cast<long>(Rows()->Count()); });
}
FieldsPtr _Recordset::GetFields() const { return FieldsPtr(std::make_shared<Fields>(Rows())); }
_variant_t _Recordset::GetCollect(const _variant_t& index) const { return GetFields()->GetItem(index)->GetValue(); }
void _Recordset::PutCollect(const _variant_t& index, const _variant_t& value) { GetFields()->GetItem(index)->PutValue(value); }
VARIANT_BOOL _Recordset::GetadoEOF() const
{
    return Guarded(m_connection.GetInterfacePtr(), [&] { return Rows()->AtEOF() ? VARIANT_TRUE : VARIANT_FALSE; });
}

VARIANT_BOOL _Recordset::GetBOF() const
{
    return Guarded(m_connection.GetInterfacePtr(), [&] { return Rows()->AtBOF() ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT _Recordset::MoveFirst()
{
    Guarded(m_connection.GetInterfacePtr(), [&] { Rows()->Go(0); });
    return S_OK;
}

HRESULT _Recordset::MoveLast()
{
    // In an empty set this goes to -1, which is BOF.
    Guarded(m_connection.GetInterfacePtr(), [&] { Rows()->Go(static_cast<long>(Rows()->Count()) - 1); });
    return S_OK;
}

HRESULT _Recordset::MoveNext()
{
    CAdoRowSource& rows = *Rows();
    Guarded(m_connection.GetInterfacePtr(), [&] {
        // A step from the last row is allowed and leads to EOF; only a step from EOF fails.
        if (rows.AtEOF()) Fail(kNoCurrent);
        // After a delete the rows behind moved up: the next one is already at the position.
        rows.Go(rows.currentDeleted ? rows.position : rows.position + 1);
    });
    return S_OK;
}

HRESULT _Recordset::MovePrevious()
{
    CAdoRowSource& rows = *Rows();
    Guarded(m_connection.GetInterfacePtr(), [&] {
        if (rows.AtBOF()) Fail(kNoCurrent);
        // From EOF this reaches the last row: with 3 rows the position goes from 3 to 2. After a
        // delete nothing has to be adjusted, since the rows before the deleted one did not move.
        rows.Go(rows.position - 1);
    });
    return S_OK;
}

// Moves from the bookmark given or, without one, from the cursor, and leaves it to Go to stop at
// either end. Without a bookmark, moving further out from BOF or EOF fails, while a move by 0 is
// allowed there.
HRESULT _Recordset::Move(long numRecords, const _variant_t& start)
{
    CAdoRowSource& rows = *Rows();
    return Guarded(m_connection.GetInterfacePtr(), [&] {
        long from = rows.position;
        if (!IsMissing(start)) {
            // The special constants count only as VT_I4. GetBookmark gives a double, so a row
            // whose bookmark is 1 is not mistaken for adBookmarkFirst.
            if (start.vt == VT_I4 && start.lVal == adBookmarkFirst) from = 0;
            else if (start.vt == VT_I4 && start.lVal == adBookmarkLast) from = static_cast<long>(rows.Count()) - 1;
            else if (start.vt != VT_I4 || start.lVal != adBookmarkCurrent) {
                from = rows.Find(static_cast<double>(start));
                if (from < 0) Fail(kBadArguments, E_INVALIDARG);
            }
        } else {
            if (numRecords != 0 && (rows.AtBOF() && numRecords < 0)) Fail(kNoCurrent);
            if (numRecords != 0 && (rows.AtEOF() && numRecords > 0)) Fail(kNoCurrent);
            // The next row already stands at the position after a delete, so a forward move counts
            // from one before it: at 5, a move by 1 goes to 5.
            if (rows.currentDeleted && numRecords > 0) --from;
        }
        rows.Go(from + numRecords);
        return S_OK;
    });
}

_variant_t _Recordset::GetBookmark() const
{
    CAdoRowSource& rows = *Rows();
    return Guarded(m_connection.GetInterfacePtr(), [&] {
        rows.RequireCurrent();
        return _variant_t(rows.BookmarkOf(static_cast<size_t>(rows.position)));
    });
}

// A move by 0 from the bookmark; one that names no row makes Move throw.
void _Recordset::PutBookmark(const _variant_t& bookmark) { Move(0, bookmark); }

// Reads rowCount rows from the cursor on, or all that are left when it is negative, into an array
// of fields by rows, and puts the cursor behind them. The argument for a choice of fields is not
// used, so each row comes with all its fields.
_variant_t _Recordset::GetRows(long rowCount, const _variant_t& start, const _variant_t&)
{
    CAdoRowSource& rows = *Rows();
    return Guarded(m_connection.GetInterfacePtr(), [&] {
        if (!IsMissing(start)) Move(0, start);
        rows.RequireCurrent();
        const size_t first = static_cast<size_t>(rows.position);
        const size_t count = rows.Available(first, rowCount);
        const size_t fieldCount = rows.fields.size();
        _variant_t array = _variant_t::Array2D(static_cast<long>(fieldCount), static_cast<long>(count));
        // A row deleted meanwhile is not given: its values stay empty.
        rows.Visit(first, count, [&](size_t r, const CEngineRow& row, size_t firstField) {
            // The values of one row lie together: with 3 fields, row 2 starts at element 6.
            _variant_t* element = &array.parray->data[r * fieldCount];
            for (size_t f = 0; f < fieldCount; ++f) Assign(element[f], row, firstField + f, rows.fields[f].type);
        });
        // Counts deleted rows too, so the next call goes on right behind this block.
        rows.Go(static_cast<long>(first + count));
        return array;
    });
}

HRESULT _Recordset::AddNew(const _variant_t&, const _variant_t&)
{
    CAdoRowSource& rows = *Rows();
    rows.RequireUpdatable();
    // Has to run before the position is remembered, since writing a pending new row moves the
    // cursor to it. If it throws, the earlier edit stays as it was and no new row is started.
    if (rows.editMode != adEditNone) Update();
    rows.positionBeforeAdd = rows.position;
    rows.edits.clear();
    rows.editMode = adEditAdd;
    return S_OK;
}

HRESULT _Recordset::Update(const _variant_t&, const _variant_t&)
{
    CAdoRowSource& rows = *Rows();
    rows.RequireUpdatable();
    if (rows.editMode == adEditNone) return S_OK;
    return Guarded(m_connection.GetInterfacePtr(), [&] {
        std::vector<std::pair<size_t, CEngineValue>> values;
        // Everything is converted before anything is written, so a value that does not convert
        // leaves both the row and the buffer untouched.
        for (const auto& [field, value] : rows.edits) values.emplace_back(field, ToStored(value, rows.fields[field].type));
        if (rows.editMode == adEditAdd) {
            const size_t added = rows.Add(values);
            // The new row becomes the current one, at the position the row source gave it.
            rows.Go(static_cast<long>(added));
        } else {
            rows.RequireCurrent();
            rows.Write(static_cast<size_t>(rows.position), values);
            // The cached copy is outdated after the write, so the next read fetches the row as it
            // was stored.
            rows.current.reset();
        }
        // Reached only when the write succeeded; after an error the edits remain for another
        // Update or for CancelUpdate.
        rows.edits.clear();
        rows.editMode = adEditNone;
        return S_OK;
    });
}

HRESULT _Recordset::CancelUpdate()
{
    CAdoRowSource& rows = *Rows();
    // Nothing was stored, so giving up a new row needs just the old position. An edit of an
    // existing row leaves the cursor alone.
    if (rows.editMode == adEditAdd) rows.Go(rows.positionBeforeAdd);
    rows.edits.clear();
    rows.editMode = adEditNone;
    return S_OK;
}

HRESULT _Recordset::Delete(AffectEnum affectRecords)
{
    CAdoRowSource& rows = *Rows();
    rows.RequireUpdatable();
    if (affectRecords != adAffectCurrent) Fail("Object or provider is not capable of performing requested operation.");
    // A new row was not stored yet, so deleting it means dropping its buffer.
    if (rows.editMode == adEditAdd) return CancelUpdate();
    rows.RequireCurrent();
    return Guarded(m_connection.GetInterfacePtr(), [&] {
        rows.Remove(static_cast<size_t>(rows.position));
        rows.edits.clear();
        rows.editMode = adEditNone;
        rows.current.reset();
        // The position is left as it is; the flag makes reads fail until the cursor moves and
        // tells MoveNext and Move that the rows behind have shifted.
        rows.currentDeleted = true;
        return S_OK;
    });
}

EditModeEnum _Recordset::GetEditMode() const { return Rows()->editMode; }

VARIANT_BOOL _Recordset::Supports(CursorOptionEnum cursorOptions) const
{
    const CAdoRowSource& rows = *Rows();
    long supported = adBookmark | adMovePrevious | adHoldRecords | adApproxPosition;
    if (rows.Keyset()) supported |= adResync;
    if (rows.Updatable()) supported |= adAddNew | adDelete | adUpdate;
    // True only when all the options asked for are supported: adBookmark | adUpdate on a read-only
    // set gives false.
    return (supported & cursorOptions) == cursorOptions ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT _Recordset::Resync(AffectEnum, long)
{
    // Dropping the cached row makes the next read fetch it again. Pending edits are kept and still
    // win over what is read.
    Rows()->current.reset();
    return S_OK;
}

HRESULT _Recordset::Requery(long)
{
    // Called for its check alone: it throws when the record set is closed, before anything is
    // changed.
    Rows();
    // Source, connection and lock type are copied first, because the lock type is worked out from
    // m_rows and Open sets the other members anew.
    const _variant_t source(m_source);
    const _ConnectionPtr connection = m_connection;
    const LockTypeEnum lock = GetLockType();
    // Open refuses a record set that still has rows, so they go first. If the query then fails,
    // the record set stays closed.
    m_rows.reset();
    return Open(source, connection, adOpenKeyset, lock, adCmdText);
}

// This and the lock type below are worked out from the rows in use, not from what Open was asked
// for: a query that got no keyset reports static and read-only even if an optimistic lock was
// requested.
CursorTypeEnum _Recordset::GetCursorType() const { return Rows()->Keyset() ? adOpenKeyset : adOpenStatic; }
LockTypeEnum _Recordset::GetLockType() const { return Rows()->Updatable() ? adLockOptimistic : adLockReadOnly; }
