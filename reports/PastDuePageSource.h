#pragma once
// CPastDuePageSource: the cells of the past-due report, its entries read from the Fittest table a page
// at a time as the grid shows or prints them: the analysis keeps only the rows it lists. A row that
// another program removed meanwhile shows empty cells; the number of rows stays the one analysed.
#include <vector>

#include "reports/ReportPageSource.h"

class CFitTestDataManager;

class CPastDuePageSource : public CReportPageSource {
public:
    CPastDuePageSource(CSheetGrid& grid, CFitTestDataManager& manager, const CFitTestOptions& options);

    // Reads the first page of these rows (the analysis's, in list order) and binds the grid's columns
    // to this source. A database error is thrown.
    void Show(std::vector<long> rows);

private:
    Page ReadPage(int first, int count) const override;

    CFitTestDataManager& m_manager;
    std::vector<long> m_rows;
};
