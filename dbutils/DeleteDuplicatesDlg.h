#pragma once
// CDeleteDuplicatesDlg: the operator's duplicate removal on the active database (Database menu,
// "Delete Duplicate Records..."). The chosen tables are cleaned by their managers' passes, which
// report to this dialog while the frame holds it; then the file is compacted and made active again.
#include "dbutils/DeleteDupsWindow.h"

class CDeleteDuplicatesDlg : public CDeleteDupsWindow {
public:
    explicit CDeleteDuplicatesDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnDeleteDuplicates();
    void OnExit();
    void ShowCounts() override;
    DECLARE_MESSAGE_MAP()

private:
    // Runs the checked tables' passes while Abort is not pressed; TRUE when none failed.
    BOOL RunTables();
};
