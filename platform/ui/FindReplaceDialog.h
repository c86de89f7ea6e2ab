#pragma once
// CFindReplaceDialog: the system's modeless Find and Replace dialogs. Each button press sends the
// registered message "commdlg_FindReplace" to the owner window with the dialog as LPARAM; the owner
// reads what to do from the dialog (find next, replace, replace all, or the dialog closing).
#include "platform/ui/Dialog.h"

// Templates and controls, with the numbers the system's common dialogs give them.
constexpr UINT IDD_FINDDLG = 1540;
constexpr UINT IDD_REPLACEDLG = 1541;
constexpr UINT IDC_FIND_WHAT = 1152;
constexpr UINT IDC_REPLACE_WITH = 1153;
constexpr UINT IDC_WHOLE_WORD = 1040;
constexpr UINT IDC_MATCH_CASE = 1041;
constexpr UINT IDC_DIRECTION_UP = 1056;
constexpr UINT IDC_DIRECTION_DOWN = 1057;
constexpr UINT IDC_REPLACE = 1024;
constexpr UINT IDC_REPLACE_ALL = 1025;

constexpr DWORD FR_DOWN = 0x1;
constexpr DWORD FR_WHOLEWORD = 0x2;
constexpr DWORD FR_MATCHCASE = 0x4;
constexpr DWORD FR_FINDNEXT = 0x8;
constexpr DWORD FR_REPLACE = 0x10;
constexpr DWORD FR_REPLACEALL = 0x20;
constexpr DWORD FR_DIALOGTERM = 0x40;

inline constexpr char FINDMSGSTRING[] = "commdlg_FindReplace";

// A message number of the process for a name: the same number for the same name (from 0xC000 up).
UINT RegisterWindowMessage(LPCTSTR lpString);

struct FINDREPLACE {
    DWORD Flags = 0;
};

class CFindReplaceDialog : public CDialog {
public:
    CFindReplaceDialog() = default;

    // Creates the dialog modeless, owned by the window that gets its messages, and shows it.
    BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr, DWORD dwFlags = FR_DOWN,
                CWnd* pParentWnd = nullptr);
    static CFindReplaceDialog* GetNotifier(LPARAM lParam) { return reinterpret_cast<CFindReplaceDialog*>(lParam); }

    CString GetFindString() const { return m_strFindWhat; }
    CString GetReplaceString() const { return m_strReplaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACE m_fr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { Notify(FR_FINDNEXT); }
    void OnCancel() override;
    void OnReplace() { Notify(FR_REPLACE); }
    void OnReplaceAll() { Notify(FR_REPLACEALL); }
    void OnFindWhatChange();
    DECLARE_MESSAGE_MAP()

private:
    using CDialog::Create;  // a find dialog is made by its own Create only
    // Takes the texts and options from the controls and tells the owner what was asked.
    void Notify(DWORD action);

    CString m_strFindWhat;
    CString m_strReplaceWith;
    CWnd* m_pOwner = nullptr;
};
