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

private:
    // Runs the statement on the shared connection and closes it; 0 after a failure (told).
    BOOL ExportOnSharedConnection(const CString& statement);

    CString m_strSheet;
    // Lists the tables of the source; made when the dialog opens.
    std::unique_ptr<CDaoDatabase> m_pDatabase;
};
