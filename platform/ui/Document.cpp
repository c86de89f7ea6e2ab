/*
 * Links a document with its views and its template and settles when it is deleted. OnCloseDocument
 * destroys the views' windows and then the document; it is called directly or by RemoveView once
 * the last view has gone. The base OnOpenDocument clears the contents and records the path, but
 * reading the file is left to an override.
 */
#include "platform/ui/Document.h"

#include <filesystem>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views that are still there must not reach back into the deleted document.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    DeleteContents();
    SetPathName(lpszPathName);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // the last view going must not delete the document meanwhile
    // A view that goes leaves m_viewList through RemoveView, so the loop needs a copy.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->DestroyWindow();
        else
            view->DestroyWindow();
    DeleteContents();
    m_bAutoDelete = autoDelete;
    // With m_bAutoDelete FALSE the emptied document lives on for reuse; otherwise no caller may
    // touch it after this call.
    if (m_bAutoDelete)
        delete this;
}

// The document windows of its views show the new title, also when it comes after they were made.
void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    for (CView* view : m_viewList)
        if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
            child->SetWindowText(m_strTitle);
}

void CDocument::SetPathName(LPCTSTR lpszPathName)
{
    m_strPathName = lpszPathName;
    // "/data/plan.txt" gives the title "plan.txt".
    SetTitle(std::filesystem::path(lpszPathName).filename().c_str());
}

void CDocument::AddView(CView* pView)
{
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    std::erase(m_viewList, pView);
    pView->m_pDocument = nullptr;
    // This can delete the document, so it comes last, and the caller must not use the document
    // afterwards.
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A null pSender updates every view. The loop walks the live list, so OnUpdate must not add or
    // remove views.
    for (CView* view : m_viewList)
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
}
