#pragma once
// The window the duplicate pass reports to, without a window: nothing shown, never aborted, the
// longest time limit.
#include "database/DeleteDupsDisplay.h"

class NoDeleteDupsDisplay : public CDeleteDupsDisplay {
public:
    void UpdateCounts(TY_DELDUPS_PROGRESS) override {}
    void InitProgress(TY_DELDUPS_PROGRESS) override {}
    void SetProgress(TY_DELDUPS_PROGRESS) override {}
    void ShowReported() override {}
    BOOL IsAborted() override { return FALSE; }
    int GetTimeLimit() override { return 3540; }
};
