/*
 * Moves plain text between CString and Qt's clipboard, converting through UTF-8.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

BOOL GetClipboardText(CString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) {
        text.Empty();
        return FALSE;
    }
    // The temporary std::string lasts to the end of this statement, so c_str() stays valid during
    // the assignment.
    text = clipboard->text().toStdString().c_str();
    return TRUE;
}

BOOL SetClipboardText(const CString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return FALSE;
    clipboard->setText(QString::fromStdString(text.str()));
    return TRUE;
}
