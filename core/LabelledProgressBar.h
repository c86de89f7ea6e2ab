#pragma once
// CLabelledProgressBar: a progress bar that keeps its own range, position and step and draws its
// window text centred across the bar, in the face colour over the filled part and in the bar
// colour over the empty part.
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CLabelledProgressBar : public CProgressCtrl {
public:
    static constexpr COLORREF kDefaultColour = 0xFF000000;
    static constexpr UINT WM_SETTEXTCOLOR = WM_USER + 100;
    static constexpr UINT WM_SHOWTEXT = WM_USER + 101;

    CLabelledProgressBar() = default;

    void SetShowText(BOOL bShow) { SendMessage(WM_SHOWTEXT, static_cast<WPARAM>(bShow)); }

    COLORREF m_crText = kDefaultColour;
    int m_nPos = 0;
    int m_nStepSize = 1;
    int m_nMax = 100;
    int m_nMin = 0;
    CString m_strText;
    BOOL m_bShowText = TRUE;
    int m_nBarWidth = -1;
    COLORREF m_crBarClr = kDefaultColour;
    COLORREF m_crBgClr = kDefaultColour;

protected:
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetRange32(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetRange(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetPos(WPARAM wParam, LPARAM lParam) { return m_nPos; }
    LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeltaPos(WPARAM wParam, LPARAM lParam);
    LRESULT OnStepIt(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBarColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // The filled part of a bar the given number of pixels long; 0 for an empty range.
    int FilledLength(int length) const;
    // Stores a colour and repaints; the previous colour.
    LRESULT ReplaceColour(COLORREF& colour, LPARAM lParam);
    void DrawLabel(CDC* pDC, const CRect& client, const CRect& filled, const CRect& empty, COLORREF bar, COLORREF face);
};
