#include "platform/data/EngineKeyset.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/data/JetSql.h"

const char CEngineKeyset::kDeletedRow[] = "Row handle referred to a deleted row or a row marked for deletion.";

namespace {

constexpr size_t kChunk = 500;       // keys per statement when a page is read
constexpr size_t kFirstKeys = 1000;  // keys read at open; each further chunk reads twice as many,
constexpr size_t kLastChunk = 32000; // up to this many; then the rest at once

std::string Placeholders(size_t count)
{
    std::string out = "(";
    for (size_t i = 0; i < count; ++i) out += i ? ",?" : "?";
    return out + ")";
}

// Keys into rising order. Row identities are dense: a bit for each one in their range, walked once,
// sorts them in linear time; sparse ones are sorted by comparison.
void SortKeys(std::vector<long long>& keys)
{
    if (keys.empty() || std::is_sorted(keys.begin(), keys.end())) return;
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const unsigned long long least = static_cast<unsigned long long>(*low);
    const unsigned long long range = static_cast<unsigned long long>(*high) - least;
    if (range / 16 > keys.size()) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<std::uint64_t> present(range / 64 + 1, 0);
    for (long long key : keys) {
        const unsigned long long at = static_cast<unsigned long long>(key) - least;
        present[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    size_t out = 0;
    for (size_t word = 0; word < present.size(); ++word)
        for (std::uint64_t bits = present[word]; bits; bits &= bits - 1)
            keys[out++] = static_cast<long long>(least + word * 64 + static_cast<unsigned>(std::countr_zero(bits)));
}

}  // namespace

std::unique_ptr<CEngineKeyset> CEngineKeyset::Open(CEngineDatabase& db, const CString& jetSelect)
{
    const CJetSql::ColumnKinds catalog = db.Catalog();
    std::optional<CJetSql::SingleTable> single = CJetSql::ParseSingleTable(jetSelect, &catalog);
    if (!single) return nullptr;
    // Only a table whose rows have identities is opened by them: a view, a table without row
    // identities or a virtual table is read as any other query is.
    if (db.QueryNative("SELECT 1 FROM pragma_table_list WHERE schema = 'main' AND type = 'table' AND wr = 0 "
                       "AND name = ? COLLATE NOCASE",
                       {single->table})
            .rows.empty())
        return nullptr;
    std::unique_ptr<CEngineKeyset> keyset(new CEngineKeyset(db));
    const std::string quoted = CJetSql::Identifier(single->table);
    const std::string key = CJetSql::Identifier(single->key);
    keyset->m_key = key;
    // Also Jet's errors for an unknown table or name.
    if (single->top || (single->ordered && !db.OrderServedByIndex(single->keySql))) {
        keyset->m_keys = db.QueryIntegers(single->keySql);
    } else if (single->ordered) {
        // An order an index gives: the first rows' keys at open, the rest when a row past them is reached.
        keyset->m_bound = std::to_string(db.QueryIntegers("SELECT max(" + key + ") FROM " + quoted).at(0));
        keyset->m_restSql = single->keySql;
        keyset->m_chunkSql = single->keySql + " LIMIT ?";
        keyset->m_complete = false;
        keyset->m_ordered = true;
        keyset->ReadMore();
    } else {
        keyset->m_bound = std::to_string(db.QueryIntegers("SELECT max(" + key + ") FROM " + quoted).at(0));
        const std::string keys = "SELECT " + key + " FROM (" + single->keySql + ") WHERE ";
        keyset->m_chunkSql = keys + key + " > ? AND " + key + " <= ? ORDER BY " + key + " LIMIT ?";
        keyset->m_restSql = keys + "+" + key + " > CAST(? AS INTEGER) AND +" + key + " <= CAST(? AS INTEGER)";
        keyset->m_chunk = kFirstKeys;
        keyset->m_complete = false;
        keyset->ReadMore();
    }

    const CString table = single->table.c_str();
    std::vector<CEngineColumn> columns = db.Columns(table);
    CEngineResult counter = db.QueryNative(
        "SELECT name FROM pragma_table_info(?) WHERE pk = 1 AND upper(type) = 'INTEGER' "
        "AND (SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0) = 1",
        {table.str(), table.str()});
    const CString autonumber = counter.rows.empty() ? CString() : CString(counter.rows[0][0].value_or(""));
    auto add = [&](const CEngineColumn& column) {
        keyset->m_columns.push_back({column.name, column, autonumber.IsEmpty() || column.name.CompareNoCase(autonumber) != 0});
    };
    if (single->columns.empty()) {
        for (const CEngineColumn& column : columns) add(column);
    } else {
        for (const std::string& name : single->columns) {
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&](const CEngineColumn& c) { return c.name.CompareNoCase(name.c_str()) == 0; });
            if (it == columns.end())
                throw CEngineError("Too few parameters. Unknown field name '" + name + "'.", "07002");
            add(*it);
        }
    }
    keyset->m_table = table;
    std::string list;
    for (const Column& column : keyset->m_columns) list += ", " + CJetSql::Identifier(column.name.str());
    keyset->m_select = "SELECT " + key + list + " FROM " + quoted + " WHERE " + key + " IN ";
    keyset->m_ascending = !keyset->m_ordered && std::is_sorted(keyset->m_keys.begin(), keyset->m_keys.end());
    return keyset;
}

