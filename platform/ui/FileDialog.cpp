/*
 * Runs the open or save chooser and keeps the path it yields. DoModal takes the path from the
 * installed hook, or from ShowChooser when there is none, and an empty optional from either means
 * cancel. The name, extension and title are cut from the stored path on each call, so before a
 * choice they describe the suggested name.
 */
#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/QtBridge.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/Wnd.h"

using namespace tav::ui;

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt), m_strFilter(lpszFilter),
      m_strPathName(lpszFileName), m_pParentWnd(pParentWnd)
{
    m_ofn.Flags = dwFlags;
}

namespace {
// "Text|*.a;*.b|Other|*.*||" as the toolkit's filter list "Text (*.a *.b);;Other (*)".
QString QtFilter(const CString& filter)
{
    // "Text|*.a;*.b||" splits into a text, its patterns and two empty parts; the empty text ends
    // the loop, giving "Text (*.a *.b)". A last text without patterns is dropped.
    const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // On Windows *.* also means names without a dot, which the toolkit matches by a plain *.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' ')).replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
}  // namespace

INT_PTR CFileDialog::DoModal()
{
    const FileDialogHook& hook = GetFileDialogHook();
    const std::optional<CString> chosen = hook ? hook(*this) : ShowChooser();
    if (!chosen)
        return IDCANCEL;
    // Reached only after a choice, so a cancel leaves the earlier path as it was.
    m_strPathName = *chosen;
    return IDOK;
}

std::optional<CString> CFileDialog::ShowChooser() const
{
    QWidget* owner = m_pParentWnd && m_pParentWnd->m_hWnd ? m_pParentWnd->m_hWnd->window() : nullptr;
    const QString dir = m_ofn.lpstrInitialDir ? ToQ(m_ofn.lpstrInitialDir) : QString();
    // A relative name is placed in the initial directory; an absolute one ignores it.
    const QString start = m_strPathName.IsEmpty() ? dir : QFileInfo(QDir(dir), ToQ(m_strPathName)).filePath();
    const QString title = m_ofn.lpstrTitle ? ToQ(m_ofn.lpstrTitle) : QString();
    QFileDialog::Options options;
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT))
        options |= QFileDialog::DontConfirmOverwrite;
    // An open chooser takes a name that does not exist yet unless the file must exist, as on Windows.
    QFileDialog chooser(owner, title, start, QtFilter(m_strFilter));
    chooser.setOptions(options);
    chooser.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    chooser.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                : QFileDialog::AnyFile);
    if (RunHeldModal(chooser, owner) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = chooser.selectedFiles().constFirst();
    if (path.isEmpty())
        return std::nullopt;
    // With the default extension "txt" or ".txt", "report" becomes "report.txt", while
    // "report.old" stays.
    if (!m_strDefExt.IsEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ToQ(m_strDefExt).remove(QLatin1Char('.'));
    return FromQ(path);
}

CString CFileDialog::GetFileName() const
{
    // Either separator counts. With none both searches give -1, and the whole path is the name.
    const int slash = std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\'));
    return m_strPathName.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    // The last dot decides: "a.b.txt" has the title "a.b" and the extension "txt".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
