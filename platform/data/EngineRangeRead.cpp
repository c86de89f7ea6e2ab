#include "platform/data/EngineRangeRead.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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
}  // namespace

void CEngineRangeRead::SetLeastRowsPerRange(long long rows) { g_leastRowsPerRange = std::max(rows, 1LL); }

std::vector<std::string> CEngineRangeRead::Borders(CEngineDatabase& file, const std::string& table,
                                                   const std::string& column)
{
    // Readers beside a connection that holds the file could wait for a writer that waits for it.
    if (file.HoldsFile()) return {};
    const std::string from = " FROM " + CJetSql::Identifier(table);
    // Each of its own, so that each is one look-up.
    const CEngineResult ends = file.QueryNative("SELECT (SELECT min(rowid)" + from + "), (SELECT max(rowid)" + from + ")");
    if (ends.rows.empty() || ends.rows[0].IsNull(0)) return {};
    const long long least = std::stoll(std::string(ends.rows[0].View(0)));
    const long long most = std::stoll(std::string(ends.rows[0].View(1)));
    // Row ids stand for the rows: a table whose rows were deleted holds fewer than they span.
    const long long ranges = std::min(kMostRanges, (most - least + 1) / g_leastRowsPerRange);
    if (ranges < 2) return {};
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

bool CEngineRangeRead::Read(CEngineDatabase& file, const std::vector<Range>& ranges, const Take& take)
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
            for (size_t i = next++; i < ranges.size() && !failed; i = next++)
                connection.ReadFields(ranges[i].sql, ranges[i].params, [&](const CEngineFields& row) { take(i, row); });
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
