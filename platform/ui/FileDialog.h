#pragma once
// CFileDialog: the file open and save choosers. Filters are written "Text|*.ext|...||".
#include <optional>

#include "platform/base/String.h"
#include "platform/ui/AfxConst.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;

struct OPENFILENAME {
    DWORD Flags = 0;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
};

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    OPENFILENAME m_ofn;

    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_strPathName; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    const CString& GetFilter() const { return m_strFilter; }
    const CString& GetDefExt() const { return m_strDefExt; }

    // Layer internals: the chosen path (set by the chooser or a script).
    void SetPathName(const CString& path) { m_strPathName = path; }
    // Shows the chooser until the user chooses (the path, with the default extension) or cancels
    // (nothing): DoModal's own run, also a hook's that leaves the chooser to the user.
    std::optional<CString> ShowChooser() const;

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;
    CString m_strPathName;
    CWnd* m_pParentWnd;
};
