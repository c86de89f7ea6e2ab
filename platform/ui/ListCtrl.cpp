/*
 * Carries out the list control's calls on a ReportView and its ListViewModel, both found anew from
 * the window handle in each call; without them a call fails or gives an empty result. Rows, texts
 * and item data live in the model, while widths, selection, focus, scrolling and colours belong to
 * the view. Calls that add, remove or replace rows silence the view and its selection first, but
 * SetItemState lets the selection signals through. With owner drawing, the view's delegate leads
 * back to the window object's DrawItem, which gets one filled structure per row.
 */
#include "platform/ui/ListCtrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/ListViewModel.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ReportView.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

using namespace tav::ui;

namespace {
// Null for a null handle and for a widget of another kind alike, so callers need one test.
ReportView* View(HWND hWnd) { return dynamic_cast<ReportView*>(hWnd); }
// A model that is not null proves the view is not null too: callers test the model alone and then
// use both.
ListViewModel* Model(ReportView* view) { return view ? dynamic_cast<ListViewModel*>(view->model()) : nullptr; }
constexpr const char* kExStyleProperty = "tavExStyle";

// Changes of the rows that are no operator's selection: the view and its selection stay silent.
struct QuietRows {
    // Needs a view, so callers build it after their test of the model. The model's own signals
    // still go out, which is how the view learns of rows added or removed. Each blocker puts back
    // the state it found, so nested use does no harm.
    explicit QuietRows(ReportView* view) : m_view(view), m_selection(view->selectionModel()) {}
    QSignalBlocker m_view;
    QSignalBlocker m_selection;
};

// Rows drawn by the window object: column 0's cell asks it to draw the whole row; the other
// cells draw nothing.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The view is also the delegate's parent and deletes it, so m_view stays valid for the
    // delegate's life.
    explicit OwnerDrawDelegate(ReportView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandle(m_view));
        // The style alone is not enough: a window object must be attached to the view and a
        // PainterDC function set. If one of these is lacking, the cells are drawn the standard
        // way.
        const bool ownerDraw = (m_view->property(kStyleProperty).toUInt() & LVS_OWNERDRAWFIXED) && list && PainterDC();
        if (!ownerDraw) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (index.column() != 0)
            return;
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(ControlId(m_view));
        item.itemID = static_cast<UINT>(index.row());
        item.hwndItem = m_view;
        item.itemData = list->GetItemData(index.row());
        const UINT state = list->GetItemState(index.row(), LVIS_SELECTED | LVIS_FOCUSED);
        item.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
        // The option's rectangle covers column 0's cell only, so the row's full width is asked
        // from the list.
        list->GetItemRect(index.row(), &item.rcItem, LVIR_BOUNDS);
        // The device context is handed over inside the callback, so hDC is filled in there. The
        // structure is a local: DrawItem must not keep its address.
        PainterDC()(painter, [&](CDC* dc) {
            item.hDC = dc;
            list->DrawItem(&item);
        });
    }

private:
    ReportView* m_view;
};
}  // namespace

namespace tav::ui {
// A selection or focus change repaints the whole width: owner-drawn rows may reach past the columns.
void InstallOwnerDraw(ReportView* view)
{
    // Call this once the view has its model: setModel gives a view a new selection model, and the
    // connections below hang on the one present now. The view does not own a delegate set on it;
    // the parent given here does.
    view->setItemDelegate(new OwnerDrawDelegate(view));
    QItemSelectionModel* selection = view->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, view, [view] { view->viewport()->update(); });
    QObject::connect(selection, &QItemSelectionModel::currentChanged, view, [view] { view->viewport()->update(); });
}
}  // namespace tav::ui

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, DlgCtl::ListView, "", dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return -1;
    // Out-of-range positions are pulled in: with 3 columns, -1 becomes 0 and 99 becomes 3, which
    // appends. The caller gets back the position really used.
    const int col = std::clamp(nCol, 0, model->columnCount());
    const Qt::Alignment align = nFormat == LVCFMT_RIGHT ? Qt::AlignRight : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    model->InsertColumn(col, ToQ(lpszColumnHeading), align);
    // The default of -1 leaves the new column at the view's own width; 0 is a width like others.
    if (nWidth >= 0)
        view->setColumnWidth(col, nWidth);
    return col;
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    ListViewModel* model = Model(View(m_hWnd));
    if (!model || nCol < 0 || nCol >= model->columnCount())
        return FALSE;
    model->RemoveColumn(nCol);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    ReportView* view = View(m_hWnd);
    return view ? view->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    ReportView* view = View(m_hWnd);
    if (!view)
        return FALSE;
    view->setColumnWidth(nCol, cx);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    ListViewModel* model = Model(View(m_hWnd));
    return model ? model->columnCount() : 0;
}

