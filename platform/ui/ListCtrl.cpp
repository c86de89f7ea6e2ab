#include "platform/ui/ListCtrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/OwnerDataRuns.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

using namespace tav::ui;

namespace {
QTreeWidget* Tree(HWND hWnd) { return qobject_cast<QTreeWidget*>(hWnd); }
constexpr const char* kExStyleProperty = "tavExStyle";

using OwnerRuns = OwnerDataRuns<std::vector<QStringList>>;

// The rows of a list with owner data, kept by its tree.
class OwnerRows : public QObject {
public:
    OwnerRows(int count, OwnerRuns::Source source, int longestRun, QTreeWidget* tree)
        : QObject(tree), m_runs(count, std::move(source), longestRun)
    {
        setObjectName(kOwnerRowsName);
    }
    static constexpr const char* kOwnerRowsName = "tavOwnerRows";
    OwnerRuns m_runs;
};

// Found by name: the class has no meta-object of its own.
OwnerRows* OwnerRowsOf(QTreeWidget* tree)
{
    return static_cast<OwnerRows*>(tree->findChild<QObject*>(OwnerRows::kOwnerRowsName, Qt::FindDirectChildrenOnly));
}

// A row of a list with owner data: it holds no text; its texts are asked of the owner when they are
// shown or read.
class OwnerRowItem : public QTreeWidgetItem {
public:
    OwnerRowItem(OwnerRows* rows, int row) : m_rows(rows), m_row(row) {}
    QVariant data(int column, int role) const override
    {
        if (role == Qt::TextAlignmentRole && treeWidget())
            return treeWidget()->headerItem()->data(column, Qt::UserRole).toInt() | Qt::AlignVCenter;
        if (role != Qt::DisplayRole && role != Qt::EditRole) return QTreeWidgetItem::data(column, role);
        const QStringList* texts = m_rows->m_runs.RowAt(m_row);
        return texts && column >= 0 && column < texts->size() ? (*texts)[column] : QString();
    }

private:
    OwnerRows* m_rows;
    int m_row;
};

// Rows drawn by the window object: column 0's cell asks it to draw the whole row; the other
// cells draw nothing.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit OwnerDrawDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandle(m_tree));
        const bool ownerDraw = (m_tree->property(kStyleProperty).toUInt() & LVS_OWNERDRAWFIXED) && list && PainterDC();
        if (!ownerDraw) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (index.column() != 0)
            return;
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(ControlId(m_tree));
        item.itemID = static_cast<UINT>(index.row());
        item.hwndItem = m_tree;
        item.itemData = list->GetItemData(index.row());
        const UINT state = list->GetItemState(index.row(), LVIS_SELECTED | LVIS_FOCUSED);
        item.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
        list->GetItemRect(index.row(), &item.rcItem, LVIR_BOUNDS);
        PainterDC()(painter, [&](CDC* dc) {
            item.hDC = dc;
            list->DrawItem(&item);
        });
    }

private:
    QTreeWidget* m_tree;
};
}  // namespace

