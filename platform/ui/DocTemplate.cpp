/*
 * Keeps the list of a template's documents in step with the pointer each document has back to its
 * template. The template does not own them: a document takes itself off the list in its
 * destructor.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    // A document may outlive the template, and its destructor would otherwise call RemoveDocument
    // on freed memory.
    for (CDocument* doc : m_docList)
        doc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession)
{
    // Closing can delete a document and so erase it from m_docList, hence the copy.
    const std::vector<CDocument*> documents = m_docList;
    for (CDocument* doc : documents)
        doc->OnCloseDocument();
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    m_docList.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    std::erase(m_docList, pDoc);
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    auto* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
    // The document is listed but still unfilled; OnNewDocument or OnOpenDocument is left to the
    // caller.
    if (doc)
        AddDocument(doc);
    return doc;
}