// A chunk walks the table by its row identities, which costs what the rows read; the rest is read
// at once from the engine's cheapest scan (the smallest index that covers the statement, in its own
// order) and sorted, which costs about what counting the rows does.
bool CEngineKeyset::ReadMore()
{
    if (m_complete) return false;
    if (m_ordered) return ReadMoreInOrder();
    const size_t before = m_keys.size();
    const std::string after = m_keys.empty() ? std::string("-9223372036854775808") : std::to_string(m_keys.back());
    if (m_chunk > kLastChunk) {
        std::vector<long long> rest;
        m_db.QueryKept(m_restSql, {after, m_bound},
                       [&](const CEngineRow& row) { rest.push_back(std::atoll(std::string(row.View(0)).c_str())); });
        SortKeys(rest);
        m_keys.insert(m_keys.end(), rest.begin(), rest.end());
        m_complete = true;
    } else {
        m_db.QueryKept(m_chunkSql, {after, m_bound, std::to_string(m_chunk)},
                       [&](const CEngineRow& row) { m_keys.push_back(std::atoll(std::string(row.View(0)).c_str())); });
        m_complete = m_keys.size() - before < m_chunk;
        m_chunk *= 2;
    }
    return m_keys.size() > before;
}

// The first rows' keys come from the statement cut after them; the rest from the whole statement once
// more, each key taken once, in the place it was first read, and only up to the largest at open. A
// row whose value of the order was changed after the first rows were read (through the set or by
// another connection) stays where it was read; the rest come in the order the file gives them then.
bool CEngineKeyset::ReadMoreInOrder()
{
    const size_t before = m_keys.size();
    const long long bound = std::atoll(m_bound.c_str());
    Index();
    auto take = [&](const CEngineRow& row) {
        const long long key = std::atoll(std::string(row.View(0)).c_str());
        if (key <= bound && m_index.emplace(key, m_keys.size()).second) m_keys.push_back(key);
    };
    if (m_keys.empty() && !m_firstRead) {
        size_t given = 0;
        m_db.QueryKept(m_chunkSql, {std::to_string(kFirstKeys)}, [&](const CEngineRow& row) {
            ++given;
            take(row);
        });
        m_firstRead = true;
        m_complete = given < kFirstKeys;
    } else {
        m_db.QueryKept(m_restSql, {}, take);
        m_complete = true;
    }
    return m_keys.size() > before;
}

bool CEngineKeyset::Has(size_t i)
{
    while (i + m_holes.size() >= m_keys.size())
        if (!ReadMore()) return false;
    return true;
}

size_t CEngineKeyset::Size()
{
    m_chunk = std::max(m_chunk, kLastChunk + 1);  // the rest at once
    ReadMore();
    return m_keys.size() - m_holes.size();
}

size_t CEngineKeyset::Available(size_t first, size_t count)
{
    if (count == 0) return 0;
    if (Has(first + count - 1)) return count;
    return first < Size() ? Size() - first : 0;
}

long long CEngineKeyset::Key(size_t i)
{
    if (!Has(i)) throw CEngineError(kDeletedRow, "HY000");
    return m_keys[Original(i)];
}

size_t CEngineKeyset::Original(size_t i) const
{
    size_t original = i;
    for (size_t hole : m_holes) {
        if (hole > original) break;
        ++original;
    }
    return original;
}

void CEngineKeyset::Index() const
{
    if (m_index.size() == m_keys.size()) return;
    m_index.reserve(m_keys.size());
    for (size_t i = m_index.size(); i < m_keys.size(); ++i) m_index.emplace(m_keys[i], i);
}

