#pragma once
// CSheetNoteWnd: a note that sizes itself to its text, on a pale background, word-wrapped. The grid
// offers it to its owners and creates none itself.
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CSheetNoteWnd : public CWnd {
public:
    CSheetNoteWnd();
    // Sizes the window to its text plus a space, keeping its place in its parent.
    void SizeToText();

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brush;
    CFont m_font;
    CString m_text;
};
