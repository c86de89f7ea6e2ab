#include "platform/data/EngineRangeRead.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace {
std::atomic<long long> g_leastRowsPerRange{20000};
// Enough ranges for every thread to take several, whatever the number of processors.
constexpr long long kMostRanges = 32;
constexpr long long kSamplesPerRange = 8;
constexpr char kSmallPageCache[] = "PRAGMA cache_size = -256";

unsigned Threads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
using Texts = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// The table's row ids from `least` to `most`, cut into `ranges`.
struct RowIdSpan {
    long long least = 0;
    long long most = 0;
    long long ranges = 0;
};

// None for a table too small to be worth a split, or while the connection holds the file: readers beside
// it could wait for a writer that waits for it.
std::optional<RowIdSpan> SpanOf(CEngineDatabase& file, const std::string& from)
{
    if (file.HoldsFile()) return std::nullopt;
    // Each of its own, so that each is one look-up.
    const CEngineResult ends = file.QueryNative("SELECT (SELECT min(rowid)" + from + "), (SELECT max(rowid)" + from + ")");
    if (ends.rows.empty() || ends.rows[0].IsNull(0)) return std::nullopt;
    RowIdSpan span;
    span.least = std::stoll(std::string(ends.rows[0].View(0)));
    span.most = std::stoll(std::string(ends.rows[0].View(1)));
    // Row ids stand for the rows: a table whose rows were deleted holds fewer than they span.
    span.ranges = std::min(kMostRanges, (span.most - span.least + 1) / g_leastRowsPerRange);
    if (span.ranges < 2) return std::nullopt;
    return span;
}
}  // namespace

void CEngineRangeRead::SetLeastRowsPerRange(long long rows) { g_leastRowsPerRange = std::max(rows, 1LL); }

std::vector<std::string> CEngineRangeRead::Borders(CEngineDatabase& file, const std::string& table,
                                                   const std::string& column)
{
    const std::string from = " FROM " + CJetSql::Identifier(table);
    const std::optional<RowIdSpan> span = SpanOf(file, from);
    if (!span) return {};
    const long long least = span->least, most = span->most, ranges = span->ranges;
    const long long samples = ranges * kSamplesPerRange;
    const long long step = std::max(1LL, (most - least) / samples);
    const std::string name = CJetSql::Identifier(column);
    // The row at or after each sampled row id, read by its id; the values sorted by the engine as the
    // column compares them, so that the borders are in the ranges' own order.
    const CEngineResult values = file.QueryNative(
        "WITH RECURSIVE s(r) AS (SELECT " + std::to_string(least) + " UNION ALL SELECT r + " + std::to_string(step) +
        " FROM s WHERE r < " + std::to_string(most - step) + ") SELECT DISTINCT " + name + from + " WHERE " + name +
        " IS NOT NULL AND rowid IN (SELECT (SELECT rowid" + from + " WHERE rowid >= r ORDER BY rowid LIMIT 1) FROM s) "
        "ORDER BY " + name);
    std::vector<std::string> borders;
    const size_t count = values.rows.size();
    for (long long i = 1; i < ranges; ++i) {
        const size_t at = static_cast<size_t>(i) * count / static_cast<size_t>(ranges);
        if (at > 0 && at < count && (borders.empty() || borders.back() != values.rows[at].View(0)))
            borders.emplace_back(values.rows[at].View(0));
    }
    return borders;
}

std::vector<CEngineRangeRead::Range> CEngineRangeRead::Split(
    const std::string& column, const std::vector<std::string>& borders,
    const std::function<std::string(const std::string& where)>& select)
{
    const std::string name = CJetSql::Identifier(column);
    std::vector<Range> ranges{{select(name + " IS NULL"), {}}};
    if (borders.empty()) {
        ranges.push_back({select(name + " IS NOT NULL"), {}});
        return ranges;
    }
    ranges.push_back({select(name + " < ?1"), {borders.front()}});
    for (size_t i = 1; i < borders.size(); ++i)
        ranges.push_back({select(name + " >= ?1 AND " + name + " < ?2"), {borders[i - 1], borders[i]}});
    ranges.push_back({select(name + " >= ?1"), {borders.back()}});
    return ranges;
}

std::vector<CEngineRangeRead::Range> CEngineRangeRead::RowIdRanges(
    CEngineDatabase& file, const std::string& table, const std::function<std::string(const std::string& where)>& select)
{
    const std::optional<RowIdSpan> span = SpanOf(file, " FROM " + CJetSql::Identifier(table));
    if (!span) return {};
    const long long step = (span->most - span->least + 1) / span->ranges;
    std::vector<Range> ranges{{select("rowid < ?1"), {std::to_string(span->least + step)}}};
    for (long long i = 1; i + 1 < span->ranges; ++i)
        ranges.push_back({select("rowid >= ?1 AND rowid < ?2"),
                          {std::to_string(span->least + i * step), std::to_string(span->least + (i + 1) * step)}});
    ranges.push_back({select("rowid >= ?1"), {std::to_string(span->least + (span->ranges - 1) * step)}});
    return ranges;
}

std::vector<std::string> CEngineRangeRead::DistinctValues(CEngineDatabase& file, const std::string& table,
                                                          const std::string& column)
{
    const std::string select = "SELECT " + CJetSql::Identifier(column) + " FROM " + CJetSql::Identifier(table);
    const std::vector<Range> ranges = RowIdRanges(file, table, [&](const std::string& where) { return select + " WHERE " + where; });
    // Each range's values are kept by the one thread that reads it (a value met again is looked up
    // without a copy), and joined to the others' once the range is read.
    std::vector<Texts> read(std::max<size_t>(ranges.size(), 1));
    const auto keep = [&](size_t range, const CEngineFields& row) {
        const std::string_view value = row.IsNull(0) ? std::string_view() : row.View(0);
        if (read[range].find(value) == read[range].end()) read[range].emplace(value);
    };
    Texts all;
    std::mutex joining;
    const auto join = [&](size_t range) {
        const std::lock_guard lock(joining);
        all.merge(read[range]);
        Texts().swap(read[range]);
    };
    if (ranges.empty() || !Read(file, ranges, keep, join)) {
        all.clear();
        file.ReadFields(select, {}, [&](const CEngineFields& row) { keep(0, row); });
        join(0);
    }
    return {all.begin(), all.end()};
}

bool CEngineRangeRead::Read(CEngineDatabase& file, const std::vector<Range>& ranges, const Take& take,
                            const std::function<void(size_t range)>& ended)
{
    const CDbChangeStamp before = file.ChangeStamp();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto work = [&] {
        try {
            CEngineDatabase connection(file.GetPath(), CEngineDatabase::Mode::OpenReadOnly);
            // A range reads most pages once: a small cache, its memory taken again, costs less than fresh memory.
            connection.QueryNative(kSmallPageCache);
            for (size_t i = next++; i < ranges.size() && !failed; i = next++) {
                connection.ReadFields(ranges[i].sql, ranges[i].params, [&](const CEngineFields& row) { take(i, row); });
                if (ended) ended(i);
            }
        } catch (...) {
            std::lock_guard lock(errorMutex);
            if (!error) error = std::current_exception();
            failed = true;
        }
    };
    std::vector<std::thread> threads;
    const size_t count = std::min<size_t>(Threads(), ranges.size());
    try {
        for (size_t i = 1; i < count; ++i) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // fewer threads read the same ranges
    }
    work();
    for (std::thread& thread : threads) thread.join();
    if (error) std::rethrow_exception(error);
    return file.ChangeStamp() == before;
}
