#pragma once
// The rows of a list whose owner keeps them (owner data): only their number is held, and the owner is
// asked for the rows that are needed, a run of rows at a time, the last few runs kept. A run that goes
// on where the last one ended is twice as long (up to a limit), so that a walk through every row asks
// the owner a few dozen times, not once per screenful, while a view that shows a few rows reads a few.
#include <algorithm>
#include <deque>
#include <functional>

namespace tav::ui {

template <class Rows>
class OwnerDataRuns {
public:
    // Rows [first, first + count) in their order; fewer when the owner has fewer.
    using Source = std::function<Rows(int first, int count)>;

    static constexpr int kShortestRun = 256;
    static constexpr int kLongestRun = 65536;
    static constexpr size_t kRunsKept = 3;

    // longestRun: the most rows one run asks for (at least kShortestRun).
    OwnerDataRuns(int count, Source source, int longestRun = kLongestRun)
        : m_count(std::max(count, 0)), m_longest(std::max(longestRun, kShortestRun)), m_source(std::move(source))
    {
    }

    int Count() const { return m_count; }

    // The owner's rows are this many now (grown at their end, or changed): the runs read are asked
    // again when needed (the last may have ended at the old end).
    void Renew(int count)
    {
        m_count = std::max(count, 0);
        m_runs.clear();
    }

    // The owner's rows are more now, those before unchanged: the runs read stay (one cut at the old end
    // holds the rows up to it; a row past it is asked for anew).
    void Grow(int count) { m_count = std::max(count, m_count); }

    // The row as the owner gave it; null when it gave none for it.
    const typename Rows::value_type* RowAt(int row)
    {
        if (row < 0 || row >= m_count) return nullptr;
        const Run& run = RunOf(row);
        const auto offset = static_cast<size_t>(row - run.first);
        return offset < static_cast<size_t>(run.rows.size()) ? &run.rows[offset] : nullptr;
    }

    // Rows first .. last are about to be shown: where no run kept holds either end and the first does
    // not go on from the last run, the runs of both ends are asked as one, so that a view across two
    // runs asks the owner once.
    void Prepare(int first, int last)
    {
        last = std::min(last, m_count - 1);
        if (first < 0 || first > last || Kept(first) || Kept(last) || Onward(first)) return;
        const int start = first - first % kShortestRun;
        const int length = std::min(last - last % kShortestRun + kShortestRun, m_count) - start;
        if (length <= m_longest) Read(start, length);
    }

private:
    struct Run {
        int first;
        int length;  // the rows asked for: those past the rows given have none
        Rows rows;
    };

    const Run* Kept(int row) const
    {
        for (const Run& run : m_runs)
            if (row >= run.first && row < run.first + run.length) return &run;
        return nullptr;
    }

    // The row follows the last run read: a walk goes on.
    bool Onward(int row) const { return !m_runs.empty() && row == m_runs.back().first + m_runs.back().length; }

    const Run& RunOf(int row)
    {
        if (const Run* kept = Kept(row)) return *kept;
        const bool onward = Onward(row);
        const int first = onward ? row : row - row % kShortestRun;
        return Read(first, std::min(onward ? std::min(m_runs.back().length * 2, m_longest) : kShortestRun, m_count - first));
    }

    const Run& Read(int first, int length)
    {
        m_runs.push_back({first, length, m_source(first, length)});
        if (m_runs.size() > kRunsKept) m_runs.pop_front();
        return m_runs.back();
    }

    int m_count;
    int m_longest;
    Source m_source;
    std::deque<Run> m_runs;  // the latest last
};

}  // namespace tav::ui
