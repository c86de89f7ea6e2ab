#pragma once
// What a duplicate-removal pass reports to and reads from the Delete Duplicates window that runs it:
// the progress record of counts and position, the operator's Abort and the time allowed per table.
#include "platform/base/WinTypes.h"

// Rows seen and duplicates deleted per table (index 0 People, 1 Fittest, 2 Protocol, 3 Respirat) and
// the progress position. -1 leaves the matching display unchanged.
struct TY_DELDUPS_PROGRESS {
    int nTotal[4] = {-1, -1, -1, -1};
    int nDeleted[4] = {-1, -1, -1, -1};
    int nPosition = -1;
};

// What a pass shows when its table ran out of time.
inline constexpr char DELDUPS_TIMEOUT_TEXT[] =
    "This process seems to be taking a long time (1 minute default limit) and so is being terminated.\r\n"
    "You can increase the time limit by changing the time limit option.";

class CDeleteDupsDisplay {
public:
    virtual ~CDeleteDupsDisplay() = default;

    // The counts that are not -1 into their labels.
    virtual void UpdateCounts(TY_DELDUPS_PROGRESS progress) = 0;
    // The progress bar's range 0 .. the last total that is not -1, its position 0.
    virtual void InitProgress(TY_DELDUPS_PROGRESS progress) = 0;
    // The progress bar at nPosition.
    virtual void SetProgress(TY_DELDUPS_PROGRESS progress) = 0;
    // Shows at once what was reported last: a display may show reports at a human rate, not each one.
    virtual void ShowReported() = 0;
    // The operator has pressed Abort (or no removal is under way).
    virtual BOOL IsAborted() = 0;
    // Seconds allowed for one table's pass.
    virtual int GetTimeLimit() = 0;
};
