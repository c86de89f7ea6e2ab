/*
 * Builds the document, then its child frame and view, and only then reads the file or starts an
 * empty document, so the frame is already loaded when content arrives. A failure at any step
 * returns null.
 */
#include "platform/ui/MultiDocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

// A new document in a new child frame of the main window, with one view of the template's class.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // Null when there is no frame class, its record cannot create objects, or the object is no MDI
    // child; the test below catches all three.
    auto* frame = m_pFrameClass ? dynamic_cast<CMDIChildWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    CCreateContext context{m_pViewClass, doc, this, nullptr};
    if (!mainFrame || !frame || !frame->LoadFrameInMDI(m_nIDResource, mainFrame, &context)) {
        delete frame;
        doc->m_bAutoDelete = FALSE;
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    const BOOL opened = lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument();
    if (!opened) {
        frame->DestroyWindow();
        return nullptr;
    }
    // Only a document opened from a path gives the frame its title here.
    if (lpszPathName)
        frame->SetWindowText(doc->GetTitle());
    frame->InitialUpdateFrame(doc, bMakeVisible);
    return doc;
}
