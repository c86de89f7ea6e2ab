#pragma once
// CDBExportCSV: the Export Data into Comma Separated Value (*.CSV) Format dialog, which writes one
// table of any database file into one CSV file.
#include "dbutils/DBExportDlg.h"

class CDBExportCSV : public CDBExportDlg {
public:
    enum { IDD = 33 };
    explicit CDBExportCSV(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnSelchangeTable();
    void OnExport();
    // The text export of the source's table into the CSV file at path; an engine error is shown.
    BOOL ExportInto(const CString& path) override;
    DECLARE_MESSAGE_MAP()

private:
    // The table becomes the selected one and the destination's file name is made for it.
    void ApplyTableChange();
    void FillTableList();

    // "_" and the table name last put into the destination's file name.
    CString m_strTableSuffix;
};
