#pragma once
// Drawing-layer internals: the backend of a printer DC. It runs print jobs on a target: the painter
// begins at the first page that has something drawn on it (a job without pages prints nothing),
// blank pages before it are kept, and an aborted or failed job leaves nothing behind. Failures are
// told to the operator in a message box. Text is measured as on the screen,
// so that a preview lays pages out exactly as the printout.
#include <QPainter>
#include <map>
#include <memory>

#include "platform/gdi/DCBackend.h"

namespace tav::gdi {

class PainterBackend;
class PrintTarget;

class PrinterBackend : public DCBackend {
public:
    PrinterBackend(std::unique_ptr<PrintTarget> target, const CString& printerName);
    ~PrinterBackend() override;

    void SetClip(const ClipArea& clip) override;
    void FillRect(const RECT& rect, const FillInfo& fill) override;
    void Line(POINT from, POINT to, const PenInfo& pen) override;
    void Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill) override;
    void Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill) override;
    void Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill) override;
    void Text(POINT topLeft, const CString& text, const TextInfo& info) override;
    void FocusRect(const RECT& rect) override;
    void Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect) override;
    int DeviceCaps(int index) const override;
    bool IsPrinting() const override { return true; }

    int StartDoc(const CString& docName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    // The painter on the current page, begun (and blank pages emitted) on first use; null outside a page.
    PainterBackend* Page();
    void Drop();
    int Fail(const CString& reason);

    std::unique_ptr<PrintTarget> m_pTarget;
    CString m_strPrinter;
    std::map<int, int> m_caps;
    QPainter m_painter;
    std::unique_ptr<PainterBackend> m_pPainter;
    ClipArea m_clip;
    bool m_bInDoc = false;
    bool m_bInPage = false;
    int m_nPagesStarted = 0;
    int m_nPagesOnDevice = 0;
};

}  // namespace tav::gdi
