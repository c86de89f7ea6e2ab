#pragma once
// CWexlorView: the grid over the document's sheets, one ADO data source per sheet, and the record
// commands. Closing it commits what the sheets hold and ends the program.
#include <memory>
#include <vector>

#include "platform/ui/Afxwin.h"
#include "tools/delvane/DelvaneGrid.h"
#include "tools/delvane/SheetAdoDataSource.h"

class CWexlorDoc;

class CWexlorView : public CView {
    DECLARE_DYNCREATE(CWexlorView)
public:
    static constexpr UINT IDC_GRID = 23422;

    CWexlorView();
    ~CWexlorView() override;

    CWexlorDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override {}

    // The record commands (also reached from the grid's popup menu).
    void OnInsertRecord();
    void OnDeleteRecord();
    void OnReloadData();
    void OnShowSql();
    void OnAddTable();
    // Ends the in-cell edit of the current sheet with its text, before the operator turns to
    // something else; FALSE when the field refused the text (told) and the edit stays open.
    BOOL EndEdit();
    // The operator turns to another window: the current sheet's edited row is written; a refused
    // write asks whether to drop its values. FALSE when the operator stays on the row.
    BOOL LeaveRow();

    CDelvaneGrid m_grid;
    std::vector<std::unique_ptr<CSheetAdoDataSource>> m_sources;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnPaint();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The current sheet's source, null when it has none.
    CSheetAdoDataSource* CurrentSource() const;
    // The source opens the SQL over the document's connection, becomes the current sheet's source
    // and the grid loads its counts from it.
    void AttachSource(CSheetAdoDataSource& source, const CString& sql);
    void OpenSheetSql(CSheetAdoDataSource& source, const CString& sql);
    void LoadSheet(CSheetAdoDataSource& source);
    // Commits and closes every sheet's source; a commit that fails is told.
    void CloseSources();
};
