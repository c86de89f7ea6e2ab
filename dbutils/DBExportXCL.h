#pragma once
// CDBExportXCL: the Export Data in Excel Format (*.xls) dialog, which writes one table of the active
// database as a sheet of an Excel workbook, through the main frame's shared connection.
#include <memory>

#include "dbutils/DBExportDlg.h"

class CDaoDatabase;

class CDBExportXCL : public CDBExportDlg {
public:
    enum { IDD = 29 };
    explicit CDBExportXCL(CWnd* pParent = nullptr);
    ~CDBExportXCL() override;

protected:
    BOOL OnInitDialog() override;
    void OnBrowseDestination();
    void OnSelchangeTable();
    void OnExport();
    DECLARE_MESSAGE_MAP()

    // The table as a sheet of the workbook at path, through the shared connection, which is closed
    // after; FALSE after a failure (told).
    BOOL ExportInto(const CString& path) override;

    CString m_strSheet;

private:
    // Lists the tables of the source; made when the dialog opens.
    std::unique_ptr<CDaoDatabase> m_pDatabase;
};
