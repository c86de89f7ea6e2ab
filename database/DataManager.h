#pragma once
// CDataManager: what the managers of the People, Respirat, Protocol and Fittest tables share: the
// working record set opened on the main frame's shared connection for each operation and closed
// with the connection afterwards, the look-up by key, the writing of a row, the passes over rows, the
// column values, the renaming of the custom labels, and the deletion of a row that may have
// identical copies.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/DataManagerHost.h"
#include "database/DbErrorBox.h"
#include "database/DuplicatePass.h"
#include "database/ManagerText.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineRangeRead.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/ListFill.h"

// The bound fields of a record set, in column order (names without brackets).
std::vector<CFieldExchange::Field> GetBoundFields(CRecordset& set);
// Copies every bound member of one record set into another of the same class.
void CopyBoundMembers(CRecordset& from, CRecordset& to);
// Every bound member of the two record sets of one table holds the same value.
bool SameBoundMembers(CRecordset& a, CRecordset& b);
// Runs the step in one transaction of the connection: committed when it succeeds, rolled back when it throws.
void RunInTransaction(CDatabase& database, const std::function<void()>& step);
// Deletes the row the set stands on. When identical copies went with it, the row as saved (a copy of
// the set's members) is written back once, so exactly one copy remains: TRUE then. pReadding, when
// given, is set while the write-back runs. Run it inside a transaction, so that nothing is lost between
// the two.
BOOL DeleteKeepingOneCopy(CRecordset& set, CRecordset& saved, bool* pReadding = nullptr);
// The write-back of DeleteKeepingOneCopy: adds to the set's table the row that `fill` puts into the
// set's members after AddNew.
void WriteBack(CRecordset& set, const std::function<void()>& fill, bool* pReadding = nullptr);
// The order of the criteria's value lists, a sorted list box's: without regard to case, equal ones in
// the order of their bytes.
bool IsInListOrder(const CString& a, const CString& b);
// Sorts the values in that order, each once.
void PutInListOrder(std::vector<CString>& values);
// Reads the values of a text column (`field`, of a set the caller keeps) by `sql` (its distinct values,
// ordered by the column) as GetDistinctDataForColumn lists them, giving them to the reader in the
// list's order: ASCII texts as they come, the rest at the end with the whole list.
void ReadDistinctTexts(CEngineDatabase& connection, const std::string& sql, const CFieldExchange::Field& field,
                       CListFill::Reader& reader);
// Reads the values of a text column by `sql` (its distinct values, ordered by the column) as the record
// picker lists them: each in capitals, in the order read, without the empty ones and those equal
// without regard to case to a value before them. `wide` is set once a value stored with letters outside
// ASCII is read.
struct TY_VALUES_READ {
    std::atomic<bool> wide = false;
};
void ReadEachValueOnce(CEngineDatabase& connection, const std::string& sql, const CFieldExchange::Field& field,
                       CListFill::Reader& reader, TY_VALUES_READ& read);
// Requeries the set on none of its rows, before AddNew: a new row needs none of them, while a write
// keeps every row an open set has still to read as it was at open, which for a whole table's set
// means reading the whole table first.
void ForgetRowsBeforeAdding(CRecordset& set);

template <class TSet>
class CDataManager : public CWnd {
public:
    struct TY_TABLE_TEXTS {
        const char* table;       // "People"
        const char* sort;        // the working set's ORDER BY text
        const char* openError;   // box of OpenDatabase
        const char* closeError;  // box of CloseDatabase
        const char* columnError; // box of the column values (GetDataForColumn)
    };

    explicit CDataManager(const TY_TABLE_TEXTS& texts) : m_texts(texts) {}

    // The rows-present count: the rows the table's query found when the manager last opened it.
    long m_nRecordCount = 0;
    // Rows that the last look-up by key counted.
    long m_nMatchCount = 0;

    // The values of the column as the managers' column values give them, each stored value once
    // (texts compared as the engine's case-blind collation compares them), read by one query that
    // reads no other column. A database error shows the manager's box of OpenDatabase.
    std::vector<CString> DistinctColumnValues(const CString& column) { return DistinctValues(column, m_texts.openError); }

    // The values of GetDataForColumn each once, as DistinctColumnValues reads them: the same entries once
    // its duplicates are removed, in the order of a sorted list box (without regard to case; equal ones
    // in the order of their bytes). A database error shows the box of GetDataForColumn. The lists of the
    // last columns asked are kept with the file's change stamp (and the date format they were shown
    // in): asked again while nothing was written to the file, by any program, a list is not read again.
    std::shared_ptr<const std::vector<CString>> GetDistinctDataForColumn(const CString& column)
    {
        const std::optional<TY_LIST_STATE> state = ListState();
        if (!state) return std::make_shared<const std::vector<CString>>();
        if (auto kept = KeptList(column, *state)) return kept;
        std::vector<CString> read = HowValuesAreRead(column) == ValuesRead::SortedFromTable
                                        ? DistinctValuesInRanges(column, m_texts.columnError)
                                        : DistinctValues(column, m_texts.columnError);
        PutInListOrder(read);
        auto values = std::make_shared<const std::vector<CString>>(std::move(read));
        KeepList(column, *state, values);
        return values;
    }