long CEngineKeyset::Find(long long key)
{
    size_t original = 0;
    if (m_ascending) {
        while (m_keys.empty() || m_keys.back() < key)
            if (!ReadMore()) break;
        auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
        if (it == m_keys.end() || *it != key) return -1;
        original = static_cast<size_t>(it - m_keys.begin());
    } else {  // a sorted set, or one with rows added
        Index();
        auto it = m_index.find(key);
        if (it == m_index.end() && !m_complete) {
            Size();  // the keys not read yet
            Index();
            it = m_index.find(key);
        }
        if (it == m_index.end()) return -1;
        original = it->second;
    }
    auto hole = std::lower_bound(m_holes.begin(), m_holes.end(), original);
    if (hole != m_holes.end() && *hole == original) return -1;
    return static_cast<long>(original - static_cast<size_t>(hole - m_holes.begin()));
}

void CEngineKeyset::Visit(size_t first, size_t count, const std::function<void(size_t, const CEngineRow&)>& visit)
{
    count = Available(first, count);
    std::unordered_map<long long, size_t> wanted;
    std::vector<CEngineValue> keys;
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kChunk, count - done);
        wanted.clear();
        keys.clear();
        for (size_t k = 0; k < n; ++k) {
            const long long key = Key(first + done + k);
            wanted.emplace(key, done + k);
            keys.push_back(std::to_string(key));
        }
        m_db.QueryKept(m_select + Placeholders(n), keys, [&](const CEngineRow& found) {
            auto it = wanted.find(std::atoll(std::string(found.View(0)).c_str()));
            if (it != wanted.end()) visit(it->second, found);
        });
        done += n;
    }
}

std::vector<std::optional<CEngineRow>> CEngineKeyset::Read(size_t first, size_t count)
{
    std::vector<std::optional<CEngineRow>> rows(Available(first, count));
    Visit(first, count, [&](size_t offset, const CEngineRow& found) {
        CEngineRow row;
        row.Reserve(found.size() - 1, found.Bytes());
        for (size_t c = 1; c < found.size(); ++c) {
            if (found.IsNull(c))
                row.AppendNull();
            else
                row.Append(found.View(c).data(), found.View(c).size());
        }
        rows[offset] = std::move(row);
    });
    return rows;
}

void CEngineKeyset::Update(size_t i, const std::vector<std::pair<size_t, CEngineValue>>& values)
{
    if (values.empty()) return;
    std::string sql = "UPDATE " + CJetSql::Identifier(m_table.str()) + " SET ";
    std::vector<CEngineValue> params;
    for (const auto& [column, value] : values) {
        sql += (params.empty() ? "" : ", ") + CJetSql::Identifier(m_columns[column].name.str()) + " = ?";
        params.push_back(value);
    }
    params.push_back(std::to_string(Key(i)));
    if (m_db.ExecuteNative(sql + " WHERE " + m_key + " = ?", params) == 0) throw CEngineError(kDeletedRow, "HY000");
}

size_t CEngineKeyset::Insert(const std::vector<std::pair<size_t, CEngineValue>>& values)
{
    Size();  // the rows not yet read come before it
    const std::string table = CJetSql::Identifier(m_table.str());
    // The file hands out the largest identity again once its row is deleted: the new row gets one
    // above every key of the set, so that a member another program deleted never names another row.
    const long long largest = std::max(m_keys.empty() ? 0 : *std::max_element(m_keys.begin(), m_keys.end()),
                                       m_db.QueryIntegers("SELECT coalesce(max(" + m_key + "), 0) FROM " + table).at(0));
    std::string names, marks;
    std::vector<CEngineValue> params;
    if (largest < std::numeric_limits<long long>::max()) {
        names = m_key;
        marks = "?";
        params.push_back(std::to_string(largest + 1));
    }
    for (const auto& [column, value] : values) {
        names += (params.empty() ? "" : ", ") + CJetSql::Identifier(m_columns[column].name.str());
        marks += params.empty() ? "?" : ", ?";
        params.push_back(value);
    }
    if (params.empty())
        m_db.ExecuteNative("INSERT INTO " + table + " DEFAULT VALUES");
    else
        m_db.ExecuteNative("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", params);
    const long long key = m_db.LastInsertRowId();
    if (!m_keys.empty() && key <= m_keys.back()) m_ascending = false;
    m_keys.push_back(key);
    if (!m_index.empty()) Index();
    return Size() - 1;
}

void CEngineKeyset::Delete(size_t i)
{
    const long long key = Key(i);
    const size_t original = Original(i);
    if (m_db.ExecuteNative("DELETE FROM " + CJetSql::Identifier(m_table.str()) + " WHERE " + m_key + " = ?",
                           {std::to_string(key)}) == 0)
        throw CEngineError(kDeletedRow, "HY000");
    m_holes.insert(std::lower_bound(m_holes.begin(), m_holes.end(), original), original);
}
