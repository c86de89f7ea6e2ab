#include "tools/delvane/WexlorView.h"

#include <algorithm>

#include "grid/SheetTabBar.h"

#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/EditSqlDlg.h"
#include "tools/delvane/Resource.h"
#include "tools/delvane/WexlorDoc.h"

IMPLEMENT_DYNCREATE(CWexlorView, CView)

namespace {
constexpr int kTabBarWidth = 240;
constexpr int kMinColumnWidth = 75;
}  // namespace

BEGIN_MESSAGE_MAP(CWexlorView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_COMMAND(ID_INSERT_RECORD, OnInsertRecord)
    ON_COMMAND(ID_DELETE_RECORD, OnDeleteRecord)
    ON_COMMAND(ID_RELOAD_DATA, OnReloadData)
    ON_COMMAND(ID_SHOW_SQL, OnShowSql)
    ON_COMMAND(ID_ADD_TABLE, OnAddTable)
END_MESSAGE_MAP()

CWexlorView::CWexlorView() = default;

CWexlorView::~CWexlorView() = default;

CWexlorDoc* CWexlorView::GetDocument() const { return static_cast<CWexlorDoc*>(CView::GetDocument()); }

int CWexlorView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_GRID);
    return 0;
}

void CWexlorView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_grid.m_hWnd) {
        m_grid.MoveWindow(0, 0, cx, cy);
        m_grid.RepaintAll();
    }
}

void CWexlorView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (m_grid.m_hWnd)
        m_grid.SetFocus();
}

void CWexlorView::OnPaint() { CPaintDC dc(this); }

void CWexlorView::OnInitialUpdate()
{
    CWaitCursor wait;
    CView::OnInitialUpdate();
    CSheetLoading loading(m_grid);
    m_sources.push_back(std::make_unique<CSheetAdoDataSource>());
    AttachSource(*m_sources.front(), GetDocument()->GetSheetSql(0));
    // Every sheet has a tab, the first one too, so that the operator can come back to it.
    m_grid.AddSheetTab("Sheet 1", 1);
    m_grid.GetTabBar()->ResizeTo(kTabBarWidth);
    m_grid.SetFocus();
}

void CWexlorView::AttachSource(CSheetAdoDataSource& source, const CString& sql)
{
    OpenSheetSql(source, sql);
    if (source.GetIndex() < 0)
        m_grid.AddDataSource(&source);
    m_grid.UseDataSource(source.GetIndex());
    LoadSheet(source);
}

// Another file the statement writes is backed up first; without its backup the statement does not run.
void CWexlorView::OpenSheetSql(CSheetAdoDataSource& source, const CString& sql)
{
    if (CWexlorApp::Get().BackupFilesWrittenBy(sql))
        source.OpenQuery(sql, GetDocument()->GetConnectString());
}

// The counts from the source, and columns wide enough for their headings with the sort arrow.
void CWexlorView::LoadSheet(CSheetAdoDataSource& source)
{
    if (m_grid.LoadFromDataSource(source.GetIndex()) != 0)
        return;
    CClientDC dc(&m_grid);
    CFont* old = dc.SelectObject(&m_grid.m_font);
    for (int col = 0; col < m_grid.GetColCount(); ++col) {
        CString name;
        source.GetColName(col, name);
        const int width = dc.GetTextExtent(name).cx + m_grid.m_sortArrow.m_nArrowWidth + 12;
        m_grid.SetColWidth(col, std::max(width, kMinColumnWidth));
    }
    dc.SelectObject(old);
}

CSheetAdoDataSource* CWexlorView::CurrentSource() const
{
    const int n = m_grid.GetCurrentSheet();
    return n >= 0 && n < static_cast<int>(m_sources.size()) ? m_sources[static_cast<size_t>(n)].get() : nullptr;
}

BOOL CWexlorView::EndEdit()
{
    CSheetAdoDataSource* source = CurrentSource();
    return !source || source->EndEdit();
}

BOOL CWexlorView::LeaveRow()
{
    CSheetAdoDataSource* source = CurrentSource();
    return !source || source->SettleEditedRow(TRUE);
}

void CWexlorView::OnInsertRecord() { m_grid.AppendRow(); }

void CWexlorView::OnDeleteRecord()
{
    if (!EndEdit())
        return;
    const int row = m_grid.GetCurrentRow();
    if (row < 0 || row >= m_grid.GetRowCount())
        return;
    if (AfxMessageBox("Delete the current record?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_grid.DeleteRow(row);
}

void CWexlorView::OnReloadData()
{
    CWaitCursor wait;
    if (!EndEdit())
        return;
    if (CSheetAdoDataSource* source = CurrentSource())
        source->Reload();
    m_grid.RepaintAll();
}

void CWexlorView::OnShowSql()
{
    const int n = m_grid.GetCurrentSheet();
    CSheetAdoDataSource* source = CurrentSource();
    if (!source || !source->EndEdit())
        return;
    CEditSqlDlg dialog;
    dialog.SetSql(source->BuildSql());
    if (dialog.DoModal() != IDOK)
        return;
    // The row being edited is written before the sheet is read anew; a refused row stays.
    if (!source->SettleEditedRow())
        return;
    GetDocument()->SetSheetSql(dialog.GetSql(), n);
    const CString sortedBy = source->GetOrderByClause();
    CSheetLoading loading(m_grid);
    m_grid.SetRowCount(0, TRUE);
    m_grid.SetColCount(0, TRUE);
    source->Close();
    OpenSheetSql(*source, GetDocument()->GetSheetSql(n));
    LoadSheet(*source);
    // A statement that orders the rows its own way leaves no heading showing the sort of the old one.
    if (source->GetOrderByClause() != sortedBy)
        m_grid.m_nSortCol = -1;
    // The loading left the first row pending but none current: the first cell becomes current.
    m_grid.ClearSelection();
    m_grid.SetCurrentCell(0, 0);
}

void CWexlorView::OnAddTable()
{
    CWaitCursor wait;
    if (!EndEdit())
        return;
    CEditSqlDlg dialog;
    dialog.SetSql("SELECT * FROM Customers;");
    if (dialog.DoModal() != IDOK || dialog.GetSql().IsEmpty())
        return;
    const int a = m_grid.GetSheetCount();
    GetDocument()->SetSheetSql(dialog.GetSql(), a);
    m_grid.SetSheetCount(a + 1);
    CString tab;
    tab.Format("Sheet %d", a + 1);
    m_grid.AddSheetTab(tab, a + 1);
    m_grid.SelectSheetTab(a + 1);
    m_grid.SetCurrentSheet(a, TRUE);
    m_grid.EnablePainting(TRUE);
    CSheetLoading loading(m_grid);
    m_sources.push_back(std::make_unique<CSheetAdoDataSource>());
    AttachSource(*m_sources.back(), dialog.GetSql());
}

void CWexlorView::CloseSources()
{
    for (auto& source : m_sources)
        source->CommitAndClose();
}

// The sheets' pending rows are written and the connections closed before the end signal: the main
// program may restore its backup as soon as it reads the signal.
void CWexlorView::OnDestroy()
{
    CloseSources();
    CView::OnDestroy();
    CWexlorApp::Get().WriteEndSignal(1);
    PostQuitMessage(0);
}