void CListCtrl::SetOwnerData(int nCount, OwnerDataSource source)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return;
    // A run holds about as many texts as the longest run of a one-column list.
    const int longest = ListViewModel::OwnerRuns::kLongestRun / std::max(model->columnCount(), 1);
    const QuietRows quiet(view);
    // The lambda keeps the owner's source and turns its rows into the model's strings whenever the
    // model asks for a run. The length passed last is in rows: with 4 columns it is a quarter of
    // kLongestRun. It follows from the columns present at this call, and a list without columns
    // counts as one so that nothing is divided by zero.
    model->SetOwnerData(std::max(nCount, 0), [source = std::move(source)](int first, int count) {
        std::vector<QStringList> texts;
        for (const std::vector<CString>& row : source(first, count)) {
            QStringList& columns = texts.emplace_back();
            columns.reserve(static_cast<qsizetype>(row.size()));
            for (const CString& text : row)
                columns.push_back(ToQ(text));
        }
        return texts;
    }, longest);
}

void CListCtrl::SetOwnerDataCount(int nCount)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return;
    const QuietRows quiet(view);
    model->SetOwnerCount(nCount);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return -1;
    // Inserting before the current row shifts it, which must not reach the parent as a choice made
    // by the operator.
    const QuietRows quiet(view);
    return model->InsertRow(nItem, ToQ(lpszItem));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    ListViewModel* model = Model(View(m_hWnd));
    // A new text moves no row and no selection, so nothing is silenced here.
    return model && model->SetText(nItem, nSubItem, ToQ(lpszText));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    ListViewModel* model = Model(View(m_hWnd));
    return model ? FromQ(model->Text(nItem, nSubItem)) : CString();
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return FALSE;
    const QuietRows quiet(view);
    // The result is worked out before the blockers go, so the whole removal is silent, even when
    // the selected row is the one removed.
    return model->RemoveRow(nItem);
}

