/*
 * Turns a cell's label into two templates of equal length, one with the mask characters and one
 * with the literals, and holds the edit's text to them. Gaining focus builds the templates and
 * reformats the text already there; after that each typed character is checked against the
 * template position at the caret. The grid has the last word on a character that passes.
 */
#include "grid/SheetMaskedEdit.h"

#include <cctype>
#include <cstring>

#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"

namespace {
const char kMaskChars[] = "09#L?Aa&C";
}

void CSheetMaskedEdit::SetMask(const CString& mask)
{
    m_strMask = mask;
    m_inputTemplate.clear();
    m_literalTemplate.clear();
    const std::string& m = mask.str();
    for (size_t i = 0; i < m.size(); ++i) {
        // A backslash makes the next character a literal, so \A0 gives a literal A and one digit
        // position. A backslash at the very end is itself a literal.
        if (m[i] == '\\' && i + 1 < m.size()) {
            m_inputTemplate += kLiteral;
            m_literalTemplate += m[++i];
        } else if (std::strchr(kMaskChars, m[i])) {
            m_inputTemplate += m[i];
            m_literalTemplate += kInput;
        } else {
            m_inputTemplate += kLiteral;
            m_literalTemplate += m[i];
        }
    }
    m_bMask = !m_inputTemplate.empty();
}

BOOL CSheetMaskedEdit::Accepts(char maskChar, UINT ch)
{
    // The ctype functions need a value in unsigned char range; larger codes become 0, which no
    // mask character accepts.
    const int c = ch < 256 ? static_cast<int>(ch) : 0;
    switch (maskChar) {
    case '0': return std::isdigit(c) != 0;
    case '9': return std::isdigit(c) || c == ' ';
    case '#': return std::isdigit(c) || c == ' ' || c == '+' || c == '-';
    case 'L': return std::isalpha(c) != 0;
    case '?': return std::isalpha(c) || c == ' ';
    case 'A': return std::isalnum(c) != 0;
    case 'a': return std::isalnum(c) || c == ' ';
    case '&':
    case 'C': return std::isprint(c) != 0;
    default: return FALSE;
    }
}

CString CSheetMaskedEdit::Reformat(const CString& text) const
{
    std::string result;
    const std::string& t = text.str();
    size_t next = 0;
    // Ends with the text, so no trailing literals are added. With mask 00-00, "1234" becomes
    // "12-34" and "12" stays "12"; "12-34" is unchanged, since its own dash is refused at the
    // third digit and dropped.
    for (size_t pos = 0; pos < m_inputTemplate.size() && next < t.size();) {
        if (m_inputTemplate[pos] == kLiteral) {
            result += m_literalTemplate[pos++];
            continue;
        }
        const unsigned char ch = static_cast<unsigned char>(t[next++]);
        if (Accepts(m_inputTemplate[pos], ch)) {
            result += static_cast<char>(ch);
            ++pos;
        }
    }
    return CString(result.c_str());
}

void CSheetMaskedEdit::OnEditFocused()
{
    CSheetCell cell;
    const char* label = nullptr;
    if (m_pGrid) {
        m_pGrid->GetResolvedCell(EditCol(), EditRow(), &cell);
        label = cell.GetLabel();
    }
    SetMask(label ? label : "");
    if (!m_bMask)
        return;
    LimitText(static_cast<int>(m_inputTemplate.size()));
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    // Replacing the text resets the selection, so it is saved here and put back.
    int start = 0, end = 0;
    GetSel(start, end);
    SetWindowText(Reformat(text));
    SetSel(start, end);
}

void CSheetMaskedEdit::OnEditUnfocused() { LimitText(0); }

BOOL CSheetMaskedEdit::AcceptChar(UINT& nChar)
{
    if (m_bMask && !m_bTypingLiteral && nChar >= ' ' && nChar != 127) {
        // Removing the selection first leaves one caret position to look up in the template.
        ReplaceSel("");
        int caret = 0, end = 0;
        GetSel(caret, end);
        const int length = static_cast<int>(m_inputTemplate.size());
        if (caret >= length)
            return FALSE;
        // While this is set the mask test above is skipped, so a literal passing through here is
        // not checked against the mask.
        m_bTypingLiteral = TRUE;
        for (; caret < length && m_inputTemplate[static_cast<size_t>(caret)] == kLiteral; ++caret)
            TypeChar(static_cast<unsigned char>(m_literalTemplate[static_cast<size_t>(caret)]));
        m_bTypingLiteral = FALSE;
        if (caret >= length || !Accepts(m_inputTemplate[static_cast<size_t>(caret)], nChar))
            return FALSE;
    }
    return !m_pGrid || m_pGrid->OnEditKey(EditCol(), EditRow(), this, &nChar) != 0;
}
