/*
 * Feeds the past-due grid page by page. Show keeps the analysed row numbers and starts the paging;
 * ReadPage then cuts the asked range out of that list and has the data manager read just those
 * entries.
 */
#include "reports/PastDuePageSource.h"

#include <algorithm>

#include "database/FitTestDataManager.h"

namespace {
// The report's columns in grid order.
const std::vector<CString> kColumns = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "COMPANY", "DESCRIPT", "DUEDATE"};
}  // namespace

CPastDuePageSource::CPastDuePageSource(CSheetGrid& grid, CFitTestDataManager& manager, const CFitTestOptions& options)
    : CReportPageSource(grid, kColumns, FALSE, options, "CReportView::PopPastDueReport() failed."), m_manager(manager)
{
}

void CPastDuePageSource::Show(std::vector<long> rows)
{
    m_rows = std::move(rows);
    Begin(static_cast<int>(m_rows.size()));
}

CReportPageSource::Page CPastDuePageSource::ReadPage(int first, int count) const
{
    // Both bounds are clamped to the list: with 25 rows, first 20 and count 10 give entries 20 to
    // 24.
    const auto begin = m_rows.begin() + std::min<ptrdiff_t>(first, static_cast<ptrdiff_t>(m_rows.size()));
    const auto end = begin + std::min<ptrdiff_t>(count, m_rows.end() - begin);
    Page page;
    page.first = first;
    // A missing entry still adds its row, so the rows after it keep their places.
    for (const std::optional<TY_PASTDUE_ENTRY>& entry : m_manager.ReadPastDueEntries({begin, end})) {
        if (entry)
            page.rows.push_back({entry->LASTNAME, entry->FIRSTNAME, entry->IDNUMBER, entry->COMPANY, entry->DESCRIPT,
                                 entry->DUEDATE});
        else
            page.rows.emplace_back(kColumns.size());
    }
    return page;
}
