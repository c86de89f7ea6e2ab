#pragma once
// CView: a window that shows a document inside a frame. Painting draws through OnDraw; the
// printing steps are called by the printing layer.
#include "platform/ui/Wnd.h"

class CDocument;
class CFrameWnd;
struct CPrintInfo;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { Invalidate(TRUE); }
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {}
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return TRUE; }
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    // A preview window closes (the point is where it was clicked); ends the printing.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView) { OnEndPrinting(pDC, pInfo); }

    // The print dialog (none for a preview or a direct print) and the printer DC into the record.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // The print job: prepare, begin, each page, end (views map ID_FILE_PRINT to it).
    void OnFilePrint();
    // The pages as they would print, in a preview window (views map ID_FILE_PRINT_PREVIEW to it).
    void OnFilePrintPreview();

    // Creates the view's window as the client of its frame (from the document template).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID) override;

protected:
    void PostNcDestroy() override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
