#pragma once
// Reads and writes the one row of the Custom table: the labels of the four custom fields, which it
// also copies into [FitTestOptions] of the main INI.
#include <memory>

#include "database/CustomDbSet.h"

class CCustomDataManager {
public:
    CCustomDataManager() = default;
    ~CCustomDataManager() = default;
    CCustomDataManager(const CCustomDataManager&) = delete;
    CCustomDataManager& operator=(const CCustomDataManager&) = delete;

    // Reads the four labels from the table (or the defaults) and writes them to [FitTestOptions].
    void OpenDatabase();
    // Writes the four labels (custom field 1 first) into the table's row.
    BOOL UpdateCurrentEntry(const CString* pLabels);

private:
    void OpenRecordSet();

    std::unique_ptr<CCustomDbSet> m_pDbSet;
    CDatabase* m_pDatabase = nullptr;
    CString m_labels[4];
};