    // The list of GetDistinctDataForColumn for a box that shows it while it is read: a text column's
    // values are read in the list's order on a read-only connection of their own, in a thread of their
    // own (CListFill), and the list is kept at the read's end as GetDistinctDataForColumn keeps it, or
    // its error shown in the same box. A kept list, and another column's, come whole.
    std::shared_ptr<CListFill> FillDistinctDataForColumn(const CString& column)
    {
        const std::optional<TY_LIST_STATE> state = ListState();
        if (!state) return std::make_shared<CListFill>(std::make_shared<const std::vector<CString>>());
        if (auto kept = KeptList(column, *state)) return std::make_shared<CListFill>(kept);
        // A column read in its order only once its values are sorted is read whole (in ranges at once).
        if (HowValuesAreRead(column) != ValuesRead::InIndexOrder)
            return std::make_shared<CListFill>(GetDistinctDataForColumn(column));
        std::shared_ptr<CListFill> fill = FillColumnTexts(column, state->path, m_texts.columnError, ReadDistinctTexts);
        if (!fill) return std::make_shared<CListFill>(GetDistinctDataForColumn(column));
        fill->SetEnded([this, column, state = *state](const CListFill& ended) {
            if (!ended.Error().IsEmpty()) ShowDbErrorBox(m_texts.columnError, new CDBException(AFX_SQL_ERROR, ended.Error()));
            else KeepList(column, state, ended.WholeList());
        });
        return fill;
    }

    // The values of ReadDistinctValues of a text column, each non-empty value once (ReadEachValueOnce),
    // read on a read-only connection of their own, in a thread of their own, for a list that shows them
    // while they are read; `read` tells what kind of values were read. None
    // for a column that is no text column; an empty list after a database error (its box shown, the
    // box of OpenDatabase, also for an error at the read's end). `ended` is called at the read's end, after
    // its error's box.
    std::shared_ptr<CListFill> FillEachValueOnce(const CString& column, std::shared_ptr<TY_VALUES_READ> read,
                                                 std::function<void(const CListFill&)> ended)
    {
        std::optional<CString> path;
        RunOnSharedConnection([&] { path = m_pDatabase->GetEngine().GetPath(); });
        if (!path) return std::make_shared<CListFill>(std::make_shared<const std::vector<CString>>());
        std::shared_ptr<CListFill> fill = FillColumnTexts(column, *path, m_texts.openError,
            [read](CEngineDatabase& connection, const std::string& sql, const CFieldExchange::Field& field, CListFill::Reader& reader) {
                ReadEachValueOnce(connection, sql, field, reader, *read);
            });
        if (fill) {
            fill->SetEnded([this, ended = std::move(ended)](const CListFill& whole) {
                if (!whole.Error().IsEmpty()) ShowDbErrorBox(m_texts.openError, new CDBException(AFX_SQL_ERROR, whole.Error()));
                ended(whole);
            });
        }
        return fill;
    }

