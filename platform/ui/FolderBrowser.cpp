/*
 * Runs a folder chooser and hands the choice back as a heap-allocated path. A hook, when set,
 * answers in place of the Qt chooser; either way an empty optional means cancel and becomes null,
 * while a choice becomes a new ITEMIDLIST for the caller to read and free.
 */
#include "platform/ui/FolderBrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstring>
#include <string>

#include "platform/ui/QtBridge.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/UiHooks.h"

// The item list of a chosen folder holds its path.
struct ITEMIDLIST {
    std::string path;
};

using namespace tav::ui;

namespace {
void CopyPath(const std::string& path, LPTSTR out)
{
    // Cuts the path so that the terminator still fits: with the usual MAX_PATH of 260, a 300-byte
    // path keeps 259 bytes and the zero goes to index 259.
    const size_t n = std::min(path.size(), static_cast<size_t>(MAX_PATH - 1));
    std::memcpy(out, path.data(), n);
    out[n] = '\0';
}
}  // namespace

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi)
{
    if (!lpbi)
        return nullptr;
    QWidget* owner = lpbi->hwndOwner && lpbi->hwndOwner->m_hWnd ? lpbi->hwndOwner->m_hWnd->window() : nullptr;
    const FolderDialogHook& hook = GetFolderDialogHook();
    const std::optional<CString> chosen = hook ? hook(CString(lpbi->lpszTitle)) : ShowFolderChooser(owner, CString(lpbi->lpszTitle));
    if (!chosen)
        return nullptr;
    if (lpbi->pszDisplayName)
        CopyPath(FromQ(QFileInfo(ToQ(*chosen)).fileName()).str(), lpbi->pszDisplayName);
    return new ITEMIDLIST{chosen->str()};
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath)
{
    if (!pidl || !pszPath)
        return FALSE;
    CopyPath(pidl->path, pszPath);
    return TRUE;
}

// The cast fixes the type, so pass nothing but item lists from SHBrowseForFolder; null does
// nothing.
void CoTaskMemFree(void* pv) { delete static_cast<ITEMIDLIST*>(pv); }

std::optional<CString> tav::ui::ShowFolderChooser(QWidget* owner, const CString& title)
{
    QFileDialog chooser(owner, ToQ(title));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (RunHeldModal(chooser, owner) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    const QString dir = chooser.selectedFiles().constFirst();
    if (dir.isEmpty())
        return std::nullopt;
    return FromQ(QDir::toNativeSeparators(dir));
}
