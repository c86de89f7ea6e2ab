#pragma once
// Small dialogs and windows that the window-layer tests drive.
#include <string>

#include "platform/ui/Afxwin.h"

namespace uitest {

constexpr UINT kFormTemplate = 9001;
constexpr UINT kNestedTemplate = 9002;
constexpr UINT kStubbornTemplate = 9003;
constexpr UINT kLettersTemplate = 9004;
constexpr UINT kMinimizableTemplate = 9005;  // a name edit on a dialog frame with a minimize box
constexpr UINT kFieldsTemplate = 9006;       // an edit, a multi-line edit, a read-only edit and a combo's edit
constexpr int IDC_NAME = 1001;
constexpr int IDC_COUNT = 1002;
constexpr int IDC_UPPER = 1003;
constexpr int IDC_SIZE = 1004;
constexpr int IDC_PORT1 = 1010;
constexpr int IDC_PORT2 = 1011;
constexpr int IDC_PORT3 = 1012;
constexpr int IDC_LINK1 = 1013;
constexpr int IDC_LINK2 = 1014;
constexpr int IDC_NESTED = 1020;
constexpr int IDC_CLOSE = 1021;
constexpr int IDC_SEARCH = 1030;
constexpr int IDC_PRINT = 1031;
constexpr int IDC_SAVE = 1032;
constexpr int IDC_START = 1033;
constexpr int IDC_NOTES = 1040;
constexpr int IDC_READONLY = 1041;

// A form with the common controls and data exchange.
class CFormDlg : public CDialog {
public:
    explicit CFormDlg(CWnd* pParent = nullptr) : CDialog(kFormTemplate, pParent) {}

    CString m_strName;
    int m_nCount = 5;
    int m_bUpper = 0;
    CString m_strSize;
    int m_nPort = -1;
    int m_nLink = 0;
    int m_nNameChanges = 0;
    int m_nNameKillFocus = 0;
    int m_nSizeChanges = 0;
    CString m_strNested;  // what the nested dialog returned
    CComboBox m_comboSize;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNameChange() { ++m_nNameChanges; }
    void OnNameKillFocus() { ++m_nNameKillFocus; }
    void OnSizeChange() { ++m_nSizeChanges; }
    void OnNested();

    DECLARE_MESSAGE_MAP()
};

// A dialog that Enter, Esc and the close box cannot close; only its Close button ends it.
class CStubbornDlg : public CDialog {
public:
    CStubbornDlg() : CDialog(kStubbornTemplate) {}
    void OnOK() override {}
    void OnCancel() override {}
    void OnCloseButton() { EndDialog(IDC_CLOSE); }
    DECLARE_MESSAGE_MAP()
};

// Buttons that share a letter: Search and Save, with Print between them and a hidden Start after
// them; each click is noted by its button's first letter (Save as V). The dialog has no window menu.
class CLettersDlg : public CDialog {
public:
    CLettersDlg() : CDialog(kLettersTemplate) {}
    std::string m_clicked;
    BOOL OnInitDialog() override;
    void OnSearch() { m_clicked += 'S'; }
    void OnPrint() { m_clicked += 'P'; }
    void OnSave() { m_clicked += 'V'; }
    void OnStart() { m_clicked += 'T'; }
    DECLARE_MESSAGE_MAP()
};

bool RegisterTestTemplates();

}  // namespace uitest