    // The rows that stand before the first row of the working set's order that `condition` (an engine
    // condition on the table's columns, with its parameters) picks, counted by the engine along the
    // order's index: one look-up of that row's sort key and one count per key column. -1 when the
    // condition picks no row; -2 after a database error (no box: a caller then reads the rows).
    long RowsBeforeFirstWhere(const std::string& condition, const std::vector<CEngineValue>& params)
    {
        struct TY_TERM {
            std::string name;
            bool descending;
        };
        std::vector<TY_TERM> terms;
        std::string order;
        for (std::string_view rest = m_texts.sort; !rest.empty();) {
            const size_t comma = rest.find(',');
            std::string term(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const size_t space = term.find(' ');
            const bool descending = space != std::string::npos && term.find("DESC", space) != std::string::npos;
            terms.push_back({"[" + term.substr(0, space) + "]", descending});
            order += (order.empty() ? "" : ", ") + terms.back().name + (descending ? " DESC" : "");
        }
        const std::string table = std::string("[") + m_texts.table + "]";
        long before = -2;
        RunOnSharedConnection([&] {
            try {
                CEngineDatabase& engine = m_pDatabase->GetEngine();
                std::string keys;
                for (const TY_TERM& term : terms) keys += (keys.empty() ? "" : ", ") + term.name;
                const CEngineResult first = engine.QueryNative(
                    "SELECT " + keys + " FROM " + table + " WHERE " + condition + " ORDER BY " + order + " LIMIT 1", params);
                if (first.rows.empty()) {
                    before = -1;
                    return;
                }
                const CEngineRow& key = first.rows.front();
                // Rows before the key: equal on the terms before one term and before it on that one (a
                // NULL stands first in an ascending order, last in a descending one).
                long count = 0;
                std::string equal;
                std::vector<CEngineValue> equalParams;
                auto countWhere = [&](const std::string& where, std::vector<CEngineValue> values) {
                    const CEngineResult counted =
                        engine.QueryNative("SELECT COUNT(*) FROM " + table + " WHERE " + equal + where, values);
                    count += std::atol(std::string(counted.rows.front().View(0)).c_str());
                };
                for (size_t i = 0; i < terms.size(); ++i) {
                    const std::string& name = terms[i].name;
                    const CEngineValue value = key[i];
                    std::vector<CEngineValue> values = equalParams;
                    if (value) values.push_back(value);
                    if (terms[i].descending && value) countWhere(name + " > ?", values);
                    else if (terms[i].descending) countWhere(name + " IS NOT NULL", values);
                    else if (value) {
                        countWhere(name + " < ?", values);
                        countWhere(name + " IS NULL", equalParams);
                    }
                    equal += name + (value ? " = ?" : " IS NULL") + " AND ";
                    if (value) equalParams.push_back(value);
                }
                before = count;
            } catch (const CEngineError&) {
                before = -2;
            }
        });
        return before;
    }

    // The column is one of the working set's sort keys: the rows of one sort key hold one value of it.
    bool IsSortColumn(const CString& column) const
    {
        for (std::string_view rest = m_texts.sort; !rest.empty();) {
            const size_t end = rest.find_first_of(" ,");
            if (rest.substr(0, end) == column.str()) return true;
            const size_t comma = rest.find(',');
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        return false;
    }

    // The column is the working set's first sort key.
    bool LeadsOrder(const CString& column) const
    {
        const std::string_view sort = m_texts.sort;
        const std::string name = column.str();
        if (sort.substr(0, name.size()) != name) return false;
        const std::string_view rest = sort.substr(name.size(), sort.find(',') - name.size());
        return rest.empty() || rest == " ASC" || rest == " DESC";
    }

    // The values of the column that leads the working set's order (and its index), each stored value
    // once, ascending, by one look-up in the index per value: at most `most` of them, none when there
    // are more, when the column does not lead the order, or after a database error. With bNoDigitFirst,
    // only the values that are no text beginning with a digit (every date as stored begins with one),
    // read by two ranges of the index.
    std::optional<std::vector<CString>> LeadingValues(const CString& column, size_t most, bool bNoDigitFirst = false)
    {
        if (!LeadsOrder(column)) return std::nullopt;
        const std::string col = "[" + column.str() + "]", table = std::string("[") + m_texts.table + "]";
        const std::string limit = " LIMIT " + std::to_string(most + 1);
        auto range = [&](const char* where) {
            return "SELECT * FROM (SELECT DISTINCT " + col + " FROM " + table + " WHERE " + col + where + " ORDER BY " + col + limit + ")";
        };
        const std::string sql =
            bNoDigitFirst ? range(" < '0'") + " UNION ALL " + range(" >= ':'")
                          : "WITH RECURSIVE v(x) AS (SELECT MIN(" + col + ") FROM " + table + " UNION ALL SELECT (SELECT " +
                                col + " FROM " + table + " WHERE " + col + " > v.x ORDER BY " + col + " LIMIT 1) FROM v WHERE v.x IS NOT NULL" +
                                limit + ") SELECT x FROM v WHERE x IS NOT NULL";
        std::optional<std::vector<CString>> values;
        RunOnSharedConnection([&] {
            try {
                const CEngineResult found = m_pDatabase->GetEngine().QueryNative(sql);
                if (found.rows.size() > most) return;
                values.emplace();
                for (const CEngineRow& row : found.rows) values->push_back(CString(std::string(row.View(0))));
            } catch (const CEngineError&) {
                values.reset();
            }
        });
        return values;
    }

    // The rows of DistinctColumnValues from the row `first` on, in one query that holds no row it has
    // passed: `take` is given each row's number, its value as stored and as DistinctColumnValues gives
    // it, and ends the read by giving false. FALSE after a database error (its box shown).
    bool ReadDistinctValues(const CString& column, long first,
                            const std::function<bool(long row, const CString& stored, const CString& value)>& take,
                            const char* error = nullptr)
    {
        return ReadColumn(column, error ? error : m_texts.openError, [&](size_t index) {
            CRecordset set(m_pDatabase);
            set.Open(CRecordset::snapshot, "SELECT DISTINCT [" + column + "] FROM [" + m_texts.table + "] ORDER BY [" +
                                               column + "] ASC");
            if (first > 0 && !set.IsEOF()) set.Move(first);
            TSet member(nullptr);
            const CFieldExchange::Field field = GetBoundFields(member)[index];
            CDatabaseHost& host = Host();
            CString stored;
            for (long row = first; !set.IsEOF(); set.MoveNext(), ++row) {
                set.GetFieldValue(static_cast<short>(0), stored);
                if (!take(row, stored, ValueOf(field, stored, host))) break;
            }
            set.Close();
        });
    }

    // Whether any row leaves the column empty (no value, or an empty text), asked by one query that
    // stops at the first such row: a look-up in the column's index where it has one. A column the set
    // does not bind, or a database error (its box shown), gives true: a caller then reads the rows.
    bool HoldsEmptyValue(const CString& column)
    {
        bool holds = true;
        ReadColumn(column, m_texts.openError, [&](size_t index) {
            TSet probe(nullptr);
            const CString name = "[" + column + "]";
            CString empty = name + " IS NULL";
            if (GetBoundFields(probe)[index].kind != CFieldExchange::Kind::Date) empty += " OR " + name + " = ''";
            CRecordset set(m_pDatabase);
            set.Open(CRecordset::snapshot, "SELECT " + name + " FROM [" + m_texts.table + "] WHERE " + empty);
            holds = !set.IsEOF();
            set.Close();
        });
        return holds;
    }

    // The number of rows of the table, counted by the engine; with `most`, that many at most (the
    // first entries of an index counted). A database error shows the manager's box of OpenDatabase and
    // gives 0.
    long CountTableRows(std::optional<long> most = std::nullopt)
    {
        const CString table = CString("[") + m_texts.table + "]";
        const CString from = most ? "(SELECT 1 FROM " + table + " LIMIT " + CString(std::to_string(*most)) + ")" : table;
        long count = 0;
        RunOnSharedConnection([&] {
            CRecordset set(m_pDatabase);
            set.Open(CRecordset::snapshot, "SELECT COUNT(*) FROM " + from);
            CString text;
            set.GetFieldValue(static_cast<short>(0), text);
            count = std::atol(text.c_str());
            set.Close();
        });
        return count;
    }

    // The number of rows of the table counted by the engine on a read-only connection of its own, in a
    // thread of its own, for a list shown before the count ends: a list of one entry, the number (its
    // error, where the count failed). None when the file cannot be opened so.
    std::shared_ptr<CListFill> CountTableRowsAside()
    {
        std::optional<CString> path;
        RunOnSharedConnection([&] { path = m_pDatabase->GetEngine().GetPath(); });
        if (!path) return nullptr;
        const std::string sql = std::string("SELECT COUNT(*) FROM [") + m_texts.table + "]";
        try {
            return std::make_shared<CListFill>(*path, [sql](CEngineDatabase& connection, CListFill::Reader& reader) {
                reader.Append(CString(std::string(connection.QueryNative(sql).rows.front().View(0))));
            });
        } catch (const CEngineError&) {
            return nullptr;
        }
    }

    // Rows first .. first + count - 1 of the table in the working set's order (fewer at its end), read
    // by one query that holds no row it has passed: `take` is given the set standing on each row and
    // ends the read by giving false. With onlyColumn, a move loads that bound member alone. A database
    // error shows the manager's box of OpenDatabase.
    void ReadRows(long first, long count, const std::function<bool(TSet&)>& take, const CString& onlyColumn = CString())
    {
        RunOnSharedConnection([&] {
            TSet set(m_pDatabase);
            set.m_strSort = m_texts.sort;
            set.Open(CRecordset::snapshot, TableQuery(), CRecordset::readOnly);
            for (const CFieldExchange::Field& field : GetBoundFields(set))
                if (!onlyColumn.IsEmpty() && field.name == onlyColumn) set.FetchOnly({field.member});
            if (first > 0 && !set.IsEOF()) set.Move(first);
            for (long n = 0; n < count && !set.IsEOF() && take(set); ++n) set.MoveNext();
            set.Close();
        });
    }

    // The values of one column of rows first, first + 1 ... of the table in the working set's order, as
    // the set's members show them (a text in capitals; a date in the display format, or as stored when
    // it is no date), read by one query of that column alone that holds no row it has passed: `take` is
    // given each and ends the read by giving false. 1 after the read, 0 when the set binds no such
    // column (compared exactly), -1 after a database error (the box of OpenDatabase shown).
    int ReadShownColumn(const CString& column, long first, const std::function<bool(const CString& shown)>& take)
    {
        int read = 0;
        const bool done = ReadColumn(column, m_texts.openError, [&](size_t index) {
            read = 1;
            CRecordset set(m_pDatabase);
            set.Open(CRecordset::snapshot,
                     "SELECT [" + column + "] FROM [" + m_texts.table + "] ORDER BY " + m_texts.sort,
                     CRecordset::readOnly);
            if (first > 0 && !set.IsEOF()) set.Move(first);
            TSet member(nullptr);
            const CFieldExchange::Field field = GetBoundFields(member)[index];
            CDatabaseHost& host = Host();
            CString stored, before, shown;
            for (bool known = false; !set.IsEOF(); set.MoveNext(), known = true) {
                set.GetFieldValue(static_cast<short>(0), stored);
                if (!known || stored != before) {
                    shown = field.kind == CFieldExchange::Kind::Date ? host.FormatReadDate(AfxParseDbDate(stored), stored)
                                                                     : ValueOf(field, stored, host);
                    before = stored;
                }
                if (!take(shown)) break;
            }
            set.Close();
        });
        return done ? read : -1;
    }

protected:
    CDataManagerHost& Host() const { return CDataManagerHost::Get(); }

    // A text column's distinct values (SELECT DISTINCT, ordered by the column) read on a read-only
    // connection of their own to the file, in a thread of their own, by `read` (given the statement and
    // the bound field that takes each value). None for a column the set binds as no text; an empty list
    // after the file could not be opened (the box `error` shown).
    using TextRead = std::function<void(CEngineDatabase& connection, const std::string& sql,
                                        const CFieldExchange::Field& field, CListFill::Reader& reader)>;
    std::shared_ptr<CListFill> FillColumnTexts(const CString& column, const CString& path, const char* error, TextRead read)
    {
        auto probe = std::make_shared<TSet>(nullptr);
        std::optional<CFieldExchange::Field> field;
        for (const CFieldExchange::Field& bound : GetBoundFields(*probe))
            if (bound.name == column && bound.kind == CFieldExchange::Kind::Text) field = bound;
        if (!field) return nullptr;
        const std::string sql = DistinctInOrder(column);
        try {
            // The probe's member takes each value on the read's thread; the read owns the probe.
            return std::make_shared<CListFill>(path, [probe, field = *field, sql, read = std::move(read)](
                                                         CEngineDatabase& connection, CListFill::Reader& reader) {
                read(connection, sql, field, reader);
            });
        } catch (const CEngineError& e) {
            ShowDbErrorBox(error, new CDBException(AFX_SQL_ERROR, e.what(), e.State()));
            return std::make_shared<CListFill>(std::make_shared<const std::vector<CString>>());
        }
    }

    std::vector<CString> DistinctValues(const CString& column, const char* error)
    {
        std::vector<CString> values;
        if (!ReadDistinctValues(
                column, 0,
                [&](long, const CString&, const CString& value) {
                    values.push_back(value);
                    return true;
                },
                error))
            values.clear();
        return values;
    }

    std::string DistinctInOrder(const CString& column) const
    {
        return "SELECT DISTINCT [" + column.str() + "] FROM [" + m_texts.table + "] ORDER BY [" + column.str() + "] ASC";
    }

    // How the engine reads the column's values in order: as it walks an index that gives that order; from
    // an index that holds the column, sorting them before the first; or from every row of the table,
    // sorting them (the whole table is then better read in ranges at once). An error gives the first:
    // the read in that order then tells it.
    enum class ValuesRead { InIndexOrder, SortedFromIndex, SortedFromTable };
    ValuesRead HowValuesAreRead(const CString& column)
    {
        ValuesRead read = ValuesRead::InIndexOrder;
        RunOnSharedConnection([&] {
            try {
                CEngineDatabase& engine = m_pDatabase->GetEngine();
                const std::string sql = DistinctInOrder(column);
                if (engine.OrderServedByIndex(sql)) read = ValuesRead::InIndexOrder;
                else read = engine.ScansTable(sql) ? ValuesRead::SortedFromTable : ValuesRead::SortedFromIndex;
            } catch (const CEngineError&) {
                read = ValuesRead::InIndexOrder;
            }
        }, m_texts.columnError);
        return read;
    }

    // The values of DistinctValues, in no order (a value may come more than once), the table's ranges of
    // row ids read at once, each on a read-only connection of its own (CEngineRangeRead): for a column
    // the engine would read from every row and sort before its first value.
    std::vector<CString> DistinctValuesInRanges(const CString& column, const char* error)
    {
        std::vector<CString> values;
        const bool read = ReadColumn(column, error, [&](size_t index) {
            std::vector<std::string> stored;
            try {
                stored = CEngineRangeRead::DistinctValues(m_pDatabase->GetEngine(), m_texts.table, column.str());
            } catch (const CEngineError& e) {
                throw new CDBException(AFX_SQL_ERROR, e.what(), e.State());
            }
            TSet member(nullptr);
            const CFieldExchange::Field field = GetBoundFields(member)[index];
            CDatabaseHost& host = Host();
            values.reserve(stored.size());
            for (const std::string& value : stored) values.push_back(ValueOf(field, CString(value), host));
        });
        if (!read) values.clear();
        return values;
    }

    // The value of a bound member that is no date, as the lists show it.
    static const CString& TextOf(const CFieldExchange::Field& field) { return *static_cast<CString*>(field.member); }

    // Runs the read on the shared connection, closed afterwards. A database error shows the box
    // `error` (by default OpenDatabase's) and gives false.
    bool RunOnSharedConnection(const std::function<void()>& read, const char* error = nullptr)
    {
        try {
            if (m_pSet && m_pSet->IsOpen()) m_pSet->Close();
            m_pDatabase = Host().GetDatabase();
            read();
            CloseDatabase();
            return true;
        } catch (CDBException* e) {
            CloseDatabase();
            ShowDbErrorBox(error ? error : m_texts.openError, e);
            return false;
        }
    }

    // Reads the values of a bound column on the shared connection: `readColumn` is given the column's index
    // among the bound fields once the name was found there, compared exactly. A database error shows
    // the box and gives false.
    bool ReadColumn(const CString& column, const char* error, const std::function<void(size_t)>& readColumn)
    {
        return RunOnSharedConnection([&] {
            TSet probe(nullptr);
            const std::vector<CFieldExchange::Field> fields = GetBoundFields(probe);
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].name != column) continue;
                readColumn(i);
                break;
            }
        }, error);
    }

    // A stored value as the column values give it: a date in the display format, a text in capitals.
    static CString ValueOf(const CFieldExchange::Field& field, const CString& stored, CDatabaseHost& host)
    {
        if (field.kind == CFieldExchange::Kind::Date) return host.FormatStoredDate(stored);
        CFieldExchange::Assign(field, CEngineValue(stored.str()));
        if (field.kind == CFieldExchange::Kind::Text) static_cast<CString*>(field.member)->MakeUpper();
        return TextOf(field);
    }

    // Opens the working set on "SELECT * FROM <table>" (or the query given) with the manager's sort.
    void OpenDatabase() { OpenDatabase(TableQuery()); }
    void OpenDatabase(const CString& sql)
    {
        try {
            m_pDatabase = Host().GetDatabase();
            OpenQuery(sql);
            m_nRecordCount = m_pSet->GetRecordCount();
        } catch (CDBException* e) {
            ShowDbErrorBox(m_texts.openError, e);
        }
    }

    BOOL CloseDatabase()
    {
        try {
            Host().GetDatabase();
            if (m_pSet && m_pSet->IsOpen()) m_pSet->Close();
            Host().CloseDatabase();
            m_pSet.reset();
            return TRUE;
        } catch (CDBException* e) {
            m_pSet.reset();
            ShowDbErrorBox(m_texts.closeError, e);
            return FALSE;
        }
    }

    // Replaces the working set by a new one on the held connection, sorted, on the query.
    void OpenQuery(const CString& sql, const CString& sort)
    {
        m_pSet.reset();
        m_pSet = std::make_unique<TSet>(m_pDatabase);
        m_pSet->m_strSort = sort;
        m_pSet->Open(CRecordset::snapshot, sql, CRecordset::none);
    }
    void OpenQuery(const CString& sql) { OpenQuery(sql, m_texts.sort); }

    CString TableQuery() const
    {
        CString sql;
        sql.Format("SELECT * FROM %s", m_texts.table);
        return sql;
    }

    // Number of rows of the open set, leaving it on its first row.
    long CountRows()
    {
        long count = 0;
        for (m_pSet->MoveFirst(); !m_pSet->IsEOF(); m_pSet->MoveNext()) ++count;
        if (count) m_pSet->MoveFirst();
        return count;
    }

    // Calls handle for each row from the first to the last, then moves to the first row again.
    void ForEachRow(const std::function<void()>& handle)
    {
        if (m_pSet->IsEOF() && m_pSet->IsBOF()) return;
        for (m_pSet->MoveFirst(); !m_pSet->IsEOF(); m_pSet->MoveNext()) handle();
        m_pSet->MoveFirst();
    }

    // The value of the column in every row, ascending on the column. The name must be one of the
    // table's columns, compared exactly, before it enters the query; any other text gives an empty
    // list. Dates come in the display format.
    std::vector<CString> ColumnValues(const CString& column)
    {
        std::vector<CString> values;
        const bool read = ReadColumn(column, m_texts.columnError, [&](size_t index) {
            CString sort;
            sort.Format("%s ASC", column.c_str());
            OpenQuery(TableQuery(), sort);
            const CFieldExchange::Field field = GetBoundFields(*m_pSet)[index];
            const short at = m_pSet->GetFieldIndexByName(column);
            CDatabaseHost& host = Host();
            CString text;
            ForEachRow([&] {
                if (field.kind != CFieldExchange::Kind::Date) return values.push_back(TextOf(field));
                m_pSet->GetFieldValue(at, text);
                values.push_back(host.FormatStoredDate(text));
            });
        });
        if (!read) values.clear();
        return values;
    }

    // Detached copies of every row in the working set's order; the caller owns them. alsoEach runs on
    // each row while the set stands on it.
    std::vector<std::unique_ptr<TSet>> CopyAllRows(const std::function<void()>& alsoEach = {})
    {
        std::vector<std::unique_ptr<TSet>> copies;
        ForEachRow([&] {
            copies.push_back(std::make_unique<TSet>(nullptr));
            CopyBoundMembers(*m_pSet, *copies.back());
            if (alsoEach) alsoEach();
        });
        return copies;
    }

    // An operation on the table: OpenDatabase, then the work, which closes the table on every path it
    // ends by. A database exception closes the table, shows the error box and gives the work's empty
    // result (FALSE, none, an empty list).
    template <class F>
    auto RunOperation(const TY_MANAGER_BOX& errorBox, F work) -> decltype(work())
    {
        try {
            OpenDatabase();
            return work();
        } catch (CDBException* e) {
            CloseDatabase();
            ShowDbErrorBox(errorBox, e);
            return decltype(work())();
        }
    }

    template <class T>
    T CloseAndReturn(T result)
    {
        CloseDatabase();
        return result;
    }

    // Ends an operation that refuses: its box (if any), CloseDatabase, FALSE.
    BOOL Refuse(const TY_MANAGER_BOX& box)
    {
        ShowManagerBox(box);
        CloseDatabase();
        return FALSE;
    }

    // The look-up by key on the query (the table open): the working set reopened on it, the rows found
    // counted into the match count, the first of them loaded by `load` and the set left on it. FALSE
    // when nothing was found; a database exception shows the error box and gives FALSE.
    BOOL FindRows(const CString& sql, const std::function<void()>& load, LPCTSTR errorBox)
    {
        try {
            OpenQuery(sql);
            if (m_pSet->IsEOF()) return FALSE;
            m_nMatchCount = CountRows();
            load();
            return TRUE;
        } catch (CDBException* e) {
            ShowDbErrorBox(errorBox, e);
            return FALSE;
        }
    }

    // After the look-up of a record's new key: TRUE when another row holds it (the new key is not the
    // old one), or when two or more rows do.
    BOOL IsKeyTaken(BOOL sameKey) const { return (!sameKey && m_nMatchCount > 0) || m_nMatchCount > 1; }

    // Writes a record into a new row or into the row the set stands on, and ends the operation: the
    // table's write-protected box when the set cannot be written; otherwise `fill` copies the record
    // into the row, Update writes it and, when it was written, `rebuild` runs. CloseDatabase on every
    // path; TRUE when the row was written, or is an edited row that held the record already.
    BOOL AddRow(const TY_MANAGER_BOX& writeProtected, const std::function<void()>& fill,
                const std::function<void()>& rebuild = {})
    {
        return WriteRow(&CRecordset::AddNew, writeProtected, fill, rebuild);
    }
    BOOL EditRow(const TY_MANAGER_BOX& writeProtected, const std::function<void()>& fill,
                 const std::function<void()>& rebuild = {})
    {
        return WriteRow(&CRecordset::Edit, writeProtected, fill, rebuild);
    }

    // The delete sequence: the table opened; the row looked up by `find` (none: the not-found box, if
    // any, and FALSE), deleted so that one of identical copies stays; then `after`, whose result is
    // the operation's. The table is closed on every path; a database exception shows the error box
    // and gives FALSE.
    BOOL DeleteFoundRow(LPCTSTR errorBox, const std::function<BOOL()>& find, const TY_MANAGER_BOX& notFound,
                        const std::function<BOOL()>& after)
    {
        return RunOperation({errorBox}, [&] {
            if (!find()) return Refuse(notFound);
            DeleteCurrentRow();
            return CloseAndReturn(after());
        });
    }

    // Writes the four labels into CUSTOM1LABEL .. CUSTOM4LABEL of every row that does not carry them
    // yet. A row that cannot be written gives the write-protected box and is passed over; a row that
    // was not written gives the not-updated box and FALSE at once. TRUE for an empty table.
    BOOL RenameCustomLabels(const std::vector<CString>& names, LPCTSTR writeProtected, LPCTSTR notUpdated,
                            LPCTSTR errorBox)
    {
        if (names.size() < 4) return FALSE;
        return RunOperation({errorBox}, [&] {
            if (!m_nRecordCount) return CloseAndReturn(TRUE);
            for (m_pSet->MoveFirst(); !m_pSet->IsEOF(); m_pSet->MoveNext()) {
                if (!m_pSet->CanUpdate()) {
                    AfxMessageBox(writeProtected);
                    continue;
                }
                CString* labels[4] = {&m_pSet->m_CUSTOM1LABEL, &m_pSet->m_CUSTOM2LABEL, &m_pSet->m_CUSTOM3LABEL,
                                      &m_pSet->m_CUSTOM4LABEL};
                if (*labels[0] == names[0] && *labels[1] == names[1] && *labels[2] == names[2] &&
                    *labels[3] == names[3])
                    continue;
                m_pSet->Edit();
                for (size_t i = 0; i < 4; ++i) *labels[i] = names[i];
                if (!m_pSet->Update()) return Refuse({notUpdated});
            }
            m_pSet->MoveFirst();
            return CloseAndReturn(TRUE);
        });
    }

    // The texts of a duplicate pass's boxes: the pass failed, the clean-up failed (with the caption),
    // a row the clean-up cannot write (with the caption), the write-back failed; and the caption.
    struct TY_DUPS_BOXES {
        const char* failed;
        const char* cleanupFailed;
        const char* writeProtected;
        const char* readdFailed;
        const char* caption;
    };

    // The table's duplicate removal, reporting to the Delete Duplicates window that the frame holds,
    // on the shared connection, closed afterwards. TRUE when the pass ran to the end of the table;
    // a failure, the time limit and Abort give FALSE, the first two after their box.
    BOOL RunDuplicatePass(const TY_DUPS_TABLE& table, const TY_DUPS_BOXES& boxes)
    {
        CDeleteDupsDisplay* display = Host().GetDeleteDupsDisplay();
        if (!display) return FALSE;
        // With each row's identity the pass deletes that row alone: the copy kept stays in its place, never
        // deleted together with it and written back.
        CString sql;
        sql.Format("SELECT %s, * FROM %s", ROW_IDENTITY_COLUMN, m_texts.table);
        OpenDatabase(sql);
        if (!m_pSet) return CloseAndReturn(FALSE);
        CDuplicatePass pass(table, *display);
        pass.m_onWriteProtected = [&] { ShowErrorBox(boxes.writeProtected, boxes.caption); };
        const CDuplicatePass::Result result = pass.Run(*m_pSet);
        CloseDatabase();
        auto withError = [&](const char* format) {
            CString text;
            text.Format(format, pass.m_strError.Left(1024).c_str());
            return text;
        };
        switch (result) {
        case CDuplicatePass::Done: return TRUE;
        case CDuplicatePass::CleanupFailed: ShowErrorBox(withError(boxes.cleanupFailed), boxes.caption); break;
        case CDuplicatePass::ReaddFailed: AfxMessageBox(withError(boxes.readdFailed)); break;
        case CDuplicatePass::Failed: AfxMessageBox(withError(boxes.failed)); break;
        case CDuplicatePass::TimedOut: ShowErrorBox(DELDUPS_TIMEOUT_TEXT, boxes.caption); break;
        case CDuplicatePass::Aborted: break;
        }
        return FALSE;
    }

    void InTransaction(const std::function<void()>& step) { RunInTransaction(*m_pDatabase, step); }

    void DeleteKeepingOneCopy()
    {
        TSet saved(nullptr);
        CopyBoundMembers(*m_pSet, saved);
        ::DeleteKeepingOneCopy(*m_pSet, saved);
    }
    void DeleteCurrentRow()
    {
        InTransaction([this] { DeleteKeepingOneCopy(); });
    }

    // The file a list of GetDistinctDataForColumn is read from, as it is before the read: its change
    // stamp (taken before the read, so that a write made during it shows at the next ask), the date
    // format the list shows dates in.
    struct TY_LIST_STATE {
        CString path;
        CDbChangeStamp stamp;
        CString dateShown;
    };
    // None after a database error (its box shown).
    std::optional<TY_LIST_STATE> ListState()
    {
        std::optional<TY_LIST_STATE> state;
        RunOnSharedConnection([&] {
            state = TY_LIST_STATE{m_pDatabase->GetEngine().GetPath(), m_pDatabase->GetChangeStamp(),
                                  Host().FormatStoredDate("2001-02-03 00:00:00")};
        }, m_texts.columnError);
        return state;
    }
    std::shared_ptr<const std::vector<CString>> KeptList(const CString& column, const TY_LIST_STATE& state) const
    {
        for (const KeptValues& kept : m_keptValues)
            if (kept.column == column && kept.stamp == state.stamp && kept.dateShown == state.dateShown) return kept.values;
        return nullptr;
    }
    void KeepList(const CString& column, const TY_LIST_STATE& state, std::shared_ptr<const std::vector<CString>> values)
    {
        if (values->empty()) return;
        if (m_keptValues.size() == kKeptLists) m_keptValues.erase(m_keptValues.begin());
        m_keptValues.push_back({column, state.stamp, state.dateShown, std::move(values)});
    }

    TY_TABLE_TEXTS m_texts;
    std::unique_ptr<TSet> m_pSet;
    // The lists of GetDistinctDataForColumn kept: the two criteria's columns.
    struct KeptValues {
        CString column;
        CDbChangeStamp stamp;
        CString dateShown;
        std::shared_ptr<const std::vector<CString>> values;
    };
    static constexpr size_t kKeptLists = 2;
    std::vector<KeptValues> m_keptValues;
    CDatabase* m_pDatabase = nullptr;

private:
    BOOL WriteRow(void (CRecordset::*begin)(), const TY_MANAGER_BOX& writeProtected,
                  const std::function<void()>& fill, const std::function<void()>& rebuild)
    {
        if (!m_pSet->CanUpdate()) return Refuse(writeProtected);
        if (begin == &CRecordset::AddNew) ForgetRowsBeforeAdding(*m_pSet);
        BOOL written = FALSE;
        InTransaction([&] {
            (m_pSet.get()->*begin)();
            fill();
            try {
                // Update gives FALSE for an edited row that already holds every value: it holds the record.
                written = m_pSet->Update() || begin == &CRecordset::Edit ? TRUE : FALSE;
            } catch (CDBException* e) {
                // Identical copies of an edited row change together; they collapse to the one rewritten row.
                if (begin != &CRecordset::Edit || !IsMultipleRowsError(e)) throw;
                e->Delete();
                written = TRUE;
                DeleteKeepingOneCopy();
            }
        });
        if (written && rebuild) rebuild();
        CloseDatabase();
        return written;
    }
};
