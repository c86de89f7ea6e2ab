#pragma once
// CSheetMaskedEdit: the in-cell edit of a cell with an input mask (its label). Each position of the
// mask takes what its mask character allows; the literal characters between them are typed by the
// edit itself as the user reaches them.
#include <string>

#include "grid/SheetEditBase.h"

class CSheetMaskedEdit : public CSheetEditBase {
public:
    // Builds the templates of a mask; without a mask none is in force.
    void SetMask(const CString& mask);
    BOOL HasMask() const { return m_bMask; }
    // The text through the mask: literals at their positions, characters that do not fit dropped.
    CString Reformat(const CString& text) const;
    // Whether the mask character accepts the character.
    static BOOL Accepts(char maskChar, UINT ch);

protected:
    void OnEditFocused() override;
    void OnEditUnfocused() override;
    BOOL AcceptChar(UINT& nChar) override;

private:
    static constexpr char kLiteral = 8;  // in the input template: a literal position
    static constexpr char kInput = 8;    // in the literal template: an input position

    BOOL m_bMask = FALSE;
    BOOL m_bTypingLiteral = FALSE;
    CString m_strMask;
    std::string m_inputTemplate;
    std::string m_literalTemplate;
};
