#pragma once
// The folder chooser: SHBrowseForFolder and SHGetPathFromIDList with their Windows shapes. The
// chosen folder is handed back as an item list that the caller frees with CoTaskMemFree.
#include <optional>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CWnd;
class QWidget;
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;
using LPCITEMIDLIST = const ITEMIDLIST*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

struct BROWSEINFO {
    CWnd* hwndOwner = nullptr;
    LPCITEMIDLIST pidlRoot = nullptr;
    LPTSTR pszDisplayName = nullptr;  // receives the folder's name (MAX_PATH characters) when set
    LPCTSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
};
using LPBROWSEINFO = BROWSEINFO*;

// The chosen folder, or null when the operator cancelled.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi);
// Copies the folder's path (at most MAX_PATH characters) into pszPath.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath);
void CoTaskMemFree(void* pv);

namespace tav::ui {
// Shows the folder chooser over `owner` until the user chooses a folder (its path) or cancels
// (nothing), held as a box is (TypeAhead.h): SHBrowseForFolder's own run, also a hook's that leaves
// the chooser to the user.
std::optional<CString> ShowFolderChooser(QWidget* owner, const CString& title);
}  // namespace tav::ui