namespace tav::ui {
// A selection or focus change repaints the whole width: owner-drawn rows may reach past the columns.
void InstallOwnerDraw(QTreeWidget* tree)
{
    tree->setItemDelegate(new OwnerDrawDelegate(tree));
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [tree] { tree->viewport()->update(); });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [tree] { tree->viewport()->update(); });
}
}  // namespace tav::ui

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, DlgCtl::ListView, "", dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree)
        return -1;
    const int count = tree->columnCount();
    const int col = std::clamp(nCol, 0, count);
    QStringList headings;
    for (int i = 0; i < count; ++i)
        headings << tree->headerItem()->text(i);
    headings.insert(col, ToQ(lpszColumnHeading));
    tree->setColumnCount(count + 1);
    // Existing texts move one column to the right of the new one.
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = tree->topLevelItem(r);
        for (int c = count; c > col; --c)
            item->setText(c, item->text(c - 1));
        item->setText(col, QString());
    }
    tree->setHeaderLabels(headings);
    const Qt::Alignment align = nFormat == LVCFMT_RIGHT ? Qt::AlignRight : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    tree->headerItem()->setTextAlignment(col, align | Qt::AlignVCenter);
    tree->headerItem()->setData(col, Qt::UserRole, static_cast<int>(align));
    if (nWidth >= 0)
        tree->setColumnWidth(col, nWidth);
    return col;
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree || nCol < 0 || nCol >= tree->columnCount())
        return FALSE;
    const int count = tree->columnCount();
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = tree->topLevelItem(r);
        for (int c = nCol; c + 1 < count; ++c)
            item->setText(c, item->text(c + 1));
    }
    QStringList headings;
    for (int i = 0; i < count; ++i)
        if (i != nCol)
            headings << tree->headerItem()->text(i);
    tree->setColumnCount(count - 1);
    tree->setHeaderLabels(headings);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    QTreeWidget* tree = Tree(m_hWnd);
    return tree ? tree->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree)
        return FALSE;
    tree->setColumnWidth(nCol, cx);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    QTreeWidget* tree = Tree(m_hWnd);
    return tree ? tree->columnCount() : 0;
}

void CListCtrl::SetOwnerData(int nCount, OwnerDataSource source)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree)
        return;
    DeleteAllItems();
    // A run holds about as many texts as the longest run of a one-column list.
    const int longest = OwnerRuns::kLongestRun / std::max(tree->columnCount(), 1);
    auto* rows = new OwnerRows(std::max(nCount, 0), [source = std::move(source)](int first, int count) {
        std::vector<QStringList> texts;
        for (const std::vector<CString>& row : source(first, count)) {
            QStringList& columns = texts.emplace_back();
            columns.reserve(static_cast<qsizetype>(row.size()));
            for (const CString& text : row)
                columns.push_back(ToQ(text));
        }
        return texts;
    }, longest, tree);
    QList<QTreeWidgetItem*> items;
    items.reserve(rows->m_runs.Count());
    for (int r = 0; r < rows->m_runs.Count(); ++r)
        items.push_back(new OwnerRowItem(rows, r));
    const QSignalBlocker block(tree);
    tree->addTopLevelItems(items);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree || OwnerRowsOf(tree))
        return -1;
    const int row = std::clamp(nItem, 0, tree->topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    for (int c = 0; c < tree->columnCount(); ++c)
        item->setTextAlignment(c, static_cast<Qt::Alignment>(tree->headerItem()->data(c, Qt::UserRole).toInt()) | Qt::AlignVCenter);
    item->setText(0, ToQ(lpszItem));
    const QSignalBlocker block(tree);
    tree->insertTopLevelItem(row, item);
    return row;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    QTreeWidget* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree && !OwnerRowsOf(tree) ? tree->topLevelItem(nItem) : nullptr;
    if (!item || nSubItem < 0 || nSubItem >= tree->columnCount())
        return FALSE;
    item->setText(nSubItem, ToQ(lpszText));
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QTreeWidget* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->topLevelItem(nItem) : nullptr;
    return item ? FromQ(item->text(nSubItem)) : CString();
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree || OwnerRowsOf(tree) || !tree->topLevelItem(nItem))
        return FALSE;
    const QSignalBlocker block(tree);
    delete tree->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree)
        return FALSE;
    const QSignalBlocker block(tree);
    tree->clear();
    delete OwnerRowsOf(tree);  // after its rows
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    QTreeWidget* tree = Tree(m_hWnd);
    return tree ? tree->topLevelItemCount() : 0;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    QTreeWidget* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->topLevelItem(nItem) : nullptr;
    return item ? static_cast<DWORD_PTR>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    QTreeWidget* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->topLevelItem(nItem) : nullptr;
    if (!item)
        return FALSE;
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(dwData));
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    QTreeWidget* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->topLevelItem(nItem) : nullptr;
    if (!item)
        return 0;
    UINT state = 0;
    if (item->isSelected())
        state |= LVIS_SELECTED;
    if (tree->currentItem() == item)
        state |= LVIS_FOCUSED;
    return state & nMask;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree)
        return FALSE;
    QList<QTreeWidgetItem*> items;
    if (nItem != -1) {
        if (QTreeWidgetItem* item = tree->topLevelItem(nItem))
            items.push_back(item);
    } else if (nMask == LVIS_SELECTED && !(nState & LVIS_SELECTED)) {
        items = tree->selectedItems();  // clearing every row's selection changes the selected ones only
    } else {
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            items.push_back(tree->topLevelItem(r));
    }
    for (QTreeWidgetItem* item : items) {
        if (nMask & LVIS_FOCUSED && nState & LVIS_FOCUSED)
            tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        if (nMask & LVIS_SELECTED)
            item->setSelected((nState & LVIS_SELECTED) != 0);
    }
    return TRUE;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    for (int r = nItem + 1; r < GetItemCount(); ++r)
        if (nFlags == static_cast<int>(LVNI_ALL) || (GetItemState(r, static_cast<UINT>(nFlags)) & static_cast<UINT>(nFlags)))
            return r;
    return -1;
}

