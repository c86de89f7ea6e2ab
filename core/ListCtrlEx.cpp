/*
 * Draws report rows by hand while the owner-draw style is set. DrawItem fills the row's
 * background, then writes the label and the further columns, cutting each text with
 * MakeShortString. The size and colour handlers keep copies of the client width and the text
 * colours, which DrawItem reads, and still pass their messages on to the control. DrawItem tests
 * the focus as it paints, so both focus handlers repaint the affected rows through
 * RepaintSelectedItems.
 */
#include "core/ListCtrlEx.h"

IMPLEMENT_DYNCREATE(CListCtrlEx, CListCtrl)

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(LVM_SETTEXTCOLOR, OnSetTextColor)
    ON_MESSAGE(LVM_SETTEXTBKCOLOR, OnSetTextBkColor)
    ON_MESSAGE(LVM_SETBKCOLOR, OnSetBkColor)
END_MESSAGE_MAP()

namespace {
constexpr int kLabelMargin = 2;
constexpr int kColumnMargin = 6;
constexpr int kMaxText = 259;
const char kEllipsis[] = "...";

// The text without its last character (a whole UTF-8 sequence).
CString WithoutLastCharacter(const CString& text)
{
    // Continuation bytes have the form 10xxxxxx, so the loop steps back over them to the lead
    // byte, which the Left call then drops as well. For the two bytes C3 A9, length goes from 2 to
    // 1 and the result is empty.
    int length = text.GetLength();
    while (length > 0 && (static_cast<unsigned char>(text[length - 1]) & 0xC0) == 0x80)
        --length;
    return text.Left(std::max(length - 1, 0));
}
}  // namespace

CListCtrlEx::CListCtrlEx()
    : m_clrText(GetSysColor(COLOR_WINDOWTEXT)), m_clrTextBk(GetSysColor(COLOR_WINDOW)), m_clrBkgnd(GetSysColor(COLOR_WINDOW))
{
}

BOOL CListCtrlEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_bFullRowSel = TRUE;
    // The view type is a value in a two-bit field, not a set of flags, so the old one must be
    // cleared first: LVS_LIST (3) combined with LVS_REPORT (1) would stay 3.
    return CListCtrl::Create((dwStyle & ~LVS_TYPEMASK) | LVS_REPORT | LVS_OWNERDRAWFIXED, rect, pParentWnd, nID);
}

BOOL CListCtrlEx::SetFullRowSelection(BOOL bFullRowSel)
{
    m_bFullRowSel = bFullRowSel;
    // ModifyStyle reports zero when the style already was as asked, so a repeated call returns
    // FALSE and repaints nothing.
    const BOOL changed = bFullRowSel ? ModifyStyle(0, LVS_OWNERDRAWFIXED) : ModifyStyle(LVS_OWNERDRAWFIXED, 0);
    if (changed && IsReportView())
        Invalidate();
    return changed;
}

void CListCtrlEx::OnSize(UINT nType, int cx, int cy)
{
    m_cxClient = cx;
    Default();
}

LRESULT CListCtrlEx::OnSetTextColor(WPARAM wParam, LPARAM lParam)
{
    m_clrText = static_cast<COLORREF>(lParam);
    // The control must still get the message, as it keeps its own colour and supplies the return
    // value.
    return CListCtrl::DefWindowProc(LVM_SETTEXTCOLOR, wParam, lParam);
}

LRESULT CListCtrlEx::OnSetTextBkColor(WPARAM wParam, LPARAM lParam)
{
    m_clrTextBk = static_cast<COLORREF>(lParam);
    return CListCtrl::DefWindowProc(LVM_SETTEXTBKCOLOR, wParam, lParam);
}

LRESULT CListCtrlEx::OnSetBkColor(WPARAM wParam, LPARAM lParam)
{
    m_clrBkgnd = static_cast<COLORREF>(lParam);
    return CListCtrl::DefWindowProc(LVM_SETBKCOLOR, wParam, lParam);
}

void CListCtrlEx::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    RepaintSelectedItems();
}

void CListCtrlEx::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    RepaintSelectedItems();
}

void CListCtrlEx::RepaintSelectedItems()
{
    // Without full-row selection or outside the report view, this class has no row highlight of
    // its own to refresh.
    if (!IsReportView() || !m_bFullRowSel)
        return;
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    CRect row;
    if (focused != -1 && GetItemRect(focused, &row, LVIR_BOUNDS))
        InvalidateRect(&row, FALSE);
    // With LVS_SHOWSELALWAYS the selected rows look the same with and without focus, so only the
    // focus rectangle on the focused row has to change.
    if (!(GetStyle() & LVS_SHOWSELALWAYS))
        for (int item = GetNextItem(-1, LVNI_SELECTED); item != -1; item = GetNextItem(item, LVNI_SELECTED))
            if (GetItemRect(item, &row, LVIR_BOUNDS))
                InvalidateRect(&row, FALSE);
    UpdateWindow();
}

