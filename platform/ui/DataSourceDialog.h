#pragma once
// The driver manager's data-source dialog: the registered data sources, and a database file to
// browse for. A driver connection that prompts shows it (CDataSourceRegistry::SetPrompt).
#include <optional>

#include "platform/ui/Dialog.h"

constexpr UINT IDD_DATASOURCE = 1545;
constexpr UINT IDC_DATASOURCE_LIST = 1546;
constexpr UINT IDC_DATASOURCE_FILE = 1547;
constexpr UINT IDC_DATASOURCE_BROWSE = 1548;

class CDataSourceDialog : public CDialog {
public:
    explicit CDataSourceDialog(CWnd* pParent);

    // Shows the dialog: "DSN=<name>" for a chosen data source, "DBQ=<path>" for a database file,
    // nothing for Cancel.
    static std::optional<CString> Choose(CWnd* pParent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSourceChanged();
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strConnect;
};

// Makes the dialog the one driver connections prompt with.
void InstallDataSourceDialog();
