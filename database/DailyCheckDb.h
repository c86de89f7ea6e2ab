#pragma once
// The Daily table's manager: stores completed daily checks and reads single columns for the reports.
// Its users create one on the stack for one operation; it shows no window.
#include <memory>
#include <vector>

#include "database/DailyCheckDbSet.h"

// One daily check of the instrument.
struct TY_DAILYCHECK {
    CString SERIALNO;   // serial number of the instrument under check
    CTime DATE;         // day of the check (midnight)
    CString PARTICLE;   // result of the particle check; "0" when it did not pass
    CString ZERO;       // result of the zero check; "0" when it did not pass
    CString MAXFF;      // result of the maximum fit factor check; "0" when it did not pass
    CString AMBIENT;    // last ambient mean of the checks
    CString SAMPLE;     // last mask sample mean of the checks
    CString MINFF;      // valve ratio of the valve check; "0" when it did not pass or did not run
    BOOL N95VANT = FALSE;  // the checks ran in N95 mode
};

class CDailyCheckDb {
public:
    CDailyCheckDb() = default;
    ~CDailyCheckDb() = default;
    CDailyCheckDb(const CDailyCheckDb&) = delete;
    CDailyCheckDb& operator=(const CDailyCheckDb&) = delete;

    BOOL AddNewEntry(TY_DAILYCHECK* p);
    std::vector<CString> GetDataForColumn(CString colStr);
    BOOL OpenDatabase();
    void CloseDatabase();

private:
    std::unique_ptr<CDailyCheckDbSet> m_pDbSet;
    CDatabase* m_pDatabase = nullptr;
    BOOL m_bRowsPresent = FALSE;
    std::vector<CString> m_values;
};