CString CListCtrlEx::MakeShortString(CDC* pDC, const CString& text, int width, int margin)
{
    // The margin counts on both sides: with a width of 100 and a margin of 6, a text of 88 pixels
    // is kept whole and one of 89 is cut.
    if (text.IsEmpty() || pDC->GetTextExtent(text).cx + 2 * margin <= width)
        return text;
    const int ellipsis = pDC->GetTextExtent(kEllipsis).cx;
    CString shortened = text;
    // Drops one character at a time until the rest fits together with the dots. The loop also ends
    // once at most one byte is left, so in a very narrow column "ABC" becomes "A..." even if that
    // is wider than the width.
    while (shortened.GetLength() > 1) {
        shortened = WithoutLastCharacter(shortened);
        if (pDC->GetTextExtent(shortened).cx + ellipsis + 2 * margin <= width)
            break;
    }
    return shortened + kEllipsis;
}

void CListCtrlEx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = lpDrawItemStruct->hDC;
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    const UINT state = GetItemState(nItem, 0xFFFFFFFF);
    const CString label = GetItemText(nItem, 0).LeftChars(kMaxText);
    const bool focus = GetFocus() == this;
    // Without focus a selection shows only under LVS_SHOWSELALWAYS; a drop target is highlighted
    // in either case.
    const bool selected = ((state & LVIS_SELECTED) && (focus || (GetStyle() & LVS_SHOWSELALWAYS))) ||
                          (state & LVIS_DROPHILITED);

    CRect bounds = lpDrawItemStruct->rcItem;
    CRect labelRect;
    GetItemRect(nItem, &labelRect, LVIR_LABEL);
    CRect highlight = bounds;
    // The highlight starts at the label, so the area to its left, where an icon would be, is not
    // filled.
    highlight.left = labelRect.left;
    // Only widens the highlight: a row that already reaches beyond the client area keeps its own
    // right edge.
    if (m_bClientWidthSel && highlight.right < m_cxClient)
        highlight.right = m_cxClient;

    // The device context comes from the caller, so the previous colours are kept here and put back
    // at the end.
    const COLORREF oldText = pDC->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_clrText);
    const COLORREF oldBk = pDC->SetBkColor(selected ? GetSysColor(COLOR_HIGHLIGHT) : m_clrTextBk);
    pDC->FillSolidRect(&highlight, selected ? GetSysColor(COLOR_HIGHLIGHT) : m_clrTextBk);

    constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_VCENTER;
    // Only the left edge moves, which narrows the room for the label but leaves the start of
    // column 1 where it was.
    labelRect.left += m_cxStateImageOffset;
    CRect textRect = labelRect;
    textRect.left += kLabelMargin;
    textRect.right -= kLabelMargin;
    // MakeShortString takes off the margins itself, so it gets the full width and not that of
    // textRect, which is already reduced.
    pDC->DrawText(MakeShortString(pDC, label, labelRect.Width(), kLabelMargin), &textRect, kFormat | DT_LEFT);

    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_WIDTH;
    CRect columnRect = labelRect;
    // Column 0 is the label drawn above. Each further column starts where the previous one ended,
    // and the loop stops at the first index GetColumn refuses. With a label ending at 120 and
    // widths of 80 and 50, the cells are 120 to 200 and 200 to 250.
    for (int nColumn = 1; GetColumn(nColumn, &column); ++nColumn) {
        columnRect.left = columnRect.right;
        columnRect.right += column.cx;
        const CString text = GetItemText(nItem, nColumn).LeftChars(kMaxText);
        const CString shown = MakeShortString(pDC, text, column.cx, kColumnMargin);
        UINT justify = DT_LEFT;
        // A shortened text stays left-aligned; the column's own alignment applies only to a text
        // shown whole.
        if (shown == text) {
            if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
                justify = DT_RIGHT;
            else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
                justify = DT_CENTER;
        }
        textRect = columnRect;
        textRect.left += kColumnMargin;
        textRect.right -= kColumnMargin;
        pDC->DrawText(shown, &textRect, kFormat | justify);
    }

    // Comes last, because the background fill would otherwise cover the rectangle.
    if ((state & LVIS_FOCUSED) && focus)
        pDC->DrawFocusRect(&highlight);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBk);
}
