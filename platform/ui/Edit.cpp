/*
 * Lets one edit class work on two Qt widgets, QLineEdit for a single line and QPlainTextEdit for
 * several. Each method finds out from m_hWnd which of them it has; with neither, the text and
 * selection calls do nothing and the getters return fixed defaults. Positions count from 0 in the
 * widget's own text, where a line break is one position.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

using namespace tav::ui;

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, DlgCtl::EditText, "", dwStyle, rect, pParentWnd, nID);
}

void CEdit::LimitText(int nChars)
{
    // Zero or less asks for the largest limit. QLineEdit enforces its limit itself and cuts text
    // that is already longer; QPlainTextEdit has no such setting, so the number is only stored as
    // a property of the widget.
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd))
        edit->setMaxLength(nChars > 0 ? nChars : 32767);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd))
        plain->setProperty(kMaxTextProperty, nChars > 0 ? nChars : 0x7FFFFFFE);
}

UINT CEdit::GetLimitText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd))
        return static_cast<UINT>(edit->maxLength());
    // A multi-line edit whose limit was never set has no such property and reports 32767 below.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd); plain && plain->property(kMaxTextProperty).toInt() > 0)
        return plain->property(kMaxTextProperty).toUInt();
    return 32767;
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd))
        edit->setReadOnly(bReadOnly);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd))
        plain->setReadOnly(bReadOnly);
    // Keeps the style bits in step with the widget: one argument removes ES_READONLY, the other
    // adds it.
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    return TRUE;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) {
        const int length = static_cast<int>(edit->text().size());
        if (nStartChar < 0) {
            edit->deselect();
            return;
        }
        // A negative or too large end means the end of the text. In "hello", (1, 3) selects "el",
        // (0, -1) selects all five characters, and (3, 1) gives a length of -2, which selects
        // backwards and leaves the caret at 1.
        const int end = nEndChar < 0 || nEndChar > length ? length : nEndChar;
        edit->setSelection(std::min(nStartChar, length), end - std::min(nStartChar, length));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd)) {
        QTextCursor cursor = plain->textCursor();
        const int length = static_cast<int>(plain->toPlainText().size());
        cursor.setPosition(std::clamp(nStartChar, 0, length));
        // KeepAnchor holds the start while the caret moves to the end; without it the selection
        // would be empty. The cursor is a copy, so it takes effect only through setTextCursor.
        cursor.setPosition(nEndChar < 0 ? length : std::min(nEndChar, length), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = nEndChar = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) {
        if (edit->hasSelectedText()) {
            nStartChar = edit->selectionStart();
            nEndChar = edit->selectionEnd();
        } else {
            // QLineEdit gives -1 as the start when nothing is selected, so both ends report the
            // caret instead.
            nStartChar = nEndChar = edit->cursorPosition();
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd)) {
        nStartChar = plain->textCursor().selectionStart();
        nEndChar = plain->textCursor().selectionEnd();
    }
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    // Both inserts replace the selection, or add at the caret when there is none.
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd))
        edit->insert(ToQ(lpszNewText));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd))
        plain->insertPlainText(ToQLines(lpszNewText));
}

void CEdit::Clear() { ReplaceSel(""); }

int CEdit::GetLineCount() const
{
    auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd);
    // Counts paragraphs, so a long line wrapped on screen is one line. An empty text has one as
    // well.
    return plain ? plain->document()->blockCount() : 1;
}