BOOL CListCtrl::DeleteAllItems()
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return FALSE;
    const QuietRows quiet(view);
    model->Clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    ListViewModel* model = Model(View(m_hWnd));
    return model ? model->rowCount() : 0;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    ListViewModel* model = Model(View(m_hWnd));
    // 0 stands for a missing list as well as for a stored 0.
    return model ? static_cast<DWORD_PTR>(model->RowData(nItem)) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    ListViewModel* model = Model(View(m_hWnd));
    return model && model->SetRowData(nItem, dwData);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model || nItem < 0 || nItem >= model->rowCount())
        return 0;
    UINT state = 0;
    // Qt calls a row selected when all its cells are; SetItemState selects by whole rows, so the
    // two agree.
    if (view->selectionModel()->isRowSelected(nItem, QModelIndex()))
        state |= LVIS_SELECTED;
    // Focus is the view's current cell, in whichever column it lies, and does not depend on the
    // selection.
    if (view->currentIndex().isValid() && view->currentIndex().row() == nItem)
        state |= LVIS_FOCUSED;
    return state & nMask;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model)
        return FALSE;
    QItemSelectionModel* selection = view->selectionModel();
    std::vector<int> rows;
    // -1 means every row. Another number out of range leaves the list of rows empty: nothing
    // changes and the result is still TRUE.
    if (nItem != -1) {
        if (nItem >= 0 && nItem < model->rowCount())
            rows.push_back(nItem);
    } else if (nMask == LVIS_SELECTED && !(nState & LVIS_SELECTED)) {
        for (const QModelIndex& index : selection->selectedRows())  // clearing every row's selection changes the selected ones only
            rows.push_back(index.row());
    } else {
        for (int r = 0; r < model->rowCount(); ++r)
            rows.push_back(r);
    }
    for (int row : rows) {
        const QModelIndex index = model->index(row, 0);
        // NoUpdate moves the focus without touching the selection, which has its own mask bit.
        // With both bits in the mask and only LVIS_FOCUSED in the state, the row becomes current
        // and is deselected.
        if (nMask & LVIS_FOCUSED && nState & LVIS_FOCUSED)
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        if (nMask & LVIS_SELECTED)
            selection->select(index, ((nState & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                         QItemSelectionModel::Rows);
    }
    return TRUE;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    if (nFlags == static_cast<int>(LVNI_SELECTED)) {
        // The selected rows, not every row: an owner-data list holds hundreds of thousands.
        ReportView* view = View(m_hWnd);
        // selectedRows promises no order, so the smallest row after nItem is sought: with 7, 2 and
        // 5 selected and nItem 2, the answer is 5. Starting from -1 takes in row 0.
        int next = -1;
        if (view && view->selectionModel())
            for (const QModelIndex& index : view->selectionModel()->selectedRows())
                if (index.row() > nItem && (next == -1 || index.row() < next))
                    next = index.row();
        return next;
    }
    // The LVNI_ flag serves directly as the LVIS_ mask, which relies on both sets using the same
    // bits. LVNI_ALL accepts the very next row.
    for (int r = nItem + 1; r < GetItemCount(); ++r)
        if (nFlags == static_cast<int>(LVNI_ALL) || (GetItemState(r, static_cast<UINT>(nFlags)) & static_cast<UINT>(nFlags)))
            return r;
    return -1;
}

int CListCtrl::GetSelectionMark() const
{
    ReportView* view = View(m_hWnd);
    // The mark is the row with the focus, whether or not it is selected.
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    ReportView* view = View(m_hWnd);
    return view && view->selectionModel() ? static_cast<UINT>(view->selectionModel()->selectedRows().size()) : 0;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model || nItem < 0 || nItem >= model->rowCount())
        return FALSE;
    view->scrollTo(model->index(nItem, 0));
    return TRUE;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    if (!pFindInfo || !pFindInfo->psz)
        return -1;
    const CString key = pFindInfo->psz;
    // The search begins after nStart, so -1 covers row 0, and it does not wrap round to the top.
    for (int r = nStart + 1; r < GetItemCount(); ++r) {
        const CString text = GetItemText(r, 0);
        const bool partial = (pFindInfo->flags & LVFI_PARTIAL) != 0;
        // Case is ignored. With LVFI_PARTIAL the key "ab" finds "ABC", since the text is first cut
        // to the key's 2 characters; without it the whole text must match. An empty partial key
        // matches the first row looked at.
        if ((partial ? text.Left(key.GetLength()) : text).CompareNoCase(key) == 0)
            return r;
    }
    return -1;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // Read before the property is overwritten, so that the caller gets the former style.
    const DWORD old = GetExtendedStyle();
    if (ReportView* view = View(m_hWnd)) {
        view->setProperty(kExStyleProperty, static_cast<uint>(dwNewStyle));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The sheet is set as a whole each time: a style without LVS_EX_GRIDLINES sets an empty
        // one, which takes earlier grid lines away.
        view->setStyleSheet((dwNewStyle & LVS_EX_GRIDLINES) ? QStringLiteral("QAbstractItemView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }") : QString());
    }
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    ReportView* view = View(m_hWnd);
    return view ? view->property(kExStyleProperty).toUInt() : 0;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model || !pColumn || nCol < 0 || nCol >= model->columnCount())
        return FALSE;
    const Qt::Alignment align = model->ColumnAlignment(nCol);
    // Fields whose mask bit is not set keep the caller's values. The alignment is tested by bits,
    // so a vertical flag beside the horizontal one does no harm.
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = (align & Qt::AlignRight) ? LVCFMT_RIGHT : (align & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = view->columnWidth(nCol);
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    ReportView* view = View(m_hWnd);
    ListViewModel* model = Model(view);
    if (!model || !lpRect || nItem < 0 || nItem >= model->rowCount())
        return FALSE;
    // Column 0's cell gives the left edge and the height; the widths give the right edge. With
    // left 0 and widths 80, 60 and 60, the row ends at 200 and LVIR_LABEL at 80. QRect's bottom is
    // the last pixel inside, RECT's the first outside, hence the added 1: top 20 and height 18
    // give 37, stored as 38.
    const QRect first = view->visualRect(model->index(nItem, 0));
    int right = first.left();
    for (int c = 0; c < model->columnCount(); ++c)
        right += view->columnWidth(c);
    if (nCode == LVIR_LABEL)
        right = first.left() + view->columnWidth(0);
    *lpRect = CRect(first.left(), first.top(), right, first.bottom() + 1);
    return TRUE;
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ReportView* tree = View(m_hWnd);
    // A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. For
    // other messages lParam is no colour, and the value is dropped.
    const QColor colour(GetRValue(static_cast<COLORREF>(lParam)), GetGValue(static_cast<COLORREF>(lParam)),
                        GetBValue(static_cast<COLORREF>(lParam)));
    QPalette palette = tree ? tree->palette() : QPalette();
    switch (message) {
    case LVM_SETTEXTCOLOR:
        palette.setColor(QPalette::Text, colour);
        break;
    // Text background and list background share one palette role, so the later of the two messages
    // decides both.
    case LVM_SETTEXTBKCOLOR:
    case LVM_SETBKCOLOR:
        palette.setColor(QPalette::Base, colour);
        break;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    // The palette is a changed copy of the view's own, so the other roles keep their colours. The
    // result tells SetTextColor and its like whether there was a view to colour.
    if (tree)
        tree->setPalette(palette);
    return tree != nullptr;
}