int CListCtrl::GetSelectionMark() const
{
    QTreeWidget* tree = Tree(m_hWnd);
    return tree && tree->currentItem() ? tree->indexOfTopLevelItem(tree->currentItem()) : -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    QTreeWidget* tree = Tree(m_hWnd);
    return tree ? static_cast<UINT>(tree->selectedItems().size()) : 0;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree || !tree->topLevelItem(nItem))
        return FALSE;
    tree->scrollToItem(tree->topLevelItem(nItem));
    return TRUE;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    if (!pFindInfo || !pFindInfo->psz)
        return -1;
    const CString key = pFindInfo->psz;
    for (int r = nStart + 1; r < GetItemCount(); ++r) {
        const CString text = GetItemText(r, 0);
        const bool partial = (pFindInfo->flags & LVFI_PARTIAL) != 0;
        if ((partial ? text.Left(key.GetLength()) : text).CompareNoCase(key) == 0)
            return r;
    }
    return -1;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    const DWORD old = GetExtendedStyle();
    if (QTreeWidget* tree = Tree(m_hWnd)) {
        tree->setProperty(kExStyleProperty, static_cast<uint>(dwNewStyle));
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setStyleSheet((dwNewStyle & LVS_EX_GRIDLINES) ? QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }") : QString());
    }
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    QTreeWidget* tree = Tree(m_hWnd);
    return tree ? tree->property(kExStyleProperty).toUInt() : 0;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    QTreeWidget* tree = Tree(m_hWnd);
    if (!tree || !pColumn || nCol < 0 || nCol >= tree->columnCount())
        return FALSE;
    const int align = tree->headerItem()->data(nCol, Qt::UserRole).toInt();
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = (align & Qt::AlignRight) ? LVCFMT_RIGHT : (align & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = tree->columnWidth(nCol);
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    QTreeWidget* tree = Tree(m_hWnd);
    QTreeWidgetItem* item = tree ? tree->topLevelItem(nItem) : nullptr;
    if (!item || !lpRect)
        return FALSE;
    const QRect first = tree->visualItemRect(item);
    int right = first.left();
    for (int c = 0; c < tree->columnCount(); ++c)
        right += tree->columnWidth(c);
    if (nCode == LVIR_LABEL)
        right = first.left() + tree->columnWidth(0);
    *lpRect = CRect(first.left(), first.top(), right, first.bottom() + 1);
    return TRUE;
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QTreeWidget* tree = Tree(m_hWnd);
    const QColor colour(GetRValue(static_cast<COLORREF>(lParam)), GetGValue(static_cast<COLORREF>(lParam)),
                        GetBValue(static_cast<COLORREF>(lParam)));
    QPalette palette = tree ? tree->palette() : QPalette();
    switch (message) {
    case LVM_SETTEXTCOLOR:
        palette.setColor(QPalette::Text, colour);
        break;
    case LVM_SETTEXTBKCOLOR:
    case LVM_SETBKCOLOR:
        palette.setColor(QPalette::Base, colour);
        break;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    if (tree)
        tree->setPalette(palette);
    return tree != nullptr;
}
