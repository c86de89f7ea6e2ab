/*
 * Runs a print job as a small state machine in which starting a page only counts it, and the
 * device catches up when something is drawn. StartDoc opens the target, the drawing methods reach
 * the painter through Page, and EndDoc brings out the remaining blank pages, ends the painter and
 * delivers. AbortDoc, the destructor and failures to begin painting go through Drop instead. Calls
 * out of order return -1.
 */
#include "platform/gdi/PrinterBackend.h"

#include "platform/gdi/PainterBackend.h"
#include "platform/gdi/PrintTarget.h"
#include "platform/ui/MessageBox.h"

namespace tav::gdi {

// The caps are read through m_pTarget, not the moved-from parameter, which works because m_pTarget
// is declared before m_caps.
PrinterBackend::PrinterBackend(std::unique_ptr<PrintTarget> target, const CString& printerName)
    : m_pTarget(std::move(target)), m_strPrinter(printerName), m_caps(PageCaps(m_pTarget->Layout(), m_pTarget->Resolution()))
{
}

PrinterBackend::~PrinterBackend()
{
    if (m_bInDoc)
        Drop();
}

int PrinterBackend::DeviceCaps(int index) const
{
    auto it = m_caps.find(index);
    return it != m_caps.end() ? it->second : 0;
}

int PrinterBackend::Fail(const CString& reason)
{
    AfxMessageBox(reason, MB_OK | MB_ICONSTOP);
    return -1;
}

// When the target does not open, m_bInDoc stays false, so the job needs no EndDoc and a new one
// may be started.
int PrinterBackend::StartDoc(const CString& docName)
{
    if (m_bInDoc)
        return -1;
    CString error;
    if (!m_pTarget->Open(docName, error))
        return Fail(error);
    m_bInDoc = true;
    m_nPagesStarted = m_nPagesOnDevice = 0;
    return 1;
}

int PrinterBackend::StartPage()
{
    if (!m_bInDoc || m_bInPage)
        return -1;
    m_bInPage = true;
    ++m_nPagesStarted;
    return 1;
}

int PrinterBackend::EndPage()
{
    if (!m_bInPage)
        return -1;
    m_bInPage = false;
    return 1;
}

PainterBackend* PrinterBackend::Page()
{
    if (!m_bInPage)
        return nullptr;
    // When begin fails nothing is remembered, and the next drawing call tries again.
    if (!m_painter.isActive()) {
        if (!m_painter.begin(m_pTarget->Device()))
            return nullptr;
        m_nPagesOnDevice = 1;
        m_pPainter = std::make_unique<PainterBackend>(&m_painter, [this](int index) { return DeviceCaps(index); });
    }
    // If pages 1 and 2 stayed blank and page 3 is drawn on, begin has opened page 1 and this loop
    // adds two more before the drawing.
    while (m_nPagesOnDevice < m_nPagesStarted) {
        m_pTarget->NewPage();
        ++m_nPagesOnDevice;
    }
    // The clip may have been set before the painter existed or between pages, so it is applied
    // again at each use.
    m_pPainter->SetClip(m_clip);
    return m_pPainter.get();
}

// Nothing of the job reaches the printer.
void PrinterBackend::Drop()
{
    // Discard comes before the painter's end, because ending it on a live job would finish that
    // job.
    m_pTarget->Discard();
    if (m_painter.isActive())
        m_painter.end();
    m_pPainter.reset();
    m_bInDoc = m_bInPage = false;
}

int PrinterBackend::EndDoc()
{
    if (!m_bInDoc)
        return -1;
    if (m_nPagesStarted == 0) {  // nothing to print
        // The target is already open at this point, so it has to be dropped although the job
        // counts as successful.
        Drop();
        return 1;
    }
    // Pages that stayed blank print as blank pages.
    m_bInPage = true;
    // Page works only inside a page, hence the flag around the call. With three pages started and
    // only the first drawn on, it adds the last two.
    const bool begun = Page() != nullptr;
    m_bInPage = false;
    if (!begun) {
        Drop();
        return Fail(CString("The printer \"") + m_strPrinter + "\" could not start printing.");
    }
    // The document is complete only after the painter has ended, so Deliver must follow. The job
    // counts as over even when delivery fails, and the destructor will not drop it again.
    m_painter.end();
    m_pPainter.reset();
    m_bInDoc = false;
    CString error;
    return m_pTarget->Deliver(error) ? 1 : Fail(error);
}

int PrinterBackend::AbortDoc()
{
    if (!m_bInDoc)
        return -1;
    Drop();
    return 1;
}

// Outside a page the clip is only stored; Page passes it on later.
void PrinterBackend::SetClip(const ClipArea& clip)
{
    m_clip = clip;
    if (m_pPainter && m_bInPage)
        m_pPainter->SetClip(clip);
}

// Like the other drawing methods, it does nothing outside a page or when painting cannot begin;
// EndDoc reports a failure to begin.
void PrinterBackend::FillRect(const RECT& rect, const FillInfo& fill)
{
    if (PainterBackend* page = Page())
        page->FillRect(rect, fill);
}

void PrinterBackend::Line(POINT from, POINT to, const PenInfo& pen)
{
    if (PainterBackend* page = Page())
        page->Line(from, to, pen);
}

void PrinterBackend::Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill)
{
    if (PainterBackend* page = Page())
        page->Rectangle(rect, pen, fill);
}

void PrinterBackend::Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill)
{
    if (PainterBackend* page = Page())
        page->Ellipse(rect, pen, fill);
}

void PrinterBackend::Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill)
{
    if (PainterBackend* page = Page())
        page->Polygon(points, pen, fill);
}

void PrinterBackend::Text(POINT topLeft, const CString& text, const TextInfo& info)
{
    if (PainterBackend* page = Page())
        page->Text(topLeft, text, info);
}

void PrinterBackend::FocusRect(const RECT& rect)
{
    if (PainterBackend* page = Page())
        page->FocusRect(rect);
}

void PrinterBackend::Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect)
{
    if (PainterBackend* page = Page())
        page->Blit(dest, source, sourceRect);
}

}  // namespace tav::gdi
